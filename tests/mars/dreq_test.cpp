// A transfer the 68000 feeds through the DREQ FIFO, seen by an SH-2 program: the channel's
// count running out ends it with TE and, when the program enabled it, the DMAC interrupt.
#include "common/endian.h"
#include "mars/mars_internal.h"
#include "mars_fixture.h"

#ifdef DRAVIK_MARS_PROGRAMS

namespace {

const char* kProgram = DRAVIK_MARS_PROGRAMS "/dreq_irq.bin";
const u32 kIdle = 0x06000100;

struct MarsDreq : MarsSdramProgram {
    void SetUp() override {
        MarsSdramProgram::SetUp();
        LoadProgram(kProgram, 0x200 + 4 * 0x48 + 4);  // through the handler's vector
        Start(0x06000000, kIdle);
    }
    u16 Comm0() { return MarsM68kReadWord(0xA15120); }
    // Slices until the master shows `word` in communication word 0, at most `limit`.
    bool RunUntil(u16 word, int limit) {
        for (int i = 0; i < limit && Comm0() != word; i++) RunSlices(1);
        return Comm0() == word;
    }
};

}  // namespace

TEST_F(MarsDreq, TransferEndInterruptsTheWaitingMaster) {
    ASSERT_TRUE(RunUntil(0x5244, 50));  // "RD": the channel is armed
    // The 68000's side of the transfer, as a game writes it.
    MarsM68kWriteWord(0xA15110, 4);     // length in words
    MarsM68kWriteByte(0xA15107, 0x04);  // 68S
    const u16 words[4] = {0x1234, 0x5678, 0x9ABC, 0xDEF0};
    for (u16 w : words) MarsM68kWriteWord(0xA15112, w);
    for (u32 i = 0; i < 4; i++) EXPECT_EQ(ReadBe16(MarsSdram + 0x800 + 2 * i), words[i]) << i;
    EXPECT_EQ(MarsM68kReadByte(0xA15107) & 0x04, 0);  // the length ran out: 68S cleared

    ASSERT_TRUE(RunUntil(0x4F4B, 50));  // "OK": the handler let the master go on
    EXPECT_EQ(Sh2Master.r[8], 1u);      // one interrupt
    EXPECT_EQ(Sh2Master.r[9] & 2, 2u);  // TE, as the handler read CHCR0
    EXPECT_EQ(Sh2ReadLong(&Sh2Master, 0xFFFFFF8C) & 3, 3u);
    EXPECT_EQ(Sh2ReadLong(&Sh2Master, 0xFFFFFF88), 0u);  // TCR0 ran out
}

TEST_F(MarsDreq, NoInterruptWithoutItsEnableBit) {
    ASSERT_TRUE(RunUntil(0x5244, 50));
    // The same transfer with IE cleared: TE alone, and the master keeps waiting.
    Sh2Master.dmac[3] &= ~4u;
    MarsM68kWriteWord(0xA15110, 4);
    MarsM68kWriteByte(0xA15107, 0x04);
    for (u16 w = 1; w <= 4; w++) MarsM68kWriteWord(0xA15112, w);
    RunSlices(50);
    EXPECT_EQ(Sh2Master.r[8], 0u);
    EXPECT_EQ(Sh2Master.dmac[3] & 2, 2u);
    EXPECT_EQ(Comm0(), 0x5244);
}

#endif
