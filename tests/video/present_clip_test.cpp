/*
 * Checks VidClipBlit, which trims a destination rectangle to the screen and takes the matching
 * share off the source, changing both in place and returning whether there is anything left to
 * draw. One test runs a table of cases against a screen at the origin; the other uses a desktop
 * with negative coordinates.
 */
#include <gtest/gtest.h>

#include "video/present.h"

namespace {

// A window's blit against a 1024 x 768 desktop: what is left of it on the screen and the
// part of the source that goes there.
TEST(VidClipBlit, CutsTheDestinationToTheScreenAndTheSourceInProportion) {
    const VidRect screen = {0, 0, 1024, 768};
    struct Case {
        const char* what;
        VidRect dst, src;
        bool drawn;
        VidRect wantDst, wantSrc;
    };
    // A cut is scaled by source size over destination size. Doubled, 50 lines off the top cost 50
    // * 240 / 480 = 25 source lines; halved, 3 columns cost 3 * 640 / 320 = 6. For one pixel of a
    // stretched source, 639 columns go from the right, 639 * 320 / 640 rounds down to 319, and one
    // source column remains. Right and bottom edges are exclusive, so a window starting at 1024 is
    // wholly off the screen.
    const Case cases[] = {
        {"wholly on the screen",
         {40, 60, 360, 300},
         {0, 0, 320, 240},
         true,
         {40, 60, 360, 300},
         {0, 0, 320, 240}},
        {"touching every edge",
         {0, 0, 1024, 768},
         {0, 0, 320, 240},
         true,
         {0, 0, 1024, 768},
         {0, 0, 320, 240}},
        {"past the left edge, one to one",
         {-100, 200, 220, 440},
         {0, 0, 320, 240},
         true,
         {0, 200, 220, 440},
         {100, 0, 320, 240}},
        {"past the right and bottom edges",
         {900, 700, 1220, 940},
         {0, 0, 320, 240},
         true,
         {900, 700, 1024, 768},
         {0, 0, 124, 68}},
        {"past the top edge, doubled",
         {10, -50, 650, 430},
         {0, 8, 320, 248},
         true,
         {10, 0, 650, 430},
         {0, 8 + 25, 320, 248}},
        {"past every edge",
         {-10, -20, 1034, 788},
         {0, 0, 1044, 808},
         true,
         {0, 0, 1024, 768},
         {10, 20, 1034, 788}},
        // A cut of part of a source pixel rounds down, so that the two edges' cuts never
        // take the last source pixel.
        {"halved, an odd cut", {-3, 0, 317, 240}, {0, 0, 640, 480}, true, {0, 0, 317, 240}, {6, 0, 640, 480}},
        {"stretched, a cut of a part pixel",
         {-1, 0, 639, 480},
         {0, 0, 320, 240},
         true,
         {0, 0, 639, 480},
         {0, 0, 320, 240}},
        {"one pixel left on the screen",
         {-319, 0, 1, 240},
         {0, 0, 320, 240},
         true,
         {0, 0, 1, 240},
         {319, 0, 320, 240}},
        {"one pixel of a stretched source",
         {1023, 0, 1663, 480},
         {0, 0, 320, 240},
         true,
         {1023, 0, 1024, 480},
         {0, 0, 1, 240}},
        {"wholly past the right edge", {1024, 0, 1344, 240}, {0, 0, 320, 240}, false, {}, {}},
        {"wholly above the screen", {0, -240, 320, 0}, {0, 0, 320, 240}, false, {}, {}},
        {"a minimised window's empty client area", {0, 0, 0, 0}, {0, 0, 320, 240}, false, {}, {}},
        {"an empty source", {0, 0, 320, 240}, {0, 0, 0, 240}, false, {}, {}},
    };
    for (const Case& c : cases) {
        VidRect dst = c.dst, src = c.src;
        ASSERT_EQ(VidClipBlit(&dst, &src, screen), c.drawn) << c.what;
        // When nothing is drawn the rectangles are not compared, so callers should not rely on
        // what they hold then.
        if (!c.drawn) continue;
        EXPECT_EQ(dst.left, c.wantDst.left) << c.what;
        EXPECT_EQ(dst.top, c.wantDst.top) << c.what;
        EXPECT_EQ(dst.right, c.wantDst.right) << c.what;
        EXPECT_EQ(dst.bottom, c.wantDst.bottom) << c.what;
        EXPECT_EQ(src.left, c.wantSrc.left) << c.what;
        EXPECT_EQ(src.top, c.wantSrc.top) << c.what;
        EXPECT_EQ(src.right, c.wantSrc.right) << c.what;
        EXPECT_EQ(src.bottom, c.wantSrc.bottom) << c.what;
    }
}

// A desktop whose origin is not (0, 0): a second monitor to the left of the first.
TEST(VidClipBlit, KeepsWhatIsOnADesktopLeftOfTheOrigin) {
    const VidRect desktop = {-1280, 0, 1024, 1024};
    // The cut is measured from the desktop's left edge and not from zero: -1280 - (-1400) = 120
    // columns, and at one to one the source loses the same 120.
    VidRect dst = {-1400, 100, -1080, 340}, src = {0, 0, 320, 240};
    ASSERT_TRUE(VidClipBlit(&dst, &src, desktop));
    EXPECT_EQ(dst.left, -1280);
    EXPECT_EQ(dst.right, -1080);
    EXPECT_EQ(src.left, 120);
    EXPECT_EQ(src.right, 320);
}

}  // namespace
