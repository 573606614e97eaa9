#include "convert_fixture.h"

namespace {

const u16 kRed = 0xE000, kGreen = 0x0700, kBlue = 0x001C, kWhite = 0xE71C;

void StandardColors() {
    SetTableColor(0, 0);
    SetTableColor(1, kRed);
    SetTableColor(2, kGreen);
    SetTableColor(3, kBlue);
    SetTableColor(4, kWhite);
}

std::vector<u8> Ramp(u32 n) {
    std::vector<u8> v(n);
    for (u32 i = 0; i < n; i++) v[i] = static_cast<u8>(1 + i % 4);
    return v;
}

u16 Color(u8 index) { return static_cast<u16>(VdpColorTables[0][index]); }

}  // namespace

TEST_F(ConvertTest, NormalLinesByWidthCode) {
    StandardColors();
    FillLine(0, 0x28, Ramp(320));
    FillLine(1, 0x20, Ramp(256));
    FillLineConst(2, 0x00, 4);                // blank whatever the pixels
    FillLineConst(3, 0x80, 4);                // blank with shadow bit
    FillLine(4, 0x5A, Ramp(320));             // any other code is a 320-pixel line
    FillLineConst(5, 0x28 | 0x80, 4 | 0xC0);  // highlight class
    FillLineConst(6, 0x28 | 0x80, 4);         // shadow class
    Convert();
    for (s32 x = 0; x < 320; x++) {
        EXPECT_EQ(Px(x, 0), Color(static_cast<u8>(1 + x % 4))) << x;
        EXPECT_EQ(Px(x, 4), Color(static_cast<u8>(1 + x % 4))) << x;
        const u16 want256 = (x < 32 || x >= 288) ? 0 : Color(static_cast<u8>(1 + (x - 32) % 4));
        EXPECT_EQ(Px(x, 1), want256) << x;
        EXPECT_EQ(Px(x, 2), 0);
        EXPECT_EQ(Px(x, 3), 0);
        EXPECT_EQ(Px(x, 5), 0xF79E);  // highlight of 0xE71C
        EXPECT_EQ(Px(x, 6), 0x738E);  // shadow
    }
    EXPECT_EQ(Px(320, 0), 0xAAAA);  // nothing beyond the 320-pixel layout
    EXPECT_TRUE(GuardsIntact());
}

TEST_F(ConvertTest, SourceRectPerLayout) {
    struct Case {
        u8 d3d, mode, interlace;
        u32 frameWidth;
        VidRect rect;
    };
    const Case cases[] = {
        {0, 0, 0, 0x20, {0, 0, 320, 240}},  {1, 0, 0, 0x20, {32, 0, 288, 240}},
        {1, 0, 0, 0x28, {0, 0, 320, 240}},  {0, 0, 1, 0x20, {0, 0, 320, 240}},
        {1, 0, 1, 0x20, {32, 0, 288, 480}}, {1, 3, 1, 0x28, {0, 0, 320, 480}},
        {0, 1, 0, 0x20, {0, 0, 640, 480}},  {0, 1, 1, 0x20, {0, 0, 640, 480}},
        {0, 2, 0, 0x28, {0, 0, 640, 480}},  {0, 2, 1, 0x28, {0, 0, 640, 480}},
        {0, 3, 0, 0x20, {0, 0, 640, 480}},  {0, 3, 1, 0x20, {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        target.direct3d = c.d3d;
        target.mode = c.mode;
        VdpInterlace = c.interlace;
        VdpFrameWidth = c.frameWidth;
        Convert();
        EXPECT_EQ(rect.left, c.rect.left) << int(c.d3d) << int(c.mode) << int(c.interlace);
        EXPECT_EQ(rect.top, c.rect.top);
        EXPECT_EQ(rect.right, c.rect.right);
        EXPECT_EQ(rect.bottom, c.rect.bottom);
    }
}

// The conversion draws in the layout its target names, whatever the display's settings
// hold meanwhile, and leaves the shown rectangle to the presenter: the recorder and the
// plug-in paths convert into targets of their own while the display stays as it is.
TEST_F(ConvertTest, LayoutComesFromTheTargetAlone) {
    struct Case {
        u8 mode;
        bool direct3d;
        u8 settingMode, settingD3d;  // the display's settings meanwhile
        s32 width, lines;            // the part written
        VidRect rect;
    };
    const Case cases[] = {
        {VidRenderModeNormal, false, VidRenderModeDouble, 1, 320, 240, {0, 0, 320, 240}},
        {VidRenderModeNormal, true, VidRenderModeTv, 0, 320, 240, {32, 0, 288, 240}},
        {VidRenderModeDouble, false, VidRenderModeNormal, 1, 640, 480, {0, 0, 640, 480}},
        {VidRenderModeDouble, true, VidRenderModeDouble, 0, 320, 240, {32, 0, 288, 240}},
        {VidRenderModeTv, false, VidRenderModePlugin, 1, 640, 480, {0, 0, 640, 480}},
    };
    StandardColors();
    VdpFrameWidth = 0x20;
    for (u32 y = 0; y < 240; y++) FillLine(y, 0x20, Ramp(256));
    for (const Case& c : cases) {
        target.mode = c.mode;
        target.direct3d = c.direct3d;
        CurrentRenderMode = c.settingMode;
        D3dActive = c.settingD3d;
        VidSourceRect = {1, 2, 3, 4};
        Poison();
        Convert();
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " direct3d " << c.direct3d);
        EXPECT_EQ(rect.left, c.rect.left);
        EXPECT_EQ(rect.top, c.rect.top);
        EXPECT_EQ(rect.right, c.rect.right);
        EXPECT_EQ(rect.bottom, c.rect.bottom);
        EXPECT_NE(Px(c.width - 1, 0), 0xAAAA);
        EXPECT_NE(Px(0, c.lines - 2), 0xAAAA);
        if (c.width < 640) EXPECT_EQ(Px(c.width, 0), 0xAAAA);
        if (c.lines < 480) EXPECT_EQ(Px(0, c.lines), 0xAAAA);
        EXPECT_EQ(VidSourceRect.right, 3);
        EXPECT_EQ(CurrentRenderMode, c.settingMode);
        EXPECT_EQ(D3dActive, c.settingD3d);
    }
    D3dActive = 0;
}

TEST_F(ConvertTest, BlankFrameIsBlackInEveryMode) {
    StandardColors();
    for (u8 mode = 0; mode < 4; mode++)
        for (u8 il = 0; il < 2; il++) {
            target.mode = mode;
            VdpInterlace = il;
            for (u32 y = 0; y < 480; y++) FillLineConst(y, 0, 4);
            Settle();
            Poison();
            Convert();
            const s32 w = mode == 0 ? 320 : 640, h = mode == 0 ? 240 : 480;
            // Scanlines and TV never write the odd lines once settled; the rest must be black.
            const bool skipOdd = (mode == 2 || mode == 3) && !il;
            for (s32 y = 0; y < h; y++) {
                if (skipOdd && (y & 1)) continue;
                for (s32 x = 0; x < w; x++)
                    ASSERT_EQ(Px(x, y), 0) << int(mode) << int(il) << " " << x << "," << y;
            }
        }
}

TEST_F(ConvertTest, DoubleExpandsBothWidths) {
    StandardColors();
    target.mode = VidRenderModeDouble;
    FillLine(0, 0x28, Ramp(320));
    std::vector<u8> alt(256);
    for (u32 i = 0; i < 256; i++) alt[i] = (i & 1) ? 2 : 4;  // white, green alternating
    FillLine(1, 0x20, alt);
    FillLineConst(2, 0, 1);
    Convert();
    for (s32 x = 0; x < 640; x++) {
        EXPECT_EQ(Px(x, 0), Color(static_cast<u8>(1 + (x / 2) % 4))) << x;
        for (s32 y = 0; y < 3; y++) ASSERT_EQ(Px(x, 2 * y), Px(x, 2 * y + 1)) << x << "," << y;
        EXPECT_EQ(Px(x, 4), 0);
    }
    // a, a, mean, b, b: the mean of white 0xE71C and green 0x0700 per channel.
    const u16 mean = 0x770E;
    const u16 group[5] = {kWhite, kWhite, mean, kGreen, kGreen};
    for (s32 x = 0; x < 640; x++) EXPECT_EQ(Px(x, 2), group[x % 5]) << x;
}

TEST_F(ConvertTest, ColourRecordsApplyFromTheirLineOn) {
    struct Case {
        u8 format;
        u8 mode;
        u8 interlace;
        u8 d3d;
    };
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 3, 0, 0},
                          {1, 0, 1, 1}, {0, 1, 1, 0}, {1, 3, 1, 0}};
    for (const Case& c : cases) {
        SetUp();
        UseFormat(c.format);
        target.mode = c.mode;
        VdpInterlace = c.interlace;
        target.direct3d = c.d3d;
        const u16 before = MdColor(0x000E, c.format), after = MdColor(0x0E00, c.format);
        SetTableColor(5, before);
        const u32 lines = c.interlace ? 480 : 240;
        for (u32 y = 0; y < lines; y++)
            FillLineConst(y, 0x28 | 0x80, 5 | 0x40);  // normal class of the s/h table
        // Display line 100 changes colour 5; entry 0 says the line has a change.
        VdpLineColors[100][0] |= 0x02000000;
        VdpLineColors[100][5] = after | 0x01000000;
        Convert();
        // Output line of display line k in each layout.
        auto out = [&](u32 k) -> s32 {
            if (c.d3d && c.interlace) return static_cast<s32>(2 * k);
            return c.mode == 0 ? static_cast<s32>(k) : static_cast<s32>(2 * k);
        };
        const u16 wantBefore = c.mode == 3 ? static_cast<u16>(before & (c.format ? 0x7BDE : 0xF7DE)) : before;
        const u16 wantAfter = c.mode == 3 ? static_cast<u16>(after & (c.format ? 0x7BDE : 0xF7DE)) : after;
        EXPECT_EQ(Px(100, out(99)), wantBefore) << int(c.format) << int(c.mode);
        EXPECT_EQ(Px(100, out(100)), wantAfter) << int(c.format) << int(c.mode);
        EXPECT_EQ(Px(100, out(239)), wantAfter);
        if (c.interlace) EXPECT_EQ(Px(100, out(100) + 1), wantAfter);  // both lines of the pair
        // The tables keep the change and the flags are consumed.
        const u32 d = after | (static_cast<u32>(after) << 16);
        EXPECT_EQ(VdpColorTables[0][5], d);
        EXPECT_EQ(VdpColorTables[0][197], d);
        EXPECT_EQ(VdpColorTables[1][69], d);
        EXPECT_EQ(VdpColorTables[1][5], d >> 1);
        EXPECT_EQ(VdpColorTables[1][197], (d >> 1) + (c.format ? 0x42104210u : 0x84108410u));
        EXPECT_EQ(VdpLineColors[100][5] >> 24, 0u);
        EXPECT_EQ(VdpLineColors[100][0] >> 24, 2u);  // only changed entries lose their flags
        EXPECT_EQ(VdpLineColorPtr, VdpLineColors[0] + 240 * 64);
    }
}

// Runs of equal lines are converted once; a line with the same pixels under another header
// (the shadow table, the 256-pixel width) is converted by its own.
TEST_F(ConvertTest, EqualPixelsUnderAnotherHeaderConvertByIt) {
    const u16 colour = MdColor(0x000E, VidPixelFormat);
    SetTableColor(5, colour);
    const u8 headers[] = {0x28, 0x28, 0x28, 0xA8, 0xA8, 0x20, 0x20, 0x28};
    for (u32 y = 0; y < 240; y++) FillLineConst(y, headers[y < 8 ? y : 7], 5);
    Convert();
    const u16 shadow = static_cast<u16>((colour | (static_cast<u32>(colour) << 16)) >> 1);
    const u16 want[8][2] = {{colour, colour}, {colour, colour}, {colour, colour}, {shadow, shadow},
                            {shadow, shadow}, {0, colour},      {0, colour},      {colour, colour}};
    for (s32 y = 0; y < 8; y++) {
        EXPECT_EQ(Px(0, y), want[y][0]) << "line " << y;
        EXPECT_EQ(Px(100, y), want[y][1]) << "line " << y;
    }
    EXPECT_EQ(Px(0, 239), colour);
}

// The equal-line copy against the plain conversion: runs of lines that differ from their
// neighbours in a few columns only (the first, the one before the last 16, the last 16, the
// last), with colours changed within a run.
TEST_F(ConvertTest, EqualLineCopyConvertsAsThePlainFrame) {
    struct Case {
        u32 column, width;  // where a line of the odd kind differs
    };
    const Case cases[] = {{0, 1}, {303, 1}, {304, 16}, {319, 1}, {0, 320}};
    for (const Case& c : cases) {
        StandardColors();
        SetTableColor(5, MdColor(0x0EE0, VidPixelFormat));
        // Runs of one to three lines of each kind.
        auto odd = [](u32 y) { return ((y / 3) ^ (y / 7) ^ (y / 11)) & 1; };
        for (u32 y = 0; y < 240; y++) {
            std::vector<u8> p = Ramp(320);
            if (odd(y))
                for (u32 x = c.column; x < c.column + c.width; x++) p[x] = 5;
            FillLine(y, 0x28, p);
        }
        memset(VdpLineColors, 0, sizeof VdpLineColors);
        VdpLineColors[100][0] |= 0x02000000;  // within a run
        VdpLineColors[100][5] = MdColor(0x000E, VidPixelFormat) | 0x01000000;
        VdpLineColors[101][0] |= 0x02000000;
        VdpLineColors[101][1] = MdColor(0x00EE, VidPixelFormat) | 0x01000000;
        u32 records[VdpLineColorRecords][VdpLineColorWords], tables[2][256];
        memcpy(records, VdpLineColors, sizeof records);
        memcpy(tables, VdpColorTables, sizeof tables);
        std::vector<u16> frames[2];
        for (int copy = 0; copy < 2; copy++) {
            memcpy(VdpLineColors, records, sizeof records);
            memcpy(VdpColorTables, tables, sizeof tables);
            VidEqualLineCopy = copy;
            Poison();
            Convert();
            for (s32 y = 0; y < 240; y++)
                for (s32 x = 0; x < 320; x++) frames[copy].push_back(Px(x, y));
        }
        for (u32 y = 0; y < 240; y++) {
            // The plain frame shows each line's own pixels (in the colours of the frame's start
            // above line 100).
            const u32 last = c.column + c.width - 1;
            const u16 want = static_cast<u16>(tables[0][odd(y) ? 5 : 1 + last % 4]);
            if (y < 100) ASSERT_EQ(frames[0][y * 320 + last], want) << "column " << last << ", line " << y;
            for (u32 x = 0; x < 320; x++)
                ASSERT_EQ(frames[1][y * 320 + x], frames[0][y * 320 + x])
                    << "columns " << c.column << "-" << c.column + c.width - 1 << ": line " << y << ", pixel "
                    << x;
        }
    }
    EXPECT_TRUE(GuardsIntact());
}

TEST_F(ConvertTest, RecordWithOnlyTheLineFlagChangesNothing) {
    StandardColors();
    FillLineConst(0, 0x28, 1);
    VdpLineColors[0][0] = 0x02000000;
    VdpLineColors[0][1] = 0x0000FFFF;  // colour without its changed bit
    Convert();
    EXPECT_EQ(Px(0, 0), kRed);
    EXPECT_EQ(VdpColorTables[0][1], kRed | (u32(kRed) << 16));
}

TEST_F(ConvertTest, ClearRunsFourFramesAfterAChange) {
    StandardColors();
    target.mode = VidRenderModeDouble;
    for (u32 y = 0; y < 240; y++) FillLineConst(y, 0x28, 4);
    Settle();
    // The shell marks a mode change.
    target.mode = VidRenderModeScanlines;
    VidClearMode = 5;
    VidClearCount = 0;
    int cleared = 0;
    for (int frame = 0; frame < 8; frame++) {
        Poison();
        Convert();
        if (Px(7, 1) == 0) cleared++;
        EXPECT_EQ(Px(7, 0), kWhite);
        EXPECT_EQ(cleared, frame < 4 ? frame + 1 : 4) << frame;
    }
    EXPECT_EQ(VidClearMode, 2);
    // Odd lines stay black once cleared (nothing writes them).
    Convert();
    EXPECT_EQ(Px(7, 1), 0xAAAA);
}

TEST_F(ConvertTest, NormalProgressiveAndInterlaceShareTheClear) {
    Settle();
    EXPECT_EQ(VidClearMode, 0);
    VdpInterlace = 1;
    Poison();
    Convert();
    EXPECT_EQ(VidClearMode, 0);
    EXPECT_EQ(VidClearCount, 4);
}

TEST_F(ConvertTest, InterlacedNormalByDisplay) {
    StandardColors();
    VdpInterlace = 1;
    for (u32 y = 0; y < 480; y++) FillLineConst(y, 0x28, (y & 1) ? 2 : 1);
    Convert();
    for (s32 y = 0; y < 240; y++) ASSERT_EQ(Px(5, y), kRed) << y;  // even source lines only
    EXPECT_EQ(Px(5, 240), 0xAAAA);
    Poison();
    target.direct3d = 1;
    Convert();
    for (s32 y = 0; y < 480; y++) ASSERT_EQ(Px(5, y), (y & 1) ? kGreen : kRed) << y;
}

TEST_F(ConvertTest, InterlacedDoubleKeepsOddLines) {
    StandardColors();
    target.mode = VidRenderModeDouble;
    VdpInterlace = 1;
    for (u32 y = 0; y < 480; y++) FillLineConst(y, 0x28, (y & 1) ? 2 : 1);
    Convert();
    EXPECT_EQ(Px(9, 0), kRed);
    EXPECT_EQ(Px(9, 1), kGreen);
    // The plug-in mode draws interlaced frames the same way and leaves progressive ones alone.
    target.mode = VidRenderModePlugin;
    Poison();
    Convert();
    EXPECT_EQ(Px(9, 1), kGreen);
    VdpInterlace = 0;
    Poison();
    const u8 clearMode = VidClearMode;
    Convert();
    EXPECT_EQ(Px(9, 1), 0xAAAA);
    EXPECT_EQ(VidClearMode, clearMode);
    EXPECT_TRUE(VidRectEmpty(rect));
    target.mode = 9;
    Convert();
    EXPECT_EQ(Px(9, 1), 0xAAAA);
    EXPECT_TRUE(VidRectEmpty(rect));
}

TEST_F(ConvertTest, InterlacedScanlinesAlternateByFrame) {
    StandardColors();
    target.mode = VidRenderModeScanlines;
    VdpInterlace = 1;
    for (u32 y = 0; y < 480; y++) FillLineConst(y, (y == 10 || y == 11) ? 0 : 0x28, 4);
    Settle();
    s32 blackParity[2];
    for (int frame = 0; frame < 2; frame++) {
        Poison();
        Convert();
        const bool evenBlack = Px(3, 0) == 0;
        blackParity[frame] = evenBlack ? 0 : 1;
        for (s32 y = 0; y < 480; y++) {
            const bool black = (y & 1) == blackParity[frame] || y == 10 || y == 11;
            ASSERT_EQ(Px(3, y), black ? 0 : kWhite) << frame << " " << y;
        }
    }
    EXPECT_NE(blackParity[0], blackParity[1]);
}

// A target smaller than the layout is written only within its pitch and lines, whatever
// the width codes say.
TEST_F(ConvertTest, SmallTargetIsNeverOverrun) {
    StandardColors();
    const u8 headers[] = {0x28, 0x20, 0x00, 0xA0, 0xFF, 0x7F};
    for (u32 y = 0; y < 480; y++) FillLine(y, headers[y % 6], Ramp(320));
    for (u8 d3d = 0; d3d < 2; d3d++)
        for (u8 mode = 0; mode < 5; mode++)
            for (u8 il = 0; il < 2; il++) {
                UseTarget(100, 37);
                target.direct3d = d3d;
                target.mode = mode;
                VdpInterlace = il;
                VidClearMode = 0x7F;
                Convert();
                ASSERT_TRUE(GuardsIntact()) << int(d3d) << int(mode) << int(il);
            }
    // Without a target nothing is written at all.
    target.bits = nullptr;
    Convert();
}

TEST_F(ConvertTest, RecorderRenderPacksAndLeavesTheFrame) {
    struct Case {
        u8 format;
        u32 frameWidth;
        u8 interlace;
        s32 w, h;
    };
    const Case cases[] = {{0, 0x20, 0, 256, 240}, {0, 0x28, 0, 320, 240}, {1, 0x20, 0, 256, 240},
                          {1, 0x28, 1, 320, 480}, {0, 0x20, 1, 256, 480}, {0, 0, 0, 320, 240}};
    for (const Case& c : cases) {
        SetUp();
        UseFormat(c.format);
        VdpFrameWidth = c.frameWidth;
        VdpInterlace = c.interlace;
        // The display's settings, which the recorder's render leaves alone.
        CurrentRenderMode = VidRenderModeDouble;
        D3dActive = 0;
        u8* const shown = reinterpret_cast<u8*>(mem.data() + kGuard);
        VidTargetBits = shown;
        const u16 col = MdColor(0x0EEE, c.format);  // white
        SetTableColor(1, MdColor(0x0EEE, c.format));
        SetTableColor(2, MdColor(0x000E, c.format));
        const u8 header = c.frameWidth == 0x20 ? 0x20 : 0x28;
        for (u32 y = 0; y < 480; y++) FillLineConst(y, header, (y & 1) ? 2 : 1);
        VdpLineColors[3][0] = 0x02000000;
        VdpLineColors[3][2] = MdColor(0x00E0, c.format) | 0x01000000;
        u32 tables[2][256];
        memcpy(tables, VdpColorTables, sizeof tables);
        VidClearMode = 1;
        VidClearCount = 4;
        VidSourceRect = {0, 0, 640, 480};
        std::vector<u16> buf(320 * 480, 0x5555);
        s32 w = 0, h = 0;
        VidRenderFrameRgb555(buf.data(), &w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        const u16 white555 = 0x739C, red555 = MdColor(0x000E, 1);
        const s32 rowPixels = c.w;
        EXPECT_EQ(buf[0], white555) << int(c.format);
        EXPECT_EQ(buf[static_cast<size_t>(rowPixels - 1)], white555);
        EXPECT_EQ(buf[static_cast<size_t>(rowPixels)], red555);
        (void)col;
        // The display's state and the frame's colours are as before.
        EXPECT_EQ(0, memcmp(tables, VdpColorTables, sizeof tables));
        EXPECT_EQ(VdpLineColors[3][2] >> 24, 1u);
        EXPECT_EQ(VidClearMode, 1);
        EXPECT_EQ(VidSourceRect.right, 640);
        EXPECT_EQ(CurrentRenderMode, VidRenderModeDouble);
        EXPECT_EQ(D3dActive, 0);
        EXPECT_EQ(VidTargetBits, shown);
    }
    // Paused: nothing rendered, the sizes still given.
    WinPauseState = 3;
    std::vector<u16> buf(320 * 480, 0x5555);
    s32 w = 0, h = 0;
    VidRenderFrameRgb555(buf.data(), &w, &h);
    EXPECT_EQ(buf[0], 0x5555);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
}

// Recording a frame before presenting it leaves the presented picture as it would be
// without the recorder, mid-frame palette changes included.
TEST_F(ConvertTest, RecorderBeforePresentLeavesThePicture) {
    auto prepare = [] {
        memset(VdpLineColors, 0, sizeof VdpLineColors);
        SetTableColor(1, 0xE000);
        SetTableColor(2, 0x0700);
        for (u32 y = 0; y < 240; y++) FillLine(y, y & 1 ? 0x20 : 0x28, Ramp(320));
        VdpLineColors[50][0] = 0x02000000;
        VdpLineColors[50][1] = 0x001C | 0x01000000;
    };
    for (u8 mode = 0; mode < 4; mode++) {
        target.mode = mode;
        prepare();
        Settle();
        prepare();
        Poison();
        Convert();
        const std::vector<u16> alone = mem;
        prepare();
        Poison();
        std::vector<u16> rec(320 * 480);
        s32 w, h;
        VidRenderFrameRgb555(rec.data(), &w, &h);
        Convert();
        EXPECT_TRUE(alone == mem) << int(mode);
    }
}
