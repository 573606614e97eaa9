/*
 * Runs whole frames through D3dDisplayPresentFrame against a fake Direct3D back end and checks
 * what was locked, drawn and shown. A frame is converted into the main texture or, through a
 * plug-in, into the filter texture; then the overlay texture is refreshed if its text changed, the
 * scene is rendered and the result presented. The fake's functions reach the code through
 * D3dBackend, D3dPresentHook and VidHost, and they record into one global, fake. The fixture
 * installs them and resets both the fake and the shared display state before each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "md/vdp/vdp.h"
#include "play/config.h"
#include "shell/sys.h"
#include "video/d3d.h"
#include "video/noise.h"
#include "video/video.h"

namespace {

// A Direct3D back end that records what the present asks of it.
struct Lock {
    u8 texture;
    s32 left, top, right, bottom;
};
struct FakeBackend {
    // One buffer stands in for each texture, 2048 x 2048 texels of 16 bits, which makes a row 4096
    // bytes: the pitch FakeLock reports. It is large enough for the biggest frame written here,
    // 960 x 720.
    std::vector<u16> texels = std::vector<u16>(2048 * 2048);
    std::vector<Lock> locks, unlocks;
    bool refuseIcon = false, refuseMain = false, drawn = true;
    int renders = 0, presents = 0, shots = 0, menus = 0;
    s32 maxFilterWidth = 0;  // the largest filter texture the fake device makes
    u8 pluginScale = 2;
    int pluginRuns = 0;
    s32 pluginFullWidth = 0;  // what the plug-in's output returns
    VidRect sourceAtRender = {};
} fake;

u8* FakeLock(u8 texture, s32 l, s32 t, s32 r, s32 b, s32* pitch) {
    // A refused lock returns null and is not recorded, so the lists hold only locks that
    // succeeded.
    if ((texture == D3dTextureIcon && fake.refuseIcon) || (texture == D3dTextureMain && fake.refuseMain))
        return nullptr;
    fake.locks.push_back({texture, l, t, r, b});
    *pitch = 4096;
    return reinterpret_cast<u8*>(fake.texels.data());
}
void FakeUnlock(u8 texture, s32 l, s32 t, s32 r, s32 b) { fake.unlocks.push_back({texture, l, t, r, b}); }
// Only filter textures can fail. With the default limit of 0 none can be made, so a test that
// wants the plug-in path must raise maxFilterWidth first.
int FakeCreate(u8 texture, s32 w, s32, u8, bool) {
    return texture != D3dTextureFilter || w <= fake.maxFilterWidth;
}
void FakeRelease(u8) {}
// Keeps the rectangle the scene was given, after any crop, so tests can compare it with
// VidSourceRect, which holds the whole picture.
int FakeRender(const VidRect& picture) {
    fake.renders++;
    fake.sourceAtRender = picture;
    return fake.drawn;
}
long FakePresent() {
    fake.presents++;
    return 0;
}
void FakeShot() { fake.shots++; }
void FakeMenu() { fake.menus++; }
u8 FakePluginScale() { return fake.pluginScale; }
// Returning 0 leaves the picture at the frame's own width; another value makes the scene show the
// line from 0 to that width.
s32 FakePluginOutput() {
    fake.pluginRuns++;
    return fake.pluginFullWidth;
}

bool Has(const std::vector<Lock>& v, u8 texture, s32 l, s32 t, s32 r, s32 b) {
    for (const Lock& k : v)
        if (k.texture == texture && k.left == l && k.top == t && k.right == r && k.bottom == b) return true;
    return false;
}

class D3dPresent : public testing::Test {
  protected:
    void SetUp() override {
        fake = FakeBackend();
        D3dBackend = {FakeLock, FakeUnlock, FakeCreate, FakeRelease, FakeRender, FakePresent, nullptr};
        D3dMainTexWidth = 320;
        // Both plug-in entries stay null, meaning no plug-in host; tests of that path fill them
        // in. Only the menu call is present from the start.
        D3dPresentHook = {nullptr, nullptr, FakeMenu};
        // The links are saved before shotTake is replaced, so that TearDown can give back the ones
        // that were there.
        savedHost = VidHost;
        OsdHost.show = OsdShowMessage;
        VidHost.shotTake = FakeShot;
        VidDisplayReady = 1;
        D3dActive = 1;
        D3dDisplayWidth = 640;
        D3dDisplayHeight = 480;
        D3dFilterScale = 2;
        SysMachine = MachineNone;
        SysFrameRate = 60;
        DNTSCAspect = 0;
        DRenderMode = 0;
        CurrentRenderMode = 1;
        VdpInterlace = 0;
        VdpFrameWidth = 0x28;
        WinPauseState = 0;
        WinStepFrame = 0;
        OsdMessageTimer = 0;
        NetChatOpen = 0;
        UseExpertModes = UseAutoSwitching = 0;
        FullScreen = 0;
    }
    void TearDown() override {
        D3dBackend = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
        D3dPresentHook = {nullptr, nullptr, nullptr};
        VidHost = savedHost;
        VidDisplayReady = 0;
        D3dActive = 0;
        SysMachine = MachineNone;
        DRenderMode = 0;
        VdpInterlace = 0;
        WinPauseState = 0;
        OsdMessageTimer = 0;
        NetChatOpen = 0;
        DNTSCAspect = 0;
        // The next SetUp replaces the fake and frees its texels, so a target pointer into them
        // must not outlast the test.
        VidTargetBits = nullptr;
    }
    VidHostLinks savedHost;
};

TEST_F(D3dPresent, MainPathLocksTheFrameRowsAndShowsTheScene) {
    struct Case {
        u8 interlace;
        s32 lines;
    };
    // An interlaced frame has twice the lines, so 480 rows are locked and unlocked instead of 240.
    const Case cases[] = {{0, 240}, {1, 480}};
    for (const Case& c : cases) {
        fake.locks.clear();
        VdpInterlace = c.interlace;
        D3dDisplayPresentFrame();
        EXPECT_TRUE(Has(fake.locks, D3dTextureMain, 0, 0, 320, c.lines));
        EXPECT_TRUE(Has(fake.unlocks, D3dTextureMain, 0, 0, 320, c.lines));
        EXPECT_EQ(D3dPluginFrame, 0);
    }
    EXPECT_EQ(fake.renders, 2);
    EXPECT_EQ(fake.shots, 2);
    EXPECT_EQ(fake.presents, 2);
}

// The main path shows the rectangle it drew, in the Direct3D display's layout whatever the
// DirectDraw render mode holds; a frame that draws nothing keeps the last one.
TEST_F(D3dPresent, MainPathShowsTheRectangleItDrew) {
    struct Case {
        u8 machine;
        bool noise;  // the no-machine screen's picture is loaded
        u32 frameWidth;
        u8 interlace;
        VidRect rect;
    };
    const VidRect kept = {1, 2, 3, 4};
    // The frame width counts cells of 8 pixels: 0x20 is 256 pixels, centred in 320 as 32 to 288,
    // and 0x28 is the full 320. The noise picture fills the line whatever the frame width says.
    // With no machine and no noise nothing is drawn, so the earlier rectangle must come through
    // untouched.
    const Case cases[] = {
        {MachineMegaDrive, false, 0x20, 0, {32, 0, 288, 240}},
        {MachineMegaDrive, false, 0x28, 1, {0, 0, 320, 480}},
        {MachineMegaDrive, false, 0x20, 1, {32, 0, 288, 480}},
        {MachineNone, true, 0x20, 0, {0, 0, 320, 240}},
        {MachineNone, false, 0x28, 0, kept},
    };
    std::vector<u8> noise(VidNoiseSize, 7);
    // A DirectDraw mode is set on purpose: the present must neither take its layout from it nor
    // leave it changed.
    CurrentRenderMode = VidRenderModeScanlines;
    for (const Case& c : cases) {
        SysMachine = c.machine;
        VidNoiseData = c.noise ? noise.data() : nullptr;
        VdpFrameWidth = c.frameWidth;
        VdpInterlace = c.interlace;
        // Set anew for each case, so a rectangle left by the case before cannot pass for one drawn
        // now.
        VidSourceRect = kept;
        D3dDisplayPresentFrame();
        SCOPED_TRACE(testing::Message() << "machine " << int(c.machine) << " width " << c.frameWidth
                                        << " interlace " << int(c.interlace));
        EXPECT_EQ(fake.sourceAtRender.left, c.rect.left);
        EXPECT_EQ(fake.sourceAtRender.top, c.rect.top);
        EXPECT_EQ(fake.sourceAtRender.right, c.rect.right);
        EXPECT_EQ(fake.sourceAtRender.bottom, c.rect.bottom);
        EXPECT_EQ(CurrentRenderMode, VidRenderModeScanlines);
    }
    // The noise lives in a local vector and TearDown does not clear this pointer, so it is dropped
    // here.
    VidNoiseData = nullptr;
}

// The scene shows the picture cut by the NTSC crop; the picture's rectangle stays whole, also
// for the frames that are not converted (a pause) and so show it again.
TEST_F(D3dPresent, NtscCropCutsOnlyWhatTheSceneShows) {
    struct Case {
        bool plugin;
        u8 interlace;
        s32 crop;
        VidRect picture;
    };
    // The crop follows the picture's scale: 8 lines of 240, 16 of 480 interlaced, and 8 x 2 = 16
    // for a plug-in at scale 2.
    const Case cases[] = {
        {false, 0, 8, {0, 0, 320, 240}}, {false, 1, 16, {0, 0, 320, 480}}, {true, 0, 16, {0, 0, 640, 480}}};
    D3dPresentHook.pluginScale = FakePluginScale;
    D3dPresentHook.pluginOutput = FakePluginOutput;
    fake.maxFilterWidth = 640;
    SysMachine = MachineMegaDrive;
    DNTSCAspect = 1;
    for (const Case& c : cases) {
        DRenderMode = c.plugin ? D3dRenderModePlugin : D3dRenderModeNormal;
        VdpInterlace = c.interlace;
        // From state 1 the first two frames are converted and the last two only show the kept
        // picture again. Were the crop cut into VidSourceRect itself, those repeats would lose
        // another 8 or 16 lines each time.
        WinPauseState = 1;
        WinStepFrame = 0;
        for (int frame = 0; frame < 4; frame++) {
            D3dDisplayPresentFrame();
            SCOPED_TRACE(testing::Message()
                         << "plugin " << c.plugin << " interlace " << int(c.interlace) << " frame " << frame);
            EXPECT_EQ(VidSourceRect.top, c.picture.top);
            EXPECT_EQ(VidSourceRect.bottom, c.picture.bottom);
            EXPECT_EQ(fake.sourceAtRender.left, c.picture.left);
            EXPECT_EQ(fake.sourceAtRender.right, c.picture.right);
            EXPECT_EQ(fake.sourceAtRender.top, c.picture.top + c.crop);
            EXPECT_EQ(fake.sourceAtRender.bottom, c.picture.bottom - c.crop);
        }
    }
    // Not at 50 Hz.
    DRenderMode = D3dRenderModeNormal;
    // The pause has run out its two frames, so nothing is converted here: the 480 lines are the
    // plug-in picture kept from the last case, now shown without a crop.
    SysFrameRate = 50;
    D3dDisplayPresentFrame();
    EXPECT_EQ(fake.sourceAtRender.top, 0);
    EXPECT_EQ(fake.sourceAtRender.bottom, 480);
}

TEST_F(D3dPresent, PauseLetsTwoFramesConvertAndStillDrawsTheScene) {
    WinPauseState = 1;
    // Holds the number of locks per frame. No message or chat is active, so each lock counted is
    // one conversion into the main texture.
    int mainLocks[4];
    for (int i = 0; i < 4; i++) {
        size_t before = fake.locks.size();
        D3dDisplayPresentFrame();
        mainLocks[i] = (int)(fake.locks.size() - before);
    }
    // The state climbs from 1 and stops at 3, where conversion ends; rendering goes on, so the
    // window is still redrawn during a pause.
    EXPECT_EQ(WinPauseState, 3);
    EXPECT_EQ(mainLocks[0], 1);
    EXPECT_EQ(mainLocks[1], 1);
    EXPECT_EQ(mainLocks[2], 0);
    EXPECT_EQ(mainLocks[3], 0);
    EXPECT_EQ(fake.renders, 4);
    // A step converts once.
    WinStepFrame = 1;
    D3dDisplayPresentFrame();
    EXPECT_TRUE(Has(fake.locks, D3dTextureMain, 0, 0, 320, 240));
    // Two locks came from the first two paused frames, so a total of 3 means the step added
    // exactly one.
    EXPECT_EQ(fake.locks.size(), 3u);
    WinStepFrame = 0;
}

TEST_F(D3dPresent, MessagesExpireWhilePausedAndRefreshOnlyWhenChanged) {
    // State 3 is a pause already past its two conversions, so any lock seen below comes from the
    // message text.
    WinPauseState = 3;
    OsdMessage("HELLO");
    // Bit 7 of the timer marks text not yet copied into the icon texture, and the low 7 bits count
    // the frames left. A successful refresh clears the bit.
    ASSERT_TRUE(OsdMessageTimer & 0x80);
    D3dDisplayPresentFrame();
    EXPECT_TRUE(Has(fake.locks, D3dTextureIcon, 0, 24, 256, 152));
    u8 after = OsdMessageTimer;
    EXPECT_FALSE(after & 0x80);
    D3dDisplayPresentFrame();
    EXPECT_EQ(OsdMessageTimer, after - 1);  // counted down with nothing locked
    EXPECT_EQ(fake.locks.size(), 1u);
    // The low 7 bits hold at most 127, so 200 frames are enough to run the count out, and the
    // limit keeps a stuck timer from looping for ever.
    for (int i = 0; i < 200 && OsdMessageTimer & 0x7F; i++) D3dDisplayPresentFrame();
    EXPECT_EQ(OsdMessageTimer & 0x7F, 0);
}

TEST_F(D3dPresent, ARefusedIconLockKeepsTheMessageForTheNextFrame) {
    OsdMessage("HELLO");
    u8 timer = OsdMessageTimer;
    fake.refuseIcon = true;
    D3dDisplayPresentFrame();
    // After a refused lock neither the mark nor the count has moved, so the text is copied on the
    // next frame and loses none of its time on screen.
    EXPECT_EQ(OsdMessageTimer, timer);
    EXPECT_EQ(fake.presents, 1);  // the frame is still shown
    fake.refuseIcon = false;
    D3dDisplayPresentFrame();
    // The frame that copies the text also counts down once, hence one less than the start value
    // without bit 7.
    EXPECT_EQ(OsdMessageTimer, (timer & 0x7F) - 1);
}

TEST_F(D3dPresent, StatusLineRowsWhileTheChatIsOpen) {
    NetChatOpen = 1;
    D3dDisplayPresentFrame();
    // The status line fills 18 rows, its two halves of 9 one above the other, and is refreshed
    // apart from the message rows 24 to 152.
    EXPECT_TRUE(Has(fake.locks, D3dTextureIcon, 0, 0, 256, 18));
}

TEST_F(D3dPresent, PluginPathUsesTheFilterTextureAtItsScale) {
    D3dPresentHook.pluginScale = FakePluginScale;
    D3dPresentHook.pluginOutput = FakePluginOutput;
    SysMachine = MachineMegaDrive;
    DRenderMode = D3dRenderModePlugin;
    DNTSCAspect = 1;
    // Differs from the scale of 2 set in SetUp, so the test shows that the plug-in's own scale is
    // taken up. The filter texture then needs 320 x 3 = 960 by 240 x 3 = 720.
    fake.pluginScale = 3;
    fake.maxFilterWidth = 960;
    VdpFrameWidth = 0x20;
    D3dDisplayPresentFrame();
    EXPECT_EQ(D3dPluginFrame, 1);
    EXPECT_EQ(fake.pluginRuns, 1);
    EXPECT_TRUE(Has(fake.locks, D3dTextureFilter, 0, 0, 960, 720));
    // 256-pixel frame at scale 3, shown cropped by 8 x 3 at 60 Hz.
    EXPECT_EQ(VidSourceRect.left, 96);
    EXPECT_EQ(VidSourceRect.right, 864);
    EXPECT_EQ(VidSourceRect.bottom, 720);
    EXPECT_EQ(fake.sourceAtRender.top, 24);
    EXPECT_EQ(fake.sourceAtRender.bottom, 696);
    // A full-width plug-in's picture is shown over the whole line it returns.
    fake.pluginFullWidth = 960;
    D3dDisplayPresentFrame();
    EXPECT_EQ(fake.sourceAtRender.left, 0);
    EXPECT_EQ(fake.sourceAtRender.right, 960);
    EXPECT_EQ(fake.pluginRuns, 2);
    EXPECT_EQ(CurrentRenderMode, 1);
    EXPECT_EQ(D3dActive, 1);
    // An interlaced frame never goes through the plug-in.
    VdpInterlace = 1;
    D3dDisplayPresentFrame();
    EXPECT_EQ(D3dPluginFrame, 0);
    EXPECT_EQ(fake.pluginRuns, 2);
}

// When no filter texture is large enough, the present switches to normal rendering, updates the
// menu and gives up this frame. The plug-in is not run, and the pause state stays put, so the
// frame does not use up one of the two conversions a pause allows.
TEST_F(D3dPresent, PluginScaleNotObtainedFallsBackWithoutShowingTheFrame) {
    D3dPresentHook.pluginScale = FakePluginScale;
    D3dPresentHook.pluginOutput = FakePluginOutput;
    SysMachine = MachineMegaDrive;
    DRenderMode = D3dRenderModePlugin;
    WinPauseState = 1;
    fake.pluginScale = 4;
    fake.maxFilterWidth = 960;  // 1280 x 960 and 2048 x 2048 refused: scale 3 at most
    D3dDisplayPresentFrame();
    EXPECT_EQ(DRenderMode, D3dRenderModeNormal);
    EXPECT_EQ(fake.menus, 1);
    EXPECT_EQ(fake.renders, 0);
    EXPECT_EQ(WinPauseState, 1);  // not advanced
    EXPECT_EQ(fake.pluginRuns, 0);
}

// Without a machine the plug-in is passed over but the chosen mode is kept, ready for when one
// starts. With a machine and no host the mode itself goes back to normal, and the menu is told
// once.
TEST_F(D3dPresent, NoPluginHostOrNoMachineMeansTheMainPath) {
    DRenderMode = D3dRenderModePlugin;
    D3dDisplayPresentFrame();  // no machine: the noise through the main path
    EXPECT_EQ(D3dPluginFrame, 0);
    EXPECT_EQ(DRenderMode, D3dRenderModePlugin);
    EXPECT_EQ(fake.renders, 1);
    SysMachine = MachineMegaDrive;
    D3dDisplayPresentFrame();  // a machine but no plug-in host
    EXPECT_EQ(DRenderMode, D3dRenderModeNormal);
    EXPECT_EQ(fake.menus, 1);
}

// A scene that was not drawn must not reach the screen or a screenshot, so both steps depend on
// the render result. When the display is not ready the frame ends earlier still, before the
// render, and the count stays at 1.
TEST_F(D3dPresent, NothingIsShownWhenTheSceneIsNotDrawn) {
    fake.drawn = false;
    D3dDisplayPresentFrame();
    EXPECT_EQ(fake.renders, 1);
    EXPECT_EQ(fake.presents, 0);
    EXPECT_EQ(fake.shots, 0);
    VidDisplayReady = 0;
    D3dDisplayPresentFrame();
    EXPECT_EQ(fake.renders, 1);
}

}  // namespace
