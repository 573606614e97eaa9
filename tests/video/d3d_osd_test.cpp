/*
 * Checks which quads the Direct3D display lays over the picture, where they land and which part of
 * the icon texture they show, along with some of its set-up helpers. The overlay tests set the
 * global state that calls for an element, run D3dPrepareOsdQuads for a display size, and read as
 * many entries of D3dOsdQuads as it returns. Elements are packed from index 0 in a fixed order, so
 * an index means something different when another element is off. The set-up tests cover the
 * window size, the status bytes and the NTSC crop.
 */
#include <gtest/gtest.h>

#include "common/strfmt.h"
#include "mcd/mcd.h"
#include "md/vdp/vdp.h"
#include "play/config.h"
#include "session/input.h"
#include "shell/input_devices.h"
#include "shell/sys.h"
#include "video/d3d.h"
#include "video/video.h"

namespace {

// Screen rectangle and texel rectangle of a quad.
struct QuadBox {
    float x0, y0, x1, y1;
    s32 tx0, ty0, tx1, ty1;
};
// Vertices 0 and 4 are opposite corners, which is enough to describe an upright rectangle. Texture
// coordinates run from 0 to 1 over 256 texels, and the added 0.5 makes the cast round to the
// nearest texel instead of cutting 87.999 down to 87.
QuadBox BoxOf(const D3dQuad& q) {
    return QuadBox{q.v[0].x,
                   q.v[0].y,
                   q.v[4].x,
                   q.v[4].y,
                   (s32)(q.v[0].tu * 256 + 0.5f),
                   (s32)(q.v[0].tv * 256 + 0.5f),
                   (s32)(q.v[4].tu * 256 + 0.5f),
                   (s32)(q.v[4].tv * 256 + 0.5f)};
}
void ExpectBox(const D3dQuad& q, const QuadBox& want) {
    QuadBox b = BoxOf(q);
    EXPECT_FLOAT_EQ(b.x0, want.x0);
    EXPECT_FLOAT_EQ(b.y0, want.y0);
    EXPECT_FLOAT_EQ(b.x1, want.x1);
    EXPECT_FLOAT_EQ(b.y1, want.y1);
    EXPECT_EQ(b.tx0, want.tx0);
    EXPECT_EQ(b.ty0, want.ty0);
    EXPECT_EQ(b.tx1, want.tx1);
    EXPECT_EQ(b.ty1, want.ty1);
    // Full white in the vertex colour leaves the texture's own colours unchanged when the two are
    // multiplied.
    EXPECT_EQ(q.v[0].diffuse, 0xFFFFFFFFu);
}

class D3dOsd : public testing::Test {
  protected:
    // The state under test is global, so each overlay is switched off here and a test turns on
    // only what it needs; a leftover setting would add quads and shift the indices. McdLedByte
    // matters most, as the Mega-CD test points it at a local variable.
    void SetUp() override {
        SysMachine = MachineNone;
        OsdMessageTimer = 0;
        ShotRequest = 0;
        NetChatOpen = 0;
        FPSEnabled = 0;
        LEDEnabled = 0;
        CdDiscStatus = 0;
        LightgunCursor = 0;
        Joystick1Type = Joystick2Type = 1;
        Joystick1MSType = Joystick2MSType = 1;
        PicoPresence = 0;
        SmsModel = 0;
        McdLedByte = nullptr;
        DFixedAspect = DFixedZoom = DNearestMultiple = 0;
        UseExpertModes = 0;
        InpMouseCaptured = 0;
    }
};

// A text line is 512 texels wide but the texture only 256, so its halves are stored one above the
// other. A display 320 wide gets the first half at single size; at 800 both halves stand side by
// side with their height doubled. The margin at the right is 8 pixels in both: 320 - 8 - 256 = 56,
// less the half pixel taken off each edge, gives 55.5.
TEST_F(D3dOsd, MessagesAndStatusInBothWidths) {
    OsdMessageTimer = 0x40;
    NetChatOpen = 1;
    ASSERT_EQ(D3dPrepareOsdQuads(320, 240), 2);
    ExpectBox(D3dOsdQuads[0], {55.5f, 167.5f, 311.5f, 231.5f, 0, 24, 256, 88});
    ExpectBox(D3dOsdQuads[1], {55.5f, 7.5f, 311.5f, 16.5f, 0, 0, 256, 9});
    ASSERT_EQ(D3dPrepareOsdQuads(800, 600), 4);
    ExpectBox(D3dOsdQuads[0], {279.5f, 463.5f, 535.5f, 591.5f, 0, 24, 256, 88});
    ExpectBox(D3dOsdQuads[1], {535.5f, 463.5f, 791.5f, 591.5f, 0, 88, 256, 152});
    ExpectBox(D3dOsdQuads[2], {279.5f, 15.5f, 535.5f, 33.5f, 0, 0, 256, 9});
    ExpectBox(D3dOsdQuads[3], {535.5f, 15.5f, 791.5f, 33.5f, 0, 9, 256, 18});
    // A pending screenshot carries no messages; the status line stays.
    ShotRequest = 1;
    ASSERT_EQ(D3dPrepareOsdQuads(800, 600), 2);
    ExpectBox(D3dOsdQuads[0], {279.5f, 15.5f, 535.5f, 33.5f, 0, 0, 256, 9});
}

TEST_F(D3dOsd, DigitsNeedAMachineAndMapTheText) {
    FPSEnabled = 1;
    StrFormat(OsdFpsText, sizeof OsdFpsText, "%3d.%d", 59, 9);
    EXPECT_EQ(D3dPrepareOsdQuads(640, 480), 0);  // the noise screen shows no rate
    SysMachine = MachineMegaDrive;
    ASSERT_EQ(D3dPrepareOsdQuads(640, 480), 5);
    // " 59.9": blank, 5, 9, '.', 9
    const s32 j[5] = {0, 6, 10, 11, 10};
    for (int k = 0; k < 5; k++)
        ExpectBox(D3dOsdQuads[k],
                  {47.5f + 16 * k, 444.5f, 63.5f + 16 * k, 462.5f, 160 + 8 * j[k], 152, 168 + 8 * j[k], 161});
    ASSERT_EQ(D3dPrepareOsdQuads(320, 240), 5);
    // At this width a character is 8 x 9 pixels, not 16 x 18, and the fifth one starts at 24 + 4 x
    // 8 = 56.
    ExpectBox(D3dOsdQuads[4], {55.5f, 222.5f, 63.5f, 231.5f, 240, 152, 248, 161});
}

TEST_F(D3dOsd, FpsTextMapsUnknownCharactersToTheLastCellAndLeavesTheRestBlank) {
    // The point and any unknown character share cell 11. Places after the end of a short text are
    // set to blank, so no digit of an earlier, longer text stays on show.
    D3dSetFpsText("9x");
    EXPECT_EQ(D3dFpsDigitIndex[0], 10);
    EXPECT_EQ(D3dFpsDigitIndex[1], 11);
    EXPECT_EQ(D3dFpsDigitIndex[2], 0);  // past the end: blank
    EXPECT_EQ(D3dFpsDigitIndex[4], 0);
    D3dSetFpsText("999.0");
    const u8 want[5] = {10, 10, 10, 11, 1};
    for (int k = 0; k < 5; k++) EXPECT_EQ(D3dFpsDigitIndex[k], want[k]);
}

TEST_F(D3dOsd, MegaCdLedsAndTray) {
    SysMachine = MachineMegaCd;
    LEDEnabled = 1;
    CdDiscStatus = 0x10;
    u8 leds = 0x02;  // green lit
    McdLedByte = &leds;
    ASSERT_EQ(D3dPrepareOsdQuads(640, 480), 2);
    ExpectBox(D3dOsdQuads[0], {15.5f, 451.5f, 35.5f, 461.5f, 224, 216, 234, 221});
    // The tray picture keeps its 96 x 35 texel size at both widths, whereas the LED doubles from
    // 10 x 5 to 20 x 10 pixels on the larger display.
    ExpectBox(D3dOsdQuads[1], {15.5f, 407.5f, 111.5f, 442.5f, 160, 168, 256, 203});
    ASSERT_EQ(D3dPrepareOsdQuads(320, 240), 2);
    ExpectBox(D3dOsdQuads[0], {7.5f, 225.5f, 17.5f, 230.5f, 224, 216, 234, 221});
    ExpectBox(D3dOsdQuads[1], {7.5f, 184.5f, 103.5f, 219.5f, 160, 168, 256, 203});
    // The tray blinks with bit 4; the LEDs follow their setting.
    CdDiscStatus = 0x0F;
    LEDEnabled = 0;
    EXPECT_EQ(D3dPrepareOsdQuads(640, 480), 0);
}

TEST_F(D3dOsd, CursorIsDueByMachineAndDevice) {
    struct Case {
        u8 machine, smsModel, j1, j2, ms1, ms2, pico, cursorSetting;
        bool captured, want;
    };
    // Light gun cursors need the setting on and a gun type that belongs to the running machine:
    // the Mega Drive looks at j1 and j2, the Master System at ms1 and ms2. The Pico pen goes by
    // the held mouse alone and ignores the setting in both directions.
    const Case cases[] = {
        {MachineMegaDrive, 0, 4, 1, 1, 1, 0, 1, false, true},      // Menacer
        {MachineMegaDrive, 0, 1, 5, 1, 1, 0, 1, false, true},      // Justifier on port 2
        {MachineMegaDrive, 0, 4, 1, 1, 1, 0, 0, false, false},     // cursor setting off
        {MachineMegaDrive, 0, 1, 1, 1, 1, 3, 0, true, true},       // Pico pen held: whatever the setting
        {MachineMegaDrive, 0, 1, 1, 1, 1, 3, 1, false, false},     // Pico, mouse not held
        {MachineMasterSystem, 0, 1, 1, 3, 1, 0, 1, false, true},   // Light Phaser
        {MachineMasterSystem, 1, 1, 1, 3, 1, 0, 1, false, false},  // never on the Game Gear
        {MachineMasterSystem, 0, 4, 1, 1, 1, 0, 1, false, false},  // a Menacer means nothing there
        {MachineNone, 0, 4, 4, 3, 3, 0, 1, false, false},
    };
    for (const Case& c : cases) {
        SysMachine = c.machine;
        SmsModel = c.smsModel;
        Joystick1Type = c.j1;
        Joystick2Type = c.j2;
        Joystick1MSType = c.ms1;
        Joystick2MSType = c.ms2;
        PicoPresence = c.pico;
        LightgunCursor = c.cursorSetting;
        InpMouseCaptured = c.captured;
        EXPECT_EQ(D3dCursorDue(), c.want) << int(c.machine) << " " << int(c.j1) << " " << int(c.ms1);
    }
}

TEST_F(D3dOsd, CursorFollowsThePointerOverThePicture) {
    struct Case {
        s32 W, H;
        bool aspect;
        u32 rate;
        u8 ntsc;
        s32 px, py;
        float x, y, w, h;  // quad edges as drawn
    };
    const Case cases[] = {
        // 640 x 480 stretch at 50 Hz: sx = sy = 2, no line offset
        {640, 480, false, 50, 0, 160, 120, 320 - 14 - 0.5f, 240 - 14 - 0.5f, 32, 32},
        // 60 Hz without the NTSC crop: the pointer counts from the first active line
        {640, 480, false, 60, 0, 0, 0, -14.5f, 16 - 14 - 0.5f, 32, 32},
        // 60 Hz with the crop: 224 lines over the picture height
        {640, 480, false, 60, 1, 0, 112, -14.5f, 240 - 14 - 0.5f, 32, 32},
        // 1366 x 768 fitted: the picture starts at x 171
        {1366, 768, true, 50, 0, 0, 0, 171 - 7 * 1366.0f / 320 - 0.5f, -7 * 3.2f - 0.5f, 16 * 1366.0f / 320,
         16 * 3.2f},
    };
    SysMachine = MachineMegaDrive;
    Joystick1Type = 4;
    LightgunCursor = 1;
    for (const Case& c : cases) {
        DFixedAspect = c.aspect;
        SysFrameRate = c.rate;
        DNTSCAspect = c.ntsc;
        InpPointerX = c.px;
        InpPointerY = c.py;
        // The picture is placed for this case's size and aspect before the quads are built, since
        // the cursor is expected relative to where the picture lies.
        D3dPlacePicture(c.W, c.H);
        ASSERT_EQ(D3dPrepareOsdQuads(c.W, c.H), 1);
        const D3dQuad& q = D3dOsdQuads[0];
        EXPECT_NEAR(q.v[0].x, c.x, 1e-3);
        EXPECT_NEAR(q.v[0].y, c.y, 1e-3);
        EXPECT_NEAR(q.v[4].x - q.v[0].x, c.w, 1e-3);
        EXPECT_NEAR(q.v[4].y - q.v[0].y, c.h, 1e-3);
        EXPECT_EQ(BoxOf(q).tx0, 176);
        EXPECT_EQ(BoxOf(q).ty0, 216);
        EXPECT_EQ(BoxOf(q).tx1, 192);
        EXPECT_EQ(BoxOf(q).ty1, 232);
    }
    // SetUp does not touch these globals, so they are put back by hand for the tests that follow.
    DNTSCAspect = 0;
    SysFrameRate = 60;
    InpPointerX = InpPointerY = 0;
}

TEST(D3dSetup, WindowSizeIsCheckedAndMended) {
    struct Case {
        s32 w, h;
        s32 wantW, wantH;
    };
    // A size is kept when it is 4:3, its width is a multiple of 320 and it is not too large: 2560
    // x 1920 passes and 2880 x 2160 does not. Zero and the largest 16-bit values are refused too,
    // and a refused size becomes 640 x 480 as a whole.
    const Case cases[] = {
        {640, 480, 640, 480}, {320, 240, 320, 240},   {2560, 1920, 2560, 1920}, {960, 720, 960, 720},
        {800, 600, 640, 480},  // 4:3 but not a multiple of 320
        {640, 481, 640, 480}, {2880, 2160, 640, 480}, {0, 0, 640, 480},         {65535, 65535, 640, 480},
    };
    for (const Case& c : cases) {
        // The setting holds height, then width, as 16-bit values with the low byte first: 480 is
        // stored as 0xE0, 0x01.
        DWindowSize[0] = (u8)c.h;
        DWindowSize[1] = (u8)(c.h >> 8);
        DWindowSize[2] = (u8)c.w;
        DWindowSize[3] = (u8)(c.w >> 8);
        s32 w = 0, h = 0;
        D3dCheckWindowSize(&w, &h);
        EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h;
        // The setting now holds the size used.
        EXPECT_EQ(DWindowSize[0] | DWindowSize[1] << 8, c.wantH);
        EXPECT_EQ(DWindowSize[2] | DWindowSize[3] << 8, c.wantW);
    }
}

TEST(D3dSetup, StatusBytesAndFallback) {
    DebugFlags[0] = DebugFlags[1] = DebugFlags[2] = DebugFlags[3] = 0;
    VidSurfaceFormat = D3dTexFormatRgb555;
    D3dMainTexWidth = 512;
    D3dFilterTexWidth = 1024;
    D3dRecordDebugStatus();
    EXPECT_EQ(DebugFlags[0], 0);
    EXPECT_EQ(DebugFlags[1], 1);
    EXPECT_EQ(DebugFlags[2], 2);
    EXPECT_EQ(DebugFlags[3], 2);
    ForceCompatibleGFX = 0;
    D3dRecordFallback();
    EXPECT_EQ(ForceCompatibleGFX, 1);
    // The fall-back sets a global setting, so it is cleared again to keep later tests from
    // starting in compatible mode.
    ForceCompatibleGFX = 0;
}

}  // namespace

namespace {

TEST(D3dSetup, NtscCropByRateInterlaceAndPlugIn) {
    struct Case {
        u32 rate;
        u8 ntsc, interlace, scale;
        bool plugin, expertFull;
        s32 want;
    };
    // The crop is 8 lines at 60 Hz with the NTSC aspect on. Interlace doubles it to 16, and a
    // plug-in picture multiplies it by the filter scale, 8 x 3 = 24. Without the plug-in the scale
    // is ignored: the first case has scale 2 and still gives 8.
    const Case cases[] = {
        {60, 1, 0, 2, false, false, 8}, {60, 1, 1, 2, false, false, 16}, {60, 1, 0, 3, true, false, 24},
        {60, 0, 0, 2, false, false, 0}, {50, 1, 0, 2, false, false, 0},  {60, 1, 0, 2, false, true, 0},
    };
    for (const Case& c : cases) {
        SysFrameRate = c.rate;
        DNTSCAspect = c.ntsc;
        VdpInterlace = c.interlace;
        D3dFilterScale = c.scale;
        // The three are set together because the last case stands for expert modes with automatic
        // switching in full screen, where nothing is cropped even at 60 Hz.
        UseExpertModes = UseAutoSwitching = FullScreen = c.expertFull;
        EXPECT_EQ(D3dNtscCrop(c.plugin), c.want) << c.rate << " " << int(c.interlace) << " " << c.plugin;
    }
    SysFrameRate = 60;
    DNTSCAspect = VdpInterlace = 0;
    UseExpertModes = UseAutoSwitching = FullScreen = 0;
}

}  // namespace
