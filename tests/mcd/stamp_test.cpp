// The graphics ASIC against hand-worked pixels: each rotation and flip of 16x16 and 32x32
// stamps on both map sizes, priority, repeat, the dot offset and the time it takes.
#include "mcd_fixture.h"

namespace {

constexpr u32 kImage = 0x8000;  // image buffer (register 0x5E-0x5F = 0x2000)
constexpr u32 kTrace = 0xC000;  // trace table (register 0x66-0x67 = 0x3000)

struct Stamp : McdMachine {
    void SetUp() override {
        McdMachine::SetUp();
        memset(McdWordRam2M, 0, McdWordRamSize);
        M68kSubContext.cycles = (s32)M68kMainToSubCycles[487];  // a whole line ahead
        McdSubRegWrite(0x33, 0x02);
        M68kSubContext.pending = 0;
    }
    static void Reg(u32 r, u16 v) {
        McdSubRegs[r] = (u8)(v >> 8);
        McdSubRegs[r + 1] = (u8)v;
    }
    // Pixel (t, u) of stamp k, 16 or 32 pixels square, as the stamp's cells hold it.
    static void SetStampPixel(u32 k, u32 size, u32 t, u32 u, u8 v) {
        u32 o = k * 128 + u * 4 + (t & 7) / 2 + (size == 16 ? (t >= 8 ? 64 : 0) : (t / 8) * 128);
        u8& b = McdWordRam2M[o];
        b = (t & 1) ? (u8)((b & 0xF0) | v) : (u8)((b & 0x0F) | (v << 4));
    }
    static u8 Out(u32 i, u32 line = 0) {
        u8 b = McdWordRam2M[kImage + line * 4 + (i / 8) * 32 + (i % 8) / 2];
        return (i & 1) ? (b & 0x0F) : (b >> 4);
    }
    // One output line of `width` pixels from source (x0, y0), stepping one pixel in x.
    static void Draw(u8 control, u16 mapBase, u32 x0, u32 y0, u32 width, u32 lines = 1) {
        McdSubRegs[0x59] = control;
        Reg(0x5A, mapBase);
        McdSubRegs[0x5D] = 0;  // one cell high
        Reg(0x5E, kImage / 4);
        Reg(0x62, (u16)width);
        McdSubRegs[0x65] = (u8)lines;
        for (u32 n = 0; n < lines; n++) {
            u8* v = McdWordRam2M + kTrace + n * 8;
            v[0] = (u8)((x0 * 8) >> 8), v[1] = (u8)(x0 * 8);
            v[2] = (u8)(((y0 + n) * 8) >> 8), v[3] = (u8)((y0 + n) * 8);
            v[4] = 0x08, v[5] = 0x00;  // X step 1 pixel
            v[6] = 0, v[7] = 0;
        }
        McdSubRegWrite(0x66, (u8)((kTrace / 4) >> 8));
        McdSubRegWrite(0x67, (u8)(kTrace / 4));
    }
};

// Stamp pixels A at (s, 0), B at (0, 1), C at (1, s); the line samples source (i, 0).
TEST_F(Stamp, RotationAndFlipOnBothStampSizesAndMapSizes) {
    // Worked by hand: rot 0 (t,u); 1 (s-u, t); 2 (s-t, s-u); 3 (u, s-t); flip first t = s-t.
    struct Expected {
        u8 rotation;
        bool flip;
        int position;  // -1: s, -2: s - 1
        u8 colour;
    };
    const Expected expected[] = {
        {0, false, -1, 0xA}, {1, false, 0, 0xA}, {2, false, -2, 0xC}, {3, false, -2, 0xB},
        {0, true, 0, 0xA},   {1, true, -1, 0xA}, {2, true, 1, 0xC},   {3, true, 1, 0xB},
    };
    struct Geometry {
        u8 control;  // register 0x59: bit 1 stamp size, bit 2 map size
        u32 size;
        u32 stamp;
        u16 base;     // register 0x5A-0x5B
        u32 mapByte;  // where the map's entry for the stamp lies
        u32 x0, y0;   // source point of that map cell
    };
    const Geometry geometries[] = {
        {0x00, 16, 1, 0x1000, 0x4000 + 1 * 32 + 2 * 2, 32, 16},          // 16 x 16 stamps, 1 screen
        {0x02, 32, 4, 0x1000, 0x4000 + 1 * 16 + 2 * 2, 64, 32},          // 32 x 32 stamps, 1 screen
        {0x04, 16, 1, 0x1234, 0x20000 + 3 * 512 + 100 * 2, 1600, 48},    // 16 x 16, 16 x 16 screens
        {0x06, 32, 4, 0x4000, 0x10000 + 70 * 256 + 90 * 2, 2880, 2240},  // 32 x 32, 16 x 16 screens
    };
    for (const Geometry& g : geometries) {
        const u32 s = g.size - 1;
        for (const Expected& e : expected) {
            memset(McdWordRam2M, 0, McdWordRamSize);
            SetStampPixel(g.stamp, g.size, s, 0, 0xA);
            SetStampPixel(g.stamp, g.size, 0, 1, 0xB);
            SetStampPixel(g.stamp, g.size, 1, s, 0xC);
            u16 entry = (u16)(g.stamp | (e.rotation << 13) | (e.flip ? 0x8000 : 0));
            McdWordRam2M[g.mapByte] = (u8)(entry >> 8);
            McdWordRam2M[g.mapByte + 1] = (u8)entry;
            Draw(g.control, g.base, g.x0, g.y0, g.size);
            u32 at = e.position == -1 ? s : e.position == -2 ? s - 1 : (u32)e.position;
            for (u32 i = 0; i < g.size; i++)
                ASSERT_EQ(Out(i), i == at ? e.colour : 0)
                    << "control " << (int)g.control << " rotation " << (int)e.rotation << " flip " << e.flip
                    << " pixel " << i;
        }
    }
}

TEST_F(Stamp, EndRaisesLevelOneAndClearsBusy) {
    SetStampPixel(1, 16, 3, 0, 0x7);
    McdWordRam2M[0x4001] = 1;  // map (0, 0) = stamp 1
    Draw(0x00, 0x1000, 0, 0, 16);
    EXPECT_EQ(Out(3), 0x7);
    EXPECT_EQ(StampBusy, 0);
    EXPECT_EQ(McdSubRegRead(0x65), 0);
    EXPECT_EQ(McdSubRegRead(0x58) & 0x80, 0);
    EXPECT_EQ(M68kSubContext.pending, 0x02);
}

TEST_F(Stamp, WidthOrLinesZeroEndAtOnce) {
    memset(McdWordRam2M + kImage, 0x33, 64);
    for (u32 lines : {0u, 1u}) {
        M68kSubContext.pending = 0;
        Draw(0x00, 0x1000, 0, 0, lines ? 0 : 16, lines);
        EXPECT_EQ(M68kSubContext.pending, 0x02);
        EXPECT_EQ(StampBusy, 0);
        EXPECT_EQ(McdWordRam2M[kImage], 0x33);  // nothing drawn
    }
}

TEST_F(Stamp, RepeatAndPriority) {
    SetStampPixel(1, 16, 0, 0, 0x9);
    McdWordRam2M[0x4001] = 1;
    struct Case {
        u8 repeat;
        u8 priority;
        u8 before;  // every destination pixel
        u8 pixel0, pixel1;
    };
    // Source x 256 lies one map width to the right: outside without repeat, map column 0 with it.
    const Case cases[] = {
        {0, 0, 0x3, 0x0, 0x0},  // outside: pixel 0 written
        {0, 2, 0x3, 0x3, 0x3},  // overwrite: 0 never erases
        {1, 0, 0x3, 0x9, 0x0},  // wraps onto the stamp
        {1, 1, 0x3, 0x3, 0x3},  // underwrite: only over 0 pixels
        {1, 1, 0x0, 0x9, 0x0}, {1, 3, 0x3, 0x9, 0x3},
    };
    for (const Case& c : cases) {
        SubMode((u8)(c.priority << 3));
        memset(McdWordRam2M + kImage, c.before * 0x11, 64);
        Draw(c.repeat, 0x1000, 256, 0, 16);
        EXPECT_EQ(Out(0), c.pixel0) << (int)c.repeat << " " << (int)c.priority;
        EXPECT_EQ(Out(1), c.pixel1) << (int)c.repeat << " " << (int)c.priority;
    }
}

TEST_F(Stamp, HorizontalDotOffset) {
    for (u32 t = 0; t < 16; t++) SetStampPixel(1, 16, t, 0, (u8)(t | 1));
    McdWordRam2M[0x4001] = 1;
    McdSubRegs[0x61] = 5;
    Draw(0x00, 0x1000, 0, 0, 4);
    // The first pixel goes to position 5 of the first group; the fourth starts the next.
    EXPECT_EQ(Out(4), 0);
    EXPECT_EQ(Out(5), 1);
    EXPECT_EQ(Out(7), 3);
    EXPECT_EQ(Out(8), 3);
    EXPECT_EQ(Out(9), 0);
}

TEST_F(Stamp, WideLinesTakeMoreThanAScanLine) {
    // Width 200: 800 sub cycles a line, more than the 796 of a scan line.
    Draw(0x00, 0x1000, 0, 0, 200, 3);
    EXPECT_EQ(McdSubRegRead(0x65), 3);
    EXPECT_EQ(McdSubRegRead(0x58) & 0x80, 0x80);
    for (u8 left : {2, 1}) {
        StampAdvance();
        EXPECT_EQ(McdSubRegRead(0x65), left);
        EXPECT_EQ(M68kSubContext.pending, 0);
    }
    StampAdvance();
    EXPECT_EQ(McdSubRegRead(0x65), 0);
    EXPECT_EQ(M68kSubContext.pending, 0x02);
}

TEST_F(Stamp, PointersWrapInWordRam) {
    // A destination at the very end of Word RAM and a trace table running past it.
    SetStampPixel(1, 16, 0, 0, 0x6);
    McdWordRam2M[0x4001] = 1;
    McdSubRegs[0x59] = 0;
    Reg(0x5A, 0x1000);
    Reg(0x5E, 0xFFF8);  // 0x3FFE0
    McdSubRegs[0x5D] = 0x1F;
    Reg(0x62, 16);
    McdSubRegs[0x65] = 2;
    memset(McdWordRam2M + 0x3FFF8, 0, 8);  // vectors of line 0, line 1 at 0
    McdWordRam2M[0x3FFFC] = 0x08;
    McdWordRam2M[4] = 0x08;
    McdSubRegWrite(0x66, 0xFF);
    McdSubRegWrite(0x67, 0xFE);  // 0x3FFF8
    StampAdvance();
    EXPECT_EQ(McdWordRam2M[0x3FFE0] >> 4, 0x6);
    EXPECT_EQ(McdWordRam2M[0x3FFE4] >> 4, 0x6);  // the second line, from the wrapped table
    EXPECT_EQ(StampBusy, 0);
}

}  // namespace
