// Gate-array registers: the sub CPU's reset and bus, the Word RAM handshakes, interrupts,
// communication, timer, stopwatch and the font expander.
#include "mcd_fixture.h"

namespace {

TEST_F(McdMachine, TwoMegabitHandshake) {
    struct Step {
        bool sub;  // the writer
        u8 value;
        u8 bits;  // memory-mode bits 0-2 afterwards
    };
    const Step steps[] = {
        {false, 0x02, 0x02},  // main gives Word RAM: given 1, return 0
        {false, 0x00, 0x02},  // a main write of given 0 changes nothing
        {true, 0x00, 0x02},   // a sub write of return 0 changes nothing
        {true, 0x01, 0x01},   // sub returns it
        {false, 0x00, 0x01}, {false, 0x02, 0x02},
    };
    for (const Step& s : steps) {
        if (s.sub)
            SubMode(s.value);
        else
            McdMainRegWrite(3, s.value);
        EXPECT_EQ(Mode() & 7, s.bits);
    }
    EXPECT_EQ(McdSubRegRead(3) & 6, 0x02);  // the sub side reads the main bits
}

TEST_F(McdMachine, OneMegabitHandshakeAndBankSwap) {
    SubMode(0x04);  // 1M, return 0: main has bank 0
    EXPECT_EQ(Mode() & 7, 0x04);
    McdMainRegWrite(3, 0x00);  // given bit written 0: becomes 1
    EXPECT_EQ(Mode() & 7, 0x06);
    McdMainRegWrite(3, 0x02);  // written 1: kept
    EXPECT_EQ(Mode() & 7, 0x06);
    SubMode(0x05);  // the return bit changes: banks swap, given cleared
    EXPECT_EQ(Mode() & 7, 0x05);
    SubMode(0x05);
    EXPECT_EQ(Mode() & 7, 0x05);
    // Return bit 1: a sub write to 0x0C0000 lands in bank 0, a main write to 0x200000 in bank 1.
    McdSubWriteByte(0x0C0000, 0x11);
    McdMainWriteByte(0x200000, 0x22);
    EXPECT_EQ(McdWordRam1M[0], 0x11);
    EXPECT_EQ(McdWordRam1M[0x20000], 0x22);
    // Back to 2M: given 1, return bit from the write.
    SubMode(0x00);
    EXPECT_EQ(Mode() & 7, 0x02);
}

TEST_F(McdMachine, ModeRoundTripKeepsWordRam) {
    for (u32 i = 0; i < McdWordRamSize; i++) McdWordRam2M[i] = (u8)(i * 13 + (i >> 9));
    std::vector<u8> before(McdWordRam2M, McdWordRam2M + McdWordRamSize);
    SubMode(0x05);  // 1M
    // Word 2k of the 2M layout is bank 0 word k, word 2k + 1 bank 1 word k.
    for (u32 k : {0u, 1u, 0x1234u, 0xFFFFu}) {
        EXPECT_EQ(McdWordRam1M[2 * k], before[4 * k]);
        EXPECT_EQ(McdWordRam1M[2 * k + 1], before[4 * k + 1]);
        EXPECT_EQ(McdWordRam1M[0x20000 + 2 * k], before[4 * k + 2]);
        EXPECT_EQ(McdWordRam1M[0x20000 + 2 * k + 1], before[4 * k + 3]);
    }
    EXPECT_EQ(McdMainReadWord(0x200002), (u16)((before[6] << 8) | before[7]));  // bank 1, word 1
    memset(McdWordRam2M, 0, McdWordRamSize);
    SubMode(0x01);  // 2M again
    EXPECT_EQ(memcmp(McdWordRam2M, before.data(), McdWordRamSize), 0);
    EXPECT_EQ(McdMainReadByte(0x200005), before[5]);
}

TEST_F(McdMachine, SubCpuReleaseResetsItOnce) {
    // Vectors in PRG-RAM: stack 0x7FF00, start 0x200.
    const u8 vectors[] = {0x00, 0x07, 0xFF, 0x00, 0x00, 0x00, 0x02, 0x00};
    memcpy(McdPrgRam, vectors, sizeof vectors);
    McdMainRegWrite(1, McdSubRunning);
    EXPECT_EQ(M68kSubContext.pc, 0x200u);
    EXPECT_EQ(M68kSubContext.a[7], 0x7FF00u);
    EXPECT_EQ(M68kCurrentContext, &M68kMainContext);
    M68kSubContext.pc = 0x1234;
    McdMainRegWrite(1, McdSubRunning);  // already running: no second reset
    McdMainRegWrite(1, McdSubRunning | McdSubBusRequest);
    EXPECT_EQ(M68kSubContext.pc, 0x1234u);
    McdMainRegWrite(1, 0);
    McdMainRegWrite(1, McdSubRunning);
    EXPECT_EQ(M68kSubContext.pc, 0x200u);
    EXPECT_EQ(McdMainRegRead(1), McdSubRunning);
}

TEST_F(McdMachine, SubInterruptsAreMaskedAndDropped) {
    M68kSubContext.pending = 0;
    McdSubRegWrite(0x33, 0x00);
    McdMainRegWrite(0, 1);  // level 2 while masked: lost
    EXPECT_EQ(M68kSubContext.pending, 0);
    EXPECT_EQ(McdMainRegRead(0), 0x80);
    McdSubRegWrite(0x33, 0x04);
    McdMainRegWrite(0, 0);  // bit 0 clear: nothing
    EXPECT_EQ(M68kSubContext.pending, 0);
    McdMainRegWrite(0, 1);
    EXPECT_EQ(M68kSubContext.pending, 0x04);
    EXPECT_EQ(McdMainRegRead(0), 0x81);
    McdSubRegWrite(0x33, 0x7E);
    McdSubRaiseIrq(0x40);
    EXPECT_EQ(M68kSubContext.pending, 0x44);
    M68kSubContext.pending |= 0x80;
    McdSubRegWrite(0x33, 0x40);  // level 2's request goes, the attention bit stays
    EXPECT_EQ(M68kSubContext.pending, 0xC0);
    M68kSubContext.pending = 0;
}

TEST_F(McdMachine, Communication) {
    McdMainRegWrite(0x0E, 0x81);
    EXPECT_EQ(McdSubRegRead(0x0E), 0x81);
    McdSubRegWrite(0x0E, 0x03);  // rotated right by one into the sub flags
    EXPECT_EQ(McdMainRegRead(0x0F), 0x81);
    McdSubRegWrite(0x0F, 0x5A);
    EXPECT_EQ(McdMainRegRead(0x0F), 0x5A);
    McdMainRegWrite(0x0F, 0x77);  // a main write of 0x0F goes to the main flags
    EXPECT_EQ(McdMainRegRead(0x0E), 0x77);
    EXPECT_EQ(McdMainRegRead(0x0F), 0x5A);
    McdMainRegWrite(0x12, 0x34);
    McdSubRegWrite(0x12, 0x99);  // command words belong to the main CPU
    EXPECT_EQ(McdSubRegRead(0x12), 0x34);
    McdSubRegWrite(0x2E, 0x56);
    McdMainRegWrite(0x2E, 0x99);  // status words to the sub CPU
    EXPECT_EQ(McdMainRegRead(0x2E), 0x56);
    EXPECT_EQ(McdMainRegRead(0x40), 0);  // not a main register
}

TEST_F(McdMachine, LevelFourVectorRegister) {
    McdMainWriteWord(0xA12006, 0xFD20);
    EXPECT_EQ(MdRomImage[0x72], 0xFD);
    EXPECT_EQ(MdRomImage[0x73], 0x20);
    EXPECT_EQ(McdMainReadWord(0xA12006), 0xFD20);
}

TEST_F(McdMachine, FontExpander) {
    McdSubRegWrite(0x4D, 0x21);
    McdSubWriteWord(0xFF804E, 0x8001);
    const u8 expected[8] = {0x21, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x12};
    for (u32 j = 0; j < 8; j++) EXPECT_EQ(McdSubRegRead(0x50 + j), expected[j]) << j;
    McdSubRegWrite(0x50, 0);  // the data registers take no writes
    EXPECT_EQ(McdSubRegRead(0x50), 0x21);
}

TEST_F(McdMachine, DriveStatusRequest) {
    McdSubRegWrite(0x33, 0x10);
    M68kSubContext.pending = 0;
    memset(McdSubRegs + 0x38, 0x55, 10);
    McdSubRegWrite(0x37, 0x04);
    for (u32 r = 0x38; r <= 0x40; r++) EXPECT_EQ(McdSubRegRead(r), 0) << r;
    EXPECT_EQ(McdSubRegRead(0x41), 0x0F);
    EXPECT_EQ(M68kSubContext.pending, 0x10);
    M68kSubContext.pending = 0;
    McdSubRegWrite(0x37, 0x04);  // already set: nothing more
    EXPECT_EQ(M68kSubContext.pending, 0);
}

// Ticks until the first level-3 request after the timer is written.
int ticks_to_first_timer(s32 cyclesLeftInLine) {
    M68kSubContext.cycles = cyclesLeftInLine;
    M68kSubContext.lineCyclesAfterSlice = 0;
    M68kSubContext.pending = 0;
    McdSubRegWrite(0x33, 0x08);
    McdSubRegWrite(0x31, 4);
    for (int t = 1; t < 10; t++) {
        McdTickSlice();
        if (M68kSubContext.pending & 0x08) return t;
    }
    return -1;
}

TEST_F(McdMachine, TimerWrittenLateInTheLineStartsLater) {
    EXPECT_EQ(McdSubRegRead(0x30), 0);
    EXPECT_EQ(ticks_to_first_timer(700), 2);  // early in the line
    EXPECT_EQ(ticks_to_first_timer(300), 3);  // past the middle: half a line later
    M68kSubContext.pending = 0;
}

TEST_F(McdMachine, TimerZeroStopsWhileTheStopwatchRuns) {
    McdSubRegWrite(0x33, 0x08);
    McdSubRegWrite(0x31, 0);
    McdSubRegWrite(0x0C, 0);  // any write clears the stopwatch
    M68kSubContext.pending = 0;
    u32 accum = McdTimerAccum;
    for (int i = 0; i < 100; i++) McdTickSlice();
    EXPECT_EQ(M68kSubContext.pending, 0);
    EXPECT_EQ(McdTimerAccum, accum);  // not advanced
    u32 sw = 100 * McdTimerRate;
    EXPECT_EQ(McdStopwatchAccum, sw);
    EXPECT_EQ(McdSubRegRead(0x0D), (u8)(sw >> 19));
    EXPECT_EQ(McdMainRegRead(0x0C), (sw >> 27) & 0x0F);
}

}  // namespace
