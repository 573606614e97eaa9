/*
 * Checks the arithmetic that turns a display size and a few options into rectangles, quads and
 * texture sizes. D3dComputePicture gets its options as an argument, while D3dPlacePicture and
 * D3dComputeScanlineOverlay read them from globals and leave their results in shared quads. Those
 * globals outlive a test and there is no fixture, so a test sets the options it depends on before
 * the call and puts changed ones back to zero.
 */
#include <gtest/gtest.h>

#include "play/config.h"
#include "video/d3d.h"

namespace {

struct GeometryCase {
    s32 W, H;
    bool aspect, zoom, nearest;
    D3dPictureRect want;
};

TEST(D3dGeometry, PlacesThePictureByTheOptions) {
    // With nearest set, the size is a whole multiple z of 320x240. For 1366x768 the width allows 4
    // and the height 3: fixed aspect takes 3, giving 960x720 at x (1366 - 960) / 2 = 203 and y 24.
    // Zoom takes 4, giving 1280x960 at y (768 - 960) / 2 = -96. Negative offsets mean that the
    // picture is cut equally on both sides.
    const GeometryCase cases[] = {
        {1024, 768, true, false, false, {0, 0, 1024, 768}},
        {1366, 768, true, false, false, {171, 0, 1024, 768}},
        {1366, 768, false, false, false, {0, 0, 1366, 768}},   // plain stretch
        {1280, 1024, false, false, true, {0, 0, 1280, 1024}},  // nearest alone is a stretch
        {1280, 1024, true, false, true, {0, 32, 1280, 960}},
        {1280, 1024, true, true, true, {0, 32, 1280, 960}},
        {1366, 768, true, false, true, {203, 24, 960, 720}},     // z = min(4, 3)
        {1366, 768, false, true, true, {43, -96, 1280, 960}},    // z = max: larger than the display
        {1280, 1024, false, true, false, {0, 32, 1280, 960}},    // zoom fills the width
        {1366, 768, false, true, false, {0, -128, 1366, 1024}},  // and may be cut top and bottom
        {800, 600, true, false, false, {0, 0, 800, 600}},        // zx = zy = 2
        {1280, 720, true, false, false, {160, 0, 960, 720}},
        {300, 200, true, false, true, {-10, -20, 320, 240}},  // below one zoom step: still shown once
    };
    for (const GeometryCase& c : cases) {
        D3dGeometryOptions o = {};
        o.fixedAspect = c.aspect;
        o.fixedZoom = c.zoom;
        o.nearestMultiple = c.nearest;
        D3dPictureRect r = D3dComputePicture(c.W, c.H, o, false);
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " aspect " << c.aspect << " zoom " << c.zoom
                                        << " nearest " << c.nearest);
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.width, c.want.width);
        EXPECT_EQ(r.height, c.want.height);
    }
}

TEST(D3dGeometry, ExpertPictureIsCentredButTheOverlayCoversTheDisplay) {
    D3dGeometryOptions o = {};
    o.fixedAspect = true;
    o.expert = true;
    o.expertWidth = 512;
    o.expertHeight = 448;
    D3dPictureRect r = D3dComputePicture(640, 480, o, false);
    // The spare 640 - 512 = 128 columns are split evenly, and so are the 480 - 448 = 32 rows.
    EXPECT_EQ(r.x, 64);
    EXPECT_EQ(r.y, 16);
    EXPECT_EQ(r.width, 512);
    EXPECT_EQ(r.height, 448);
    // The last argument asks for the overlay's rectangle, which ignores the expert size; 640x480
    // is already 4:3, so it fills the display.
    r = D3dComputePicture(640, 480, o, true);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.width, 640);
    EXPECT_EQ(r.height, 480);
}

TEST(D3dGeometry, PictureVerticesAreShiftedEdgesAndKeepTheirBrightness) {
    DFixedAspect = 1;
    DFixedZoom = 0;
    DNearestMultiple = 0;
    UseExpertModes = 0;
    D3dPlacePicture(1366, 768);
    // The fitted picture starts at x 171 and is 1024 wide, so its edges are 170.5 and 1194.5.
    // Direct3D up to version 9 puts pixel centres at whole coordinates, and the half-pixel shift
    // lines texels up with pixels. Vertex 0 is the top left corner, vertex 4 the bottom right.
    EXPECT_FLOAT_EQ(D3dPictureQuad.v[0].x, 170.5f);
    EXPECT_FLOAT_EQ(D3dPictureQuad.v[0].y, -0.5f);
    EXPECT_FLOAT_EQ(D3dPictureQuad.v[4].x, 1194.5f);
    EXPECT_FLOAT_EQ(D3dPictureQuad.v[4].y, 767.5f);
    for (const D3dVertex& v : D3dPictureQuad.v) {
        EXPECT_FLOAT_EQ(v.z, 0.5f);
        EXPECT_FLOAT_EQ(v.rhw, 1.0f);
        EXPECT_EQ(v.diffuse, 0x80808080u);
    }
    // The toggle returns the new state, and rewrites the colour of the vertices already placed.
    EXPECT_EQ(D3dToggleBrighten(), 1);
    // Re-creating the display places the quad again: the boost stays.
    D3dPlacePicture(640, 480);
    for (const D3dVertex& v : D3dPictureQuad.v) EXPECT_EQ(v.diffuse, 0x8E8E8E8Eu);
    EXPECT_EQ(D3dToggleBrighten(), 0);
    for (const D3dVertex& v : D3dPictureQuad.v) EXPECT_EQ(v.diffuse, 0x80808080u);
    DFixedAspect = 0;
}

TEST(D3dGeometry, TextureCoordinatesFollowTheSourceRectangle) {
    // The rectangle is left, top, right, bottom, so this one is 256 by 224 texels; each edge is
    // divided by the texture size.
    D3dSetPictureTexCoords(VidRect{32, 8, 288, 232}, 512, 512);
    EXPECT_FLOAT_EQ(D3dPictureQuad.v[0].tu, 32.0f / 512);
    EXPECT_FLOAT_EQ(D3dPictureQuad.v[0].tv, 8.0f / 512);
    EXPECT_FLOAT_EQ(D3dPictureQuad.v[4].tu, 288.0f / 512);
    EXPECT_FLOAT_EQ(D3dPictureQuad.v[4].tv, 232.0f / 512);
    // Placing the picture keeps the coordinates.
    D3dPlacePicture(640, 480);
    EXPECT_FLOAT_EQ(D3dPictureQuad.v[4].tu, 288.0f / 512);
}

TEST(D3dTextures, HeightsFollowTheWidths) {
    struct Case {
        s32 width, main, filter;
    };
    // A height of 0 means that the width is not one the function knows. The main texture accepts
    // 320 and 512 only, and at 320 it is twice as high as the filter texture.
    const Case cases[] = {{320, 480, 240}, {512, 512, 512}, {640, 0, 480},   {960, 0, 720},
                          {1024, 0, 1024}, {1280, 0, 960},  {2048, 0, 2048}, {777, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(D3dMainTexHeight(c.width), c.main) << c.width;
        EXPECT_EQ(D3dFilterTexHeight(c.width), c.filter) << c.width;
    }
}

TEST(D3dTextures, FilterSizesAreTriedLargestScaleFirst) {
    struct Case {
        u8 scale;
        bool main320;
        std::vector<D3dFilterCandidate> want;
    };
    // For a 320-pixel main texture the exact multiple comes before the square one at each scale,
    // such as 960x720 before 1024x1024 at scale 3. A square 1024 texture serves both scale 3 and
    // scale 2.
    const Case cases[] = {
        {3, false, {{1024, 1024, 3}, {1024, 1024, 2}, {512, 512, 1}}},
        {3,
         true,
         {{960, 720, 3}, {1024, 1024, 3}, {640, 480, 2}, {1024, 1024, 2}, {320, 240, 1}, {512, 512, 1}}},
        {4, false, {{2048, 2048, 4}, {1024, 1024, 3}, {1024, 1024, 2}, {512, 512, 1}}},
        {1, true, {{320, 240, 1}, {512, 512, 1}}},
        {2, false, {{1024, 1024, 2}, {512, 512, 1}}},
        {0, false, {}},
    };
    for (const Case& c : cases) {
        D3dFilterCandidate got[8];
        int n = D3dFilterCandidates(c.scale, c.main320, got);
        ASSERT_EQ(n, (int)c.want.size()) << int(c.scale);
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(got[i].width, c.want[i].width);
            EXPECT_EQ(got[i].height, c.want[i].height);
            EXPECT_EQ(got[i].scale, c.want[i].scale);
            // Both functions must agree on the height that belongs to a width.
            EXPECT_EQ(D3dFilterTexHeight(got[i].width), got[i].height);
        }
    }
}

TEST(D3dOverlay, PeriodsPatternsAndQuads) {
    struct Case {
        s32 W, H;
        u8 level;
        s32 period;           // 0: no overlay
        const char* pattern;  // c clear, h half, d dark, one per row of one period
        s32 quads;
    };
    // Here z is the picture height divided by 240, rounded down, and at most 6. The period is the
    // largest multiple of z that fits the 64-row texture: for 1200 lines z is 5 and the period 60.
    // The quads are the height over the period, rounded up, so 720 / 63 gives 12. One pattern is z
    // / 2 clear rows, a half row if z is odd, then z / 2 dark rows.
    const Case cases[] = {
        {640, 400, 0, 0, "", 0},     // z = 1
        {640, 480, 0, 64, "cd", 8},  // 480 / 64 = 7.5: the last quad reaches below
        {960, 720, 1, 63, "chd", 12},      {1280, 960, 2, 64, "ccdd", 15},
        {1600, 1200, 3, 60, "cchdd", 20},  {1920, 1440, 0, 60, "cccddd", 24},
        {2560, 1920, 0, 60, "cccddd", 32},  // z = 8 counts as 6
        {1280, 960, 4, 0, "", 0},           // level 4: off
        {1280, 960, 9, 0, "", 0},           // a hand-edited level is off too
    };
    DFixedAspect = DFixedZoom = DNearestMultiple = 0;
    UseExpertModes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " level " << int(c.level));
        DScanlines = c.level;
        // Selects 16-bit texels, to match the false passed to D3dScanlineTexels below.
        D3dScanlineTex32 = 0;
        D3dComputeScanlineOverlay(c.W, c.H);
        EXPECT_EQ(D3dOverlayPeriod, c.period);
        EXPECT_EQ(D3dOverlayQuadCount, c.quads);
        if (!c.period) continue;
        u32 dark, half;
        ASSERT_TRUE(D3dScanlineTexels(c.level, false, &dark, &half));
        // The pattern's length is z, after the cap at 6.
        s32 z = (s32)strlen(c.pattern);
        // Rows from the period up to 63 must be zero; the quads never show them, as their tv ends
        // at period / 64.
        for (s32 row = 0; row < 64; row++) {
            u32 want = 0;
            if (row < c.period)
                want = c.pattern[row % z] == 'd' ? dark : c.pattern[row % z] == 'h' ? half : 0;
            EXPECT_EQ(D3dScanlineRows[row], want) << "row " << row;
        }
        const D3dQuad& q = D3dOverlayQuads[0];
        EXPECT_FLOAT_EQ(q.v[0].y, -0.5f);
        EXPECT_FLOAT_EQ(q.v[4].y, (float)c.period - 0.5f);
        EXPECT_FLOAT_EQ(q.v[4].x, (float)c.W - 0.5f);
        EXPECT_FLOAT_EQ(q.v[4].tv, (float)c.period / 64);
        EXPECT_FLOAT_EQ(q.v[4].tu, 1.0f);
        EXPECT_EQ(q.v[0].diffuse, 0xFFFFFFFFu);
        const D3dQuad& last = D3dOverlayQuads[c.quads - 1];
        EXPECT_FLOAT_EQ(last.v[0].y, (float)((c.quads - 1) * c.period) - 0.5f);
        // Together the quads must reach the bottom of the display, though the last may go past it.
        EXPECT_GE((c.quads) * c.period, c.H);
    }
    DScanlines = 0;
}

TEST(D3dOverlay, OverlayFollowsTheFittedPictureAndCapsAt64Quads) {
    DFixedAspect = 1;
    DScanlines = 0;
    D3dComputeScanlineOverlay(1366, 768);  // 1024 x 768 at x 171: z = 3
    EXPECT_EQ(D3dOverlayPeriod, 63);
    EXPECT_FLOAT_EQ(D3dOverlayQuads[0].v[0].x, 170.5f);
    EXPECT_FLOAT_EQ(D3dOverlayQuads[0].v[4].x, 1194.5f);
    // Fixed aspect would shrink the next picture to 2560x1920, where the cap on quads is not
    // reached.
    DFixedAspect = 0;
    D3dComputeScanlineOverlay(2560, 6000);  // z = 25 counts as 6: 100 quads wanted
    EXPECT_EQ(D3dOverlayQuadCount, 64);
}

TEST(D3dOverlay, TexelsByLevelIn16And32Bits) {
    struct Case {
        u8 level;
        u32 dark16, half16, dark32, half32;
    };
    // The value fills the top four bits in 16-bit texels and the top eight in 32-bit ones, with
    // zeros below. Half is the dark value divided by two and rounded down: 0xF gives 7, 0xFF gives
    // 0x7F.
    const Case cases[] = {{0, 0xF000, 0x7000, 0xFF000000u, 0x7F000000u},
                          {1, 0xC000, 0x6000, 0xCC000000u, 0x66000000u},
                          {2, 0x8000, 0x4000, 0x88000000u, 0x44000000u},
                          {3, 0x4000, 0x2000, 0x44000000u, 0x22000000u}};
    for (const Case& c : cases) {
        u32 d, h;
        ASSERT_TRUE(D3dScanlineTexels(c.level, false, &d, &h));
        EXPECT_EQ(d, c.dark16);
        EXPECT_EQ(h, c.half16);
        ASSERT_TRUE(D3dScanlineTexels(c.level, true, &d, &h));
        EXPECT_EQ(d, c.dark32);
        EXPECT_EQ(h, c.half32);
    }
    u32 d, h;
    EXPECT_FALSE(D3dScanlineTexels(4, false, &d, &h));
}

TEST(D3dTvPasses, WeightsAndShifts) {
    EXPECT_EQ(D3dPlaceTvPasses(D3dRenderModeTvRf, 224, 512, 512), 3);
    // The three weights add up to 0x7E + 0x3F + 0x3F = 0xFC in each byte, so their sum stays below
    // 0xFF.
    const u32 rf[3] = {0x7E7E7E7Eu, 0x3F3F3F3Fu, 0x3F3F3F3Fu};
    // The shifts are in texels. Both side edges move by the same amount, so a pass covers the same
    // pixels but samples one texel to the right or left.
    const float shift[3] = {0, 1, -1};
    for (int p = 0; p < 3; p++) {
        EXPECT_EQ(D3dTvPasses[p].v[0].diffuse, rf[p]);
        EXPECT_FLOAT_EQ(D3dTvPasses[p].v[0].x, -0.5f);
        EXPECT_FLOAT_EQ(D3dTvPasses[p].v[4].x, 319.5f);
        EXPECT_FLOAT_EQ(D3dTvPasses[p].v[4].y, 223.5f);
        EXPECT_FLOAT_EQ(D3dTvPasses[p].v[0].tu, shift[p] / 512);
        EXPECT_FLOAT_EQ(D3dTvPasses[p].v[4].tu, (320 + shift[p]) / 512);
        EXPECT_FLOAT_EQ(D3dTvPasses[p].v[4].tv, 224.0f / 512);
    }
    // This mode has two equal passes, 0x7F + 0x7F = 0xFE. The texture is 320 wide here, so one
    // texel is 1/320, and 480 lines use its full height.
    EXPECT_EQ(D3dPlaceTvPasses(D3dRenderModeTvCvbs, 480, 320, 480), 2);
    EXPECT_EQ(D3dTvPasses[0].v[0].diffuse, 0x7F7F7F7Fu);
    EXPECT_EQ(D3dTvPasses[1].v[0].diffuse, 0x7F7F7F7Fu);
    EXPECT_FLOAT_EQ(D3dTvPasses[1].v[0].tu, 1.0f / 320);
    EXPECT_FLOAT_EQ(D3dTvPasses[0].v[4].tv, 1.0f);
    EXPECT_EQ(D3dPlaceTvPasses(D3dRenderModeNormal, 240, 512, 512), 0);
}

}  // namespace
