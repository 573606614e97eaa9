// Results where this system's rules differ from the processor's. The single-step harness
// leaves these parts out of its comparison, so they are pinned here.
#include "cpu/m68k/m68k_fixture.h"

namespace {

const u8 kAllFlags = M68kFlagX | M68kFlagN | M68kFlagZ | M68kFlagV | M68kFlagC;

}  // namespace

// V is always cleared; N is cleared by ABCD and NBCD and taken from the result by SBCD;
// digits above 9 follow the steps as written.
TEST(M68kOwnRules, DecimalOverflowSignAndDigitsAboveNine) {
    struct Case {
        const char* what;
        u16 op;  // Dy = D1, Dx = D0
        u8 src, dst, ccrIn, result, ccrOut;
    };
    const u8 X = M68kFlagX, C = M68kFlagC, Z = M68kFlagZ, N = M68kFlagN, V = M68kFlagV;
    const Case cases[] = {
        {"abcd 99+01", 0xC101, 0x01, 0x99, Z | N | V, 0x00, X | C | Z},
        {"abcd 45+45 clears N", 0xC101, 0x45, 0x45, N | V, 0x90, 0},
        {"abcd 0F+0F", 0xC101, 0x0F, 0x0F, 0, 0x24, 0},
        {"abcd F0+F0 carries X alone", 0xC101, 0xF0, 0xF0, C, 0x40, X},
        {"abcd F9+01: the high step wraps at 256", 0xC101, 0xF9, 0x01, Z | N | C, 0x00, Z},
        {"sbcd 00-01", 0x8101, 0x01, 0x00, V, 0x99, X | C | N},
        {"sbcd 45-23", 0x8101, 0x23, 0x45, Z | N | V, 0x22, 0},
        {"sbcd 0A-00", 0x8101, 0x00, 0x0A, 0, 0x94, X | C | N},
        {"nbcd 0A clears N", 0x4800, 0x00, 0x0A, N | V | Z, 0x90, X | C},
        {"nbcd 00 keeps Z", 0x4800, 0x00, 0x00, N | V | Z, 0x00, Z},
        {"nbcd FF", 0x4800, 0x00, 0xFF, 0, 0xAB, X | C},
    };
    for (const Case& k : cases) {
        M68kMachine m;
        m.Code({k.op});
        m.c.d[0] = 0x12345600 | k.dst;
        m.c.d[1] = 0xABCDEF00 | k.src;
        m.c.ccr = k.ccrIn;
        m.Step();
        EXPECT_EQ(m.c.d[0], 0x12345600u | k.result) << k.what;
        EXPECT_EQ(m.c.ccr, k.ccrOut) << k.what;
    }
}

// Within its bounds CHK leaves every flag as it was; trapping it changes only N (and V
// above the bound).
TEST(M68kOwnRules, ChkKeepsTheFlagsItDoesNotName) {
    struct Case {
        u16 value, bound;
        u8 ccrIn, ccrOut;
        bool traps;
    };
    const u8 X = M68kFlagX, C = M68kFlagC, Z = M68kFlagZ, N = M68kFlagN, V = M68kFlagV;
    const Case cases[] = {
        {5, 0x10, Z | N, Z | N, false},                  // in bounds, nothing taken from the value
        {0, 0x10, X | N | V | C, X | N | V | C, false},  // a zero value leaves Z clear
        {0, 0x10, kAllFlags, kAllFlags, false},
        {0x10, 0x10, X | V, X | V, false},               // the bound itself is in bounds
        {0x11, 0x10, kAllFlags, X | Z | C, true},        // above: N and V cleared
        {0x11, 0x10, 0, 0, true},                        // above: Z not set, C not set
        {0x8000, 0x10, X | Z | V | C, kAllFlags, true},  // negative: N set
        {0xFFFF, 0x10, 0, N, true},
    };
    for (const Case& k : cases) {
        M68kMachine m;
        m.Code({0x4181});  // chk d1,d0
        m.c.d[0] = k.value;
        m.c.d[1] = k.bound;
        m.c.ccr = k.ccrIn;
        m.Step();
        EXPECT_EQ(m.c.pc == M68kMachine::Handler(0x18), k.traps) << std::hex << k.value;
        EXPECT_EQ(m.c.ccr, k.ccrOut) << std::hex << k.value << " ccr " << (int)k.ccrIn;
    }
}

// UNLK A7 reads the long at A7 but leaves A7 at its old value + 4; other registers take
// the long and A7 is the old register + 4.
TEST(M68kOwnRules, UnlinkA7GivesTheOldA7PlusFour) {
    struct Case {
        u16 op;
        u32 reg;  // the register named
    };
    const Case cases[] = {{0x4E5F, 7}, {0x4E5E, 6}, {0x4E58, 0}};
    for (const Case& k : cases) {
        M68kMachine m;
        m.Code({k.op});
        m.c.a[7] = 0x7000;
        if (k.reg != 7) m.c.a[k.reg] = 0x7100;
        WriteBe32(M68kTestRam + 0x7000, 0x00005550);
        WriteBe32(M68kTestRam + 0x7100, 0x00006660);
        EXPECT_EQ(m.Step(), 12u);
        if (k.reg == 7) {
            EXPECT_EQ(m.c.a[7], 0x7004u);
        } else {
            EXPECT_EQ(m.c.a[7], 0x7104u) << k.reg;
            EXPECT_EQ(m.c.a[k.reg], 0x6660u) << k.reg;
        }
    }
}
