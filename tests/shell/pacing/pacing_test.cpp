#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mcd/mcd.h"
#include "md/md.h"
#include "play/config.h"
#include "shell/pacing.h"
#include "shell/sound_ring.h"
#include "shell/sound_ring_internal.h"
#include "shell/sys.h"
#include "sound/mixer.h"
#include "video/present.h"

namespace {

// A recording world the pass runs against.
struct World {
    u64 counter = 0;
    u64 counterAfterSleep = 0;  // what a 1 ms sleep moves the counter to (0: no change)
    s32 playSegmentAfterSleep = -1;
    u32 runs = 0, draws = 0, polls = 0, sleeps = 0, vblanks = 0;
    std::vector<u32> fps;
    bool stepPauseOnPresent = true;  // as the real presentation does
};
World w;

u64 ReadCounter() { return w.counter; }
void Sleep(u32) {
    w.sleeps++;
    if (w.counterAfterSleep) w.counter = w.counterAfterSleep;
    if (w.playSegmentAfterSleep >= 0)
        SndFakePlayCursor = (u32)w.playSegmentAfterSleep * SndSamplesPerFrame * 4;
}
void WaitVblank() { w.vblanks++; }
void Poll() { w.polls++; }
void Run() {
    w.runs++;
    // Each frame leaves its number as its sound, so the ring shows which frame was written.
    for (u32 i = 0; i < SndSamplesPerFrame; i++) SndFrameSamples[i] = w.runs;
}
void Present() {
    w.draws++;
    if (w.stepPauseOnPresent) VidAdvancePause();
}
void SetFps(u32 v) { w.fps.push_back(v); }

const PacingHooks hooks = {ReadCounter, Sleep,   WaitVblank, nullptr, Poll,    Run,     Present,
                           SetFps,      nullptr, nullptr,    nullptr, nullptr, nullptr, nullptr};

constexpr u64 Period = 1000;  // counter frequency 60000 at 60 frames per second

struct PacingFixture : ::testing::Test {
    void SetUp() override {
        w = World();
        SndRelease();
        SndFakeAvailable = true;
        SndFakeCursorsFail = false;
        SndFakePlayCursor = SndFakeWriteCursor = 0;
        SoundDisabled = 0;
        CurrentWaveFormat = 1;
        SysFrameRate = 60;
        SysMachine = MachineMegaDrive;
        ASSERT_EQ(SndInit(), 1);
        SndRestart();
        AlternateTiming = 0;
        AllowSleeping = 1;
        VSyncEnabled = 0;
        FPSEnabled = 1;
        NetActive = 0;
        WinFastForward = WinNoFrameSkip = WinPauseState = WinStepFrame = WinAhead = 0;
        SysSkipRender = 0;
        WinPerfFrequency = 60000;
        WinFrameStamp = WinFpsStamp = WinElapsed = 0;
        WinFpsFrames = 0;
        MdLinesPerFrame = 262;
        for (s32& s : MdIoLineStamps) s = 1000;
        memset(SndFrameSamples, 0, sizeof SndFrameSamples);
    }
    void TearDown() override {
        SndRelease();
        SndFakeAvailable = false;
    }
    static void SetPlaySegment(u32 p) { SndFakePlayCursor = p * SndSamplesPerFrame * 4 + 4; }
    static u32 SegmentMark(u32 s) {
        u32 v;
        memcpy(&v, SndFakeRing + s * SndSamplesPerFrame * 4, 4);
        return v;
    }
};

TEST_F(PacingFixture, SoundPacingCatchesUpAndDrawsOnlyTheLast) {
    struct Case {
        u8 p, w;
        u8 ff, noSkip, vsync;
        u32 runs, draws;
        u8 wAfter;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0},  // nothing due: sleeps and waits
        {1, 0, 0, 0, 0, 1, 1, 1}, {5, 0, 0, 0, 0, 5, 1, 5},
        {0, 1, 0, 0, 0, 7, 1, 0},  // after a stall at most 7 frames bring W up to P
        {4, 0, 0, 1, 0, 4, 4, 4},  // the user's draw-every-frame
        {4, 0, 0, 2, 0, 4, 4, 4},  // AVI recording draws every frame
        {4, 0, 1, 2, 0, 4, 1, 4},  // ...except fast-forwarding without vertical sync
        {2, 2, 1, 0, 0, 1, 0, 2},  // fast forward: one extra frame, neither heard nor drawn
        {2, 2, 1, 1, 1, 1, 1, 2},  // ...drawn with vertical sync and draw-every-frame
        {2, 2, 1, 1, 0, 1, 0, 2}, {3, 2, 1, 0, 0, 1, 1, 3},  // ahead only when P equals W
    };
    for (const Case& c : cases) {
        SetUp();
        SndWriteSegment = c.w;
        SetPlaySegment(c.p);
        WinFastForward = c.ff;
        WinNoFrameSkip = c.noSkip;
        VSyncEnabled = c.vsync;
        PacingPass(&hooks);
        SCOPED_TRACE(::testing::Message() << "P " << (int)c.p << " W " << (int)c.w << " ff " << (int)c.ff);
        EXPECT_EQ(w.runs, c.runs);
        EXPECT_EQ(w.draws, c.draws);
        EXPECT_EQ(SndWriteSegment, c.wAfter);
        EXPECT_EQ(w.polls, c.p != c.w ? 1u : 0u);
        EXPECT_EQ(MdIoLineStamps[4], 1000 - (s32)(262 * c.runs));
    }
}

TEST_F(PacingFixture, EachFrameIsHeardOnePassLater) {
    SetPlaySegment(1);
    PacingPass(&hooks);  // writes the samples before frame 1 into segment 0
    SetPlaySegment(3);
    PacingPass(&hooks);  // segment 1 gets frame 1, segment 2 frame 2
    EXPECT_EQ(w.runs, 3u);
    EXPECT_EQ(SegmentMark(0), 0u);
    EXPECT_EQ(SegmentMark(1), 1u);
    EXPECT_EQ(SegmentMark(2), 2u);
}

TEST_F(PacingFixture, SleepsOnlyWhenAllowedOrIdle) {
    struct Case {
        u8 allow;
        u8 machine;
        u8 ff;
        u32 sleeps;
    };
    const Case cases[] = {
        {1, MachineMegaDrive, 0, 1}, {0, MachineMegaDrive, 0, 0}, {0, MachineNone, 0, 1},
        {1, MachineMegaDrive, 1, 0}, {1, MachineNone, 1, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        AllowSleeping = c.allow;
        SysMachine = c.machine;
        WinFastForward = c.ff;
        PacingPass(&hooks);
        EXPECT_EQ(w.sleeps, c.sleeps) << (int)c.allow << (int)c.machine << (int)c.ff;
    }
}

TEST_F(PacingFixture, PlayPositionReadAgainAfterTheSleep) {
    w.playSegmentAfterSleep = 2;
    PacingPass(&hooks);
    EXPECT_EQ(w.sleeps, 1u);
    EXPECT_EQ(w.runs, 2u);
    EXPECT_EQ(w.draws, 1u);
}

TEST_F(PacingFixture, PauseRunsTwoMoreFramesThenShowsTheLastPicture) {
    WinPauseState = 1;
    for (u32 pass = 1; pass <= 4; pass++) {
        SetPlaySegment(pass);
        PacingPass(&hooks);
    }
    EXPECT_EQ(WinPauseState, 3);
    EXPECT_EQ(w.runs, 2u);
    EXPECT_EQ(w.draws, 4u);  // the picture keeps being shown
    // Silence reaches the ring from the pause on.
    for (u32 s = 0; s < 4; s++) EXPECT_EQ(SegmentMark(s), 0u) << s;
}

TEST_F(PacingFixture, StepRunsAndDrawsExactlyOneFrame) {
    WinPauseState = 3;
    WinStepFrame = 1;
    SetPlaySegment(3);
    PacingPass(&hooks);
    EXPECT_EQ(w.runs, 1u);
    EXPECT_EQ(w.draws, 2u);  // the stepped frame, then the paused picture at the batch's end
    EXPECT_EQ(WinStepFrame, 0);
    // Without a pause the step flag changes nothing.
    SetUp();
    WinStepFrame = 1;
    SetPlaySegment(3);
    PacingPass(&hooks);
    EXPECT_EQ(w.runs, 3u);
}

TEST_F(PacingFixture, RestartAfterSilence) {
    SndSilence();
    VSyncEnabled = 1;
    WinFpsStamp = 77;
    SetPlaySegment(0);
    PacingPass(&hooks);
    EXPECT_EQ(w.vblanks, 1u);
    EXPECT_EQ(SndSilenced, 0u);
    EXPECT_TRUE(SndFakePlaying);
    EXPECT_EQ(WinFpsStamp, 0u);
}

TEST_F(PacingFixture, NoRingPacesByTheTimerAndKeepsTheSettings) {
    struct Case {
        u8 timing, mute;  // the player's
    };
    const Case cases[] = {{0, 0}, {2, 0}, {1, 0}, {3, 0}, {0, 1}, {3, 1}};
    for (const Case& c : cases) {
        SetUp();
        SndRelease();  // no sound device, or the player's mute
        AlternateTiming = c.timing;
        SoundDisabled = c.mute;
        WinFrameStamp = 100000;
        w.counter = 100000 + Period;
        PacingPass(&hooks);
        SCOPED_TRACE(::testing::Message()
                     << "AlternateTiming " << (int)c.timing << " SoundDisabled " << (int)c.mute);
        EXPECT_TRUE(PacingByTimer());
        EXPECT_TRUE(SndMuted());
        EXPECT_EQ(w.runs, 1u);  // the counter's period, without a play position
        EXPECT_EQ(AlternateTiming, c.timing);
        EXPECT_EQ(SoundDisabled, c.mute);
    }
}

TEST_F(PacingFixture, TimerPacingRunsOwedPeriods) {
    struct Case {
        u64 elapsed;
        u8 ff;
        u32 runs, draws;
        u64 remainder;
    };
    const Case cases[] = {
        {Period / 2, 0, 0, 0, 0},
        {Period, 0, 1, 1, 0},
        {Period * 3 + Period / 2, 0, 3, 1, Period / 2},
        {Period * 100, 0, 8, 1, 0},  // a stall: at most 8 periods are owed
        {Period * 8 + 10, 0, 8, 1, 0},
        {Period / 2, 1, 1, 0, 0},  // fast forward: one extra frame, not drawn
        {Period * 2, 1, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        AlternateTiming = 1;
        WinFastForward = c.ff;
        WinFrameStamp = 100000;
        w.counter = 100000 + c.elapsed;
        PacingPass(&hooks);
        SCOPED_TRACE(::testing::Message() << "elapsed " << c.elapsed << " ff " << (int)c.ff);
        EXPECT_EQ(w.runs, c.runs);
        EXPECT_EQ(w.draws, c.draws);
        if (c.draws) EXPECT_EQ(w.counter - WinFrameStamp, c.remainder);  // carried into the next period
        EXPECT_EQ(w.polls, c.elapsed >= Period ? 1u : 0u);
        EXPECT_EQ(SysSkipRender, 0);
    }
}

TEST_F(PacingFixture, TimerPacingSleepsThenRunsWhenDue) {
    AlternateTiming = 1;
    WinFrameStamp = 5000;
    w.counter = 5500;
    w.counterAfterSleep = 6000;
    PacingPass(&hooks);
    EXPECT_EQ(w.sleeps, 1u);
    EXPECT_EQ(w.runs, 1u);
}

TEST_F(PacingFixture, TimerPacingDropsSoundForThePlayingSegment) {
    AlternateTiming = 1;
    WinFrameStamp = 1;
    w.counter = 1 + 3 * Period;
    SndWriteSegment = 4;
    SndFakePlayCursor = 5 * SndSamplesPerFrame * 4;  // segments 5 and 6 in use
    SndFakeWriteCursor = 6 * SndSamplesPerFrame * 4;
    PacingPass(&hooks);
    EXPECT_EQ(w.runs, 3u);
    // Segment 4 takes one frame; the next two would land on 5, which is playing.
    EXPECT_EQ(SndWriteSegment, 5);
}

TEST_F(PacingFixture, FrameRateEveryHalfSecond) {
    WinFpsStamp = 1;
    WinFpsFrames = 30;
    w.counter = 1 + 30000;
    PacingMeasureFps(&hooks);
    ASSERT_EQ(w.fps.size(), 1u);
    EXPECT_EQ(w.fps[0], 19208u);  // 60.0
    EXPECT_EQ(WinFpsFrames, 0u);
    WinFpsFrames = 5;
    w.counter += 29999;  // not yet half a second
    PacingMeasureFps(&hooks);
    EXPECT_EQ(w.fps.size(), 1u);
    EXPECT_EQ(WinFpsFrames, 5u);
    FPSEnabled = 0;
    w.counter += 1;
    PacingMeasureFps(&hooks);
    EXPECT_EQ(w.fps.size(), 1u);
    EXPECT_EQ(WinFpsFrames, 0u);
}

TEST_F(PacingFixture, TrayBlinkCountsWithinSixBits) {
    CdDiscStatus = 0x40 | 0x3F;
    SetPlaySegment(1);
    PacingPass(&hooks);
    EXPECT_EQ(CdDiscStatus, 0x40);
    CdDiscStatus = 0;
}

}  // namespace

namespace {

int netOk = 1;
u32 netPolls = 0, exchanges = 0;
u8 pauseSeenByPresent = 0;
int Exchange() {
    exchanges++;
    return netOk;
}
void NetPoll() { netPolls++; }
void PresentNet() {
    pauseSeenByPresent = WinPauseState;
    Present();
}
const PacingHooks netHooks = {ReadCounter, Sleep,   WaitVblank, nullptr, Poll,    Run,     PresentNet,
                              SetFps,      nullptr, nullptr,    nullptr, nullptr, NetPoll, Exchange};

TEST_F(PacingFixture, NetplayRunsOnlyFramesWithEveryInput) {
    struct Case {
        u8 timer;
        int ok;
        u32 runs, draws;
        u8 pauseAtPresent;
    };
    const Case cases[] = {{0, 1, 3, 1, 0}, {0, 0, 0, 1, 3}, {1, 1, 3, 1, 0}, {1, 0, 0, 1, 3}};
    for (const Case& c : cases) {
        SetUp();
        NetActive = 1;
        netOk = c.ok;
        netPolls = exchanges = 0;
        pauseSeenByPresent = 0xFF;
        AlternateTiming = c.timer;
        WinFastForward = 1;  // ignored with netplay
        for (u32 i = 0; i < SndSamplesPerFrame; i++) SndFrameSamples[i] = 0x12345678;
        if (c.timer) {
            WinFrameStamp = 1;
            w.counter = 1 + 3 * Period;
        } else {
            SetPlaySegment(3);
        }
        PacingPass(&netHooks);
        SCOPED_TRACE(::testing::Message() << "timer " << (int)c.timer << " ok " << c.ok);
        EXPECT_EQ(netPolls, 1u);
        EXPECT_EQ(exchanges, 3u);
        EXPECT_EQ(w.polls, 3u);  // inputs every frame
        EXPECT_EQ(w.runs, c.runs);
        EXPECT_EQ(w.draws, c.draws);
        EXPECT_EQ(w.sleeps, 0u);
        EXPECT_EQ(pauseSeenByPresent, c.pauseAtPresent);  // the previous picture shown again
        EXPECT_EQ(WinPauseState, 0);
        // A frame without every input is heard as silence.
        if (!c.ok) EXPECT_EQ(SegmentMark(0), 0u);
    }
    NetActive = 0;
}

}  // namespace
