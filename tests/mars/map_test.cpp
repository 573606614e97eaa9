// What SH-2 and 68000 addresses reach, and the system registers' sequences.
#include <vector>

#include "common/endian.h"
#include "mars/mars_internal.h"
#include "mars_fixture.h"

namespace {

struct MarsMap : MarsMachine {
    void SetUp() override {
        MarsMachine::SetUp();
        Reset();
        StartMars();
        // Both CPUs idle on a fresh pair, with a budget that wait cycles come off.
        Sh2ResetPair();
        Sh2Master.cycles = Sh2Slave.cycles = 1000;
    }
};

}  // namespace

TEST_F(MarsMap, IdentificationStartsThe32XAfterAllFourBytes) {
    MarsFreeBuffers();
    MarsState = MarsStateOff;
    MarsClearIdentification();
    const u8 expected[4] = {'M', 'A', 'R', 'S'};
    for (u32 i = 0; i < 4; i++) {
        EXPECT_FALSE(MarsState & MarsStateStarted) << i;
        EXPECT_EQ(MarsM68kReadByte(0xA130EC + i), expected[i]);
        EXPECT_EQ(MarsM68kReadByte(0xA130EC + i), expected[i]);  // again: the same byte
    }
    EXPECT_EQ(MarsState, MarsStateStarted);
    EXPECT_NE(MarsSdram, nullptr);
}

TEST_F(MarsMap, Disable32XHidesTheAdapter) {
    MarsFreeBuffers();
    MarsState = MarsStateOff;
    MarsClearIdentification();
    Disable32X = 1;
    for (u32 i = 0; i < 4; i++) EXPECT_EQ(MarsM68kReadByte(0xA130EC + i), 0xFF);
    EXPECT_EQ(MarsM68kReadWord(0xA130EC), 0xFFFF);
    EXPECT_EQ(MarsState, MarsStateOff);
    Disable32X = 0;
}

TEST_F(MarsMap, Sh2RegionsByTopByte) {
    MdRomImage[0x123] = 0xAB;
    MarsSdram[0x3FFFF] = 0x11;
    MarsSdram[0] = 0x22;
    struct Case {
        u32 address;
        u32 width;  // 1, 2, 4
        u32 expected;
    } cases[] = {
        {0x02000123, 1, 0xAB},   {0x22400123, 1, 0xAB},        // cartridge, mirrored by 4 MB
        {0x0603FFFF, 2, 0x1122}, {0x26000000, 1, 0x22},        // SDRAM wraps at its end
        {0x10000000, 1, 0xFF},   {0x10000000, 4, 0xFFFFFFFF},  // unmapped: all ones
        {0x20004040, 2, 0},      {0x20008000, 4, 0},           // gaps of the system region
        {0x20004006, 1, 0x40},                                 // the SH-2's DREQ control read
    };
    for (const Case& c : cases) {
        u32 v = c.width == 1   ? Sh2ReadByte(&Sh2Master, c.address)
                : c.width == 2 ? Sh2ReadWord(&Sh2Master, c.address)
                               : Sh2ReadLong(&Sh2Master, c.address);
        EXPECT_EQ(v, c.expected) << std::hex << c.address;
    }
}

TEST_F(MarsMap, AccessesAtTheEndOfABufferWrapInsideIt) {
    MdRomImage[MdRomImageSize - 2] = 0xC1;
    MdRomImage[MdRomImageSize - 1] = 0xC2;
    MdRomImage[0] = 0xC3;
    MdRomImage[1] = 0xC4;
    EXPECT_EQ(Sh2ReadLong(&Sh2Master, 0x023FFFFE), 0xC1C2C3C4u);
    u8* slaveRom = MarsBootArea + MarsBootSlaveOffset;
    EXPECT_EQ(Sh2ReadLong(&Sh2Slave, 0x000003FE),
              (u32)slaveRom[0x3FE] << 24 | slaveRom[0x3FF] << 16 | slaveRom[0] << 8 | slaveRom[1]);
    Sh2WriteLong(&Sh2Master, 0xC0000FFE, 0x11223344);
    EXPECT_EQ(Sh2Master.cacheData[0xFFF], 0x22);
    EXPECT_EQ(Sh2Master.cacheData[0], 0x33);
    Sh2WriteLong(&Sh2Master, 0x0603FFFD, 0x55667788);
    EXPECT_EQ(MarsSdram[0x3FFFF], 0x77);
    EXPECT_EQ(MarsSdram[0], 0x88);
    EXPECT_EQ(Sh2ReadLong(&Sh2Master, 0x0603FFFD), 0x55667788u);
}

TEST_F(MarsMap, BootRomMirrorsDifferPerCpu) {
    EXPECT_EQ(Sh2ReadLong(&Sh2Master, 0x00000800), Sh2ReadLong(&Sh2Master, 0));
    EXPECT_EQ(Sh2ReadLong(&Sh2Slave, 0x00000400), Sh2ReadLong(&Sh2Slave, 0));
    EXPECT_EQ(Sh2ReadLong(&Sh2Master, 4), 0x06040000u);  // the master's stack
    EXPECT_EQ(Sh2ReadLong(&Sh2Slave, 4), 0x0603F800u);   // the slave's
    Sh2WriteLong(&Sh2Master, 0x20000004, 0);             // the ROM ignores writes
    EXPECT_EQ(Sh2ReadLong(&Sh2Master, 4), 0x06040000u);
}

TEST_F(MarsMap, CartridgeLongWritesOnlyThroughTheCachedWindowWhenWritable) {
    MarsRomWritable = 1;
    Sh2WriteLong(&Sh2Master, 0x22000000, 0x11223344);
    EXPECT_EQ(ReadBe32(MdRomImage), 0u);
    Sh2WriteLong(&Sh2Master, 0x02000000, 0x11223344);
    EXPECT_EQ(ReadBe32(MdRomImage), 0x11223344u);
    MarsRomWritable = 0;
    Sh2WriteLong(&Sh2Master, 0x02000000, 0);
    EXPECT_EQ(ReadBe32(MdRomImage), 0x11223344u);
    Sh2WriteWord(&Sh2Master, 0x02000000, 0);
    EXPECT_EQ(ReadBe32(MdRomImage), 0x11223344u);
}

TEST_F(MarsMap, FrameBufferWritesAndTheOverwriteImage) {
    u8* draw = MarsFrameBuffer + 0x20000;  // FS 0: the CPUs draw into buffer 1
    draw[0x10] = 0x55;
    Sh2WriteByte(&Sh2Master, 0x04000010, 0);
    EXPECT_EQ(draw[0x10], 0x55);  // a zero byte is not written
    Sh2WriteWord(&Sh2Master, 0x04020010, 0x0000);
    EXPECT_EQ(draw[0x10], 0x55);  // nor zero bytes through the overwrite image
    Sh2WriteWord(&Sh2Master, 0x04020010, 0x0077);
    EXPECT_EQ(ReadBe16(draw + 0x10), 0x5577);
    Sh2WriteWord(&Sh2Master, 0x04000010, 0x0000);
    EXPECT_EQ(ReadBe16(draw + 0x10), 0);  // the plain window stores zeros
    // The last word of the buffer: the long write wraps inside it.
    Sh2WriteLong(&Sh2Master, 0x0401FFFE, 0xA1B2C3D4);
    EXPECT_EQ(ReadBe16(draw + 0x1FFFE), 0xA1B2);
    EXPECT_EQ(ReadBe16(draw), 0xC3D4);
    EXPECT_EQ(MarsFrameBuffer[0x1FFFF], 0);  // the shown buffer untouched
    // Wait cycles: a word outside the blanking costs 3, a long 6; reads 5 and 10.
    s32 before = Sh2Master.cycles;
    Sh2WriteWord(&Sh2Master, 0x04000000, 1);
    EXPECT_EQ(before - Sh2Master.cycles, 3);
    MarsRegs.fbStatus |= MarsFbVblank;
    before = Sh2Master.cycles;
    Sh2WriteLong(&Sh2Master, 0x04000000, 1);
    EXPECT_EQ(before - Sh2Master.cycles, 2);
    before = Sh2Master.cycles;
    Sh2ReadLong(&Sh2Master, 0x04000000);
    EXPECT_EQ(before - Sh2Master.cycles, 10);
}

// An instruction reaches the frame buffer straight through the CPUs' direct entries: the
// same bytes and the same wait cycles as through the routines, in and out of the blanking,
// in both windows and their mirrors, and in the buffer a frame select just chose.
TEST_F(MarsMap, InstructionsReachTheFrameBufferAsTheRoutinesDo) {
    struct Case {
        u16 opcode;  // R2 the address, R1 the data
        u32 address;
    };
    const Case cases[] = {
        {0x2211, 0x04000100},  // MOV.W R1,@R2
        {0x2212, 0x04000100},  // MOV.L R1,@R2
        {0x2210, 0x04000101},  // MOV.B R1,@R2: a zero byte is not written
        {0x2211, 0x04020100},  // the overwrite image keeps the bytes under zeros
        {0x2212, 0x2401FFFE},  // a long at the end wraps, through the cache-through mirror
        {0x2211, 0x0501FFFF},  // an odd word at the end
        {0x6121, 0x04000100},  // MOV.W @R2,R1
        {0x6122, 0x04020100},  // MOV.L @R2,R1, through the image
        {0x6120, 0x2401FFFF},  // MOV.B @R2,R1
    };
    const u32 kCode = 0x06000000;
    const std::vector<u8> pristine(MarsFrameBuffer, MarsFrameBuffer + MarsFrameBufferSize);
    for (u8 blank : {(u8)0, (u8)MarsFbVblank}) {
        for (u8 select : {(u8)0, (u8)1}) {
            for (const Case& k : cases) {
                SCOPED_TRACE(testing::Message() << std::hex << k.opcode << " at " << k.address << " blank "
                                                << (int)blank << " select " << (int)select);
                WriteBe16(MarsSdram, k.opcode);
                s32 cost[2];
                std::vector<u8> after[2];
                u32 r1[2];
                for (int direct = 0; direct < 2; direct++) {
                    memcpy(MarsFrameBuffer, pristine.data(), MarsFrameBufferSize);
                    MarsRegs.fbStatus = blank;
                    MarsRegs.fbControl = 0;
                    MarsRegs.bitmapMode = 1;
                    MarsMapFrameBuffer();
                    MarsFrameSelectRequest(select);  // takes effect at once in the blanking
                    for (u32 i = 0; i < 8; i++) MarsDrawBuffer()[0x100 + i] = (u8)(0x11 * (i + 1));
                    if (!direct)
                        for (u32 r : {0x04u, 0x05u, 0x24u, 0x25u})
                            Sh2MemDirect.read[r] = Sh2MemDirect.write[r] = {};
                    Sh2SetPc(&Sh2Master, kCode + 4);
                    Sh2Master.r[1] = 0x00C3A500;  // zero bytes for the byte and the image
                    Sh2Master.r[2] = k.address;
                    Sh2Master.cycles = 0;
                    Sh2Run(&Sh2Master);  // one instruction
                    cost[direct] = -Sh2Master.cycles;
                    after[direct].assign(MarsFrameBuffer, MarsFrameBuffer + MarsFrameBufferSize);
                    r1[direct] = Sh2Master.r[1];
                }
                EXPECT_EQ(cost[1], cost[0]);
                EXPECT_TRUE(after[1] == after[0]);
                EXPECT_EQ(r1[1], r1[0]);
            }
        }
    }
    MarsRegs.fbStatus = 0;
    MarsMapFrameBuffer();
}

TEST_F(MarsMap, CacheRamWritesOnlyBelow4KbReadsMirror) {
    Sh2WriteWord(&Sh2Master, 0xC0000000, 0x1234);
    Sh2WriteWord(&Sh2Master, 0xC0001000, 0x5678);
    EXPECT_EQ(Sh2ReadWord(&Sh2Master, 0xC0001000), 0x1234u);
    EXPECT_EQ(Sh2ReadWord(&Sh2Slave, 0xC0000000), 0u);  // each CPU its own
}

TEST_F(MarsMap, M68kFrameBufferWindowAndRomWindows) {
    MdRomImage[0x7FFFF] = 0x9A;
    MdRomImage[0x312345] = 0x5C;
    MarsM68kWriteByte(0xA15105, 3);
    EXPECT_EQ(MarsM68kReadByte(0x8FFFFF), 0x9A);
    EXPECT_EQ(MarsM68kReadByte(0x912345), 0x5C);  // bank 3
    u8* draw = MarsFrameBuffer + 0x20000;
    MarsM68kWriteWord(0x840000, 0x1200);
    EXPECT_EQ(ReadBe16(draw), 0x1200);
    MarsM68kWriteWord(0x860000, 0x0034);
    EXPECT_EQ(ReadBe16(draw), 0x1234);
    MarsM68kWriteByte(0x840001, 0);
    EXPECT_EQ(ReadBe16(draw), 0x1234);
    EXPECT_EQ(MarsM68kReadWord(0x860000), 0x1234);
    EXPECT_EQ(MarsM68kReadWord(0xA15400), 0);  // beyond the palette: 0
}

TEST_F(MarsMap, AdapterControlResetsOnceAndEnables) {
    Sh2Master.r[3] = 0x77;
    MarsM68kWriteWord(0xA15100, 0x0003);
    EXPECT_EQ(Sh2Master.r[3], 0u);  // the pair was reset
    EXPECT_EQ(MarsState, MarsStateRunning);
    Sh2Master.r[3] = 0x77;
    MarsM68kWriteWord(0xA15100, 0x0003);
    EXPECT_EQ(Sh2Master.r[3], 0x77u);  // only the 0-to-1 edge resets
    EXPECT_EQ(MarsM68kReadByte(0xA15101), 0x83);
    MarsM68kWriteByte(0xA15101, 0);
    EXPECT_EQ(MarsState, MarsStateRunning);  // clearing ADEN does not stop it
}

TEST_F(MarsMap, CommandInterruptWaitsForTheMask) {
    MarsM68kWriteByte(0xA15103, 1);  // INTM while the master's mask lacks CMD
    EXPECT_EQ(Sh2Master.pendingVector[8], 0);
    Sh2WriteByte(&Sh2Master, 0x20004001, 0x02);
    EXPECT_EQ(Sh2Master.pendingVector[8], 0x44);
    EXPECT_EQ(Sh2Slave.pendingVector[8], 0);
    MarsM68kWriteByte(0xA15103, 3);
    Sh2WriteByte(&Sh2Slave, 0x20004001, 0x02);
    EXPECT_EQ(Sh2Slave.pendingVector[8], 0x44);
    Sh2WriteWord(&Sh2Slave, 0x2000401A, 0);  // the slave's clear takes INTM too
    EXPECT_EQ(MarsM68kReadByte(0xA15103), 0);
}

TEST_F(MarsMap, VInterruptOnePendingBitForBoth) {
    Sh2WriteByte(&Sh2Master, 0x20004001, 0x08);
    Sh2WriteByte(&Sh2Slave, 0x20004001, 0x08);
    MarsRaiseVInt();
    EXPECT_EQ(Sh2Master.pendingVector[12], 0x46);
    EXPECT_EQ(Sh2Slave.pendingVector[12], 0x46);
    Sh2Master.pendingVector[12] = Sh2Slave.pendingVector[12] = 0;
    MarsRaiseVInt();  // blocked until cleared
    EXPECT_EQ(Sh2Master.pendingVector[12], 0);
    Sh2WriteByte(&Sh2Master, 0x20004016, 0);  // a byte write to 0x16 does not clear
    MarsRaiseVInt();
    EXPECT_EQ(Sh2Slave.pendingVector[12], 0);
    Sh2WriteWord(&Sh2Master, 0x20004016, 0);
    MarsRaiseVInt();
    EXPECT_EQ(Sh2Master.pendingVector[12], 0x46);
    EXPECT_EQ(Sh2Slave.pendingVector[12], 0x46);
}

TEST_F(MarsMap, CommPortsAllWidthsBothSides) {
    MarsM68kWriteWord(0xA15120, 0xBEEF);
    MarsM68kWriteByte(0xA15122, 0xFA);
    MarsM68kWriteByte(0xA15123, 0xCE);
    EXPECT_EQ(Sh2ReadWord(&Sh2Master, 0x20004020), 0xBEEFu);
    Sh2Master.cycles = 500;
    EXPECT_EQ(Sh2ReadLong(&Sh2Master, 0x20004020), 0xBEEFFACEu);
    EXPECT_EQ(Sh2Master.cycles, 0);  // the poll ends the reader's slice
    Sh2Slave.cycles = 500;
    Sh2ReadWord(&Sh2Slave, 0x20004020);
    EXPECT_EQ(Sh2Slave.cycles, 490);  // a word read only waits
    Sh2WriteLong(&Sh2Slave, 0x2000402C, 0x01020304);
    EXPECT_EQ(MarsM68kReadWord(0xA1512E), 0x0304);
    EXPECT_EQ(MarsM68kReadByte(0xA1516D), 0x02);  // 0xA15140-0xA1517F mirror the registers
}

TEST_F(MarsMap, DreqFifoWithoutAChannel) {
    MarsM68kWriteWord(0xA15112, 0x1111);  // 68S clear: lost
    EXPECT_EQ(MarsRegs.dreqFifoCount, 0u);
    EXPECT_EQ(MarsM68kReadByte(0xA15107) & 0x80, 0);
    MarsM68kWriteByte(0xA15107, 0x04);
    for (u16 i = 0; i < 8; i++) MarsM68kWriteWord(0xA15112, (u16)(0x100 + i));
    EXPECT_EQ(MarsM68kReadByte(0xA15107) & 0x80, 0x80);
    EXPECT_EQ(MarsRegs.dreqFifoCount, 14u);  // seven words
}

TEST_F(MarsMap, DreqFifoIntoSdramThroughChannel0) {
    Sh2WriteLong(&Sh2Master, 0xFFFFFF80, 0x20004012);  // SAR0
    Sh2WriteLong(&Sh2Master, 0xFFFFFF84, 0x26000100);  // DAR0
    Sh2WriteLong(&Sh2Master, 0xFFFFFF88, 4);           // TCR0
    Sh2WriteLong(&Sh2Master, 0xFFFFFFB0, 1);           // DMAOR: DME
    Sh2WriteLong(&Sh2Master, 0xFFFFFF8C, 0x44E1);      // CHCR0: DE, no auto request
    MarsM68kWriteWord(0xA15110, 3);                    // length
    MarsM68kWriteByte(0xA15107, 0x04);
    for (u16 w : {0xAAAA, 0xBBBB, 0xCCCC, 0xDDDD}) MarsM68kWriteWord(0xA15112, w);
    EXPECT_EQ(ReadBe16(MarsSdram + 0x100), 0xAAAA);
    EXPECT_EQ(ReadBe16(MarsSdram + 0x104), 0xCCCC);
    EXPECT_EQ(ReadBe16(MarsSdram + 0x106), 0);  // the length ran out first
    EXPECT_EQ(MarsM68kReadByte(0xA15107) & 0x04, 0);
}

TEST_F(MarsMap, VdpModeRegisterTellsEuropeOnEveryPath) {
    // The byte above the bitmap mode: 0x80 on 60 Hz machines, 0 on European ones.
    MarsRegs.bitmapMode = 0x41;
    struct Case {
        u8 country, high;
    } const cases[] = {{0, 0x80}, {1, 0x80}, {2, 0x00}};
    for (const Case& c : cases) {
        CurrentCountry = c.country;
        SCOPED_TRACE(testing::Message() << "country " << (int)c.country);
        EXPECT_EQ(MarsM68kReadWord(0xA15180), c.high << 8 | 0x41);
        EXPECT_EQ(MarsM68kReadByte(0xA15180), c.high);
        EXPECT_EQ(Sh2ReadWord(&Sh2Master, 0x20004100), (u32)(c.high << 8 | 0x41));
        EXPECT_EQ(Sh2ReadByte(&Sh2Slave, 0x20004100), c.high);
        EXPECT_EQ(Sh2ReadLong(&Sh2Master, 0x20004100) >> 16, (u32)(c.high << 8 | 0x41));
    }
}

TEST_F(MarsMap, M68kWritesLeaveThePwmIntervalAtA15130Alone) {
    // The interval (the high byte of the PWM control word) is the SH-2s' alone.
    Sh2WriteByte(&Sh2Master, 0x20004030, 0x03);
    ASSERT_EQ(PwmState.interval, 0x03);
    MarsM68kWriteByte(0xA15130, 0x0A);
    EXPECT_EQ(PwmState.interval, 0x03);
    MarsM68kWriteWord(0xA15130, 0x0F05);  // a word there writes the low byte only
    EXPECT_EQ(PwmState.interval, 0x03);
    EXPECT_EQ(PwmState.control, 0x05);
}
