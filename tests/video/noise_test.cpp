/*
 * Checks the TV static first, then two plain lookups: DirectDraw error texts and surface colour
 * masks. Each byte of VidNoiseData is a grey level that VidGreyRamps turns into a pixel, ramp 0
 * for normal and ramp 1 for dark lines. The fixture has VidBuildGreyRamps fill the ramps for the
 * pixel format before VidDrawStatic writes to a VidTarget, and the rectangle that comes back tells
 * which area was drawn. The target is filled with a marker value beforehand, so that untouched
 * pixels can be told from drawn ones.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "md/vdp/vdp.h"
#include "play/config.h"
#include "video/noise.h"
#include "video/present.h"
#include "video/video.h"

namespace {

struct NoiseFixture : ::testing::Test {
    std::vector<u8> picture = std::vector<u8>(VidNoiseSize);
    // 0xBEEF cannot be a grey: in RGB565 its red is 23 and its blue 15. The 64 spare pixels keep
    // At(0, 480) inside the vector.
    std::vector<u16> target = std::vector<u16>(640 * 480 + 64, 0xBEEF);
    VidTarget t = {};
    VidRect rect = {};  // what the last Draw returned
    void SetUp() override {
        // The levels run from 6 to 31, and since 7 and 26 share no factor all 26 of them occur: 6,
        // 13, 20, 27, 8 and so on. Staying above 1 matters, because level 1 is already black in
        // the dark ramp.
        for (u32 i = 0; i < VidNoiseSize; i++) picture[i] = (u8)(6 + (i * 7) % 26);
        VidNoiseData = picture.data();
        VidPixelFormat = VidPixelFormatRgb565;
        VidBuildGreyRamps(VidPixelFormat);
        // The pitch is in bytes, 640 * 2 = 1280. The height of 0 sets no limit, as the large modes
        // still draw 480 lines.
        t = {(u8*)target.data(), 640 * 2, 0, VidPixelFormatRgb565, VidRenderModeNormal, false};
        StaticDisabled = 0;
    }
    // The picture belongs to the fixture, so the global pointer must not outlive it.
    void TearDown() override { VidNoiseData = nullptr; }
    void Draw() { rect = VidDrawStatic(t); }
    u16 At(int x, int y) const { return target[(size_t)y * 640 + x]; }
};

TEST(NoiseRamps, CheckpointsInBothFormats) {
    struct Case {
        u8 format;
        u32 level;
        u16 normal, dark;
    };
    // RGB565 level 31 is 31 << 11 | 62 << 5 | 31 = 0xFFDF, green being the level doubled. The dark
    // ramp uses half the level, 15, giving 0x7BCF, and level 1 halves to 0.
    const Case cases[] = {
        {VidPixelFormatRgb565, 0, 0x0000, 0x0000},  {VidPixelFormatRgb565, 31, 0xFFDF, 0x7BCF},
        {VidPixelFormatRgb565, 16, 0x8410, 0x4208}, {VidPixelFormatRgb565, 1, 0x0841, 0x0000},
        {VidPixelFormatRgb555, 31, 0x7FFF, 0x3DEF}, {VidPixelFormatRgb555, 16, 0x4210, 0x2108},
        {VidPixelFormatRgb555, 1, 0x0421, 0x0000},
    };
    for (const Case& c : cases) {
        VidBuildGreyRamps(c.format);
        EXPECT_EQ(VidGreyRamps[0][c.level], c.normal) << (int)c.format << " " << c.level;
        EXPECT_EQ(VidGreyRamps[1][c.level], c.dark) << (int)c.format << " " << c.level;
    }
    // The dark ramp is about half as bright on every channel.
    VidBuildGreyRamps(VidPixelFormatRgb565);
    for (u32 i = 2; i < 32; i++) {
        u16 n = VidGreyRamps[0][i], d = VidGreyRamps[1][i];
        EXPECT_NEAR((d >> 11) & 31, ((n >> 11) & 31) / 2, 1) << i;
        EXPECT_NEAR(d & 31, (n & 31) / 2, 1) << i;
    }
}

TEST(NoiseRamps, OtherFormatsLeaveThemAlone) {
    VidBuildGreyRamps(VidPixelFormatRgb565);
    u16 before = VidGreyRamps[0][31];
    VidBuildGreyRamps(VidPixelFormatUnsupported);
    EXPECT_EQ(VidGreyRamps[0][31], before);
}

TEST_F(NoiseFixture, SizeAndRectByRenderMode) {
    struct Case {
        u8 mode;
        u8 d3d;
        s32 right, bottom;
    };
    // Direct3D wins over the mode: the last row asks for mode 2 and still gets 320 x 240.
    const Case cases[] = {
        {0, 0, 320, 240}, {1, 0, 640, 480}, {2, 0, 640, 480}, {3, 0, 640, 480}, {2, 1, 320, 240}};
    for (const Case& c : cases) {
        std::fill(target.begin(), target.end(), 0xBEEF);
        t.mode = c.mode;
        t.direct3d = c.d3d;
        VdpFrameWidth = 0;
        Draw();
        EXPECT_EQ(VdpFrameWidth, 0x28u);
        EXPECT_EQ(rect.right, c.right);
        EXPECT_EQ(rect.bottom, c.bottom);
        // Drawn exactly inside the rectangle.
        EXPECT_NE(At(c.right - 1, c.bottom - 1), 0xBEEF) << (int)c.mode;
        // At full width the check is skipped, since At(640, 0) is the first pixel of the next row,
        // which is drawn.
        if (c.right < 640) EXPECT_EQ(At(c.right, 0), 0xBEEF);
        if (c.bottom < 480) EXPECT_EQ(At(0, c.bottom), 0xBEEF);
    }
}

TEST_F(NoiseFixture, PixelsComeFromTheRamps) {
    t.mode = VidRenderModeScanlines;  // odd lines darker, not black
    Draw();
    for (int y = 0; y < 4; y++) {
        const u16* ramp = VidGreyRamps[y & 1];
        for (int x = 0; x < 640; x++) {
            u16 p = At(x, y);
            bool found = false;
            for (int i = 6; i < 32 && !found; i++) found = ramp[i] == p;
            ASSERT_TRUE(found) << x << "," << y;
            ASSERT_NE(p, 0);
        }
    }
}

TEST_F(NoiseFixture, MovesFromFrameToFrame) {
    srand(1);
    Draw();
    std::vector<u16> first(target.begin(), target.begin() + 640 * 240);
    Draw();
    EXPECT_NE(first, std::vector<u16>(target.begin(), target.begin() + 640 * 240));
}

TEST_F(NoiseFixture, StaticDisabledIsBlackInEveryMode) {
    StaticDisabled = 1;
    for (u8 mode = 0; mode < 4; mode++) {
        std::fill(target.begin(), target.end(), 0xBEEF);
        t.mode = mode;
        Draw();
        for (s32 y = 0; y < rect.bottom; y++)
            for (s32 x = 0; x < rect.right; x++) ASSERT_EQ(At(x, y), 0) << (int)mode;
    }
}

TEST_F(NoiseFixture, NoPictureDrawsNothingAndShortTargetBounds) {
    VidNoiseData = nullptr;
    Draw();
    EXPECT_EQ(At(0, 0), 0xBEEF);
    EXPECT_TRUE(VidRectEmpty(rect));
    VidNoiseData = picture.data();
    t.mode = VidRenderModeDouble;
    t.height = 100;
    Draw();
    EXPECT_NE(At(0, 99), 0xBEEF);
    EXPECT_EQ(At(0, 100), 0xBEEF);
}

}  // namespace

TEST(DdrawErrorText, TableAndFallbacks) {
    struct Case {
        u32 code;
        const char* text;
    };
    // The texts are compared letter by letter, so rewording a message in the table breaks its row
    // here. Two codes, 0x8007000E and 0x8876017C, share one text.
    const Case cases[] = {
        {0, "No error."},
        {0x12345678u, "Unrecognized error value."},
        {0x88760005u, "This object is already initialized."},
        {0x887601C2u,
         "Access to this surface is being refused because the surface memory is gone. The DirectDrawSurface "
         "object representing this surface should have Restore called on it."},
        {0x8876021Cu,
         "Informs DirectDraw that the previous Blt which is transfering information to or from this Surface "
         "is incomplete."},
        {0x88760180u, "Can only have ony color key active at one time for overlays."},
        {0x887600B4u,
         "Operation could not be carried out because there is no alpha accleration hardware present or "
         "available."},
        {0x8007000Eu, "DirectDraw does not have enough memory to perform the operation."},
        {0x8876017Cu, "DirectDraw does not have enough memory to perform the operation."},
        {0x887600E1u,
         "Operation requires the application to have exclusive mode but the application does not have "
         "exclusive mode."},
    };
    for (const Case& c : cases) EXPECT_STREQ(DdrawErrorText(c.code), c.text) << std::hex << c.code;
    EXPECT_EQ(DdrawErrorCount(), 83u);
    // The 23 consecutive codes from 0x88760230 are all known.
    for (u32 code = 0x88760230u; code <= 0x88760246u; code++)
        EXPECT_STRNE(DdrawErrorText(code), "Unrecognized error value.") << std::hex << code;
}

TEST(VidPixelFormatOf, SurfaceLayouts) {
    struct Case {
        bool rgb;
        u32 bits, r, g, b;
        u8 want;
    };
    // At 16 bits the three masks must match exactly: a green mask of 0x07E0 has six bits and
    // 0x03E0 five. At 32 bits even zero masks pass.
    const Case cases[] = {
        {true, 16, 0xF800, 0x07E0, 0x001F, VidPixelFormatRgb565},
        {true, 16, 0x7C00, 0x03E0, 0x001F, VidPixelFormatRgb555},
        {true, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, VidPixelFormatRgb32},
        {true, 32, 0, 0, 0, VidPixelFormatRgb32},                       // any 32-bit layout
        {true, 16, 0x001F, 0x07E0, 0xF800, VidPixelFormatUnsupported},  // BGR565
        {true, 16, 0x0F00, 0x00F0, 0x000F, VidPixelFormatUnsupported},  // 4444
        {true, 24, 0xFF0000, 0x00FF00, 0x0000FF, VidPixelFormatUnsupported},
        {true, 8, 0, 0, 0, VidPixelFormatUnsupported},
        {false, 16, 0xF800, 0x07E0, 0x001F, VidPixelFormatUnsupported},  // not RGB (e.g. palette)
    };
    for (const Case& c : cases)
        EXPECT_EQ(VidPixelFormatOf(c.rgb, c.bits, c.r, c.g, c.b), c.want) << c.bits << " " << std::hex << c.r;
}
