#include <gtest/gtest.h>

#include "common/zip/zip.h"

namespace {

TEST(BuiltinArchive, HoldsThePicturesAtTheirSizes) {
    struct Case {
        const char* name;
        u32 size;
        u8 maxValue;
    };
    const Case cases[] = {
        {"CDTray.raw", 3360, 31},
        {"STATIC_8.RAW", 17024, 31},
        {"gg_nor.all", 77056, 255},
        {"Cursor_8.raw", 256, 31},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZipMemberSize(c.name, nullptr), c.size) << c.name;
        u32 size = 0;
        u8* block = ZipExtractAlloc(c.name, nullptr, &size);
        ASSERT_NE(block, nullptr) << c.name;
        EXPECT_EQ(size, c.size);
        for (u32 i = 0; i < size; i++) ASSERT_LE(block[i], c.maxValue) << c.name << " at " << i;
        ZipFree(block);
    }
    EXPECT_EQ(ZipExtractAlloc("missing.raw", nullptr), nullptr);
}

TEST(BuiltinArchive, PictureFormats) {
    // Noise levels are 6..31 and really vary.
    u8* noise = ZipExtractAlloc("static_8.raw", nullptr);
    ASSERT_TRUE(noise);
    int seen[32] = {};
    for (u32 i = 0; i < 17024; i++) seen[noise[i]]++;
    for (int v = 0; v < 6; v++) EXPECT_EQ(seen[v], 0) << v;
    int levels = 0;
    for (int v = 6; v < 32; v++) levels += seen[v] > 0;
    EXPECT_GE(levels, 20);
    ZipFree(noise);
    // Game Gear case: colours at 128..223 of the header, colour numbers 0..31 in the picture,
    // and the screen window (x 80..239, y 48..191) left to the console.
    u8* gg = ZipExtractAlloc("GG_NOR.ALL", nullptr);
    ASSERT_TRUE(gg);
    for (u32 i = 256; i < 77056; i++) ASSERT_LT(gg[i], 32) << i;
    for (u32 y = 48; y < 192; y++)
        for (u32 x = 80; x < 240; x++) ASSERT_EQ(gg[256 + y * 320 + x], 0);
    ZipFree(gg);
    // The cursor is transparent (stored 31) in its corners and drawn at its centre lines.
    u8* cursor = ZipExtractAlloc("cursor_8.raw", nullptr);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor[0], 31);
    EXPECT_EQ(cursor[7], 0);
    ZipFree(cursor);
}

}  // namespace
