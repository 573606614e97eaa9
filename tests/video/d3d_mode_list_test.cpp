/*
 * Checks how the Direct3D display builds its list of full-screen modes and what it tries once a
 * mode is refused. The first two tests drive one shared list, VidModeList with its count
 * VidModeCount: clear it, add modes in enumeration order, then sort. The clear must come first,
 * since the list outlives a test. The fall-back test passes its own arrays to
 * VidFullscreenFallbacks instead and compares the tries it returns, in order.
 */
#include <gtest/gtest.h>

#include "video/d3d.h"

namespace {

TEST(D3dModeList, FiltersDeduplicatesAndSortsStably) {
    struct Mode {
        u32 w, h, bpp;
        bool rgb;
    };
    // Depth does not tell duplicates apart. The first entry of a size wins, so 1024 x 768 keeps
    // its 32 bits although a 16-bit entry follows later, and 640 x 480 keeps its 16.
    const Mode enumerated[] =
        {
            {1024, 768, 32, true},
            {640, 480, 16, true},
            {640, 480, 32, true},  // 640 x 480 once, 16 bits kept
            {512, 384, 16, true},  // neither 320 x 240 nor 640 x 480+
            {320, 240, 32, true},
            {320, 200, 16, true},
            {800, 600, 8, true},  // 8 bits refused
            {640, 400, 16, true},
            {1024, 600, 16, true},  // 640 x 400 too low {800, 600, 24, true}, // 24 bits refused
            {800, 600, 16, false},  // not RGB
            {640, 960, 16, true},
            {1024, 768, 16, true},
        };
    VidModeListClear();
    // A true result means there is room for more, not that the mode was kept: the refused and
    // repeated sizes here return true as well, so an enumeration carries on past them.
    for (const Mode& m : enumerated) EXPECT_TRUE(VidModeListAdd(m.w, m.h, m.bpp, m.rgb));
    VidModeListSort();
    // Equal widths stay in enumeration order: 1024 x 768 came before 1024 x 600.
    const VidDisplayMode want[] = {
        {320, 240, 32}, {640, 480, 16}, {640, 960, 16}, {1024, 768, 32}, {1024, 600, 16}};
    ASSERT_EQ(VidModeCount, 5);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(VidModeList[i].width, want[i].width) << i;
        EXPECT_EQ(VidModeList[i].height, want[i].height) << i;
        EXPECT_EQ(VidModeList[i].bitsPerPixel, want[i].bitsPerPixel) << i;
    }
}

TEST(D3dModeList, StopsAt48) {
    VidModeListClear();
    int accepted = 0;
    for (u32 i = 0; i < 100; i++) {
        // Widths fall from 2000 by 8 while heights rise from 480, so no size repeats and none is
        // too small, even 1208 x 579 at i = 99. Only the capacity can end the loop, and the
        // falling widths leave the sort something to reverse.
        bool more = VidModeListAdd(2000 - i * 8, 480 + i, 16, true);
        accepted++;
        // The call that fills the last place already returns false: the 48th mode is stored and
        // counted, then the loop ends.
        if (!more) break;
    }
    EXPECT_EQ(accepted, 48);
    EXPECT_EQ(VidModeCount, 48);
    EXPECT_FALSE(VidModeListAdd(640, 480, 16, true));
    VidModeListSort();
    for (int i = 1; i < VidModeCount; i++) EXPECT_LE(VidModeList[i - 1].width, VidModeList[i].width);
}

// What full screen tries once the mode asked for is refused, on the modes a display lists.
TEST(D3dModeList, FallsBackToTheNearestListedMode) {
    // A 16:9 panel; a screen of one size (as an X server without mode switching lists it);
    // a display of 16-bit modes only; three sizes of one area; modes it must not take.
    const VidDisplayMode panel[] = {{1920, 1080, 32}, {1280, 720, 32},  {1280, 1024, 32}, {1024, 768, 32},
                                    {800, 600, 32},   {1920, 1080, 16}, {1280, 720, 16},  {800, 600, 16}};
    const VidDisplayMode single[] = {{800, 600, 8}, {800, 600, 16}, {800, 600, 32}};
    const VidDisplayMode only16[] = {{1024, 768, 16}, {800, 600, 16}, {640, 400, 16}};
    // Each area is 960000. The ratios are 1.04, 1.71 and 1.50 against 1.33 for 640 x 480, so 1200
    // x 800 is the closest.
    const VidDisplayMode oneArea[] = {{1000, 960, 32}, {1280, 750, 32}, {1200, 800, 32}};
    const VidDisplayMode wide[] = {{1920, 1080, 32}, {1280, 720, 16}};
    const VidDisplayMode deep[] = {{1600, 1200, 24}, {800, 600, 16}};
    const VidDisplayMode unusable[] = {{800, 600, 24}, {800, 600, 8}, {100, 100, 16}, {1024, 768, 0}};
    struct Case {
        const char* what;
        s32 width, height;
        u8 bpp;
        const VidDisplayMode* listed;
        int count;
        VidDisplayMode want[VidModeFallbacksMax];
        int wantCount;
    };
    // The order is at most one listed mode, then 640 x 480 at the depth asked, then 640 x 480 at
    // 16 bits. A try equal to the refused mode or to an earlier try is left out: asking for 640 x
    // 480 at 32 bits drops the middle one, and asking for 1024 x 768 at 16 bits merges the last
    // two.
    const Case cases[] = {
        {"no 640 x 480: the one size, at the depth asked", 640, 480, 16, single, 3, {{800, 600, 16}}, 1},
        {"at 32 bits", 640, 480, 32, single, 3, {{800, 600, 32}, {640, 480, 16}}, 2},
        {"the smallest mode that holds the size",
         640,
         480,
         32,
         panel,
         8,
         {{800, 600, 32}, {640, 480, 16}},
         2},
        {"equal areas: the closer shape", 640, 480, 32, oneArea, 3, {{1200, 800, 32}, {640, 480, 16}}, 2},
        {"nothing holds it: the largest",
         2560,
         1600,
         32,
         panel,
         8,
         {{1920, 1080, 32}, {640, 480, 32}, {640, 480, 16}},
         3},
        {"the exact size at the other depth first",
         1280,
         720,
         32,
         wide,
         2,
         {{1280, 720, 16}, {640, 480, 32}, {640, 480, 16}},
         3},
        {"the depth asked, though listed after the other",
         1152,
         648,
         16,
         panel,
         8,
         {{1280, 720, 16}, {640, 480, 16}},
         2},
        {"a size listed at the other depth only",
         1024,
         768,
         32,
         only16,
         3,
         {{1024, 768, 16}, {640, 480, 32}, {640, 480, 16}},
         3},
        {"refused though listed: the next nearest",
         800,
         600,
         16,
         only16,
         3,
         {{1024, 768, 16}, {640, 480, 16}},
         2},
        {"640 x 480 refused: the nearest, and 640 x 480 not again",
         640,
         480,
         16,
         only16,
         3,
         {{800, 600, 16}},
         1},
        {"a 24-bit mode is not taken", 1024, 768, 16, deep, 2, {{800, 600, 16}, {640, 480, 16}}, 2},
        {"nothing usable listed: the fixed fall-backs", 640, 480, 32, unusable, 4, {{640, 480, 16}}, 1},
        {"nothing listed", 1024, 768, 32, nullptr, 0, {{640, 480, 32}, {640, 480, 16}}, 2},
    };
    for (const Case& c : cases) {
        VidDisplayMode out[VidModeFallbacksMax] = {};
        int n = VidFullscreenFallbacks(c.width, c.height, c.bpp, c.listed, c.count, out);
        // The count is asserted first, so the loop compares only entries the function has filled.
        ASSERT_EQ(n, c.wantCount) << c.what;
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(out[i].width, c.want[i].width) << c.what << ", try " << i;
            EXPECT_EQ(out[i].height, c.want[i].height) << c.what << ", try " << i;
            EXPECT_EQ(out[i].bitsPerPixel, c.want[i].bitsPerPixel) << c.what << ", try " << i;
        }
    }
}

}  // namespace
