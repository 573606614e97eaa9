// The 32X picture over the Mega Drive's: the pixel rule in every bitmap mode and PRI,
// the layouts, 256-pixel frames and reads near the end of the shown buffer.
#include <vector>

#include "common/endian.h"
#include "mars/mars_internal.h"
#include "mars_fixture.h"
#include "video/convert_fixture.h"
#include "video/convert_internal.h"

namespace {

constexpr u16 kMdColour = 0x1234;                              // host colour of Mega Drive index 5
constexpr u16 kRed = 0xF800, kGreen = 0x07C0, kBlue = 0x001F;  // RGB565

struct MarsCompose : MarsMachine {
    std::vector<u16> target;
    u8* shown = nullptr;

    void SetUp() override {
        MarsMachine::SetUp();
        StartMars();
        MarsState = MarsStateRunning;
        VdpInterlace = 0;
        VdpFrameWidth = 0x28;
        GenBorderDisable = 0;
        memset(VdpColorTables, 0, sizeof VdpColorTables);
        memset(VdpLineColors, 0, sizeof VdpLineColors);
        SetTableColor(5, kMdColour);
        // Even pixels transparent (index 0), odd ones index 5.
        for (u32 n = 0; n < 240; n++) {
            std::vector<u8> pixels(320);
            for (u32 x = 0; x < 320; x++) pixels[x] = (x & 1) ? 5 : 0;
            FillLine(n, 0x28, pixels);
        }
        palette(1, 0x001F);       // red, through bit clear
        palette(2, 0x83E0);       // green, through bit set
        palette(3, 0x7C00);       // blue
        shown = MarsFrameBuffer;  // FS 0
        for (u32 i = 0; i < 256; i++) WriteBe16(shown + 2 * i, (u16)(0x100 + 0x100 * (i & 0x7F)));
        target.assign(640 * 480, 0xAAAA);
    }
    void palette(u32 entry, u16 colour) { MarsPaletteWrite(2 * entry, MarsWord, colour); }
    // On the Direct3D display's normal layout, in the colour tables' format.
    void render(VidRect (*compose)(const VidTarget&), s32 width = 320) {
        VidClearMode = 0xFF;
        compose({reinterpret_cast<u8*>(target.data()), width * 2, width == 320 ? 240 : 480, VidPixelFormat,
                 VidRenderModeNormal, true});
    }
    u16 at(s32 x, s32 y, s32 width = 320) const { return target[(size_t)(y * width + x)]; }
    u8* line(u32 entry) { return shown + 2 * ReadBe16(shown + 2 * entry); }
};

}  // namespace

TEST_F(MarsCompose, PixelRuleByModePriAndThroughBit) {
    struct Case {
        u8 mode;
        bool pri;
        bool through;
        u16 over;  // expected over an opaque Mega Drive pixel
    } cases[] = {
        {1, false, false, kMdColour}, {1, false, true, kGreen},     {1, true, false, kRed},
        {1, true, true, kMdColour},   {2, false, false, kMdColour}, {2, false, true, kGreen},
        {2, true, false, kRed},       {2, true, true, kMdColour},   {3, false, false, kMdColour},
        {3, false, true, kGreen},     {3, true, false, kRed},       {3, true, true, kMdColour},
    };
    for (const Case& c : cases) {
        MarsRegs.bitmapMode = (u8)(c.mode | (c.pri ? 0x80 : 0));
        u8* data = line(0);
        const u8 entry = c.through ? 2 : 1;
        if (c.mode == 1) {
            memset(data, entry, 320);
        } else if (c.mode == 2) {
            for (u32 x = 0; x < 320; x++) WriteBe16(data + 2 * x, c.through ? 0x83E0 : 0x001F);
        } else {
            WriteBe16(data, (u16)(0xFF00 | entry));      // 256 pixels
            WriteBe16(data + 2, (u16)(0x3F00 | entry));  // the other 64
        }
        render(Vid32xComposeNormal);
        const u16 colour = c.through ? kGreen : kRed;
        SCOPED_TRACE(testing::Message() << "mode " << (int)c.mode << " pri " << c.pri << " t " << c.through);
        EXPECT_EQ(at(0, 8), colour);  // over a transparent Mega Drive pixel: always the 32X
        EXPECT_EQ(at(1, 8), c.over);
        EXPECT_EQ(at(319, 8), c.over);
        EXPECT_EQ(at(318, 8), colour);
    }
}

TEST_F(MarsCompose, MegaDrivePixelsByPaletteLineAndTable) {
    // A red 32X pixel with its through bit clear behind the Mega Drive (PRI 0): colour 0 of
    // every palette line lets it through; the Mega Drive colour comes from the
    // shadow/highlight table by the record's header, but never in run-length mode. Colour 0
    // beside shown pixels (odd ones index 5) lets it through too.
    SetTableColor(0x10, kBlue);
    SetTableColor(0x20, kBlue);
    SetTableColor(0x30, kBlue);
    SetTableColor(0x31, kGreen);
    const u16 normal = kMdColour, shadow = (u16)VdpColorTables[1][5];
    ASSERT_NE(normal, shadow);
    struct Case {
        u8 mode, header, index;
        u16 want;
        bool besideShown = false;
    } const cases[] = {
        {1, 0x28, 0x10, kRed},       {1, 0x28, 0x30, kRed},       {2, 0x28, 0x30, kRed},
        {3, 0x28, 0x20, kRed},       {1, 0x28, 0x31, kGreen},     {1, 0xA8, 5, shadow},
        {2, 0xA8, 5, shadow},        {3, 0xA8, 5, normal},        {3, 0x28, 5, normal},
        {1, 0x28, 0x10, kRed, true}, {2, 0x28, 0x20, kRed, true}, {3, 0x28, 0x30, kRed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << (int)c.mode << " header " << (int)c.header << " index "
                                        << (int)c.index << (c.besideShown ? " beside shown pixels" : ""));
        MarsRegs.bitmapMode = c.mode;
        FillLineConst(8, c.header, c.index);
        if (c.besideShown)
            for (u32 x = 1; x < 320; x += 2) Record(8)[VdpLinePixels + x] = 5;
        u8* data = line(0);
        if (c.mode == 1) {
            memset(data, 1, 320);
        } else if (c.mode == 2) {
            for (u32 x = 0; x < 320; x++) WriteBe16(data + 2 * x, 0x001F);
        } else {
            WriteBe16(data, 0xFF01);
            WriteBe16(data + 2, 0x3F01);
        }
        render(Vid32xComposeNormal);
        EXPECT_EQ(at(0, 8), c.want);
        EXPECT_EQ(at(319, 8), c.besideShown ? kMdColour : c.want);
    }
}

TEST_F(MarsCompose, ThroughBitOfLinesThatWrapAtTheBufferEnd) {
    // Line data 32 bytes before the end of the second buffer, over opaque Mega Drive
    // pixels with PRI 0: a set through bit is in front, a clear one behind.
    MarsRegs.fbControl = 1;
    shown = MarsFrameBuffer + 0x20000;
    FillLineConst(8, 0x28, 5);
    WriteBe16(shown, 0xFFF0);  // entry 0: byte 0x1FFE0
    struct Case {
        u8 mode;
        bool through;
        u16 want;
    } const cases[] = {{1, true, kGreen}, {1, false, kMdColour}, {2, true, kGreen}, {2, false, kMdColour}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << (int)c.mode << " t " << c.through);
        MarsRegs.bitmapMode = c.mode;
        if (c.mode == 1)
            shown[0x1FFE0] = c.through ? 2 : 1;
        else
            WriteBe16(shown + 0x1FFE0, c.through ? 0x83E0 : 0x001F);
        render(Vid32xComposeNormal);
        EXPECT_EQ(at(0, 8), c.want);
    }
}

TEST_F(MarsCompose, ThroughBitIsTheColoursTopBitAlone) {
    // PRI 0 over opaque Mega Drive pixels, in lines read straight and in lines that wrap at
    // the buffer end: red with bit 15 set and bit 7 clear is in front; green with bit 15
    // clear and bits 7 and 8 set is behind, in the palette as in a direct colour.
    FillLineConst(8, 0x28, 5);
    palette(4, 0x801F);
    palette(5, 0x03E0);
    struct Case {
        u8 mode;
        bool wraps, through;
    } const cases[] = {{1, false, true}, {1, false, false}, {1, true, true}, {1, true, false},
                       {2, false, true}, {2, false, false}, {2, true, true}, {2, true, false},
                       {3, false, true}, {3, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << (int)c.mode << " wraps " << c.wraps << " t " << c.through);
        MarsRegs.bitmapMode = c.mode;
        MarsRegs.fbControl = c.wraps ? 1 : 0;
        shown = MarsFrameBuffer + (c.wraps ? 0x20000 : 0);
        if (c.wraps) WriteBe16(shown, 0xFFF0);  // entry 0: byte 0x1FFE0, 16 words before the end
        u8* data = line(0);
        const u8 entry = c.through ? 4 : 5;
        if (c.mode == 1)
            memset(data, entry, 16);
        else if (c.mode == 2)
            for (u32 x = 0; x < 16; x++) WriteBe16(data + 2 * x, c.through ? 0x801F : 0x03E0);
        else
            WriteBe16(data, (u16)(0x0F00 | entry));  // 16 pixels
        render(Vid32xComposeNormal);
        const u16 want = c.through ? kRed : kMdColour;
        EXPECT_EQ(at(0, 8), want);
        EXPECT_EQ(at(15, 8), want);
    }
}

TEST_F(MarsCompose, BorderLinesAnd240LineMode) {
    MarsRegs.bitmapMode = 1;
    SetTableColor(0, 0x0841);  // the backdrop
    memset(line(0), 2, 320);
    render(Vid32xComposeNormal);
    EXPECT_EQ(at(0, 7), 0x0841);  // border: the first pixel's colour
    EXPECT_EQ(at(1, 7), 0x0841);
    EXPECT_EQ(at(0, 8), kGreen);  // display line 8 shows entry 0
    EXPECT_EQ(at(0, 232), 0x0841);
    GenBorderDisable = 1;
    render(Vid32xComposeNormal);
    EXPECT_EQ(at(0, 7), 0);
    MarsRegs.bitmapMode = 0x41;
    render(Vid32xComposeNormal);
    EXPECT_EQ(at(0, 0), kGreen);  // 240 lines: line 0 is entry 0
}

TEST_F(MarsCompose, PackedShiftAndBlankRecordAlone) {
    MarsRegs.bitmapMode = 1;
    u8* data = line(0);
    data[0] = 1;
    data[1] = 3;
    MarsRegs.shift = 1;
    render(Vid32xComposeNormal);
    EXPECT_EQ(at(0, 8), kBlue);  // shifted by one byte
    MarsRegs.shift = 0;
    data[1] = 1;
    FillLineConst(8, 0, 5);  // a blank record: the 32X colours alone
    render(Vid32xComposeNormal);
    EXPECT_EQ(at(1, 8), kRed);
}

TEST_F(MarsCompose, ReadsNearTheEndOfTheShownBufferWrap) {
    // The second buffer ends where the allocation does: each mode's line runs past it.
    MarsRegs.fbControl = 1;
    shown = MarsFrameBuffer + 0x20000;
    FillLineConst(8, 0x28, 0);  // a transparent Mega Drive line
    WriteBe16(shown, 0xFFF0);   // entry 0: byte 0x1FFE0, 32 bytes before the end
    shown[0x1FFFF] = 1;
    palette(0xFF, 0x7C00);  // the entry's own high byte, read after the wrap
    MarsRegs.bitmapMode = 1;
    render(Vid32xComposeNormal);
    EXPECT_EQ(at(31, 8), kRed);
    EXPECT_EQ(at(32, 8), kBlue);
    MarsRegs.bitmapMode = 2;  // words: pixel 16 is the buffer's first word again
    WriteBe16(shown + 0x1FFFE, 0x83E0);
    render(Vid32xComposeNormal);
    EXPECT_EQ(at(15, 8), kGreen);
    EXPECT_EQ(at(16, 8), MarsColourTable[0xF0FF]);  // the word 0xFFF0, bytes exchanged
    MarsRegs.bitmapMode = 3;                        // runs: the word offset wraps at 65,536
    WriteBe16(shown, 0xFFFF);
    WriteBe16(shown + 0x1FFFE, 0x0001);  // 1 pixel of red
    WriteBe16(shown + 2, 0xFF02);        // the run at offset 0 is the entry itself
    render(Vid32xComposeNormal);
    EXPECT_EQ(at(0, 8), kRed);
    EXPECT_EQ(at(1, 8), MarsPaletteHost[0xFF] & 0xFFFF);
}

TEST_F(MarsCompose, RunPastTheLineEndIsCut) {
    MarsRegs.bitmapMode = 3;
    WriteBe16(line(0), 0xFF01);
    WriteBe16(line(0) + 2, 0xFF03);  // 256 more: cut after 64
    WriteBe16(line(1), 0x0002);
    WriteBe16(line(1) + 2, 0xFF01);
    WriteBe16(line(1) + 4, 0xFF01);
    render(Vid32xComposeNormal);
    EXPECT_EQ(at(256, 8), kBlue);
    EXPECT_EQ(at(318, 8), kBlue);
    EXPECT_EQ(at(0, 9), kGreen);  // the next line starts from its own entry
    EXPECT_EQ(at(2, 9), kRed);
}

TEST_F(MarsCompose, NarrowFrameIsPreparedToFiveOfFour) {
    VdpFrameWidth = 0x20;
    SetTableColor(6, 0xFFFF);
    // Group 0: 5 0 6 0 -> prepared indices 5, 5, 6, 6, 0.
    std::vector<u8> pixels(256, 0);
    pixels[0] = 5;
    pixels[2] = 6;
    FillLine(8, 0x20, pixels);
    MarsRegs.bitmapMode = 0x01;
    memset(line(0), 1, 320);
    render(Vid32xComposeNormal);
    EXPECT_EQ(VdpFrameWidth, 0x28u);  // composed 320 wide
    EXPECT_EQ(at(0, 8), kMdColour);
    const u16 c1 = (u16)((kMdColour & 0xE79C) >> 2);  // q(T[p0]) + h(0) + q(0)
    EXPECT_EQ(at(1, 8), c1);
    EXPECT_EQ(at(2, 8), (u16)((0xFFFF & 0xF7DE) >> 1));  // h(0) + h(T[p2])
    EXPECT_EQ(at(4, 8), kRed);                           // p3 = 0: transparent
}

TEST_F(MarsCompose, DoubleAndScanlineLayouts) {
    MarsRegs.bitmapMode = 1;
    memset(line(0), 1, 320);
    render(Vid32xComposeDouble, 640);
    EXPECT_EQ(at(0, 16, 640), kRed);
    EXPECT_EQ(at(1, 16, 640), kRed);
    EXPECT_EQ(at(2, 17, 640), kMdColour);
    EXPECT_EQ(at(3, 17, 640), kMdColour);
    target.assign(640 * 480, 0);
    render(Vid32xComposeScanlines, 640);
    EXPECT_EQ(at(0, 16, 640), kRed);
    EXPECT_EQ(at(0, 17, 640), 0);
}

TEST_F(MarsCompose, ConvertersCompositeOnlyProgressiveFramesWithABitmap) {
    MarsRegs.bitmapMode = 1;
    memset(line(0), 1, 320);
    render(VidConvertFrame);
    EXPECT_EQ(at(0, 8), kRed);
    MarsRegs.bitmapMode = 0;  // no bitmap: the Mega Drive picture alone
    render(VidConvertFrame);
    EXPECT_EQ(at(0, 8), 0);
    MarsRegs.bitmapMode = 1;
    MarsState = MarsStateStarted;
    render(VidConvertFrame);
    EXPECT_EQ(at(0, 8), 0);
}

// A line whose Mega Drive pixels are all transparent shows the 32X pixels exactly as the
// pixel rule gives them where one Mega Drive pixel is opaque: in every mode, with PRI,
// the packed shift, narrow frames and lines that wrap at the buffer's end.
TEST_F(MarsCompose, TransparentMegaDriveLinesShowThe32xPixelsAsTheRuleDoes) {
    u32 seed = 0x2468ACE1;
    for (u32 i = 0; i < 0x20000; i++) {
        seed = seed * 1103515245 + 12345;
        shown[i] = (u8)(seed >> 16);
    }
    for (u32 i = 0; i < 256; i++) palette(i, (u16)(0x1111 * i + 0x8000 * (i & 1)));
    // Lines in pairs from one entry each, every other pair near the buffer's end.
    for (u32 k = 0; k < 112; k++)
        for (u32 n : {2 * k, 2 * k + 1})
            WriteBe16(shown + 2 * n, (u16)(k & 1 ? 0xFFF0 - k : 0x1000 + 0x90 * k));
    for (u8 mode : {(u8)1, (u8)2, (u8)3}) {
        for (u8 pri : {(u8)0, (u8)0x80}) {
            for (u8 width : {(u8)0x28, (u8)0x20}) {
                SCOPED_TRACE(testing::Message()
                             << "mode " << (int)mode << " pri " << (int)pri << " width " << (int)width);
                MarsRegs.bitmapMode = (u8)(mode | pri);
                MarsRegs.shift = 1;
                // Even display lines all transparent, odd ones opaque at their first pixel.
                for (u32 n = 8; n < 232; n++) {
                    std::vector<u8> pixels(width == 0x28 ? 320 : 256, 0);
                    if (n & 1) pixels[0] = 5;
                    FillLine(n, width, pixels);
                }
                VdpFrameWidth = width;
                render(Vid32xComposeNormal);
                for (u32 n = 8; n < 232; n += 2)
                    for (s32 x = 2; x < 320; x++)
                        ASSERT_EQ(at(x, (s32)n), at(x, (s32)n + 1)) << n << " " << x;
            }
        }
    }
}

// Direct-colour lines over a transparent Mega Drive line give every colour word the colour
// of the table, in both pixel layouts.
TEST_F(MarsCompose, DirectColourWordsTakeTheTablesColours) {
    FillLineConst(8, 0x28, 0);
    for (u32 n = 9; n < 232; n++) FillLineConst(n, 0x28, 0);
    for (u32 n = 0; n < 224; n++) WriteBe16(shown + 2 * n, (u16)(0x100 + 0x100 * n));
    MarsRegs.bitmapMode = 2;
    for (u8 format : {(u8)VidPixelFormatRgb565, (u8)VidPixelFormatRgb555}) {
        VidPixelFormat = format;
        MarsBuildColourTable();
        for (u32 round = 0; round < 4; round++) {
            SCOPED_TRACE(testing::Message() << "format " << (int)format << " round " << round);
            for (u32 j = 0x100; j < 0x10000; j++) WriteBe16(shown + 2 * j, (u16)(j + round * 0x4000));
            render(Vid32xComposeNormal);
            for (u32 n = 0; n < 224; n++)
                for (u32 x = 0; x < 320; x++) {
                    const u16 word = (u16)(0x100 + 0x100 * n + x + round * 0x4000);
                    ASSERT_EQ(at((s32)x, (s32)n + 8), MarsColourTable[(u16)(word << 8 | word >> 8)])
                        << n << " " << x;
                }
        }
    }
    VidPixelFormat = VidPixelFormatRgb565;
    MarsBuildColourTable();
}

// One opaque Mega Drive pixel on a line shows under a 32X pixel behind it wherever it is:
// in every byte of an 8-pixel block and in the last 64 columns, in both frame widths (a
// 256-pixel frame's pixel at its prepared place), whatever bit of its colour is set (colour
// 8 has bit 3 alone), and the frame is the same whether lines without such a pixel skip the
// pixel rule or not.
TEST_F(MarsCompose, OneMegaDrivePixelShowsWhereverItIsOnTheLine) {
    struct Case {
        u8 width;
        u32 x;        // in the record
        s32 shownAt;  // in the composed line
        u8 index = 5;
    } const cases[] = {
        {0x28, 3, 3},       {0x28, 4, 4},       {0x28, 5, 5},           {0x28, 6, 6},
        {0x28, 7, 7},       {0x28, 255, 255},   {0x28, 256, 256},       {0x28, 263, 263},
        {0x28, 300, 300},   {0x28, 319, 319},   {0x20, 4, 5},           {0x20, 7, 9},
        {0x20, 252, 315},   {0x20, 255, 319},   {0x28, 3, 3, 0x08},     {0x28, 300, 300, 0x18},
        {0x28, 4, 4, 0x38}, {0x20, 4, 5, 0x08}, {0x20, 255, 319, 0x18},
    };
    SetTableColor(0x08, kMdColour);
    SetTableColor(0x18, kMdColour);
    SetTableColor(0x38, kMdColour);
    MarsRegs.bitmapMode = 1;  // packed pixels, PRI 0
    memset(line(0), 1, 320);  // red, behind the Mega Drive
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "width " << (int)k.width << " x " << k.x << " index " << (int)k.index);
        for (u32 n = 0; n < 240; n++) {
            std::vector<u8> pixels(k.width == 0x28 ? 320 : 256, 0);
            if (n == 8) pixels[k.x] = k.index;
            FillLine(n, k.width, pixels);
        }
        std::vector<u16> frames[2];
        for (bool skip : {true, false}) {
            Vid32xSkipTransparentLines = skip;
            VdpFrameWidth = k.width;
            render(Vid32xComposeNormal);
            frames[skip] = target;
        }
        Vid32xSkipTransparentLines = true;
        EXPECT_EQ(at(k.shownAt, 8), kMdColour);
        EXPECT_EQ(at(k.shownAt == 3 ? 4 : 3, 8), kRed);
        EXPECT_TRUE(frames[0] == frames[1]);
    }
}
