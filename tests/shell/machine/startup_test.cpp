/*
 * Checks how saved settings become startup choices: the client size, the window position and the
 * render plug-in. Sizes and positions are stored as four bytes, written and read through
 * StartupWriteS32 and StartupReadS32, while the plug-in check corrects the global modes in place.
 */
#include <gtest/gtest.h>

#include "play/config.h"
#include "shell/startup.h"

namespace {

// Width goes in the upper 16 bits and height in the lower: 1280x960 is stored as 0x050003C0.
void SetSize(u32 w, u32 h) { StartupWriteS32(DWindowSize, (s32)((w << 16) | h)); }

TEST(StartupClientSize, WindowSizeRules) {
    struct Case {
        u32 w, h;
        s32 ew, eh;
    };
    // Rejected sizes fall back to 640x480. The ratio alone is not enough, as 1000x750 and
    // 2880x2160 are exactly 4:3 and still fall back. 640x481 passes because 640 / 4 and 481 / 3
    // both give 160.
    const Case cases[] = {
        {1280, 960, 1280, 960}, {1280, 720, 640, 480}, {2880, 2160, 640, 480},
        {1000, 750, 640, 480},  {320, 240, 320, 240},  {2560, 1920, 2560, 1920},
        {0, 0, 640, 480},       {960, 720, 960, 720},  {640, 481, 640, 481},  // 4:3 by integer division
    };
    ForceCompatibleGFX = 0;
    for (const Case& c : cases) {
        SetSize(c.w, c.h);
        s32 w = 0, h = 0;
        StartupClientSize(&w, &h);
        EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
    }
    // The compatible display follows the render mode only.
    ForceCompatibleGFX = 1;
    SetSize(1280, 960);
    for (u8 mode : {0, 1, 3}) {
        CurrentRenderMode = mode;
        s32 w = 0, h = 0;
        StartupClientSize(&w, &h);
        EXPECT_EQ(w, mode == 0 ? 320 : 640);
        EXPECT_EQ(h, mode == 0 ? 240 : 480);
    }
    ForceCompatibleGFX = 0;
}

TEST(StartupPosition, SignedLowByteFirst) {
    StartupWriteS32(DWindowXPos, -1);
    EXPECT_EQ(DWindowXPos[0], 0xFF);
    EXPECT_EQ(DWindowXPos[3], 0xFF);
    EXPECT_EQ(StartupReadS32(DWindowXPos), -1);
    StartupWriteS32(DWindowXPos, 0x12345678);
    EXPECT_EQ(DWindowXPos[0], 0x78);
    EXPECT_EQ(StartupReadS32(DWindowXPos), 0x12345678);
}

TEST(StartupCheckRenderPlugin, KeepsOnlyALoadedPluginInPluginMode) {
    struct Case {
        bool d3d;
        u8 plugin;
        u8 mode, dmode;
        u32 loaded, high;
        u8 ePlugin, eMode, eDmode;
    };
    // Slot n is bit n - 1 of loaded up to 32, then bit n - 33 of high: slot 3 is 1 << 2 and slot
    // 40 is 1 << 7. Plug-in mode is 4 in CurrentRenderMode but 3 in DRenderMode, and d3d tells
    // which of them decides. Slot 49 is refused even with every bit set.
    const Case cases[] = {
        {false, 3, 4, 0, 1u << 2, 0, 3, 4, 0},   // loaded and in plug-in mode: kept
        {false, 3, 4, 0, 0, 0, 0, 1, 0},         // missing: double size
        {false, 3, 2, 0, 1u << 2, 0, 0, 2, 0},   // not the plug-in mode: choice cleared
        {false, 0, 4, 3, 0, 0, 0, 1, 0},         // no choice: only the mode corrections
        {true, 40, 0, 3, 0, 1u << 7, 40, 0, 3},  // a slot above 32
        {true, 49, 0, 3, ~0u, ~0u, 0, 0, 0},     // out of range
        {true, 5, 1, 3, 0, 0, 0, 1, 0},          // Direct3D: normal
    };
    for (const Case& c : cases) {
        CurrentRenderPlugin = c.plugin;
        CurrentRenderMode = c.mode;
        DRenderMode = c.dmode;
        StartupCheckRenderPlugin(c.d3d, c.loaded, c.high);
        EXPECT_EQ(CurrentRenderPlugin, c.ePlugin) << (int)c.plugin;
        EXPECT_EQ(CurrentRenderMode, c.eMode) << (int)c.plugin;
        EXPECT_EQ(DRenderMode, c.eDmode) << (int)c.plugin;
    }
}

}  // namespace
