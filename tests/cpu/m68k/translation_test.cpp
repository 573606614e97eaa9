// Reused PC translations: a map that swaps a bank window by pointer reports it, and the
// next slice or jump runs from the new bank even when the PC sits in the swapped window.
#include "cpu/m68k/m68k_fixture.h"
#include "flat_maps/m68k_test_map.h"

namespace {

// 0x10000-0x1FFFF shows bank 0 or 1 by pointer; a byte written to 0x30001 selects it.
const u32 kWindow = 0x10000, kWindowSize = 0x10000, kSelect = 0x30001;
u8 banks[2][kWindowSize];
u8 bank;
bool reportChanges;

u8* Host(u32 a) {
    a &= 0xFFFFFF;
    if (a - kWindow < kWindowSize) return banks[bank] + (a - kWindow);
    return M68kTestRam + a;
}
u8 RB(u32 a) { return *Host(a); }
u16 RW(u32 a) { return (u16)((*Host(a) << 8) | *Host(a + 1)); }
void Select(u8 b) {
    bank = b & 1;
    if (reportChanges) M68kMapChanged(M68kMapTest);
}
void WB(u32 a, u8 v) {
    if ((a & 0xFFFFFF) == kSelect)
        Select(v);
    else
        *Host(a) = v;
}
void WW(u32 a, u16 v) {
    WB(a, (u8)(v >> 8));
    WB(a + 1, (u8)v);
}
const u8* PcToHost(u32 a, u32* size) {
    a &= 0xFFFFFF;
    if (a - kWindow < kWindowSize) {
        *size = kWindowSize - (a - kWindow);
        return banks[bank] + (a - kWindow);
    }
    *size = (a < kWindow ? kWindow : 0x1000000) - a;
    return M68kTestRam + a;
}

// Bank 0 counts in D0, bank 1 in D1: addq.l #1 (8 cycles) all over the window.
struct BankedMachine : M68kMachine {
    BankedMachine() {
        for (u32 i = 0; i < kWindowSize; i += 2) {
            WriteBe16(banks[0] + i, 0x5280);
            WriteBe16(banks[1] + i, 0x5281);
        }
        bank = 0;
        reportChanges = true;
        static const M68kBus bus = {RB, RW, WB, WW, PcToHost};
        M68kInstallMap(M68kMapTest, &bus);
    }
    ~BankedMachine() { M68kTestMapInstall(); }
};

}  // namespace

TEST(M68kTranslation, BankSwitchBetweenSlicesRunsTheNewBank) {
    struct Case {
        const char* name;
        u32 pc;     // where the first slice starts
        s32 slice;  // cycles of each slice
    };
    const Case cases[] = {
        {"outside, window start", kWindow, 16},
        {"outside, deep in the window", kWindow + 0x8000, 16},
        {"outside, one instruction per slice", kWindow + 0x100, 0},
        {"outside, long slices", kWindow + 0x200, 486},
    };
    for (const Case& k : cases) {
        BankedMachine m;
        m.c.pc = k.pc;
        m.c.cycles = 0;
        m.Run(k.slice);
        const u32 d0 = m.c.d[0], pcAfterFirst = m.c.pc;
        EXPECT_GT(d0, 0u) << k.name;
        EXPECT_EQ(m.c.d[1], 0u) << k.name;
        EXPECT_EQ(pcAfterFirst, k.pc + 2 * d0) << k.name;
        Select(1);
        m.Run(k.slice + 8);
        EXPECT_EQ(m.c.d[0], d0) << k.name << ": ran the old bank after the switch";
        EXPECT_GT(m.c.d[1], 0u) << k.name;
        EXPECT_EQ(m.c.pc, pcAfterFirst + 2 * m.c.d[1]) << k.name;
        // And back: the first translation of bank 0 is not reused either.
        const u32 d1 = m.c.d[1];
        Select(0);
        m.Run(k.slice + 8);
        EXPECT_EQ(m.c.d[1], d1) << k.name;
        EXPECT_GT(m.c.d[0], d0) << k.name;
    }
}

TEST(M68kTranslation, ProgramSwitchesTheBankThenJumpsIntoIt) {
    BankedMachine m;
    // In bank 0 at 0x10000: move.b #1,$30001; jmp $10100.l -- the target is in the block
    // the jump comes from, but the write swapped the window under it.
    const u16 prog[] = {0x13FC, 0x0001, 0x0003, 0x0001, 0x4EF9, 0x0001, 0x0100};
    for (u32 i = 0; i < sizeof prog / 2; i++) WriteBe16(banks[0] + 2 * i, prog[i]);
    WriteBe16(banks[1] + 0x100, 0x7E2A);  // moveq #42,d7
    WriteBe16(banks[1] + 0x102, 0x60FE);  // bra.s *
    m.c.pc = kWindow;
    m.Run(200);
    EXPECT_EQ(bank, 1);
    EXPECT_EQ(m.c.d[7], 42u);
    EXPECT_EQ(m.c.pc, kWindow + 0x102);
}

TEST(M68kTranslation, ReinstallingAMapDropsItsTranslation) {
    BankedMachine m;
    m.c.pc = kWindow;
    m.Run(16);
    ASSERT_EQ(m.c.d[1], 0u);
    // The swap goes unreported, but the map is installed again (as a machine's power-on
    // does): the window is translated afresh.
    reportChanges = false;
    bank = 1;
    static const M68kBus bus = {RB, RW, WB, WW, PcToHost};
    M68kInstallMap(M68kMapTest, &bus);
    m.Run(16);
    EXPECT_GT(m.c.d[1], 0u);
}
