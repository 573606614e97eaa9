// The frame's scheduling of the two CPUs: the sub CPU's share of every piece, a held sub
// CPU, and the add-on's clocks once a line.
#include "mcd_fixture.h"

namespace {

struct Frame : McdMachine {
    void SetUp() override {
        McdMachine::SetUp();
        // Sub program: stack 0x7FF00, at 0x200 "addq.l #1,d0 ; bra.s *-2", 18 cycles a turn.
        const u8 program[] = {0x00, 0x07, 0xFF, 0x00, 0x00, 0x00, 0x02, 0x00};
        memcpy(McdPrgRam, program, sizeof program);
        const u8 loop[] = {0x52, 0x80, 0x60, 0xFC};
        memcpy(McdPrgRam + 0x200, loop, sizeof loop);
    }
    // The sub-CPU cycles of one frame: line 0's three pieces, then 486 (as 470 + 16 on
    // the active lines) on every other line.
    static u32 SubCyclesPerFrame() {
        const u32* T = M68kMainToSubCycles;
        u32 blank = MdLinesPerFrame - 1 - 224;
        return T[70] + T[38] + T[378] + blank * T[486] + 224 * (T[470] + T[16]);
    }
};

TEST_F(Frame, HeldSubCpuGetsNoTimeAndMakesNoneUp) {
    McdRunFrame();  // held in reset after the power-on
    EXPECT_EQ(M68kSubContext.cycles, -1);
    EXPECT_EQ(M68kMainContext.pc, 0u);  // the main CPU ran its loop at 0

    McdMainRegWrite(1, McdSubRunning);  // released: reset from PRG-RAM's vectors
    M68kSubContext.d[0] = 0;
    McdRunFrame();
    u32 turns = SubCyclesPerFrame() / 18;
    u32 first = M68kSubContext.d[0];
    EXPECT_GE(first + 2, turns);
    EXPECT_LE(first, turns + 1);

    McdMainRegWrite(1, McdSubRunning | McdSubBusRequest);  // bus requested: held again
    for (int i = 0; i < 2; i++) McdRunFrame();
    EXPECT_EQ(M68kSubContext.d[0], first);
    EXPECT_EQ(M68kSubContext.cycles, -1);

    McdMainRegWrite(1, McdSubRunning);  // no reset: bit 0 stayed set
    PerfectSync = 1;
    McdRunFrame();
    PerfectSync = 0;
    u32 second = M68kSubContext.d[0] - first;
    EXPECT_GE(second + 2, turns);  // one frame's worth, the held frames are not made up
    EXPECT_LE(second, turns + 1);
}

TEST_F(Frame, AddOnClocksTickOncePerLine) {
    struct Case {
        u8 region;
        u32 lines;
    };
    const Case cases[] = {{0, 262}, {1, 262}, {2, 313}};
    for (const Case& c : cases) {
        ASSERT_EQ(McdInit(c.region, 2, 1), 1);
        McdStopwatchAccum = 0;
        McdRunFrame();
        EXPECT_EQ(MdLinesPerFrame, c.lines);
        EXPECT_EQ(McdStopwatchAccum, c.lines * McdTimerRate) << (int)c.region;
    }
    McdInit(0, 2, 1);
}

TEST_F(Frame, TimerRaisesLevelThree) {
    McdMainRegWrite(1, McdSubRunning);
    McdSubRegWrite(0x33, 0x08);
    McdSubRegWrite(0x31, 21);  // one step every 21 / 2.082 lines
    M68kSubContext.pending = 0;
    // The sub program runs with interrupts masked (SR 0x2700): the request stays pending.
    McdRunFrame();
    EXPECT_EQ(M68kSubContext.pending & 0x08, 0x08);
}

}  // namespace
