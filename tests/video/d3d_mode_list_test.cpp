#include <gtest/gtest.h>

#include "video/d3d.h"

namespace {

TEST(D3dModeList, FiltersDeduplicatesAndSortsStably) {
    struct Mode {
        u32 w, h, bpp;
        bool rgb;
    };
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
        bool more = VidModeListAdd(2000 - i * 8, 480 + i, 16, true);
        accepted++;
        if (!more) break;
    }
    EXPECT_EQ(accepted, 48);
    EXPECT_EQ(VidModeCount, 48);
    EXPECT_FALSE(VidModeListAdd(640, 480, 16, true));
    VidModeListSort();
    for (int i = 1; i < VidModeCount; i++) EXPECT_LE(VidModeList[i - 1].width, VidModeList[i].width);
}

}  // namespace
