/*
 * Checks how the display mode follows the shape of the emulated picture. Frame sets the width code
 * and interlace flag, advances the hand-moved clock and calls VidExpertModeTick, which first runs
 * VidExpert.countdownMs down and then compares the shape with the Mode entries from SetUp. A
 * switch shows as a new VidExpert.active and, in full screen, as a command in posted.
 * VidExpertModeApply copies the active entry into the global resolution and refresh rates, and
 * VidExpertModeRestore gives the rates back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "md/vdp/vdp.h"
#include "play/config.h"
#include "video/d3d.h"

namespace {

// A counter of 1000 counts a second that the test moves by hand.
u64 clock_now = 0;
u64 Counter() { return clock_now; }
u64 Frequency() { return 1000; }
std::vector<u32> posted;
void Post(u32 command) { posted.push_back(command); }

// The order is display width and height, the 60 Hz and 50 Hz refresh rates, then the picture's
// width and height inside that display.
void SetEntry(u16* e, u16 w, u16 h, u16 r60, u16 r50, u16 pw, u16 ph) {
    const u16 v[6] = {w, h, r60, r50, pw, ph};
    for (int i = 0; i < 6; i++) e[i] = v[i];
}

class D3dExpertMode : public testing::Test {
  protected:
    void SetUp() override {
        clock_now = 5000;
        posted.clear();
        VidExpertModeHooks = {Counter, Frequency, Post};
        UseExpertModes = 1;
        UseAutoSwitching = 1;
        MinSwitchDelay = 100;
        FullScreen = 1;
        D3dActive = 1;
        VidDisplayReady = 1;
        // The entries differ in display size and rates, so a test can tell which one was chosen.
        // Two of them have a picture smaller than the display.
        SetEntry(Mode256x240, 512, 384, 60, 50, 512, 384);
        SetEntry(Mode256x480, 512, 480, 61, 51, 512, 448);
        SetEntry(Mode320x240, 640, 480, 62, 52, 640, 480);
        SetEntry(Mode320x480, 800, 600, 63, 53, 640, 480);
        VdpFrameWidth = 0x28;
        VdpInterlace = 0;
        // Init must follow the entries, since it makes the 320x240 one active.
        VidExpertModeInit();
    }
    void TearDown() override {
        VidExpertModeHooks = {nullptr, nullptr, nullptr};
        UseExpertModes = UseAutoSwitching = 0;
        FullScreen = 0;
        D3dActive = 0;
        VidDisplayReady = 0;
    }
    // Ticks once per 20 ms until the countdown is over (bounded).
    void RunOutDelay() {
        // The bound stops a countdown that never moves from hanging the test; 1000 ticks of 20 ms
        // are far more than the longest delay of 2000 ms.
        for (int i = 0; i < 1000 && VidExpert.countdownMs > 0; i++) {
            clock_now += 20;
            VidExpertModeTick();
        }
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
        ASSERT_LE(VidExpert.countdownMs, 0);
    }
    // One frame of the given shape.
    void Frame(u32 width, u8 interlace) {
        VdpFrameWidth = width;
        VdpInterlace = interlace;
        clock_now += 16;
        VidExpertModeTick();
    }
};

TEST_F(D3dExpertMode, InitStartsOn320x240WithASecondsDelay) {
    EXPECT_EQ(VidExpert.active.displayWidth, 640);
    EXPECT_EQ(VidExpert.pendingIndex, 2);
    EXPECT_EQ(VidExpert.widthCode, 0x28);
    EXPECT_EQ(VidExpert.countdownMs, 1000);
    // The first tick only takes a stamp; time counts from then.
    Frame(0x20, 0);
    EXPECT_EQ(VidExpert.countdownMs, 1000);
    clock_now += 250;
    VidExpertModeTick();
    EXPECT_EQ(VidExpert.countdownMs, 750);
    RunOutDelay();
    EXPECT_TRUE(posted.empty());
}

TEST_F(D3dExpertMode, AShapeMustBeSeenTwiceInARow) {
    RunOutDelay();
    Frame(0x20, 0);  // one 256-pixel frame between 320-pixel ones
    EXPECT_EQ(VidExpert.pendingIndex, 0);
    Frame(0x28, 0);
    Frame(0x28, 0);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(VidExpert.active.displayWidth, 640);
    // The pending index stayed at the 256-pixel entry: the next such frame switches at once.
    Frame(0x20, 0);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], 40180u);
    EXPECT_EQ(VidExpert.active.displayWidth, 512);
    EXPECT_EQ(VidExpert.active.displayHeight, 384);
    EXPECT_EQ(VidExpert.widthCode, 0x20);
    EXPECT_EQ(VidExpert.countdownMs, 2000);
    // With the stamp at zero the next tick only takes a new one, so the delay starts at the
    // following frame.
    EXPECT_EQ(VidExpert.stamp, 0u);
}

TEST_F(D3dExpertMode, NoSwitchDuringTheDelayAfterASwitch) {
    RunOutDelay();
    Frame(0x20, 0);
    Frame(0x20, 0);
    ASSERT_EQ(posted.size(), 1u);
    // 2 seconds of interlaced 320-pixel frames: only after the delay does it switch.
    int frames = 0;
    while (posted.size() == 1 && frames < 1000) {
        Frame(0x28, 1);
        frames++;
    }
    ASSERT_EQ(posted.size(), 2u);
    // Of the two checks after the delay, the first makes the entry pending and the second switches
    // to it.
    EXPECT_EQ(VidExpert.active.displayWidth, 800);  // Mode320x480
    // 16 ms a frame: the first frame only stamps, 125 frames cover 2000 ms, then two checks.
    EXPECT_EQ(frames, 1 + 125 + 2);
}

TEST_F(D3dExpertMode, NoDelayWithMinSwitchDelayZero) {
    MinSwitchDelay = 0;
    // Init had already set its own second in SetUp, so that one still has to run out; only the
    // delay after a switch disappears.
    RunOutDelay();
    Frame(0x20, 0);
    Frame(0x20, 0);
    Frame(0x28, 0);
    Frame(0x28, 0);
    EXPECT_EQ(posted.size(), 2u);
}

TEST_F(D3dExpertMode, OddWidthsNeverSwitchButInterlaceDoes) {
    RunOutDelay();
    Frame(0x10, 0);
    Frame(0x10, 0);
    Frame(0x10, 0);
    EXPECT_TRUE(posted.empty());
    Frame(0x10, 1);
    Frame(0x10, 1);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(VidExpert.active.displayWidth, 800);  // a 320-pixel interlaced entry
}

TEST_F(D3dExpertMode, InAWindowOnlyTheEntryChanges) {
    FullScreen = 0;
    RunOutDelay();
    Frame(0x20, 0);
    Frame(0x20, 0);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(VidExpert.active.displayWidth, 512);
}

TEST_F(D3dExpertMode, NothingWithoutAutoSwitchingOrDisplay) {
    struct Case {
        u8 expert, autoSwitch, d3d, ready;
    };
    // An expert value of 2 counts as off, just like 0.
    const Case cases[] = {{0, 1, 1, 1}, {1, 0, 1, 1}, {2, 1, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 0}};
    for (const Case& c : cases) {
        SetUp();
        UseExpertModes = c.expert;
        UseAutoSwitching = c.autoSwitch;
        D3dActive = c.d3d;
        VidDisplayReady = c.ready;
        // The first 100 frames last 1600 ms, enough to outlast the initial second, before the
        // shape changes. The countdown still at 1000 shows that not even the delay ran.
        for (int i = 0; i < 200; i++) Frame(i < 100 ? 0x28 : 0x20, 0);
        EXPECT_TRUE(posted.empty());
        EXPECT_EQ(VidExpert.countdownMs, 1000);
    }
}

TEST_F(D3dExpertMode, ApplyAndRestoreAroundTheFullScreenInit) {
    RefreshRate60Hz = 75;
    RefreshRate50Hz = 100;
    RunOutDelay();
    Frame(0x20, 1);
    Frame(0x20, 1);
    VidExpertModeApply();
    // Each size is stored as two bytes, low byte first: 480 is 0xE0, then 0x01.
    EXPECT_EQ(DResolution[0] | DResolution[1] << 8, 480);  // height first
    EXPECT_EQ(DResolution[2] | DResolution[3] << 8, 512);
    EXPECT_EQ(RefreshRate60Hz, 61);
    EXPECT_EQ(RefreshRate50Hz, 51);
    // The picture is the entry's size, centred, in full screen.
    D3dPlacePicture(512, 480);
    EXPECT_EQ(D3dPicture.x, 0);
    // The 448-line picture leaves 32 of the 480 lines free, 16 of them above it.
    EXPECT_EQ(D3dPicture.y, 16);
    EXPECT_EQ(D3dPicture.height, 448);
    VidExpertModeRestore();
    EXPECT_EQ(RefreshRate60Hz, 75);
    EXPECT_EQ(RefreshRate50Hz, 100);
    // Restore gives back the two rates only; the resolution keeps the entry's width.
    EXPECT_EQ(DResolution[2] | DResolution[3] << 8, 512);
    // Without auto-switching both leave the settings alone.
    UseAutoSwitching = 0;
    VidExpertModeApply();
    EXPECT_EQ(RefreshRate60Hz, 75);
}

TEST_F(D3dExpertMode, SwitchingTurnedOnLaterStartsFrom320x240) {
    // An all-zero state stands for an init that never ran, so Apply has to fall back to the
    // 320x240 entry.
    VidExpert = {};
    VidExpertModeApply();
    EXPECT_EQ(DResolution[2] | DResolution[3] << 8, 640);
    EXPECT_EQ(DResolution[0] | DResolution[1] << 8, 480);
    // TearDown does not touch the refresh rates, so they are given back here.
    VidExpertModeRestore();
}

TEST_F(D3dExpertMode, ResetDelayGivesASecondAgain) {
    RunOutDelay();
    VidExpertModeResetDelay();
    EXPECT_EQ(VidExpert.countdownMs, 1000);
    EXPECT_EQ(VidExpert.stamp, 0u);
    EXPECT_EQ(VidExpert.frequency, 0u);
}

}  // namespace
