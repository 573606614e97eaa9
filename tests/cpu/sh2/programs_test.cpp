// Programs assembled at build time (programs/*.s) run from SDRAM on the flat map; each
// leaves its results at 0x06020000.
#include <gtest/gtest.h>

#include <vector>

#include "cpu/sh2/sh2_test_map.h"

using namespace sh2test;

namespace {

const u32 kOut = kSdram + 0x20000;

// Load must succeed before RunToSleep, because its Start call sets up c and points it at the first
// word of SDRAM. The stored results are then read with Out; Out(3) is the long at 0x0602000C.
class Sh2Program : public ::testing::Test {
  protected:
    Sh2Context c;
    bool Load(const char* name) {
        Install();
        if (!LoadProgram(name)) return false;
        Start(&c, kSdram);
        return true;
    }
    // Runs slices until the CPU sleeps (or the cycles run out).
    void RunToSleep(s32 cycles = 200000) {
        // Each slice adds 1000 to c.cycles instead of setting it, so the next slice pays for the
        // overshoot of the last. The default limit allows 200 slices. A CPU already asleep gets no
        // slice.
        for (s32 spent = 0; spent < cycles && !(c.sleeping & 1); spent += 1000) {
            c.cycles += 1000;
            Sh2Run(&c);
        }
    }
    u32 Out(u32 i) const { return Get32(kOut + 4 * i); }
};

// A macro, because GTEST_SKIP returns from the function it stands in; from a helper the test body
// would go on.
#define LOAD_OR_SKIP(name) \
    if (!Load(name)) GTEST_SKIP() << name << ".bin not assembled (binutils-sh-elf missing)"

TEST_F(Sh2Program, FlagsOfArithmeticCompareAndShift) {
    LOAD_OR_SKIP("flags");
    struct Case {
        const char* what;
        u32 result, t;
    };
    // The rows follow the order in which the program stores its results, two longs each: the
    // value, then T. The third row, "ADDC carry in", is checked as Out(4) = 12 and Out(5) = 0, so
    // moving a row means changing the program too.
    const Case cases[] = {
        {"ADDC carry out", 0, 1},
        {"ADDC carry in and out", 0, 1},
        {"ADDC carry in", 12, 0},
        {"ADDV positive overflow", 0x80000000, 1},
        {"ADDV negative overflow", 0x7FFFFFFF, 1},
        {"ADDV carry without overflow", 0, 0},
        {"SUBC borrow", 0xFFFFFFFF, 1},
        {"SUBC borrow in and out", 0xFFFFFFFF, 1},
        {"SUBC borrow in", 1, 0},
        {"SUBV negative overflow", 0x7FFFFFFF, 1},
        {"SUBV positive overflow", 0x80000000, 1},
        {"SUBV borrow without overflow", 0xFFFFFFFF, 0},
        {"NEGC 0 with T", 0xFFFFFFFF, 1},
        {"NEGC 0", 0, 0},
        {"NEGC 1", 0xFFFFFFFF, 1},
        {"CMP/GE signed", 0xFFFFFFFF, 0},
        {"CMP/HS unsigned", 0xFFFFFFFF, 1},
        {"CMP/HI equal", 1, 0},
        {"CMP/GT against the most negative", 1, 1},
        {"CMP/STR one byte equal", 0x12345678, 1},
        {"CMP/STR no byte equal", 0x12345678, 0},
        {"TST no common bit", 0xF0, 1},
        {"DIV0S signs differ", 0x80000000, 1},
        {"ROTCL", 0, 1},
        {"ROTCR", 0x80000000, 1},
        {"SHAR", 0xC0000000, 1},
        {"DT to zero", 0, 1},
        {"NEG keeps T", 0xFFFFFFFF, 1},
        {"EXTS.B", 0xFFFFFF80, 0},
        {"EXTU.W", 0x8001, 0},
        {"XTRCT", 0x44441111, 0},
        {"SWAP.B", 0x11224433, 0},
        {"ROTL", 1, 1},
        {"SHLR", 1, 1},
        {"CMP/PZ zero", 0, 1},
        {"CMP/PL zero", 0, 0},
    };
    RunToSleep();
    ASSERT_TRUE(c.sleeping & 1);
    u32 i = 0;
    for (const Case& k : cases) {
        EXPECT_EQ(Out(2 * i), k.result) << k.what;
        EXPECT_EQ(Out(2 * i + 1), k.t) << k.what;
        i++;
    }
}

TEST_F(Sh2Program, CountingLoopsAddStoreAndBranchBack) {
    LOAD_OR_SKIP("loops");
    RunToSleep();
    ASSERT_TRUE(c.sleeping & 1);
    struct Case {
        const char* what;
        u32 value;
    } cases[] = {
        {"ADD Rm,Rn ten times", 30},     {"XOR Rm,Rn of every sum", 0x15},
        {"DT down to zero", 0},          {"ADD #imm past ten words", 0x06020100 + 20},
        {"ADD #imm in BF/S's slot", 35}, {"BF/S back five passes", 5},
    };
    u32 i = 0;
    for (const auto& k : cases) EXPECT_EQ(Out(i++), k.value) << k.what;
    // The running sums 3, 6 and so on up to 30, stored as words. For k = 3 the pair is the second
    // long and its low half holds 12. XORing the ten sums gives the 0x15 expected above.
    for (u32 k = 0; k < 10; k++) {
        const u32 pair = Get32(kOut + 0x100 + 4 * (k / 2));  // the first word is the high half
        EXPECT_EQ((k & 1 ? pair : pair >> 16) & 0xFFFF, 3 * (k + 1)) << "MOV.W word " << k;
    }
}

TEST_F(Sh2Program, MultiplyAccumulateAndDivision) {
    LOAD_OR_SKIP("mac_div");
    RunToSleep();
    ASSERT_TRUE(c.sleeping & 1);
    // The high half 0x12345678 is below the divisor, so the quotient fits in 32 bits and the cast
    // in the table loses nothing.
    const u64 q = 0x123456789ABCDEF0ull / 0x87654321u;
    // The signed divisions round towards zero: -7 / 3 gives -2, not -3. The unsaturated MAC.L pair
    // 0x3FFFFFFF, 1 is 0x7FFFFFFF squared; the saturated pair 0x7FFF, 0xFFFFFFFF is the largest
    // signed 48-bit value.
    struct Case {
        const char* what;
        u32 value;
    } cases[] = {
        {"MAC.W dot product MACH", 0},
        {"MAC.W dot product MACL", 0x3FFEFFE9},
        {"MAC.W saturating, high word 0 kept: MACH", 0},
        {"MAC.W saturating, high word 0 kept: MACL", 0x80000000},
        {"MAC.W saturating above: MACH", 0},
        {"MAC.W saturating above: MACL", 0x7FFFFFFF},
        {"MAC.W saturating below: MACH", 0xFFFFFFFF},
        {"MAC.W saturating below: MACL", 0x80000000},
        {"MAC.W high word -1 kept: MACH", 0xFFFFFFFF},
        {"MAC.W high word -1 kept: MACL", 0x7FFFFFFF},
        {"MAC.L saturating: MACH", 0x7FFF},
        {"MAC.L saturating: MACL", 0xFFFFFFFF},
        {"MAC.L: MACH", 0x3FFFFFFF},
        {"MAC.L: MACL", 1},
        {"MAC.L @R4+,@R4+ advances twice", 8},
        {"MAC.L same register: MACH", 0},
        {"MAC.L same register: MACL", 15},
        {"DIV1 2^32 / 3", 0x55555555},
        {"DIV1 64/32", (u32)q},
        {"DIV1 -7 / 3", (u32)-2},
        {"DIV1 100 / -7", (u32)-14},
        {"DIV1 -100 / -7", 14},
    };
    u32 i = 0;
    for (const auto& k : cases) EXPECT_EQ(Out(i++), k.value) << k.what;
}

TEST_F(Sh2Program, DelaySlotsRunBeforeTheBranchLands) {
    LOAD_OR_SKIP("delay_slots");
    RunToSleep();
    ASSERT_TRUE(c.sleeping & 1);
    // Step numbers in the order they must be stored. 10 follows 8 directly, so a stored 9 fails
    // the test, and the closing 0 fails if another step is stored after 14.
    const u8 expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 0};
    for (u32 i = 0; i < sizeof expected; i++) EXPECT_EQ(sdram[0x20000 + i], expected[i]) << "step " << i;
}

TEST_F(Sh2Program, TrapaAndRte) {
    LOAD_OR_SKIP("trapa_rte");
    RunToSleep();
    ASSERT_TRUE(c.sleeping & 1);
    EXPECT_EQ(Out(0), 1u);       // T from the stacked SR
    EXPECT_EQ(Out(1), 0u);       // stack balanced
    EXPECT_EQ(Out(2), 0xF1u);    // SR at the trap: I = 15, T = 1
    EXPECT_EQ(Out(3), Out(5));   // return address: the instruction after TRAPA
    EXPECT_EQ(Out(4), (u32)-8);  // SR and PC pushed
    EXPECT_EQ(Out(6), 0x41u);    // SR as the handler left it on the stack
}

TEST_F(Sh2Program, InterruptsTakenOnSrWriteAndOutOfSleep) {
    LOAD_OR_SKIP("interrupts");
    // The CPU starts with mask 15, so level 10 waits until the program lowers the mask by writing
    // SR.
    Sh2RaiseInterrupt(&c, 10, 0x50);
    RunToSleep();
    ASSERT_TRUE(c.sleeping & 1);
    EXPECT_EQ(Out(0), 1u);
    EXPECT_EQ(Out(1) & 0xF0, 0xA0u);  // the mask raised to the level
    RunToSleep(5000);                 // nothing pending: stays asleep
    EXPECT_EQ(Out(2), 0u);
    Sh2RaiseInterrupt(&c, 2, 0x52);  // below the mask: waits
    Sh2RaiseInterrupt(&c, 12, 0x51);
    // RunToSleep returns at once while the CPU sleeps, so one slice is run by hand to let level 12
    // wake it.
    c.cycles += 1000;
    Sh2Run(&c);
    RunToSleep();
    EXPECT_EQ(Out(2), 17u);
    EXPECT_EQ(c.pendingVector[2], 0x52);
    EXPECT_EQ(Sh2GetSr(&c) & 0xF0, 0xF0u);
}

TEST_F(Sh2Program, DelayLoopAndIdleLoop) {
    Sh2Handler saved[4];
    // Table indices are opcodes with their bytes swapped: 0xFD8B stands for 0x8BFD, a BF to the
    // instruction before it.
    const u32 entries[4] = {0xFD8B, 0xFD8F, 0xFDAF, 0xFEAF};
    for (int i = 0; i < 4; i++) saved[i] = Sh2OpcodeTable[entries[i]];
    // The plain pass comes first, because the idle routines replace table entries that are put
    // back only after the loop. Its CPU stays awake, so the limit of 20 slices ends that run.
    for (bool idle : {false, true}) {
        if (!Load("idle")) GTEST_SKIP() << "idle.bin not assembled";
        if (idle) Sh2InstallIdleLoops();
        RunToSleep(20000);
        EXPECT_EQ(Out(0), 0u) << idle;
        EXPECT_EQ(Out(1), 1u) << idle;
        // Only the idle-loop routines sleep in the BRA-to-itself loop.
        EXPECT_EQ(c.sleeping & 1, idle ? 1 : 0);
        EXPECT_EQ(c.pc - 4, kSdram + 0xE);
    }
    for (int i = 0; i < 4; i++) Sh2OpcodeTable[entries[i]] = saved[i];
}

}  // namespace
