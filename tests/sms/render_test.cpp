// Mode 4 and TMS9918 lines drawn from small VRAM fixtures: scrolling and its locks, the
// sprite limits, flags, zoom and clipping, the blanked column, the display switch, the
// Game Gear window, and the legacy modes' edge cases.
#include "sms/sms_internal.h"
#include "sms_fixture.h"

namespace {

struct RenderTest : SmsMachine {
    void SetUp() override {
        SmsMachine::SetUp();
        Prepare();
    }
    void Prepare() {
        SmsState.activeLines = 192;
        SmsVdp.mode = SmsVdpMode4;
        SetReg(0, 0x06);
        SetReg(1, 0xC0);
        SetReg(2, 0xFF);  // name table 0x3800
        SetReg(5, 0xFF);  // sprites 0x3F00
        SetReg(6, 0xFB);  // sprite patterns 0x0000
        SetReg(7, 0x03);  // backdrop 0x13
        SetReg(8, 0);
        SmsVdp.vScrollLatch = 0;
        SpritesEnd(0);
        VdpStatus = 0;
    }
    static void SetReg(u32 r, u8 v) {
        VdpRegs[r] = v;
        SmsVdpForceRegister(r);
    }
    // Tile t of one solid colour c.
    static void SolidTile(u32 t, u8 c) {
        for (u32 row = 0; row < 8; row++)
            for (u32 k = 0; k < 4; k++) VdpVram[t * 32 + row * 4 + k] = (c >> k) & 1 ? 0xFF : 0x00;
    }
    static void Name(u32 row, u32 column, u16 entry) {
        u8* e = VdpVram + 0x3800 + row * 64 + column * 2;
        e[0] = (u8)entry;
        e[1] = (u8)(entry >> 8);
    }
    static void Sprite(u32 i, u8 y, u8 x, u8 pattern) {
        VdpVram[0x3F00 + i] = y;
        VdpVram[0x3F80 + 2 * i] = x;
        VdpVram[0x3F81 + 2 * i] = pattern;
    }
    static void SpritesEnd(u32 i) { VdpVram[0x3F00 + i] = 0xD0; }
    // The first of a line's pixels holding a value (-1 for none) and how many hold it.
    struct Found {
        s32 first, count;
    };
    static Found Find(const u8* p, u8 value) {
        Found f{-1, 0};
        for (s32 x = 0; x < 256; x++)
            if (p[x] == value) {
                if (f.first < 0) f.first = x;
                f.count++;
            }
        return f;
    }
    static u8* Draw(u32 line) {
        VdpLine = line;
        VdpLinePtr = VdpLineBuffer;
        memset(VdpLineBuffer, 0xEE, VdpLineSlotBytes);
        SmsVdpRenderLine();
        return VdpLineBuffer + VdpLinePixels;
    }
};

TEST_F(RenderTest, BackgroundTileBitsAndAttributes) {
    // Tile 1: row 0 plane 0 = 0x80 (leftmost pixel colour 1), plane 1 = 0x01 (rightmost 2).
    VdpVram[32] = 0x80;
    VdpVram[33] = 0x01;
    VdpVram[32 + 28] = 0x40;  // row 7 plane 0: second pixel
    struct Case {
        const char* what;
        u16 entry;
        u32 line;
        u8 p0, p1, p7;
    };
    const Case cases[] = {
        {"plain", 0x0001, 0, 1, 0, 2},
        {"horizontal flip", 0x0201, 0, 2, 0, 1},
        {"vertical flip", 0x0401, 0, 0, 1, 0},
        {"palette", 0x0801, 0, 0x11, 0x10, 0x12},
        {"priority", 0x1001, 0, 0x41, 0x40, 0x42},
    };
    for (const Case& c : cases) {
        Name(0, 0, c.entry);
        const u8* p = Draw(c.line);
        EXPECT_EQ(p[0], c.p0) << c.what;
        EXPECT_EQ(p[1], c.p1) << c.what;
        EXPECT_EQ(p[7], c.p7) << c.what;
        EXPECT_EQ(VdpLineBuffer[0], 0x20) << c.what;
    }
}

TEST_F(RenderTest, ScrollingAndItsLocks) {
    for (u32 t = 1; t <= 4; t++) SolidTile(t, (u8)t);
    for (u32 col = 0; col < 32; col++) {
        Name(0, col, col == 0 ? 1 : 2);
        Name(1, col, col == 0 ? 1 : 2);
        Name(2, col, col == 31 ? 3 : 4);
        Name(27, col, 1);
    }
    struct Case {
        const char* what;
        u8 r0, hscroll, vscroll;
        u32 line;
        u32 pixel;
        u8 value;
    };
    const Case cases[] = {
        {"fine scroll leaves backdrop", 0x06, 3, 0, 0, 2, 0x13},
        {"the first tile after it", 0x06, 3, 0, 0, 3, 1},
        {"a whole column moves right", 0x06, 8, 0, 0, 8, 1},
        {"the top rows stay unscrolled", 0x46, 8, 0, 0, 0, 1},
        {"... through line 15", 0x46, 8, 0, 15, 0, 1},
        {"below row 16 the scroll applies", 0x46, 8, 0, 16, 0, 3},
        {"vertical scroll", 0x06, 0, 16, 0, 0, 4},
        {"vertical scroll to the last row", 0x06, 0, 216, 0, 0, 1},
        {"vertical wrap at 224: line 230 shows row 0", 0x06, 0, 220, 10, 0, 1},
        {"the right columns stay unscrolled vertically", 0x86, 0, 16, 0, 255, 2},
        {"the left columns scroll", 0x86, 0, 16, 0, 0, 4},
        {"the left column blanked", 0x26, 0, 0, 0, 7, 0x13},
    };
    for (const Case& c : cases) {
        SetReg(0, c.r0);
        SetReg(8, c.hscroll);
        SmsVdp.vScrollLatch = c.vscroll;
        const u8* p = Draw(c.line);
        EXPECT_EQ(p[c.pixel], c.value) << c.what;
    }
}

// With 192 active lines the name table's 28 rows make 224 lines: scroll + line 223 is the
// last row's last line and 224 the first row's first, on the line and in the scroll band.
TEST_F(RenderTest, VerticalScrollWrapsAfterTheLastRow) {
    // Tile 8: row r colour r + 1, all of row 27. Tile 9: row r colour 15 - r, all of row 0.
    for (u32 r = 0; r < 8; r++)
        for (u32 k = 0; k < 4; k++) {
            VdpVram[8 * 32 + r * 4 + k] = ((r + 1) >> k) & 1 ? 0xFF : 0x00;
            VdpVram[9 * 32 + r * 4 + k] = ((15 - r) >> k) & 1 ? 0xFF : 0x00;
        }
    for (u32 col = 0; col < 32; col++) {
        Name(27, col, 8);
        Name(0, col, 9);
    }
    struct Case {
        u8 vscroll;
        u32 line;
        u8 value;  // of pixels 0 and 255
    };
    const Case cases[] = {
        {216, 7, 8},   // 223: row 27, its row 7
        {216, 8, 15},  // 224: row 0, its row 0
        {224, 0, 15},  {223, 0, 8},  {200, 23, 8},  {200, 24, 15},
        {160, 64, 15}, {159, 64, 8}, {255, 191, 7},  // 446: row 27, its row 6
    };
    for (const Case& c : cases) {
        SmsVdp.vScrollLatch = c.vscroll;
        const u8* p = Draw(c.line);
        EXPECT_EQ(p[0], c.value) << "scroll " << int(c.vscroll) << ", line " << c.line;
        EXPECT_EQ(p[255], c.value) << "scroll " << int(c.vscroll) << ", line " << c.line;
        const u32 sum = c.vscroll + c.line;
        if (c.line == 64)
            EXPECT_EQ(VdpScrollBands[0][1][1], sum >= 224 ? sum - 224 : c.vscroll) << int(c.vscroll);
    }
}

TEST_F(RenderTest, NameTableMask) {
    SolidTile(1, 1);
    SolidTile(2, 2);
    Name(0, 0, 1);
    Name(16, 0, 2);  // row 16 lies 0x400 above row 0
    SmsNameTableMask = 1;
    SetReg(2, 0xFE);
    EXPECT_EQ(Draw(128)[0], 1);
    SetReg(2, 0xFF);
    EXPECT_EQ(Draw(128)[0], 2);
}

TEST_F(RenderTest, SpriteLimitOverflowAndCollision) {
    // Pattern 0: all colour 5; nine sprites on line 10, 16 pixels apart.
    for (u32 k = 0; k < 32; k++) VdpVram[k] = (5 >> (k & 3)) & 1 ? 0xFF : 0;
    for (u32 i = 0; i < 9; i++) Sprite(i, 9, (u8)(16 * i), 0);
    SpritesEnd(9);
    struct Case {
        const char* what;
        u8 limitOff;
        u16 status;
        bool ninthDrawn;
        u16 flags;
    };
    const Case cases[] = {
        {"the ninth is dropped", 0, 0, false, SmsStatusOverflow},
        {"drawn without the limit, still flagged", 1, 0, true, SmsStatusOverflow},
        {"no flag while the frame flag is up", 0, SmsStatusFrame, false, SmsStatusFrame},
    };
    for (const Case& c : cases) {
        SMSSpriteLimitDisable = c.limitOff;
        VdpStatus = c.status;
        const u8* p = Draw(10);
        EXPECT_EQ(p[0], 0xD5) << c.what;
        EXPECT_EQ(p[128] == 0xD5, c.ninthDrawn) << c.what;
        EXPECT_EQ(VdpStatus, c.flags) << c.what;
    }
    // Overlapping sprites: the lower number wins and the overlap collides, unless the
    // frame flag is up.
    SMSSpriteLimitDisable = 0;
    for (u32 k = 32; k < 64; k++) VdpVram[k] = (3 >> (k & 3)) & 1 ? 0xFF : 0;
    Sprite(0, 9, 20, 0);
    Sprite(1, 9, 24, 1);
    SpritesEnd(2);
    for (u16 status : {(u16)0, (u16)SmsStatusFrame}) {
        VdpStatus = status;
        const u8* p = Draw(10);
        EXPECT_EQ(p[24], 0xD5);
        EXPECT_EQ(p[30], 0xD3);
        EXPECT_EQ(VdpStatus, status ? status : SmsStatusCollision);
    }
}

// A sprite pixel over an opaque priority pixel stays behind it (the background pixel is
// kept and marked); over a transparent one, or without priority, the sprite shows.
TEST_F(RenderTest, SpriteBehindAPriorityTile) {
    SolidTile(1, 3);
    SolidTile(2, 5);  // the sprite's pattern
    struct Case {
        const char* what;
        u16 entry;
        u8 pixel;
    };
    const Case cases[] = {
        {"behind an opaque priority tile", 0x1001, 0xC3},
        {"in front of a priority tile's colour 0", 0x1003, 0xD5},
        {"in front of a tile without priority", 0x0001, 0xD5},
    };
    Sprite(0, 9, 40, 2);
    SpritesEnd(1);
    for (const Case& c : cases) {
        Name(1, 5, c.entry);  // under the sprite: line 10, pixels 40-47
        const u8* p = Draw(10);
        EXPECT_EQ(p[40], c.pixel) << c.what;
        EXPECT_EQ(p[47], c.pixel) << c.what;
    }
}

TEST_F(RenderTest, SpriteGeometry) {
    for (u32 k = 0; k < 64; k++) VdpVram[k] = (k & 3) == 0 ? 0x80 : 0;  // one pixel of colour 1 per row
    struct Case {
        const char* what;
        u8 r0, r1;
        u8 y, x;
        u32 line;
        s32 pixel;  // where colour 1 lands, -1 for nowhere on the line
    };
    const Case cases[] = {
        {"plain", 0x06, 0xC0, 9, 40, 10, 40},
        {"above the top it misses", 0x06, 0xC0, 9, 40, 9, -1},
        {"8x8 ends after 8 rows", 0x06, 0xC0, 9, 40, 18, -1},
        {"8x16 reaches row 15", 0x06, 0xC2, 9, 40, 25, 40},
        {"zoom doubles the pixel", 0x06, 0xC1, 9, 40, 25, 41},
        {"Y from 0xF0 is above the top", 0x06, 0xC0, 0xF8, 40, 0, 40},
        {"shifted 8 left", 0x0E, 0xC0, 9, 48, 10, 40},
    };
    for (const Case& c : cases) {
        SetReg(0, c.r0);
        SetReg(1, c.r1);
        Sprite(0, c.y, c.x, 0);
        SpritesEnd(1);
        const u8* p = Draw(c.line);
        const auto [found, count] = Find(p, 0xD1);
        if (c.pixel < 0)
            EXPECT_EQ(found, -1) << c.what;
        else
            EXPECT_EQ(found + count - 1, c.pixel) << c.what;
    }
    // Y = 0xD0 ends the list only with 192 lines.
    SetReg(0, 0x06);
    SetReg(1, 0xC0);
    Sprite(0, 0xD0, 40, 0);
    Sprite(1, 0xD0, 40, 0);
    SpritesEnd(2);
    EXPECT_NE(Draw(0xD1 + 1)[40], 0xD1);
    SmsState.activeLines = 224;
    SmsVdpForceRegister(2);
    VdpVram[0x3F00 + 2] = 0xE0;
    EXPECT_EQ(Draw(0xD1 + 1)[40], 0xD1);
}

// A zoomed sprite doubles its rows as well as its pixels: pattern row r (one pixel at
// column r, or at 7 - r in the second pattern of an 8x16 pair) covers lines 2r and 2r + 1.
TEST_F(RenderTest, ZoomedSpritesDoubleTheirRows) {
    for (u32 r = 0; r < 8; r++) {
        VdpVram[r * 4] = (u8)(0x80 >> r);
        VdpVram[32 + r * 4] = (u8)(0x01 << r);
    }
    struct Case {
        u8 r1;
        u32 offset;  // lines below the sprite's top
        s32 column;  // of the doubled pixel from the sprite's X, -1 for none
    };
    const Case cases[] = {
        {0xC1, 0, 0}, {0xC1, 1, 0},   {0xC1, 5, 4},  {0xC1, 15, 14}, {0xC1, 16, -1},
        {0xC3, 5, 4}, {0xC3, 17, 14}, {0xC3, 31, 0}, {0xC3, 32, -1},
    };
    for (const Case& c : cases) {
        SetReg(1, c.r1);
        Sprite(0, 9, 40, 0);
        SpritesEnd(1);
        const u8* p = Draw(10 + c.offset);
        const auto [found, count] = Find(p, 0xD1);
        EXPECT_EQ(found, c.column < 0 ? -1 : 40 + c.column) << (int)c.r1 << " line +" << c.offset;
        if (c.column >= 0) EXPECT_EQ(count, 2) << (int)c.r1 << " line +" << c.offset;
    }
}

// Pixels left of pixel 0 are clipped, never written into the line record's header.
TEST_F(RenderTest, SpritesLeftOfTheLineAreClipped) {
    for (u32 k = 0; k < 32; k++) VdpVram[k] = (k & 3) == 0 ? 0xFF : 0;
    SetReg(0, 0x0E);
    SetReg(1, 0xC1);  // zoom: 16 pixels
    Sprite(0, 9, 2, 0);
    SpritesEnd(1);
    VdpLine = 10;
    VdpLinePtr = VdpLineBuffer;
    memset(VdpLineBuffer, 0x11, VdpLineSlotBytes);  // bit 7 clear: a stray sprite pixel would land
    SmsVdpRenderLine();
    for (u32 i = 4; i < VdpLinePixels; i++) EXPECT_EQ(VdpLineBuffer[i], 0x11) << i;
    const u8* p = VdpLineBuffer + VdpLinePixels;
    EXPECT_EQ(p[0], 0xD1);
    EXPECT_EQ(p[9], 0xD1);
    EXPECT_NE(p[10], 0xD1);
}

TEST_F(RenderTest, DisplaySwitchAndEndOfLine) {
    SolidTile(0, 4);
    struct Step {
        u8 r1;
        u8 state;
        u8 pixel;  // after the end of the line
    };
    const Step steps[] = {{0x80, 1, 0x13}, {0xC0, 2, 0x13}, {0xC0, 0, 4}};
    for (const Step& s : steps) {
        SetReg(1, s.r1);
        Draw(0);
        VdpLinePtr = VdpLineBuffer;
        VdpLineColorPtr = VdpLineColors[0];
        SmsVdpEndLine();
        EXPECT_EQ(SmsVdp.displayState, s.state) << (int)s.r1;
        EXPECT_EQ(VdpLineBuffer[VdpLinePixels + 100], s.pixel) << (int)s.r1;
        EXPECT_EQ(VdpLinePtr, VdpLineBuffer + VdpLineSlotBytes);
    }
}

TEST_F(RenderTest, GameGearWindowInItsBorder) {
    Start(1);
    Prepare();
    SmsState.ggFirstLine = 24;
    SolidTile(0, 4);
    SmsState.ggArtCursor = SmsGgArtBuffer + SmsGgArtHeader;
    // Picture column c holds a colour of the border palette, 0x20 | ((c + c / 32) & 31):
    // columns 1 to 319 apart never match over 32 columns in a row, so border pixels taken
    // from the wrong columns show.
    auto picture = [](u32 c) { return (u8)(0x20 | ((c + c / 32) & 31)); };
    for (u32 i = 0; i < 240 * 320; i++) SmsState.ggArtCursor[i] = picture(i % 320);
    struct Case {
        const char* what;
        u8 wide;
        u32 line;
        u8 r1;
        u8 code;
        u32 first, last;  // pixels
        bool art;         // the border picture there, else the VDP's pixels
    };
    const Case cases[] = {
        {"above the window: all picture", 1, 23, 0xC0, 0x28, 0, 319, true},
        {"inside: the border at the left", 1, 24, 0xC0, 0x28, 0, 79, true},
        {"inside: the window", 1, 24, 0xC0, 0x28, 80, 239, false},
        {"inside: the border at the right", 1, 24, 0xC0, 0x28, 240, 319, true},
        {"inside, display off: the left border", 1, 30, 0x80, 0x28, 0, 79, true},
        {"inside, display off: backdrop", 1, 30, 0x80, 0x28, 80, 239, false},
        {"inside, display off: the right border", 1, 30, 0x80, 0x28, 240, 319, true},
        {"below the window", 1, 168, 0xC0, 0x28, 0, 319, true},
        {"256-pixel layout, above the window", 0, 23, 0xC0, 0x20, 0, 255, true},
        {"256-pixel layout: the side", 0, 24, 0xC0, 0x20, 0, 47, true},
        {"256-pixel layout: the window", 0, 24, 0xC0, 0x20, 48, 207, false},
        {"256-pixel layout: the right side", 0, 24, 0xC0, 0x20, 208, 255, true},
    };
    for (const Case& c : cases) {
        SmsSetWideLayout(c.wide);
        SetReg(1, c.r1);
        SmsVdp.displayState = 0;
        Draw(c.line);
        VdpLinePtr = VdpLineBuffer;
        VdpLineColorPtr = VdpLineColors[0];
        SmsVdpEndLine();
        EXPECT_EQ(VdpLineBuffer[0], c.code) << c.what;
        const u32 column = c.wide ? 0 : 32;  // the picture column of pixel 0
        for (u32 x = c.first; x <= c.last; x++) {
            const u8 v = VdpLineBuffer[VdpLinePixels + x];
            if (c.art ? v != picture(x + column) : (v & 0x20) != 0) {
                ADD_FAILURE() << c.what << ": pixel " << x << " holds " << (int)v;
                break;
            }
        }
    }
}

// ---- TMS9918 modes

struct TmsTest : RenderTest {
    void SetUp() override {
        RenderTest::SetUp();
        SmsVdp.mode = SmsVdpModeGraphics1;
        TmsBuildTables();
        SetReg(0, 0x00);
        SetReg(1, 0xC0);
        SetReg(2, 0x0E);  // names 0x3800
        SetReg(3, 0xFF);  // colours 0x3FC0
        SetReg(4, 0x00);  // patterns 0x0000
        SetReg(5, 0x7E);  // sprites 0x3F00
        SetReg(6, 0x01);  // sprite patterns 0x0800
        SetReg(7, 0x14);
        TmsReapplyRegisters();
        VdpVram[0x3F00] = 0xD0;
    }
    static void TmsSprite(u32 i, u8 y, u8 x, u8 pattern, u8 colour) {
        u8* e = VdpVram + 0x3F00 + 4 * i;
        e[0] = y, e[1] = x, e[2] = pattern, e[3] = colour;
    }
};

TEST_F(TmsTest, Graphics1Colours) {
    VdpVram[0x3800] = 8;         // character 8
    VdpVram[8 * 8] = 0xF0;       // left half set
    VdpVram[0x3FC0 + 1] = 0x6A;  // characters 8-15: set 6, clear 10
    const u8* p = Draw(0);
    EXPECT_EQ(p[0], 6);
    EXPECT_EQ(p[4], 10);
    EXPECT_EQ(VdpColorTables[0][0], VdpColorTables[0][4]);  // entry 0 shows the backdrop
    SetReg(7, 0x10);                                        // backdrop 0 taken as 1: black
    EXPECT_EQ(VdpColorTables[0][0], VdpColorTables[0][1]);
}

TEST_F(TmsTest, TextModeSidesAndNoSprites) {
    SmsVdp.mode = SmsVdpModeText;
    SetReg(1, 0xD0);
    SetReg(7, 0xF4);
    VdpVram[0x3800] = 1;
    VdpVram[8] = 0xFC;  // six pixels set
    TmsSprite(0, 0xFF, 0, 0, 15);
    VdpVram[0x3F04] = 0xD0;
    VdpVram[0x0800] = 0xFF;
    const u8* p = Draw(0);
    for (u32 x = 0; x < 8; x++) EXPECT_EQ(p[x], 0) << x;
    for (u32 x = 8; x < 14; x++) EXPECT_EQ(p[x], 15) << x;
    EXPECT_EQ(p[14], 4);
    for (u32 x = 248; x < 256; x++) EXPECT_EQ(p[x], 0) << x;
}

TEST_F(TmsTest, Graphics2ThirdsFollowTheMasks) {
    SmsVdp.mode = SmsVdpModeGraphics2;
    SetReg(3, 0x9F);  // colours 0x2000, index mask 0xFF: one third
    SetReg(4, 0x00);  // patterns 0x0000, one third
    TmsReapplyRegisters();
    VdpVram[0x3800 + 8 * 32] = 3;  // row 8: the second third
    VdpVram[3 * 8] = 0xFF;
    VdpVram[0x2000 + 3 * 8] = 0x70;
    EXPECT_EQ(Draw(64)[0], 7);
    SetReg(3, 0xFF);
    SetReg(4, 0x03);
    TmsReapplyRegisters();
    VdpVram[0x2000 + 0x800 + 3 * 8] = 0x90;  // the second third's own tables
    VdpVram[0x800 + 3 * 8] = 0xFF;
    EXPECT_EQ(Draw(64)[0], 9);
}

TEST_F(TmsTest, SpritesFifthFlagCollisionAndClipping) {
    VdpVram[0x0800] = 0x80;  // sprite pattern 0: one pixel
    for (u32 i = 0; i < 5; i++) TmsSprite(i, 9, (u8)(10 * i + 1), 0, 9);
    VdpVram[0x3F00 + 20] = 0xD0;
    VdpStatus = 0;
    const u8* p = Draw(10);
    EXPECT_EQ(p[1], 0xC9);
    EXPECT_NE(p[41], 0xC9);
    EXPECT_EQ(VdpStatus, SmsStatusOverflow);
    // Colour 0 is transparent and never collides; two opaque pixels do.
    TmsSprite(0, 9, 50, 0, 0);
    TmsSprite(1, 9, 50, 0, 3);
    TmsSprite(2, 9, 60, 0, 4);
    TmsSprite(3, 9, 60, 0, 5);
    VdpVram[0x3F00 + 16] = 0xD0;
    VdpStatus = 0;
    p = Draw(10);
    EXPECT_EQ(p[50], 0xC3);
    EXPECT_EQ(p[60], 0xC4);
    EXPECT_EQ(VdpStatus, SmsStatusCollision);
    // The early clock moves a sprite 32 left; what falls left of pixel 0 is dropped.
    SetReg(1, 0xC1);  // magnified: 2 pixels
    VdpVram[0x0800] = 0xFF;
    TmsSprite(0, 9, 20, 0, 0x86);
    VdpVram[0x3F04] = 0xD0;
    VdpLine = 10;
    VdpLinePtr = VdpLineBuffer;
    memset(VdpLineBuffer, 0x11, VdpLineSlotBytes);  // bit 7 clear: a stray sprite pixel would land
    SmsVdpRenderLine();
    for (u32 i = 4; i < VdpLinePixels; i++) EXPECT_EQ(VdpLineBuffer[i], 0x11) << i;
    p = VdpLineBuffer + VdpLinePixels;
    EXPECT_EQ(p[0], 0xC6);
    EXPECT_EQ(p[3], 0xC6);
    EXPECT_NE(p[4], 0xC6);
}

// Magnified sprites double their rows: pattern row r (one pixel at column r; rows 8-15 of
// a 16x16 sprite at column 7 - (r - 8)) covers lines 2r and 2r + 1.
TEST_F(TmsTest, MagnifiedSpritesDoubleTheirRows) {
    for (u32 r = 0; r < 8; r++) {
        VdpVram[0x0800 + r] = (u8)(0x80 >> r);
        VdpVram[0x0808 + r] = (u8)(0x01 << r);
    }
    struct Case {
        u8 r1;
        u32 offset;
        s32 column;
    };
    const Case cases[] = {
        {0xC1, 0, 0},   {0xC1, 1, 0},   {0xC1, 5, 4},  {0xC1, 15, 14},
        {0xC1, 16, -1}, {0xC3, 17, 14}, {0xC3, 31, 0}, {0xC3, 32, -1},
    };
    for (const Case& c : cases) {
        SetReg(1, c.r1);
        TmsSprite(0, 9, 40, 0, 9);
        VdpVram[0x3F04] = 0xD0;
        const u8* p = Draw(10 + c.offset);
        const auto [found, count] = Find(p, 0xC9);
        EXPECT_EQ(found, c.column < 0 ? -1 : 40 + c.column) << (int)c.r1 << " line +" << c.offset;
        if (c.column >= 0) EXPECT_EQ(count, 2) << (int)c.r1 << " line +" << c.offset;
    }
}

// Y = 0xD0 ends the sprite list: no later sprite is drawn; 0xD1 is only a low sprite.
TEST_F(TmsTest, SpriteListEndsAtD0) {
    VdpVram[0x0800] = 0x80;
    for (u8 first : {(u8)0xD0, (u8)0xD1}) {
        TmsSprite(0, first, 10, 0, 9);
        TmsSprite(1, 9, 30, 0, 9);
        VdpVram[0x3F08] = 0xD0;
        EXPECT_EQ(Draw(10)[30] == 0xC9, first != 0xD0) << (int)first;
    }
}

}  // namespace
