// The frame's scheduling of the two CPUs: the sub CPU's share of every piece, a held sub
// CPU, and the add-on's clocks once a line.
#include <vector>

#include "cpu/m68k_lockstep/m68k_lockstep.h"
#include "mars/mars.h"
#include "sound/mixer.h"
#include "shell/commands.h"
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
    // One frame's worth, the held frames are not made up. In lock step each main-CPU
    // instruction's cycles are converted on their own (rounded down), so the sub CPU gets
    // up to about 1 % less.
    EXPECT_GE(second + 2, turns * 98 / 100);
    EXPECT_LE(second, turns + 1);
}

// Either lock-step setting leaves a held sub CPU held: reset or bus given, it runs no
// instruction and its share is dropped as in the ordinary schedule.
TEST_F(Frame, HeldSubCpuStaysHeldInLockStep) {
    struct Case {
        const char* what;
        u8 control;
    } const cases[] = {{"reset", 0}, {"bus requested", McdSubRunning | McdSubBusRequest}};
    for (const Case& c : cases)
        for (u8 sync : {1, 2}) {
            SCOPED_TRACE(testing::Message() << c.what << ", PerfectSync " << (int)sync);
            McdMainRegWrite(1, McdSubRunning);
            McdRunFrame();
            McdMainRegWrite(1, c.control);
            const u32 before = M68kSubContext.d[0];
            PerfectSync = sync;
            McdRunFrame();
            PerfectSync = 0;
            EXPECT_EQ(M68kSubContext.d[0], before);
            EXPECT_EQ(M68kSubContext.cycles, -1);
        }
}

// The main CPU resets the sub CPU (reset asserted, then released) within one lock-step
// call: the sub CPU goes on from its reset vector, not from where the call had it.
TEST_F(Frame, SubResetInLockStepTakesTheNewPc) {
    McdMainRegWrite(1, McdSubRunning);            // running the counting loop at 0x200 (d0)
    const u8 other[] = {0x52, 0x81, 0x60, 0xFC};  // 0x300: addq.l #1,d1 ; bra.s *-2
    memcpy(McdPrgRam + 0x300, other, sizeof other);
    const u8 main[] = {
        0x13, 0xFC, 0x00, 0x00, 0x00, 0xA1, 0x20, 0x01,  // move.b #0,$A12001: reset
        0x13, 0xFC, 0x00, 0x01, 0x00, 0xA1, 0x20, 0x01,  // move.b #1,$A12001: release
        0x60, 0xFE,                                      // bra.s *
    };
    memcpy(MdWorkRam, main, sizeof main);
    M68kContext& m = M68kMainContext;
    M68kContext& s = M68kSubContext;
    m.pc = 0xFF0000;
    m.sr = 0x2700;
    s.pc = 0x300;
    s.d[0] = s.d[1] = 0;
    PerfectSync = 1;
    McdRunSlice(100, 0);
    PerfectSync = 0;
    EXPECT_EQ(m.pc, 0xFF0010u);
    EXPECT_GE(s.pc, 0x200u);  // back in the loop of the reset vector
    EXPECT_LT(s.pc, 0x204u);
    EXPECT_GT(s.d[0], 0u);
    EXPECT_LT(s.d[1], 4u);  // the few turns at 0x300 before the release
}

// The menu command switches the schedule at the next slice: only the lock-step run moves
// the balance between the two CPUs.
TEST_F(Frame, PerfectSyncCommandSwitchesToLockStep) {
    McdMainRegWrite(1, McdSubRunning);
    PerfectSync = 0;
    const s32 marker = 1000000;
    struct Case {
        bool lockStep;
    };
    const Case cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(CmdRun(CmdPerfectSync));
        EXPECT_EQ(PerfectSync & 1, c.lockStep ? 1 : 0);
        M68kLockstepBalance = marker;
        McdRunSlice(200, 0);
        EXPECT_EQ(M68kLockstepBalance != marker, c.lockStep);
        EXPECT_LT(M68kSubContext.cycles, 0);
    }
    M68kLockstepBalance = 0;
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
    MarsState = MarsStateRunning;
    McdRunFrame();
    MarsState = 0;
    McdHost.runSh2s = MarsRunSh2s;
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

namespace {

struct Sh2View {
    s32 cycles;
    u8 blank;    // VBLK and PEN
    u8 frame;    // FS
    u8 pending;  // the V source raised
};
std::vector<Sh2View> sh2Views;
void record_sh2_view(s32 cycles) {
    sh2Views.push_back({cycles, (u8)(MarsRegs.fbStatus & (MarsFbVblank | MarsFbPen)),
                        (u8)(MarsRegs.fbControl & 1), (u8)(MarsRegs.pending & 8)});
}

// What the 32X's side of the frame shows the SH-2s: VBLK and PEN from the vertical
// interrupt line's second piece to the active display, the requested frame buffer and the
// V interrupt from the vertical interrupt on, and the frame's PWM output rendered from its
// start.
TEST_F(Frame, ThirtyTwoXSeesTheBlankingTheFrameSelectAndVInterrupt) {
    ASSERT_EQ(MarsStart(), 1);
    MarsState = MarsStateRunning;
    MarsRegs.intMask[0] = 8;  // V to the master
    MarsRegs.fsRequest = 1;
    PwmState.framePos = 123;  // left by a frame before
    PwmState.frameSamples[0] = 0;
    PwmState.lastLeft = 1000;
    PwmState.lastRight = -1000;
    McdHost.runSh2s = record_sh2_view;
    sh2Views.clear();
    McdRunFrame();
    McdHost.runSh2s = MarsRunSh2s;
    MarsState = MarsStateOff;
    ASSERT_GE(sh2Views.size(), 3u);
    struct Case {
        size_t run;
        Sh2View view;
    };
    const size_t last = sh2Views.size() - 1;
    const Case cases[] = {
        {0, {210, 0, 0, 0}},                         // line 0 up to the VDP's blanking
        {1, {114, MarsFbVblank | MarsFbPen, 0, 0}},  // the 32X's blanking from there
        {2, {192, MarsFbVblank | MarsFbPen, 1, 8}},  // after the vertical interrupt
        {last, {48, 0, 1, 8}},                       // the active display
    };
    for (const Case& c : cases) {
        const Sh2View& v = sh2Views[c.run];
        EXPECT_EQ(v.cycles, c.view.cycles) << c.run;
        EXPECT_EQ(v.blank, c.view.blank) << c.run;
        EXPECT_EQ(v.frame, c.view.frame) << c.run;
        EXPECT_EQ(v.pending, c.view.pending) << c.run;
    }
    // The blanking ends with the first active line: it lasts the rest of line 0 and the
    // other blank lines.
    s64 blank = 0;
    for (size_t i = 1; i < sh2Views.size() && sh2Views[i].blank; i++) blank += sh2Views[i].cycles;
    EXPECT_EQ(blank, 3 * (486 - 70 + 486 * (s64)(MdLinesPerFrame - 224 - 1)));
    EXPECT_EQ(PwmState.framePos, 0u);
    EXPECT_EQ(PwmState.frameSamples[0], SndPair(1000, -1000));
    MarsFreeBuffers();
}

}  // namespace
