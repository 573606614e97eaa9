// Repeating block instructions: one step per execution, repeated through the dispatch.
#include "z80_fixture.h"
#include "flat_maps/z80_flat_bus.h"

namespace {

// The budget as the marker's OUT sees it, before that OUT is charged, so the difference from the
// start is the block instruction's cost alone.
s32 budgetAtMarker;

// OUT (0xFE),A after the block instruction records the budget and ends the run.
int Marker(u16 port, u8*, int isWrite) {
    // The port's high byte is A, so only the low byte is compared; the block I/O cases use C =
    // 0x10 and never match.
    if (!isWrite || (port & 0xFF) != 0xFE) return 0;
    budgetAtMarker = Z80Cycles;
    Z80Cycles = -1;
    return 1;
}

TEST(Z80Block, RepeatCountsAndTotals) {
    struct Case {
        const char* what;
        u8 op;
        u32 bc, hl, de;
        u32 expectBc, expectHl;
        s32 expectT;
    };
    // A repeating step costs 21 and the last 16. With BC = 0 the source equals the destination, so
    // the copy over all 64 KB leaves the program at 0x100 intact.
    const Case cases[] = {
        {"LDIR with BC = 3", 0xB0, 3, 0x4000, 0x8000, 0, 0x4003, 21 + 21 + 16},
        {"LDIR with BC = 0 moves 65536 bytes", 0xB0, 0, 0x4000, 0x4000, 0, 0x4000, 65535 * 21 + 16},
        {"INIR with B = 0 runs 256 steps", 0xB2, 0x0010, 0x4000, 0, 0x0010, 0x4100, 255 * 21 + 16},
        {"OTDR with B = 2", 0xBB, 0x0210, 0x4000, 0, 0x0010, 0x3FFE, 21 + 16},
        {"CPIR finds the byte at the second step", 0xB1, 10, 0x4000, 0, 8, 0x4002, 21 + 16},
    };
    for (const Case& c : cases) {
        Z80TestSetUp();
        Z80FlatPortHook = Marker;
        Z80Poke(0x100, {0xED, c.op, 0xD3, 0xFE});
        Z80Poke(0x4000, {0x11, 0x42, 0x42});
        Z80Cpu.af = 0x4200;  // A = 0x42 for CPIR
        Z80Cpu.bc = c.bc;
        Z80Cpu.hl = c.hl;
        Z80Cpu.de = c.de;
        Z80Cpu.pc = 0x100;
        // Must exceed the longest case, 65535 * 21 + 16 = 1376251.
        const s32 budget = 2000000;
        budgetAtMarker = budget;
        Z80Cycles = budget;
        Z80Run();
        EXPECT_EQ(Z80Cpu.pc, 0x104u) << c.what;
        EXPECT_EQ(Z80Cpu.bc, c.expectBc) << c.what;
        EXPECT_EQ(Z80Cpu.hl, c.expectHl) << c.what;
        EXPECT_EQ(budget - budgetAtMarker, c.expectT) << c.what;
    }
}

}  // namespace
