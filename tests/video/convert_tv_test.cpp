#include "convert_fixture.h"

namespace {

struct TvCase {
    const char* name;
    u8 format;
    u8 interlace;
    u8 header;
    u16 color;       // colour of index 1
    s32 onlyAt;      // -1: whole line index 1; else black line with index 1 at this source pixel
    s32 firstPixel;  // expected output pixels from here
    std::vector<u16> want;
};

}  // namespace

TEST_F(ConvertTest, TvBlurValues) {
    const TvCase cases[] = {
        {"flat565 left edge", 0, 1, 0x28, 0xE71C, -1, 0, {0x52AA, 0xAD55, 0xC638, 0xE71C, 0xE71C}},
        {"flat565 right edge", 0, 1, 0x28, 0xE71C, -1, 636, {0xE71C, 0xE71C, 0xC638, 0xAD55}},
        {"flat555 edges", 1, 1, 0x28, 0x739C, -1, 0, {0x294A, 0x56B5, 0x6318, 0x739C}},
        {"flat555 right", 1, 1, 0x28, 0x739C, -1, 637, {0x739C, 0x6318, 0x56B5}},
        {"impulse565",
         0,
         1,
         0x28,
         0x0700,
         10,
         17,
         {0x0000, 0x00E0, 0x01C0, 0x02A0, 0x0380, 0x02A0, 0x01C0, 0x00E0, 0x0000}},
        {"impulse555",
         1,
         1,
         0x28,
         0x0380,
         10,
         17,
         {0x0000, 0x0060, 0x00E0, 0x0140, 0x01C0, 0x0140, 0x00E0, 0x0060}},
        {"impulse565 256",
         0,
         1,
         0x20,
         0x0700,
         10,
         20,
         {0x0000, 0x0000, 0x0060, 0x00E0, 0x01C0, 0x02A0, 0x0380, 0x0300, 0x02A0, 0x01C0, 0x00E0, 0x0000}},
        // White blurs to 0xF7DE away from the edges: green 62 of 63, red and blue 30 of 31.
        {"white565 progressive", 0, 0, 0x28, 0xFFFF, -1, 300, {0xF7DE, 0xF7DE}},
        {"flat565 progressive", 0, 0, 0x28, 0xE71C, -1, 0, {0x52AA, 0xAD55, 0xC638, 0xE71C}},
        {"impulse565 progressive",
         0,
         0,
         0x28,
         0x0700,
         10,
         17,
         {0x0000, 0x00E0, 0x01C0, 0x02A0, 0x0380, 0x02A0, 0x01C0, 0x00E0, 0x0000}},
        // The shadow table: header bit 7 with the shadow class halves the colour first.
        {"shadow table", 0, 1, 0xA8, 0xE71C, -1, 100, {0x738E & 0xF7DE}},
    };
    for (const TvCase& c : cases) {
        SetUp();
        UseFormat(c.format);
        target.mode = VidRenderModeTv;
        VdpInterlace = c.interlace;
        SetTableColor(1, c.color);
        const u32 n = (c.header & 0x7F) == 0x20 ? 256 : 320;
        std::vector<u8> px(n, c.onlyAt < 0 ? 1 : 0);
        if (c.onlyAt >= 0) px[static_cast<size_t>(c.onlyAt)] = 1;
        for (u32 y = 0; y < 480; y++) FillLine(y, c.header, px);
        Convert();
        const s32 line = c.interlace ? 7 : 2 * 7;
        for (size_t i = 0; i < c.want.size(); i++)
            EXPECT_EQ(Px(c.firstPixel + static_cast<s32>(i), line), c.want[i])
                << c.name << " pixel " << c.firstPixel + i;
        if (!c.interlace) EXPECT_EQ(Px(c.firstPixel, line + 1), 0) << c.name;  // odd line from the clear
    }
}

TEST_F(ConvertTest, TvStretchBlendsEveryFifthPixel) {
    target.mode = VidRenderModeTv;
    SetTableColor(1, 0xE71C);
    for (u32 y = 0; y < 240; y++) FillLineConst(y, 0x20, 1);
    Convert();
    // Inside a flat line every blurred pixel is c, and so is the blend h(b) + h(c).
    for (s32 x = 10; x < 630; x++) ASSERT_EQ(Px(x, 0), 0xE71C) << x;
    // Near the left edge the blend (position 2) mixes the two edge values.
    EXPECT_EQ(Px(2, 0), ((0xAD55 & 0xF7DE) >> 1) + ((0xC638 & 0xF7DE) >> 1));
}

TEST_F(ConvertTest, TvIgnoresOtherFormatsAndMixedWidths) {
    target.mode = VidRenderModeTv;
    for (u8 il = 0; il < 2; il++) {
        UseFormat(VidPixelFormatRgb32);
        VdpInterlace = il;
        VidClearMode = 0x7F;
        Convert();
        EXPECT_EQ(Px(0, 0), 0xAAAA);
        EXPECT_EQ(VidClearMode, 0x7F);
        EXPECT_TRUE(VidRectEmpty(rect));
    }
    // Interlaced frame mixing widths: each line by its own code; blank is black whatever the table.
    UseFormat(VidPixelFormatRgb565);
    VdpInterlace = 1;
    SetTableColor(1, 0xE71C);
    FillLineConst(0, 0x28, 1);
    FillLineConst(1, 0x20, 1);
    FillLineConst(2, 0x80, 1);
    Convert();
    EXPECT_EQ(Px(639, 0), 0xAD55);  // 320-pixel right edge
    EXPECT_EQ(Px(320, 1), 0xE71C);
    EXPECT_EQ(Px(320, 2), 0);
}
