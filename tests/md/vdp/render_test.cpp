#include <vector>

#include "vdp_fixture.h"

namespace vdptest {
namespace {

constexpr u32 kPlaneA = 0xC000, kPlaneB = 0xE000, kWindow = 0xB000, kSprites = 0xF800, kHScroll = 0xF000;
constexpr u32 kRowBytes = 128;  // 64-cell planes

class VdpRenderTest : public VdpTest {
  protected:
    void SetUp() override {
        VdpTest::SetUp();
        Reg(2, kPlaneA >> 10);
        Reg(3, kWindow >> 10);
        Reg(4, kPlaneB >> 13);
        Reg(5, kSprites >> 9);
        Reg(13, kHScroll >> 10);
        Reg(16, 0x01);  // 64 x 32 cells
        // Tile 1..15: solid colour n. Tile 16: pixel x has colour x + 1.
        for (u32 t = 1; t < 16; ++t) memset(vram + t * 32, (int)(t * 0x11), 32);
        for (u32 r = 0; r < 8; ++r) {
            vram[16 * 32 + r * 4 + 0] = 0x12;
            vram[16 * 32 + r * 4 + 1] = 0x34;
            vram[16 * 32 + r * 4 + 2] = 0x56;
            vram[16 * 32 + r * 4 + 3] = 0x78;
        }
    }
    static void Name(u32 table, u32 row, u32 column, u16 name) {
        PokeWord(table + row * kRowBytes + column * 2, name);
    }
    static void FillPlane(u32 table, u16 name) {
        for (u32 r = 0; r < 32; ++r)
            for (u32 c = 0; c < 64; ++c) Name(table, r, c, name);
    }
    static void Sprite(u32 index, u32 y, u32 size, u32 link, u16 name, u32 x) {
        u8* s = vram + kSprites + index * 8;
        WriteBe16(s, (u16)y);
        s[2] = (u8)size;
        s[3] = (u8)link;
        WriteBe16(s + 4, name);
        WriteBe16(s + 6, (u16)x);
    }
    static const u8* Render(u32 line) {
        VdpStartFrame();
        VdpLine = line;
        VdpLinePtr = VdpLineBuffer;
        VdpRenderLine();
        return VdpLineBuffer + VdpLinePixels;
    }
    static void ExpectRow(const u8* row, std::vector<u8> want, u32 from = 0) {
        for (u32 i = 0; i < want.size(); ++i) EXPECT_EQ(row[from + i], want[i]) << "pixel " << from + i;
    }
};

TEST_F(VdpRenderTest, HorizontalScrollMovesThePlaneRight) {
    FillPlane(kPlaneB, 16);
    PokeWord(kHScroll + 2, 3);
    const u8* row = Render(0);
    ExpectRow(row, {6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 1});
    EXPECT_EQ(VdpLineBuffer[0], 0x28);
}

TEST_F(VdpRenderTest, NarrowPlaneWrapsItsScroll) {
    Reg(16, 0x00);  // 32 x 32
    for (u32 c = 0; c < 32; ++c) PokeWord(kPlaneB + c * 2, (u16)(1 + c % 15));
    std::vector<u8> plain(Render(0), Render(0) + 320);
    PokeWord(kHScroll + 2, 0x100);
    const u8* row = Render(0);
    for (u32 x = 0; x < 320; ++x) ASSERT_EQ(row[x], plain[x]) << x;
}

// A plane narrower than the line repeats its row: every screen cell shows the column the
// scroll brings there, counted round the row.
TEST_F(VdpRenderTest, NarrowPlaneRepeatsItsRowAcrossTheLine) {
    Reg(16, 0x00);  // 32 x 32
    for (u32 c = 0; c < 32; ++c) PokeWord(kPlaneB + c * 2, (u16)(1 + c % 15));
    const u32 scrolls[] = {0, 5 * 8, 31 * 8 + 3, 0x3FF};
    for (u32 scroll : scrolls) {
        PokeWord(kHScroll + 2, (u16)scroll);
        const u8* row = Render(0);
        for (u32 x = 0; x < 320; ++x) {
            const u32 column = ((x - scroll) >> 3) & 31;
            ASSERT_EQ(row[x], 1 + column % 15) << "scroll " << scroll << ", pixel " << x;
        }
    }
}

// Cells met again on a line show what they showed before, and names that differ only in
// the tile's higher bits, the flip, the palette or the priority never show each other's.
TEST_F(VdpRenderTest, EveryCellOfALineShowsItsOwnName) {
    struct Tile {
        u32 index;
        u8 colour;  // solid; 0: tile 16's gradient
    };
    const Tile tiles[] = {{17, 3}, {20, 9}, {24, 12}, {272, 7}};
    for (const Tile& t : tiles) memset(vram + t.index * 32, t.colour * 0x11, 32);
    const u16 names[] = {0x0010, 0x0000, 0x0811, 0x2014, 0x8010, 0x4018, 0x0110, 0x0810, 0x6010};
    const u32 kinds = sizeof names / sizeof names[0];
    for (u32 c = 0; c < 64; ++c) Name(kPlaneB, 0, c, names[c % kinds]);
    const u8* row = Render(0);
    for (u32 x = 0; x < 320; ++x) {
        const u32 name = names[(x / 8) % kinds], tile = name & 0x7FF, fine = x & 7;
        u32 colour = 0;
        if (tile == 16) colour = (name & 0x0800) ? 8 - fine : fine + 1;
        for (const Tile& t : tiles)
            if (t.index == tile) colour = t.colour;
        const u32 want = colour ? (name & 0x8000 ? 0x80 : 0) | ((name >> 9) & 0x30) | colour : 0;
        ASSERT_EQ(row[x], want) << "pixel " << x << ", name " << name;
    }
}

// A plane larger than the register decode allows (as a damaged record could give) reaches
// past the top of VRAM from a high table: its names are read from VRAM's start, never past
// its end.
TEST_F(VdpRenderTest, PlaneRowsWrapAtTheTopOfVram) {
    Reg(16, 0x03);                  // 128 x 32 cells
    VdpState.planeRowMask = 0x3F8;  // 128 rows: 32 KB from plane B's 0xE000
    // Cell row 32 of the plane lies 0x2000 past 0xE000: at VRAM 0x0000. Its names are tiles
    // 0x200-0x20E, solid colours 1-15, made at 0x4000; plane A shows the clear tile 0x20F.
    for (u32 t = 0; t < 15; ++t) memset(vram + 0x4000 + t * 32, (int)((t + 1) * 0x11), 32);
    for (u32 c = 0; c < 128; ++c) {
        PokeWord(c * 2, (u16)(0x200 + c % 15));
        PokeWord(kPlaneA + c * 2, 0x20F);
    }
    WriteBe16(VdpVsram + 2, 0x100);  // plane B's vertical scroll: line 0 shows cell row 32
    const u8* row = Render(0);
    for (u32 x = 0; x < 320; ++x) ASSERT_EQ(row[x], 1 + (x >> 3) % 15) << "pixel " << x;
}

TEST_F(VdpRenderTest, ScrollModesPickTheirEntry) {
    struct Case {
        u8 mode;
        u32 line;
        u32 entry;  // byte offset of the entry in the table
    };
    const Case cases[] = {{0, 13, 0}, {1, 13, 5 * 4}, {2, 13, 8 * 4}, {3, 13, 13 * 4}};
    FillPlane(kPlaneB, 16);
    for (const Case& c : cases) {
        memset(vram + kHScroll, 0, 0x400);
        PokeWord(kHScroll + c.entry + 2, 1);
        Reg(11, c.mode);
        EXPECT_EQ(Render(c.line)[1], 1) << int(c.mode);
    }
}

TEST_F(VdpRenderTest, VerticalScrollAndFlips) {
    // Tile 20: row r has colour r + 1 in its left half, 15 in its right half.
    for (u32 r = 0; r < 8; ++r) {
        vram[20 * 32 + r * 4 + 0] = (u8)((r + 1) * 0x11);
        vram[20 * 32 + r * 4 + 1] = (u8)((r + 1) * 0x11);
        vram[20 * 32 + r * 4 + 2] = 0xFF;
        vram[20 * 32 + r * 4 + 3] = 0xFF;
    }
    struct Case {
        u16 name;
        u16 vscroll;
        u32 line;
        u8 left, right;
    };
    const Case cases[] = {
        {20, 0, 2, 3, 15},
        {20, 5, 2, 8, 15},
        {20 | 0x1000, 0, 2, 6, 15},       // vertical flip
        {20 | 0x0800, 0, 2, 15, 3},       // horizontal flip
        {20 | 0x2000, 0, 2, 0x13, 0x1F},  // palette 1
    };
    for (const Case& c : cases) {
        FillPlane(kPlaneB, c.name);
        WriteBe16(VdpVsram + 2, c.vscroll);
        const u8* row = Render(c.line);
        EXPECT_EQ(row[0], c.left) << std::hex << c.name;
        EXPECT_EQ(row[7], c.right) << std::hex << c.name;
    }
}

TEST_F(VdpRenderTest, TwoCellColumnScroll) {
    Reg(11, 0x04);
    for (u32 r = 0; r < 32; ++r)
        for (u32 c = 0; c < 64; ++c) Name(kPlaneA, r, c, (u16)(1 + r % 15));
    WriteBe16(VdpVsram + 0, 0);  // column 0 of plane A: row 0
    WriteBe16(VdpVsram + 4, 8);  // column 1 of plane A: row 1
    const u8* row = Render(0);
    EXPECT_EQ(row[0], 1);
    EXPECT_EQ(row[15], 1);
    EXPECT_EQ(row[16], 2);
    EXPECT_EQ(row[31], 2);
    PokeWord(kHScroll, 8);
    row = Render(0);
    EXPECT_EQ(row[0], 1);   // the pair at -8..7 follows column 0
    EXPECT_EQ(row[23], 1);  // the pair at 8..23 as well
    EXPECT_EQ(row[24], 2);
}

TEST_F(VdpRenderTest, WindowColumnsAndRows) {
    FillPlane(kPlaneA, 3);
    for (u32 r = 0; r < 32; ++r)
        for (u32 c = 0; c < 64; ++c) Name(kWindow, r, c, 9);
    Reg(17, 0x85);  // cells 10..39
    const u8* row = Render(0);
    EXPECT_EQ(row[79], 3);
    EXPECT_EQ(row[80], 9);
    EXPECT_EQ(row[319], 9);
    Reg(17, 0x05);  // cells 0..9
    row = Render(0);
    EXPECT_EQ(row[79], 9);
    EXPECT_EQ(row[80], 3);
    Reg(17, 0x00);
    Reg(18, 0x8A);  // lines 80 and on
    EXPECT_EQ(Render(79)[100], 3);
    row = Render(80);
    EXPECT_EQ(row[0], 9);
    EXPECT_EQ(row[319], 9);
}

TEST_F(VdpRenderTest, PlanePriorities) {
    FillPlane(kPlaneA, 3);
    FillPlane(kPlaneB, 5 | 0x8000);
    EXPECT_EQ(Render(0)[0], 0x85);  // a high plane B in front of a low plane A
    FillPlane(kPlaneA, 3 | 0x8000);
    EXPECT_EQ(Render(0)[0], 0x83);
    FillPlane(kPlaneA, 0);
    FillPlane(kPlaneB, 0);
    EXPECT_EQ(Render(0)[0], 0x00);  // backdrop
}

TEST_F(VdpRenderTest, SpriteBasics) {
    // 2 x 1 cells at screen x 10, line 0; flipped copy at x 40.
    Sprite(0, 128, 0x04, 1, 16, 138);
    Sprite(1, 128, 0x04, 0, 16 | 0x0800 | 0x4000, 168);
    const u8* row = Render(0);
    ExpectRow(row, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0}, 10);  // column 1 is tile 17, empty
    // Flipped: the empty column comes first, then tile 16 reversed.
    EXPECT_EQ(row[40], 0);
    ExpectRow(row, {0x28, 0x27, 0x26, 0x25, 0x24, 0x23, 0x22, 0x21}, 48);
}

TEST_F(VdpRenderTest, SpriteMasking) {
    // A mask sprite first on the line does not mask.
    Sprite(0, 128, 0, 1, 5, 0);
    Sprite(1, 128, 0, 0, 6, 150);
    EXPECT_EQ(Render(0)[22], 6);
    // After a counted sprite it hides every later one.
    Sprite(0, 128, 0, 1, 5, 140);
    Sprite(1, 128, 0, 2, 5, 0);
    Sprite(2, 128, 0, 0, 6, 150);
    const u8* row = Render(0);
    EXPECT_EQ(row[12], 5);
    EXPECT_EQ(row[22], 0);
}

// Each line follows the links as they stand, whatever the lines before it
// found: relinking the list changes which sprite is in front at once.
TEST_F(VdpRenderTest, SpriteOrderFollowsTheLinksOfEachLine) {
    struct Case {
        u8 links[4];
        u8 front;
    };  // links of entries 0-3; colour seen at x 10
    const Case cases[] = {
        {{1, 2, 3, 0}, 5},  // 0 -> 1 -> 2 -> 3: entry 1 (colour 5) is the first on the line
        {{3, 0, 1, 2}, 7},  // 0 -> 3 -> 2 -> 1: entry 3 first
        {{2, 3, 0, 1}, 6},  // 0 -> 2 -> ...: entry 2 first
        {{1, 2, 3, 0}, 5},  // back to the first order
        {{0, 2, 3, 0}, 0},  // entry 0 ends the list: nothing drawn
    };
    for (const Case& c : cases) {
        Sprite(0, 0, 0, c.links[0], 4, 138);  // off the line
        Sprite(1, 128, 0, c.links[1], 5, 138);
        Sprite(2, 128, 0, c.links[2], 6, 138);
        Sprite(3, 128, 0, c.links[3], 7, 138);
        for (int pass = 0; pass < 2; ++pass)
            EXPECT_EQ(Render(0)[10], c.front) << int(c.links[0]) << int(c.links[1]);
    }
}

TEST_F(VdpRenderTest, SpriteLimits) {
    // 21 single-cell sprites on one H40 line.
    for (u32 i = 0; i < 21; ++i) Sprite(i, 128, 0, i + 1 < 21 ? i + 1 : 0, 7, 128 + 10 * i);
    const u8* row = Render(0);
    EXPECT_EQ(row[190], 7);
    EXPECT_EQ(row[200], 0);
    EXPECT_TRUE(VdpStatus & VdpStatusOverflow);

    // Ten 4-cell sprites then one more: the 40-cell budget cuts the 11th
    // (a 4-cell sprite drawn when 0 cells remain is not drawn at all, the 10th
    // uses the last four).
    SetUp();
    for (u32 i = 0; i < 9; ++i) Sprite(i, 128, 0x0C, i + 1, 7, 128);
    Sprite(9, 128, 0x04, 10, 7, 128);        // 2 cells: 38 used
    Sprite(10, 128, 0x0C, 0, 8, 128 + 100);  // 4 cells, only 2 left
    row = Render(0);
    EXPECT_EQ(row[100], 8);
    EXPECT_EQ(row[108], 9);  // second column: tile 9
    EXPECT_EQ(row[115], 9);
    EXPECT_EQ(row[116], 0);
    EXPECT_FALSE(VdpStatus & VdpStatusOverflow);
}

TEST_F(VdpRenderTest, NarrowLineSpriteLimits) {
    // H32: 16 sprites, 32 cells and 64 list entries a line.
    Reg(12, 0x00);
    for (u32 i = 0; i < 17; ++i) Sprite(i, 128, 0, i + 1 < 17 ? i + 1 : 0, 7, 128 + 10 * i);
    const u8* row = Render(0);
    EXPECT_EQ(row[150], 7);  // the 16th
    EXPECT_EQ(row[160], 0);  // the 17th
    EXPECT_TRUE(VdpStatus & VdpStatusOverflow);

    // Seven 4-cell sprites and a 2-cell one (30 cells), then a 4-cell one with 2 left.
    SetUp();
    Reg(12, 0x00);
    for (u32 i = 0; i < 7; ++i) Sprite(i, 128, 0x0C, i + 1, 7, 128);
    Sprite(7, 128, 0x04, 8, 7, 128);
    Sprite(8, 128, 0x0C, 0, 8, 128 + 100);
    row = Render(0);
    EXPECT_EQ(row[108], 9);
    EXPECT_EQ(row[115], 9);
    EXPECT_EQ(row[116], 0);
    EXPECT_FALSE(VdpStatus & VdpStatusOverflow);

    // A chain of entries off the line, then one on it: drawn as the 64th entry visited,
    // not as the 65th.
    struct Case {
        u32 onLine;
        u8 seen;
    } const cases[] = {{63, 7}, {64, 0}};
    for (const Case& c : cases) {
        SetUp();
        Reg(12, 0x00);
        for (u32 i = 0; i < c.onLine; ++i) Sprite(i, 0, 0, i + 1, 5, 200);
        Sprite(c.onLine, 128, 0, 0, 7, 128);
        EXPECT_EQ(Render(0)[0], c.seen) << "entry " << c.onLine;
    }
}

TEST_F(VdpRenderTest, SpritePositionsComeFromTheFrameStartTable) {
    // Y, size and link as the table stood at the frame start; pattern and X
    // from the table the register names now.
    Sprite(0, 128 + 3, 0, 0, 5, 300);  // at 0xF800: on line 3
    u8* other = vram + 0xF400;
    WriteBe16(other, 128 + 100);  // on line 100 only
    other[2] = 0;
    other[3] = 0;
    WriteBe16(other + 4, 6);
    WriteBe16(other + 6, 140);
    VdpStartFrame();
    Reg(5, 0xF400 >> 9);
    VdpLine = 3;
    VdpLinePtr = VdpLineBuffer;
    VdpRenderLine();
    const u8* row = VdpLineBuffer + VdpLinePixels;
    EXPECT_EQ(row[12], 6);
    EXPECT_EQ(row[172], 0);
}

TEST_F(VdpRenderTest, SpriteCollision) {
    Sprite(0, 128, 0, 1, 5, 140);
    Sprite(1, 128, 0, 0, 6, 144);
    const u8* row = Render(0);
    EXPECT_EQ(row[12], 5);  // the earlier sprite stays in front
    EXPECT_TRUE(VdpStatus & VdpStatusCollision);
    VdpStatus = VdpStatusVint;
    Render(0);
    EXPECT_FALSE(VdpStatus & VdpStatusCollision);
}

TEST_F(VdpRenderTest, SpritesBehindPriorityPlanes) {
    FillPlane(kPlaneB, 3 | 0x8000);
    Sprite(0, 128, 0, 1, 5, 140);           // low: hidden
    Sprite(1, 128, 0, 0, 6 | 0x8000, 160);  // high: shown
    const u8* row = Render(0);
    EXPECT_EQ(row[12], 0x83);
    EXPECT_EQ(row[32], 0x46);
}

TEST_F(VdpRenderTest, ShadowAndHighlight) {
    Reg(12, 0x89);
    // Plane B low colour 5 everywhere, a priority cell at cells 4-5.
    FillPlane(kPlaneB, 5);
    Name(kPlaneB, 0, 4, 5 | 0x8000);
    Name(kPlaneB, 0, 5, 5 | 0x8000);
    memset(vram + 30 * 32, 0xFF, 32);             // tile 30: colour 15
    memset(vram + 31 * 32, 0xEE, 32);             // tile 31: colour 14
    Sprite(0, 128, 0, 1, 30 | 0x6000, 128 + 0);   // shadow operator over plain background
    Sprite(1, 128, 0, 2, 31 | 0x6000, 128 + 8);   // highlight operator over plain background
    Sprite(2, 128, 0, 3, 30 | 0x6000, 128 + 32);  // shadow over a priority pixel
    Sprite(3, 128, 0, 0, 31 | 0x6000, 128 + 40);  // highlight over a priority pixel
    const u8* row = Render(0);
    EXPECT_EQ(VdpLineBuffer[0], 0xA8);
    EXPECT_EQ(row[0], 0x05);   // stays shadowed
    EXPECT_EQ(row[8], 0x85);   // shadow -> normal
    EXPECT_EQ(row[16], 0x05);  // a plain low background is shadowed
    EXPECT_EQ(row[32], 0x85);  // priority background left alone
    EXPECT_EQ(row[40], 0x85);
}

// In shadow and highlight the clear pixels of a high plane cell keep the cell's priority,
// so what shows through them is normal, not shadowed: on a line of one name over and over,
// which the cell table copies from the second cell on, by every way of drawing it.
TEST_F(VdpRenderTest, ClearPixelsOfAHighCellKeepItsPriority) {
    Reg(12, 0x89);
    // Tile 17: pixel 0 colour 1, pixel 7 colour 2, the six between clear.
    for (u32 r = 0; r < 8; ++r) {
        u8* row = vram + 17 * 32 + r * 4;
        row[0] = 0x10, row[1] = row[2] = 0, row[3] = 0x02;
    }
    const u16 high = 17 | 0x8000 | 0x2000;  // palette 1
    struct Case {
        const char* what;
        u16 a, b;
        u8 first, last, clear;  // pixel 0, pixel 7 and the clear ones of each cell
    };
    const Case cases[] = {
        {"high A over the backdrop", high, 0, 0x91, 0x92, 0x40},
        {"high A over a low colour of B", high, 5, 0x91, 0x92, 0x45},
        {"high B under a clear low A", 0, high, 0x91, 0x92, 0x40},
        {"high B under a low colour of A", 3, high, 0x91, 0x92, 0x43},
    };
    struct Way {
        bool cache, runs, shift;
    };
    const Way ways[] = {{true, true, false},   {true, false, false}, {false, true, false},
                        {false, false, false}, {true, true, true},   {false, false, true}};
    for (const Case& c : cases) {
        FillPlane(kPlaneA, c.a);
        FillPlane(kPlaneB, c.b);
        for (const Way& w : ways) {
            SCOPED_TRACE(testing::Message()
                         << c.what << ", cache " << w.cache << ", runs " << w.runs << ", shift " << w.shift);
            VdpPlaneNameCache = w.cache;
            VdpPlaneNameRuns = w.runs;
            VdpExpandByShift = w.shift;
            const u8* row = Render(0);
            EXPECT_EQ(VdpLineBuffer[0], 0xA8);
            for (u32 x = 0; x < 320; ++x) {
                const u8 want = x % 8 == 0 ? c.first : x % 8 == 7 ? c.last : c.clear;
                ASSERT_EQ(row[x], want) << "pixel " << x;
            }
        }
    }
}

TEST_F(VdpRenderTest, LeftColumnBlank) {
    FillPlane(kPlaneB, 4);
    Sprite(0, 128, 0, 0, 6, 132);  // screen x 4..11
    Reg(0, 0x24);
    const u8* row = Render(0);
    for (u32 x = 0; x < 8; ++x) EXPECT_EQ(row[x], 0);
    EXPECT_EQ(row[8], 6);
    // The blanked column is taken: the sprite's opaque pixels there collide, as over a sprite.
    EXPECT_TRUE(VdpStatus & VdpStatusCollision);
    VdpStatus = VdpStatusVint;
    Render(0);
    EXPECT_FALSE(VdpStatus & VdpStatusCollision);
    // A sprite clear of the column collides with nothing.
    VdpStatus = 0;
    Sprite(0, 128, 0, 0, 6, 136);
    Render(0);
    EXPECT_FALSE(VdpStatus & VdpStatusCollision);
}

TEST_F(VdpRenderTest, DisplayOffRunsAreBlanked) {
    FillPlane(kPlaneB, 4);
    Render(0);
    At(FindH40(0x50));
    Reg(1, 0x14);
    At(FindH40(0x60));
    Reg(1, 0x54);
    VdpFinishLine();
    const u8* row = VdpLineBuffer + VdpLinePixels;
    EXPECT_EQ(row[159], 4);
    EXPECT_EQ(row[160], 0);
    EXPECT_EQ(row[191], 0);
    EXPECT_EQ(row[192], 4);
    EXPECT_EQ(VdpLinePtr, VdpLineBuffer + VdpLineSlotBytes);

    // Off from the start of the line, entries out of order: never a negative run.
    Render(0);
    VdpState.displayRuns[0] = 1;
    VdpState.displayRuns[1] = 0x80;
    VdpState.displayRuns[2] = 0x20;  // behind the walk: an empty run
    VdpState.displayRuns[3] = 0x90;
    VdpState.displayRuns[4] = 0xFF;
    VdpLinePtr = VdpLineBuffer;
    VdpFinishLine();
    EXPECT_EQ(row[255], 0);
    EXPECT_EQ(row[287], 0);
    EXPECT_EQ(row[288], 4);
    EXPECT_EQ(row[319], 4);
}

// A line that starts with the display off is drawn from what it saw at its start: a VRAM
// write before the display comes on is not in its picture.
TEST_F(VdpRenderTest, DisplayOffLineDrawsThePlanesOfItsStart) {
    FillPlane(kPlaneB, 4);
    Reg(1, 0x14);
    Render(0);
    VramWrite(kPlaneB + 2 * 30);
    Data(5);  // column 30, pixels 240-247, from now on
    At(FindH40(0x60));
    Reg(1, 0x54);
    VdpFinishLine();
    const u8* row = VdpLineBuffer + VdpLinePixels;
    EXPECT_EQ(row[191], 0);
    EXPECT_EQ(row[192], 4);
    EXPECT_EQ(row[240], 4);
}

// A status read during a line that starts with the display off sees that line's sprites.
TEST_F(VdpRenderTest, DisplayOffLineShowsItsSpriteFlagsToAStatusRead) {
    Sprite(0, 128, 0, 1, 5, 140);
    Sprite(1, 128, 0, 0, 6, 144);
    Reg(1, 0x14);
    Render(0);
    EXPECT_TRUE(VdpReadPort(4) & VdpStatusCollision);
    VdpFinishLine();
    EXPECT_FALSE(VdpStatus & VdpStatusCollision);  // drawn once: the read's clearing stands
    const u8* row = VdpLineBuffer + VdpLinePixels;
    for (u32 x = 0; x < 320; ++x) ASSERT_EQ(row[x], 0) << x;
}

// A line left with the display off to its end: blank, with its sprites' flags and its slot
// header, in both fields in interlace.
TEST_F(VdpRenderTest, DisplayOffLineKeepsItsSpriteFlagsAndHeader) {
    struct Case {
        u8 reg12;
        u32 slots;
        u32 spriteY;  // on line 0 (field line 0 in interlace)
    };
    const Case cases[] = {{0x81, 1, 128}, {0x87, 2, 256}};
    for (const Case& c : cases) {
        Reg(12, c.reg12);
        FillPlane(kPlaneB, 4);
        Sprite(0, c.spriteY, 0, 1, 5, 140);
        Sprite(1, c.spriteY, 0, 0, 6, 144);
        memset(VdpLineBuffer, 0xEE, 2 * VdpLineSlotBytes);
        Reg(1, 0x14);
        VdpStatus = 0;
        Render(0);
        VdpFinishLine();
        EXPECT_TRUE(VdpStatus & VdpStatusCollision) << int(c.reg12);
        EXPECT_EQ(VdpLinePtr, VdpLineBuffer + c.slots * VdpLineSlotBytes);
        for (u32 k = 0; k < c.slots; ++k) {
            const u8* slot = VdpLineBuffer + k * VdpLineSlotBytes;
            EXPECT_EQ(slot[0], 0x28) << int(c.reg12);
            for (u32 x = 0; x < 320; ++x) ASSERT_EQ(slot[VdpLinePixels + x], 0) << int(c.reg12) << " " << x;
        }
    }
}

TEST_F(VdpRenderTest, NarrowLines) {
    Reg(12, 0x00);
    FillPlane(kPlaneB, 16);
    const u8* row = Render(0);
    EXPECT_EQ(VdpLineBuffer[0], 0x20);
    EXPECT_EQ(row[255], 8);
    EXPECT_EQ(row[256], 0);  // beyond the line: untouched
}

TEST_F(VdpRenderTest, InterlaceDrawsBothFields) {
    Reg(12, 0x87);
    // Tile pair for 8 x 16 cells: cell 2 at 0x80; row r has colour r % 15 + 1.
    for (u32 r = 0; r < 16; ++r) memset(vram + 2 * 64 + r * 4, (int)((r % 15 + 1) * 0x11), 4);
    FillPlane(kPlaneB, 2);
    Sprite(0, 256 + 4, 0, 0, 2, 200);  // rows from field line 4
    VdpStartFrame();
    VdpLine = 2;
    VdpLinePtr = VdpLineBuffer;
    VdpRenderLine();
    EXPECT_EQ(VdpLinePtr, VdpLineBuffer);
    const u8* even = VdpLineBuffer + VdpLinePixels;
    const u8* odd = even + VdpLineSlotBytes;
    EXPECT_EQ(even[0], 5);   // field line 4
    EXPECT_EQ(odd[0], 6);    // field line 5
    EXPECT_EQ(even[72], 1);  // sprite row 0
    EXPECT_EQ(odd[72], 2);
    VdpFinishLine();
    EXPECT_EQ(VdpLinePtr, VdpLineBuffer + 2 * VdpLineSlotBytes);
}

// 8 x 16 plane cells with their flips: a vertical flip mirrors the 16 rows,
// a horizontal one the 8 pixels, in both fields.
TEST_F(VdpRenderTest, InterlaceCellFlips) {
    Reg(12, 0x87);
    // Cell 2: row r has colour r + 1 in its left half and 14 in its right half.
    for (u32 r = 0; r < 16; ++r) {
        memset(vram + 2 * 64 + r * 4, (int)((r % 15 + 1) * 0x11), 2);
        memset(vram + 2 * 64 + r * 4 + 2, 0xEE, 2);
    }
    struct Case {
        u16 name;
        u8 evenLeft, evenRight, oddLeft, oddRight;
    };
    const Case cases[] = {
        {2, 5, 14, 6, 14},             // field lines 4 and 5
        {2 | 0x1000, 12, 14, 11, 14},  // rows 11 and 10
        {2 | 0x0800, 14, 5, 14, 6},
        {2 | 0x1800, 14, 12, 14, 11},
        {2 | 0x6000, 0x35, 0x3E, 0x36, 0x3E},  // palette 3
    };
    for (const Case& c : cases) {
        FillPlane(kPlaneB, c.name);
        VdpStartFrame();
        VdpLine = 2;
        VdpLinePtr = VdpLineBuffer;
        VdpRenderLine();
        const u8* even = VdpLineBuffer + VdpLinePixels;
        const u8* odd = even + VdpLineSlotBytes;
        EXPECT_EQ(even[0], c.evenLeft) << std::hex << c.name;
        EXPECT_EQ(even[7], c.evenRight) << std::hex << c.name;
        EXPECT_EQ(odd[0], c.oddLeft) << std::hex << c.name;
        EXPECT_EQ(odd[7], c.oddRight) << std::hex << c.name;
    }
}

TEST_F(VdpRenderTest, SpriteReadsWrapWithinVram) {
    Reg(12, 0x00);  // H32: sprite table at 0xFE00, entry 64 lies at 0x10000 = 0
    Reg(5, 0x7F);
    u8* e0 = vram + 0xFE00;
    WriteBe16(e0, 128);
    e0[2] = 0;
    e0[3] = 64;
    WriteBe16(e0 + 4, 5);
    WriteBe16(e0 + 6, 140);
    // Entry 64: 2 x 1 cells from pattern 0x7FF, whose second column is cell
    // 0x800, at VRAM 0 again.
    WriteBe16(vram + 0, 128);
    vram[2] = 0x04;
    vram[3] = 0;
    WriteBe16(vram + 4, 0x7FF);
    WriteBe16(vram + 6, 200);
    memset(vram + 0xFFE0, 0x99, 32);
    const u8* row = Render(0);
    EXPECT_EQ(row[12], 5);
    EXPECT_EQ(row[72], 9);
    EXPECT_EQ(row[79], 9);
    // Row 0 of "cell 0x800" is the entry's own bytes 00 80 04 00.
    EXPECT_EQ(row[82], 8);
    EXPECT_EQ(row[85], 4);

    // Every link and pattern near the top, both resolutions: no read leaves VRAM.
    for (u32 i = 0; i < 128; ++i) {
        u8* s = vram + ((0xFE00 + i * 8) & 0xFFFF);
        WriteBe16(s, 128);
        s[2] = 0x0F;
        s[3] = (u8)((i * 37 + 11) & 0x7F);
        WriteBe16(s + 4, 0xFFFF);
        WriteBe16(s + 6, 200);
    }
    Render(0);
    Reg(12, 0x87);
    Render(0);
}

TEST_F(VdpRenderTest, LineBufferEndsAreBounded) {
    Reg(12, 0x87);
    VdpStartFrame();
    VdpLine = 0;
    VdpLinePtr = VdpLineBuffer + 479 * VdpLineSlotBytes;  // one slot left: no room for a pair
    memset(VdpLineBuffer + 479 * VdpLineSlotBytes, 0x5A, 2 * VdpLineSlotBytes);
    VdpRenderLine();
    VdpFinishLine();
    EXPECT_EQ(VdpLineBuffer[479 * VdpLineSlotBytes], 0x5A);
    EXPECT_EQ(VdpLinePtr, VdpLineBuffer + 480 * VdpLineSlotBytes);
    VdpRenderLine();
    VdpFinishLine();
    EXPECT_EQ(VdpLinePtr, VdpLineBuffer + 480 * VdpLineSlotBytes);
    EXPECT_EQ(VdpLineBuffer[480 * VdpLineSlotBytes], 0x5A);
}

TEST_F(VdpRenderTest, ScrollBandsAreSampledEvery64Lines) {
    Reg(16, 0x11);  // 64 x 64
    PokeWord(kHScroll, 0x1234);
    PokeWord(kHScroll + 2, 0x0777);
    WriteBe16(VdpVsram, 0x0456);
    WriteBe16(VdpVsram + 2, 0x0111);
    Render(128);
    const u32* a = VdpScrollBands[0][2];
    const u32* b = VdpScrollBands[1][2];
    EXPECT_EQ(a[0], 0x1234u & 0x1FF);
    EXPECT_EQ(a[1], 0x0456u & 0x1FF);
    EXPECT_EQ(a[2], 0x1FFu);
    EXPECT_EQ(a[3], 0x1FFu);
    EXPECT_EQ(b[0], 0x0777u & 0x1FF);
    EXPECT_EQ(b[1], 0x0111u);
    VdpScrollBands[0][2][0] = 0;
    Render(129);
    EXPECT_EQ(VdpScrollBands[0][2][0], 0u);
}

// The plane shortcuts against the plain drawing, every line of every field, on content at
// their edges: names side by side that differ in one bit only, or in a flip or palette bit
// and the tile bit that the table of the line's names mixes with it (both then take one
// slot there); rows that end within the line or repeat on it, a row that ends at the top of
// VRAM and rows that run past it; the two planes on different rows of their cells; 8 x 16
// cells. Half the pattern pixels are clear, so that plane B shows through plane A.
TEST_F(VdpRenderTest, PlaneShortcutsDrawThePlainLines) {
    u32 seed = 4321;
    auto next = [&seed]() {
        seed = seed * 1103515245 + 12345;
        return seed >> 16;
    };
    for (u32 i = 32; i < 0xC000; ++i) {
        const u32 left = (next() & 1) ? next() & 15 : 0, right = (next() & 1) ? next() & 15 : 0;
        vram[i] = (u8)(left << 4 | right);
    }
    // Name groups n, n', n, n': n' differs from n in the bits of one mask.
    std::vector<u16> names;
    std::vector<u16> masks;
    for (u32 b = 0; b < 16; ++b) masks.push_back((u16)(1u << b));
    for (u32 b = 0; b < 4; ++b) masks.push_back((u16)(1u << b | 1u << (b + 11)));
    for (u32 g = 0; g < masks.size(); ++g) {
        const u16 n = (u16)((0x3A + 37 * g) & 0x3FF), other = (u16)(n ^ masks[g]);
        names.insert(names.end(), {n, other, n, other});
    }
    constexpr u32 kTables = 0xBC00;  // horizontal scroll, then one sprite that ends the list
    Reg(13, kTables >> 10);
    Reg(5, (kTables + 0x200) >> 9);
    memset(vram + kTables, 0, 0x208);
    struct Case {
        const char* what;
        u8 reg12, reg16;
        u16 hsA, hsB, vsA, vsB;
        u32 rowMask;  // 0: as the registers make it
    };
    const Case cases[] = {
        {"64 x 32, unscrolled", 0x81, 0x01, 0, 0, 0, 3, 0},
        {"rows that end within the line", 0x81, 0x01, 0x1F5, 0x013, 0x3C, 0x11, 0},
        {"H32, a row narrower than the line", 0x00, 0x00, 0x3FF, 0x0F7, 0x05, 0x1A2, 0},
        {"H40, a row that repeats across the line", 0x81, 0x00, 0x103, 0x005, 0x13, 0x24, 0},
        {"128 x 32, a row up to the top of VRAM", 0x81, 0x03, 0x155, 0x2A3, 0, 0xF8, 0},
        {"rows past the top of VRAM", 0x81, 0x03, 0x0C1, 0x3FE, 0x77, 0xF0, 0x3F8},
        {"interlace, 8 x 16 cells", 0x87, 0x01, 0x1F5, 0x013, 0x1D, 0x06, 0},
        {"interlace, H32, a row narrower than the line", 0x06, 0x00, 0x009, 0x3F1, 0x3F, 0x1F7, 0},
    };
    struct Way {
        bool cache, runs;
    };
    const Way ways[] = {{true, true}, {true, false}, {false, true}};
    for (const Case& c : cases) {
        Reg(12, c.reg12);
        Reg(16, c.reg16);
        if (c.rowMask) VdpState.planeRowMask = c.rowMask;
        const u32 columns = (VdpState.planeColumnMask + 2) / 2, rows = c.reg16 & 0x30 ? 64 : 32;
        for (u32 i = 0; i < columns * rows && i < 0x1000; ++i) {
            PokeWord(kPlaneA + 2 * i, names[(i + 7) % names.size()]);
            PokeWord((kPlaneB + 2 * i) & 0xFFFF, names[i % names.size()]);
        }
        PokeWord(kTables, c.hsA);
        PokeWord(kTables + 2, c.hsB);
        WriteBe16(VdpVsram, c.vsA);
        WriteBe16(VdpVsram + 2, c.vsB);
        for (bool shift : {false, true}) {
            VdpExpandByShift = shift;
            for (u32 line = 0; line < 224; ++line) {
                VdpPlaneNameCache = VdpPlaneNameRuns = false;
                Render(line);
                const std::vector<u8> plain(VdpLineBuffer, VdpLineBuffer + 2 * VdpLineSlotBytes);
                for (const Way& w : ways) {
                    VdpPlaneNameCache = w.cache;
                    VdpPlaneNameRuns = w.runs;
                    Render(line);
                    const std::vector<u8> fast(VdpLineBuffer, VdpLineBuffer + 2 * VdpLineSlotBytes);
                    ASSERT_EQ(fast, plain) << c.what << ", line " << line << ", cache " << w.cache
                                           << ", runs " << w.runs << ", shift " << shift;
                }
            }
        }
    }
}

// Interlace double resolution shows all 16 rows of its 8 x 16 cells, rows 8-15 on lines 4-7
// and again on lines 12-15, in both fields, flipped or not, by every way of drawing them.
TEST_F(VdpRenderTest, InterlaceCellsShowAllSixteenRows) {
    Reg(12, 0x87);
    memset(vram + 32, 0, 32);  // plane A's cell 0 clear
    // Cell 2: row r shows (r & 7) + 1 in pixel 0 and 9 + (r >> 3) in pixel 1, 15 in the rest.
    for (u32 r = 0; r < 16; ++r) {
        u8* row = vram + 2 * 64 + r * 4;
        row[0] = (u8)(((r & 7) + 1) << 4 | (9 + (r >> 3)));
        row[1] = row[2] = row[3] = 0xFF;
    }
    struct Case {
        u16 name;
        u16 vscroll;
    };
    const Case cases[] = {{2, 0}, {2 | 0x1000, 0}, {2 | 0x0800, 0}, {2 | 0x1800, 0}, {2, 0x3F1}};
    struct Way {
        bool cache, runs;
    };
    const Way ways[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        FillPlane(kPlaneB, c.name);
        WriteBe16(VdpVsram + 2, c.vscroll);
        for (const Way& w : ways) {
            VdpPlaneNameCache = w.cache;
            VdpPlaneNameRuns = w.runs;
            for (u32 line = 0; line < 16; ++line) {
                Render(line);
                for (u32 field = 0; field < 2; ++field) {
                    u32 r = (2 * line + field + c.vscroll) & 15;
                    if (c.name & 0x1000) r = 15 - r;
                    const u8* p = VdpLineBuffer + field * VdpLineSlotBytes + VdpLinePixels;
                    const bool flipped = c.name & 0x0800;
                    const u8 first = p[flipped ? 7 : 0], second = p[flipped ? 6 : 1];
                    ASSERT_EQ(first, (r & 7) + 1) << "name " << c.name << ", line " << line << ", field "
                                                  << field << ", cache " << w.cache << ", runs " << w.runs;
                    ASSERT_EQ(second, 9 + (r >> 3)) << "name " << c.name << ", line " << line << ", field "
                                                    << field << ", cache " << w.cache << ", runs " << w.runs;
                    ASSERT_EQ(p[flipped ? 0 : 7], 15);
                }
            }
        }
    }
}

// The two pattern expansions give the same lines in every mode.
TEST_F(VdpRenderTest, ShiftExpansionMatchesTheTable) {
    u32 seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245 + 12345;
        return seed >> 16;
    };
    for (u32 i = 0; i < 0xB000; ++i) vram[i] = (u8)next();
    for (u32 i = kSprites; i < kSprites + 640; i += 8) {
        u8* s = vram + i;
        WriteBe16(s, (u16)(128 + next() % 240));
        s[2] = (u8)(next() & 15);
        s[3] = (u8)(((i - kSprites) / 8 + 1) % 80);
        WriteBe16(s + 4, (u16)next());
        WriteBe16(s + 6, (u16)(100 + next() % 360));
    }
    for (u32 i = 0; i < 80; i += 2) WriteBe16(VdpVsram + i, (u16)next());
    for (u32 i = 0; i < 0x400; i += 2) PokeWord(kHScroll + i, (u16)next());
    const u8 modes[][2] = {{0x81, 0x00}, {0x89, 0x07}, {0x87, 0x03}, {0x8F, 0x06}, {0x00, 0x04}};
    for (const auto& m : modes) {
        Reg(12, m[0]);
        Reg(11, m[1]);
        Reg(17, 0x86);
        Reg(18, 0x98);
        for (u32 line = 0; line < 224; line += 7) {
            VdpExpandByShift = false;
            Render(line);
            std::vector<u8> table(VdpLineBuffer, VdpLineBuffer + 2 * VdpLineSlotBytes);
            VdpExpandByShift = true;
            Render(line);
            std::vector<u8> shift(VdpLineBuffer, VdpLineBuffer + 2 * VdpLineSlotBytes);
            ASSERT_EQ(table, shift) << "mode " << int(m[0]) << " line " << line;
        }
    }
    VdpExpandByShift = true;
}

}  // namespace
}  // namespace vdptest
