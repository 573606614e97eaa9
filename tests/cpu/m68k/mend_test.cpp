// Behaviour where the processor's documented rules were mended or made safe.
#include "cpu/m68k/m68k_fixture.h"
#include "flat_maps/m68k_test_map.h"

// NBCD computes 0 minus the operand minus X in packed decimal, so 0x45 with X clear gives 55 and a
// borrow. Only zero with X clear avoids the borrow.
TEST(M68kMend, DecimalNegateBorrows) {
    struct Case {
        u8 value;
        bool x;
        u8 result;
        bool carry;
    };
    const Case cases[] = {
        {0x99, true, 0x00, true},  // 0 - 0x99 - 1 borrows
        {0x01, false, 0x99, true}, {0x00, false, 0x00, false},
        {0x00, true, 0x99, true},  {0x45, false, 0x55, true},
    };
    for (const Case& k : cases) {
        M68kMachine m;
        m.Code({0x4800});  // nbcd d0
        // The 0xAB above the operand must survive, since nbcd d0 may change the low byte only.
        m.c.d[0] = 0xAB00 | k.value;
        m.c.ccr = k.x ? M68kFlagX : 0;
        m.Step();
        EXPECT_EQ(m.c.d[0], 0xAB00u | k.result) << std::hex << (int)k.value;
        EXPECT_EQ((m.c.ccr & M68kFlagC) != 0, k.carry) << std::hex << (int)k.value;
        // X must equal C after each case, because a multi-byte decimal negate passes its borrow on
        // through X.
        EXPECT_EQ((m.c.ccr & M68kFlagX) != 0, k.carry) << std::hex << (int)k.value;
    }
}

// CHK traps when the register is below zero or above the bound, both read as signed 16-bit values.
// An unsigned compare would let 5 pass against 0xFFFF.
TEST(M68kMend, ChkComparesSignedWords) {
    struct Case {
        u16 bound, value;
        bool traps;
        bool n;
    };
    const Case cases[] = {
        {0xFFFF, 5, true, false},  // bound -1: 5 is above it
        {0x0005, 5, false, false},     {0x0005, 6, true, false},
        {0x7FFF, 0x8000, true, true},   // negative value
        {0x8000, 0x0000, true, false},  // bound -32768
    };
    for (const Case& k : cases) {
        M68kMachine m;
        m.Code({0x4181});  // chk d1,d0
        m.c.d[0] = k.value;
        m.c.d[1] = k.bound;
        u32 cost = m.Step();
        // One step covers both the compare and the exception entry, so a trap already shows as the
        // pc standing at the handler of vector 0x18.
        bool trapped = m.c.pc == M68kMachine::Handler(0x18);
        EXPECT_EQ(trapped, k.traps) << std::hex << k.bound << " " << k.value;
        EXPECT_EQ(cost, k.traps ? 34u : 10u);
        if (k.traps) {
            // N tells the two causes apart: set for a negative value, clear for one above the
            // bound. It is checked only when the trap is taken.
            EXPECT_EQ((m.c.ccr & M68kFlagN) != 0, k.n);
            EXPECT_EQ(m.Long(M68kMachine::kStack - 4), M68kMachine::kCode + 2);
        }
    }
}

// 0x80000000 / -1 has no 32-bit signed result, and dividing that way in C++ is undefined and can
// fault the host. The quotient must also fit 16 bits: 0x10000 / 1 does not, so d0 keeps the
// dividend.
TEST(M68kMend, DivideOverflowNeverTrapsTheHost) {
    struct Case {
        u16 op;
        u32 dividend;
        u16 divisor;
        u32 result;  // == dividend on overflow
        u8 flags;    // N Z V C
        u32 cost;
    };
    const Case cases[] = {
        {0x81C1, 0x80000000, 0xFFFF, 0x80000000, M68kFlagV | M68kFlagZ, 39},  // divs d1,d0
        {0x81C1, 0xFFFFFFF9, 0x0002, 0xFFFFFFFD, M68kFlagN, 39},              // -7/2 = -3 r -1
        {0x80C1, 0x00010000, 0x0001, 0x00010000, M68kFlagV | M68kFlagZ, 35},  // divu overflow
        {0x80C1, 0x0000FFFF, 0x0001, 0x0000FFFF, M68kFlagN, 35},
    };
    for (const Case& k : cases) {
        M68kMachine m;
        m.Code({k.op});
        m.c.d[0] = k.dividend;
        m.c.d[1] = k.divisor;
        // Both flags start set to show that division clears C, on overflow too, and leaves X
        // alone.
        m.c.ccr = M68kFlagX | M68kFlagC;
        EXPECT_EQ(m.Step(), k.cost);
        EXPECT_EQ(m.c.d[0], k.result) << std::hex << k.dividend;
        EXPECT_EQ(m.c.ccr, (u8)(k.flags | M68kFlagX)) << std::hex << k.dividend;
    }
}

// C++ leaves shifts of a 32-bit value by 32 or more undefined, so these counts can't go straight
// to a host shift.
TEST(M68kMend, ShiftCountsOfThirtyTwoAndMore) {
    struct Case {
        u16 op;  // shift of d0 by d1
        u32 value, count, result;
        u8 cx;  // C and X expected
        u32 cost;
    };
    // Rotates depend on the count modulo 32, in cost too: 33 leaves one turn and costs 12, 32
    // leaves none and costs 10. They never set X.
    const Case cases[] = {
        {0xE3A8, 0x00000001, 32, 0x00000000, M68kFlagC | M68kFlagX, 70},  // lsl.l d1,d0
        {0xE3A8, 0x00000001, 63, 0x00000000, M68kFlagC | M68kFlagX, 70},
        {0xE2A8, 0x80000000, 40, 0x00000000, M68kFlagC | M68kFlagX, 70},  // lsr.l
        {0xE2A0, 0x80000000, 33, 0xFFFFFFFF, M68kFlagC | M68kFlagX, 70},  // asr.l
        {0xE3B8, 0x80000001, 33, 0x00000003, M68kFlagC, 12},              // rol.l by 33 = by 1
        {0xE2B8, 0x00000001, 32, 0x00000001, 0, 10},                      // ror.l by 32: C = msb
    };
    for (const Case& k : cases) {
        M68kMachine m;
        m.Code({k.op});
        m.c.d[0] = k.value;
        m.c.d[1] = k.count;
        u32 cost = m.Step();
        EXPECT_EQ(m.c.d[0], k.result) << std::hex << k.op << " " << std::dec << k.count;
        EXPECT_EQ(m.c.ccr & (M68kFlagC | M68kFlagX), k.cx) << std::hex << k.op << " " << std::dec << k.count;
        EXPECT_EQ(cost, k.cost) << std::hex << k.op << " " << std::dec << k.count;
    }
}

// TAS writes back only on buses that complete its locked cycle.
TEST(M68kMend, TasWriteBackFollowsTheMap) {
    M68kMachine m;
    m.Code({0x4AD0});  // tas (a0)
    m.c.a[0] = 0x3000;
    M68kTestRam[0x3000] = 0x01;
    EXPECT_EQ(m.Step(), 18u);
    EXPECT_EQ(M68kTestRam[0x3000], 0x81);  // the plain test bus writes
    // The flags come from the byte as read, 0x01; taken from the written 0x81, N would be set.
    EXPECT_EQ(m.c.ccr & (M68kFlagN | M68kFlagZ), 0);
}
