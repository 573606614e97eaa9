// The 1M views: a bitmap drawn through the sub CPU's dot view reads back through the main
// CPU's cell view as VDP cells; the dot view's priority modes.
#include "mcd_fixture.h"

namespace {

u8 pixel(u32 x, u32 y) { return (u8)((x * 5 + y * 3 + (x >> 3)) & 15); }

TEST_F(McdMachine, DotViewBitmapReadsBackAsCells) {
    SubMode(0x04);  // 1M, return 0: the sub CPU draws in bank 1
    // The dot view is a bitmap of 512-pixel lines, one pixel per address.
    for (u32 y = 0; y < 64; y++)
        for (u32 x = 0; x < 64; x += 2)
            McdSubWriteWord(0x080000 + y * 512 + x, (u16)((pixel(x, y) << 8) | pixel(x + 1, y)));
    EXPECT_EQ(McdSubReadByte(0x080000 + 3 * 512 + 5), pixel(5, 3));
    EXPECT_EQ(McdSubReadWord(0x080000 + 3 * 512 + 6), (u16)((pixel(6, 3) << 8) | pixel(7, 3)));
    SubMode(0x05);  // the banks swap: the main CPU now has the drawing
    // Cell (column c, row r) of the picture is the (c x 32 + r)-th cell of the view: its
    // row j holds line 8r + j, pixels 8c to 8c + 7, two to a byte.
    for (u32 c = 0; c < 8; c++)
        for (u32 r = 0; r < 8; r++)
            for (u32 j = 0; j < 8; j++)
                for (u32 b = 0; b < 4; b++) {
                    u32 x = c * 8 + b * 2, y = r * 8 + j;
                    u32 o = (c * 32 + r) * 32 + j * 4 + b;
                    u8 expected = (u8)((pixel(x, y) << 4) | pixel(x + 1, y));
                    ASSERT_EQ(McdMainReadByte(0x220000 + o), expected) << c << " " << r << " " << j;
                }
    EXPECT_EQ(McdCellImageReadWord(4), (u16)((McdMainReadByte(0x220004) << 8) | McdMainReadByte(0x220005)));
}

// The narrower areas at the end of the view: columns of 128, 64 and 32 lines.
TEST_F(McdMachine, CellViewAreas) {
    SubMode(0x05);
    struct Case {
        u32 view, bank;
    };
    const Case cases[] = {
        {0x00000, 0x00000}, {0x00404, 0x00104}, {0x10000, 0x10000}, {0x10204, 0x10104},
        {0x18000, 0x18000}, {0x18104, 0x18104}, {0x1C084, 0x1C104}, {0x1E084, 0x1E104},
    };
    for (const Case& c : cases) {
        McdWordRam1M[0x20000 + c.bank] = 0;
        McdMainWriteByte(0x220000 + c.view, 0xC3);
        EXPECT_EQ(McdWordRam1M[0x20000 + c.bank], 0xC3) << std::hex << c.view;
    }
}

TEST_F(McdMachine, DotViewPriorityModes) {
    struct Case {
        u8 priority;  // sub register 3 bits 3-4
        u8 old, value, result;
    };
    const Case cases[] = {
        {0, 0x7, 0x0, 0x0}, {0, 0x7, 0x3, 0x3},  // always
        {1, 0x7, 0x3, 0x7}, {1, 0x0, 0x3, 0x3},  // underwrite: only over 0
        {2, 0x7, 0x0, 0x7}, {2, 0x7, 0x3, 0x3},  // overwrite: 0 never erases
        {3, 0x7, 0x0, 0x7}, {3, 0x0, 0x5, 0x5},
    };
    for (const Case& c : cases) {
        SubMode((u8)(0x04 | (c.priority << 3)));
        McdWordRam1M[0x20000 + 8] = (u8)(c.old << 4 | 0x9);
        McdSubWriteByte(0x080010, c.value | 0xF0);  // the high bits of the byte are ignored
        EXPECT_EQ(McdSubReadByte(0x080010), c.result) << (int)c.priority;
        EXPECT_EQ(McdSubReadByte(0x080011), 0x9);  // the other pixel of the byte stays
    }
}

}  // namespace
