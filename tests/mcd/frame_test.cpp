// The frame's scheduling of the two CPUs: the sub CPU's share of every piece, a held sub
// CPU, and the add-on's clocks once a line.
#include <vector>

#include "mars/mars.h"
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

namespace {

std::vector<s32> sh2Runs;
void record_sh2s(s32 cycles) { sh2Runs.push_back(cycles); }

// With the 32X running, the SH-2s follow every piece at three times its cycles; the long
// pieces go in chunks of 64, the first two of line 0 and the 16 of active lines whole.
TEST_F(Frame, ThirtyTwoXRunsInChunks) {
    McdHost.runSh2s = record_sh2s;
    sh2Runs.clear();
    MarsState = 3;
    McdRunFrame();
    MarsState = 0;
    McdHost.runSh2s = nullptr;
    s64 total = 0;
    for (s32 c : sh2Runs) total += c;
    EXPECT_EQ(total, 3 * 486 * 262);
    ASSERT_GE(sh2Runs.size(), 8u);
    const s32 line0[] = {210, 114, 192, 192, 192, 192, 192, 174};  // 70, 38, 378 = 5 x 64 + 58
    for (size_t i = 0; i < 8; i++) EXPECT_EQ(sh2Runs[i], line0[i]) << i;
    // An active line: 470 = 7 x 64 + 22, then 16.
    size_t tail = sh2Runs.size() - 9;
    for (size_t i = 0; i < 7; i++) EXPECT_EQ(sh2Runs[tail + i], 192);
    EXPECT_EQ(sh2Runs[tail + 7], 66);
    EXPECT_EQ(sh2Runs[tail + 8], 48);
    // The sub CPU's share of a chunked 486: 7 x T[64] + T[38] = 790 (794 unchunked).
    const u32* T = M68kMainToSubCycles;
    EXPECT_EQ(7 * T[64] + T[38], 790u);
}

}  // namespace
