// The CD data controller: the transfer trigger, the line's transfer to each destination, the
// host port's words, sectors into its buffer and the stepping register address.
#include <cstring>
#include <vector>

#include "mcd/disc/cd_disc.h"
#include "mcd/mcd_cdc.h"
#include "mcd/mcd_cdd.h"
#include "mcd/mcd_pcm.h"
#include "mcd_fixture.h"

namespace {

// Internal register i through sub registers 0x05 and 0x07.
void Internal(u8 i, u8 v) {
    CdcWriteReg(0x05, i);
    CdcWriteReg(0x07, v);
}
u8 InternalRead(u8 i) {
    CdcWriteReg(0x05, i);
    return CdcReadReg(0x07);
}

struct Cdc : McdMachine {
    void SetUp() override {
        McdMachine::SetUp();
        CdcReset();
        for (u32 i = 0; i < CdcBufferBytes; i++) CdcBuffer[i] = (u8)(i * 13 + (i >> 8));
        McdSubRegs[0x33] = 0x20;  // level 5 enabled
        M68kSubContext.pending = 0;
        PcmState.waveBank = 0;  // which the resets leave as it was
    }
    // A transfer of n bytes from buffer address from to destination dest at DMA address dma.
    void Start(u8 dest, u32 n, u32 from, u16 dma, u8 ifControl = 0x42) {
        CdcWriteReg(0x04, dest);
        CdcWriteReg(0x0A, (u8)(dma >> 8));
        CdcWriteReg(0x0B, (u8)dma);
        Internal(1, ifControl);
        Internal(2, (u8)(n - 1));
        Internal(3, (u8)((n - 1) >> 8));
        Internal(4, (u8)from);
        Internal(5, (u8)(from >> 8));
        Internal(6, 0);  // trigger
    }
    static bool Running() { return !(CdcState.ifStatus & 0x08); }
};

TEST_F(Cdc, TriggerNeedsOutputEnable) {
    Start(5, 2048, 0, 0, 0x40);
    EXPECT_FALSE(Running());
    Start(5, 2048, 0, 0, 0x42);
    EXPECT_TRUE(Running());
    Internal(1, 0x40);  // output enable cleared: cancelled
    EXPECT_FALSE(Running());
    EXPECT_EQ(InternalRead(2) | InternalRead(3), 0);
}

TEST_F(Cdc, LineTransfersPerDestination) {
    struct Case {
        const char* name;
        u8 dest;
        u16 dma;
        u8* (*memory)();
        u32 at;       // where the first byte lands
        u16 dmaStep;  // per line
        u16 dmaMask;
    };
    const Case cases[] = {
        {"PRG-RAM", 5, 0x1000, [] { return McdPrgRam; }, 0x1000 * 8, 32, 0xFFFF},
        {"PCM wave RAM, bank 0", 4, 0x010, [] { return PcmWaveRam; }, 0x10 * 4, 64, 0x3FF},
        {"Word RAM 2M", 7, 0x0100, [] { return McdWordRam2M; }, 0x100 * 8, 32, 0x7FFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        M68kSubContext.pending = 0;
        Start(c.dest, 2048, 0x3F00, c.dma);
        int lines = 0;
        while (Running() && lines < 20) {
            CdcDmaStep();
            lines++;
        }
        EXPECT_EQ(lines, 8);
        EXPECT_EQ(CdcState.mode & 0xC0, 0x80);
        EXPECT_EQ(M68kSubContext.pending & 0x20, 0x20);
        EXPECT_EQ(CdcState.ifStatus & 0x40, 0);
        u16 dma = (u16)(CdcReadReg(0x0A) << 8 | CdcReadReg(0x0B));
        EXPECT_EQ(dma, (u16)((c.dma + 8 * c.dmaStep) & c.dmaMask));
        const u8* m = c.memory();
        for (u32 k : {0u, 255u, 256u, 2047u})
            EXPECT_EQ(m[c.at + k], CdcBuffer[(0x3F00 + k) & 0x3FFF]) << k;                // the buffer wraps
        EXPECT_EQ(CdcState.write[4] | CdcState.write[5] << 8, (0x3F00 + 2048) & 0x3FFF);  // read address
        Internal(7, 0);                                                                   // acknowledge
        EXPECT_EQ(CdcState.ifStatus & 0x40, 0x40);
    }
}

TEST_F(Cdc, HostPortWordsEndTheTransfer) {
    Start(3, 2048, 0x100, 0);
    CdcDmaStep();
    EXPECT_EQ(CdcState.mode & 0x40, 0x40);  // data ready
    EXPECT_EQ(CdcReadHostDataMain(), 0);    // the other CPU's port
    for (int i = 0; i < 1024; i++) {
        ASSERT_TRUE(Running()) << i;
        u16 w = CdcReadHostDataSub();
        ASSERT_EQ(w, (u16)(CdcBuffer[0x100 + 2 * i] << 8 | CdcBuffer[0x101 + 2 * i])) << i;
    }
    EXPECT_FALSE(Running());
    EXPECT_EQ(CdcState.mode & 0xC0, 0x80);
    EXPECT_EQ(CdcReadHostDataSub(), 0);
}

TEST_F(Cdc, SectorsIntoTheBuffer) {
    for (int i = 0; i < 2352; i++) CdSectorBuffer[i] = (u8)(i ^ 0x5A);
    McdSubRegs[0x36] = 1;  // data track
    CddState.lba = 100;
    memcpy(CdcState.head, "\x00\x03\x25\x01", 4);
    // Decoder off: nothing stored, the head does not move.
    Internal(10, 0x04);
    CdcLoadSector();
    EXPECT_EQ(CddState.lba, 100);
    EXPECT_EQ(M68kSubContext.pending, 0);
    // Decoder on with the write request and the sector interrupt.
    Internal(1, 0x20);
    Internal(8, 0x00);
    Internal(9, 0x3F);  // write address 0x3F00: the sector wraps
    Internal(10, 0x86);
    Internal(11, 0x0D);
    CdcLoadSector();
    EXPECT_EQ(CddState.lba, 101);
    EXPECT_EQ(M68kSubContext.pending & 0x20, 0x20);
    EXPECT_EQ(CdcBuffer[0x3F00], 0x00);
    EXPECT_EQ(CdcBuffer[0x3F02], 0x25);
    EXPECT_EQ(CdcBuffer[0x3F04], CdSectorBuffer[0]);
    EXPECT_EQ(CdcBuffer[(0x3F04 + 2047) & 0x3FFF], CdSectorBuffer[2047]);
    EXPECT_EQ(InternalRead(10) | InternalRead(11) << 8, (0x3F00 + 2352) & 0x3FFF);
    EXPECT_EQ(InternalRead(8) | InternalRead(9) << 8, 0x3F00);  // block pointer
    EXPECT_EQ(CdcState.status[2], 0x0C);
    // Status 3 reads 0x80 once the sector's registers have all been read.
    EXPECT_EQ(InternalRead(15), 0x20);
    for (u8 r : {1, 4, 5, 6, 7, 8, 9, 12, 13, 14}) InternalRead(r);
    EXPECT_EQ(InternalRead(15), 0x20);
    EXPECT_EQ(InternalRead(15), 0x80);
}

TEST_F(Cdc, RegisterAddressSteps) {
    Internal(0, 0x11);
    EXPECT_EQ(CdcReadReg(0x05), 0);  // address 0 stays
    CdcWriteReg(0x05, 2);
    CdcWriteReg(0x07, 0x34);
    CdcWriteReg(0x07, 0x02);
    EXPECT_EQ(CdcReadReg(0x05), 4);
    EXPECT_EQ(InternalRead(2), 0x34);
    EXPECT_EQ(InternalRead(0), 0x11);
    CdcWriteReg(0x04, 0xC5);
    EXPECT_EQ(CdcReadReg(0x04), 0x05);
    Internal(15, 0);  // reset: the destination stays
    EXPECT_EQ(CdcReadReg(0x05), 0);
    EXPECT_EQ(CdcState.ifStatus, 0xFF);
    EXPECT_EQ(CdcReadReg(0x04), 0x05);
    EXPECT_EQ(InternalRead(0), 0);
}

}  // namespace
