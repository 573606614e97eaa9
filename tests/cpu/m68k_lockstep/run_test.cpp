// The lock-step run on two 68000s of the flat test map, with a cycle table holding the
// 60 Hz entries that the cases use: the order of the steps, the budgets and the balance.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/endian.h"
#include "cpu/m68k_lockstep/m68k_lockstep.h"
#include "flat_maps/m68k_test_map.h"

namespace {

constexpr u32 kMainCode = 0x1000, kSubCode = 0x3000;
u32 mainToSub[512];
s32 stall;
std::string order;  // 'M' / 'S' per executed instruction

// Stays requested, so it sees every executed instruction of both CPUs.
void log_step(M68kContext* c, s32 cost) {
    EXPECT_EQ(cost, 4);
    order += c == &M68kMainContext ? 'M' : 'S';
}

struct Lockstep : ::testing::Test {
    void SetUp() override {
        M68kTestMapInstall();
        M68kLockstepBuildTable();
        memset(M68kTestRam, 0, 0x10000);
        for (u32 i = 0; i < 0x800; i += 2) {
            WriteBe16(M68kTestRam + kMainCode + i, 0x4E71);  // nop
            WriteBe16(M68kTestRam + kSubCode + i, 0x4E71);
        }
        M68kLockstepLinks = {mainToSub, &stall};
        memset(mainToSub, 0, sizeof mainToSub);
        mainToSub[1] = 1;
        mainToSub[4] = 6;
        mainToSub[7] = 11;
        mainToSub[100] = 163;
        Prepare(M68kMainContext, kMainCode);
        Prepare(M68kSubContext, kSubCode);
        M68kLockstepBalance = 0;
        stall = 0;
        order.clear();
    }
    static void Prepare(M68kContext& c, u32 pc) {
        memset(&c, 0, sizeof c);
        c.map = M68kMapTest;
        c.pc = pc;
        c.sr = 0x2700;
        c.srAtStackSelect = 0x27;
        c.a[7] = 0x8000;
        c.pending = M68kPendingAttention;
        c.attention = log_step;
    }
    static void Give(s32 main, s32 sub) {
        M68kMainContext.cycles += main;
        M68kSubContext.cycles += sub;
    }
    struct After {
        const char* order;
        s32 main, sub, balance;
    };
    static void Expect(const After& a, const char* what) {
        EXPECT_EQ(order, a.order) << what;
        EXPECT_EQ(M68kMainContext.cycles, a.main) << what;
        EXPECT_EQ(M68kSubContext.cycles, a.sub) << what;
        EXPECT_EQ(M68kLockstepBalance, a.balance) << what;
        order.clear();
    }
};

TEST_F(Lockstep, WorkedExampleTwoCalls) {
    M68kContext* before = M68kCurrentContext;
    Give(7, 11);
    M68kRunLockstep();
    Expect({"MSSMSS", -1, -5, -4}, "first call");
    EXPECT_EQ(M68kMainContext.pc, kMainCode + 4);
    EXPECT_EQ(M68kSubContext.pc, kSubCode + 8);
    EXPECT_EQ(M68kCurrentContext, before);
    Give(7, 11);
    M68kRunLockstep();
    Expect({"MSMSS", -2, -6, -4}, "second call");
    EXPECT_EQ(M68kMainContext.pc, kMainCode + 8);
    EXPECT_EQ(M68kSubContext.pc, kSubCode + 14);
}

TEST_F(Lockstep, HeldMainCpuCostsOneAndTheSubRestIsCarried) {
    M68kMainContext.hold = M68kHoldDma;  // a held step looks at no request: no 'M'
    Give(7, 11);
    M68kRunLockstep();
    Expect({"S", -1, -1, 5}, "held main");  // the sub budget 7 left is carried as 8
    EXPECT_EQ(M68kMainContext.pc, kMainCode);
}

TEST_F(Lockstep, StalledTransferIsOwedToTheSubCpu) {
    M68kMainContext.cycles = -3;
    M68kSubContext.cycles = 5;
    stall = 100;
    M68kRunLockstep();
    Expect({std::string(41, 'S').c_str(), -3, -159, -1}, "stall");
    EXPECT_EQ(stall, 0);
    EXPECT_EQ(M68kMainContext.pc, kMainCode);
    EXPECT_EQ(M68kSubContext.pc, kSubCode + 82);
}

TEST_F(Lockstep, NegativeMainBudgetLetsOnlyTheSubCatchUp) {
    M68kLockstepBalance = 6;
    M68kMainContext.cycles = -2;
    M68kSubContext.cycles = 20;
    M68kRunLockstep();
    // 6 -> 2 -> -2; the sub budget 12 left moves into the balance: -2 + 13.
    Expect({"SS", -2, -1, 11}, "negative main");
}

// An interrupt the main CPU raises for the sub CPU is taken right after the sub CPU's next
// instruction, and its 44 cycles are charged with that instruction.
TEST_F(Lockstep, InterruptIsAcceptedAfterTheNextInstruction) {
    M68kSubContext.pending = 0;
    M68kSubContext.sr = 0x2000;
    M68kSubContext.srAtStackSelect = 0x20;
    WriteBe32(M68kTestRam + 0x68, 0x5000);  // level 2
    for (u32 i = 0; i < 16; i += 2) WriteBe16(M68kTestRam + 0x5000 + i, 0x4E71);
    M68kMainContext.pending = 0;
    M68kSubContext.pending = 0x04;
    Give(4, 6);
    M68kRunLockstep();
    // main (+6); sub nop with the interrupt, 48 cycles; main again at budget 0 (+6).
    EXPECT_EQ(M68kSubContext.pc, 0x5000u);
    EXPECT_EQ(M68kSubContext.cycles, 6 - 48);
    EXPECT_EQ(M68kMainContext.cycles, -4);
    EXPECT_EQ(M68kLockstepBalance, 6 - 48 + 6);
    EXPECT_EQ(M68kSubContext.acceptedLevel, 2);
    EXPECT_EQ(ReadBe32(M68kTestRam + 0x8000 - 4), kSubCode + 2);  // pushed past the nop
}

// STOP keeps the sub CPU stepping 4 cycles at a time until an interrupt above its mask.
TEST_F(Lockstep, StoppedSubCpuWaitsForItsInterrupt) {
    M68kSubContext.pending = 0;
    M68kMainContext.pending = 0;
    WriteBe16(M68kTestRam + kSubCode, 0x4E72);  // stop #$2000
    WriteBe16(M68kTestRam + kSubCode + 2, 0x2000);
    WriteBe32(M68kTestRam + 0x70, 0x5000);  // level 4
    for (u32 i = 0; i < 16; i += 2) WriteBe16(M68kTestRam + 0x5000 + i, 0x4E71);
    for (int call = 0; call < 3; call++) {
        Give(100, 163);
        M68kRunLockstep();
        EXPECT_EQ(M68kSubContext.pc, kSubCode) << call;
        EXPECT_EQ(M68kSubContext.stopped & 1, 1) << call;
    }
    M68kSubContext.pending = 0x10;
    Give(100, 163);
    M68kRunLockstep();
    EXPECT_EQ(M68kSubContext.stopped & 1, 0);
    EXPECT_GE(M68kSubContext.pc, 0x5000u);
    EXPECT_EQ(ReadBe32(M68kTestRam + 0x8000 - 4), kSubCode + 4);  // past the 4-byte STOP
}

// An instruction that lowers the mask lets the pending interrupt in within the same step,
// its 44 cycles added to the instruction's cost.
TEST_F(Lockstep, LoweredMaskTakesThePendingInterruptInTheSameStep) {
    struct Case {
        const char* what;
        u16 words[2];
        u32 cost, pushedPc;
    };
    constexpr u32 kReturn = 0x1800;
    const Case cases[] = {
        {"move #$2000,sr", {0x46FC, 0x2000}, 16, kMainCode + 4},
        {"andi #$f8ff,sr", {0x027C, 0xF8FF}, 20, kMainCode + 4},
        {"rte", {0x4E73, 0x4E71}, 20, kReturn},
    };
    WriteBe32(M68kTestRam + 0x70, 0x5000);  // level 4
    for (const Case& k : cases) {
        SetUp();
        M68kContext& c = M68kMainContext;
        c.pending = 0x10;
        c.attention = nullptr;
        WriteBe32(M68kTestRam + 0x70, 0x5000);
        WriteBe16(M68kTestRam + kMainCode, k.words[0]);
        WriteBe16(M68kTestRam + kMainCode + 2, k.words[1]);
        // The frame RTE returns through: SR 0x2000, PC kReturn.
        c.a[7] = 0x8000 - 6;
        WriteBe16(M68kTestRam + 0x8000 - 6, 0x2000);
        WriteBe32(M68kTestRam + 0x8000 - 4, kReturn);
        M68kSelectContext(&c);
        M68kPcToHost(c.pc);
        EXPECT_EQ(M68kLockstepStep(&c), k.cost + 44) << k.what;
        EXPECT_EQ(M68kHostToPc(M68kHost.pc), 0x5000u) << k.what;
        EXPECT_EQ(c.acceptedLevel, 4) << k.what;
        EXPECT_EQ(c.pending, 0) << k.what;
        EXPECT_EQ(ReadBe32(M68kTestRam + c.a[7] + 2), k.pushedPc) << k.what;
        EXPECT_EQ(ReadBe16(M68kTestRam + c.a[7]) & 0xFF00, 0x2000) << k.what;  // the lowered SR
    }
}

}  // namespace
