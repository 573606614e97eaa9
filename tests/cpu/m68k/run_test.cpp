// Budget, hold and attention behaviour of the run loop.
#include "cpu/m68k/m68k_fixture.h"
#include "flat_maps/m68k_test_map.h"

TEST(M68kRun, BudgetIsCheckedBeforeEachInstruction) {
    struct Case {
        s32 start;
        s32 slice1, slice2;
        u32 nops1, nops2;  // NOPs executed by each slice
        s32 end1, end2;
    };
    const Case cases[] = {
        {-5, 0, 0, 0, 0, -5, -5},   // negative budget: nothing runs
        {0, 0, 0, 1, 0, -4, -4},    // budget 0: one instruction runs, overshoot kept
        {0, 10, 10, 3, 3, -2, -4},  // overshoot shortens the next slice
        {-3, 2, 0, 0, 0, -1, -1},   // still negative after the slice
    };
    for (const Case& k : cases) {
        M68kMachine m;
        for (u32 i = 0; i < 32; i++) m.Code(M68kMachine::kCode + 2 * i, {0x4E71});
        m.c.cycles = k.start;
        m.Run(k.slice1);
        EXPECT_EQ(m.c.pc, M68kMachine::kCode + 2 * k.nops1) << k.start << "/" << k.slice1;
        EXPECT_EQ(m.c.cycles, k.end1);
        m.Run(k.slice2);
        EXPECT_EQ(m.c.pc, M68kMachine::kCode + 2 * (k.nops1 + k.nops2));
        EXPECT_EQ(m.c.cycles, k.end2);
    }
}

TEST(M68kRun, HeldProcessorGivesUpItsSlice) {
    const u8 holds[] = {M68kHoldDma, M68kHoldPause};
    for (u8 hold : holds) {
        M68kMachine m;
        m.Code({0x4E71, 0x4E71});
        m.c.hold = hold;
        m.c.pending = M68kPendingAttention | 0x40;  // a pending level waits too
        m.c.sr = 0x2000;
        m.Run(100);
        EXPECT_EQ(m.c.pc, M68kMachine::kCode);
        EXPECT_EQ(m.c.cycles, -1);
        EXPECT_EQ(m.c.pending & 0x40, 0x40);
        // Released: runs from the stored PC.
        m.c.hold = 0;
        m.c.pending = 0;
        m.Run(5);
        EXPECT_EQ(m.c.pc, M68kMachine::kCode + 4);
    }
}

static int attentionCalls;
static s32 attentionCost;
static void RaiseLevel6(M68kContext* c, s32 cost) {
    attentionCalls++;
    attentionCost = cost;
    c->pending = (u8)((c->pending | 0x40) & ~M68kPendingAttention);
}

TEST(M68kRun, AttentionCallbackSeesCostAndRaisesBeforeNextInstruction) {
    M68kMachine m;
    m.Code({0x7001, 0x7002});  // moveq #1,d0; moveq #2,d0
    m.c.sr = 0x2000;
    m.c.attention = RaiseLevel6;
    attentionCalls = 0;
    m.Step();  // first moveq
    EXPECT_EQ(m.c.d[0], 1u);
    m.c.pending |= M68kPendingAttention;
    m.c.cycles = 0;
    M68kRun(&m.c);  // callback first (cost 0 at entry), then the interrupt
    EXPECT_EQ(attentionCalls, 1);
    EXPECT_EQ(attentionCost, 0);
    EXPECT_EQ(m.c.acceptedLevel, 6);
    // The 44 cycles of acceptance end the slice with the PC at the handler.
    EXPECT_EQ(m.c.cycles, -44);
    EXPECT_EQ(m.c.pc, M68kMachine::Handler(0x78));
    EXPECT_EQ(m.c.d[0], 1u);
    EXPECT_EQ(m.Long(M68kMachine::kStack - 4), M68kMachine::kCode + 2);
}

TEST(M68kRun, DefaultAttentionClearsRequestWhenIdle) {
    struct Case {
        u8 hold;
        bool stillRequested;
        u8 holdAfter;
    };
    const Case cases[] = {
        {0x00, false, 0x00},
        {M68kHoldVintDelay | M68kHoldExtIntDelay | 0xF0, false, 0x00},
    };
    for (const Case& k : cases) {
        M68kMachine m;
        m.Code({0x4E71, 0x4E71});
        m.c.hold = k.hold;
        m.c.pending = M68kPendingAttention;
        m.Run(0);
        EXPECT_EQ((m.c.pending & M68kPendingAttention) != 0, k.stillRequested);
        EXPECT_EQ(m.c.hold, k.holdAfter);
        EXPECT_EQ(m.c.pc, M68kMachine::kCode + 2);
    }
}

// A memory handler that ends the slice: the instruction completes, nothing more runs.
static u8 EndSliceRead(u32 a) {
    M68kCurrentContext->cycles = -1;
    return M68kTestRam[a & 0xFFFFFF];
}

TEST(M68kRun, HandlerCanEndTheSlice) {
    M68kMachine m;
    M68kBus bus = M68kMaps[M68kMapTest];
    M68kBus ending = bus;
    ending.readByte = EndSliceRead;
    M68kInstallMap(M68kMapTest, &ending);
    m.Code({0x1039, 0x0000, 0x2000, 0x4E71});  // move.b $2000,d0; nop
    M68kTestRam[0x2000] = 0x5A;
    m.Run(1000);
    M68kInstallMap(M68kMapTest, &bus);
    EXPECT_EQ(m.c.d[0] & 0xFF, 0x5Au);
    EXPECT_EQ(m.c.pc, M68kMachine::kCode + 6);
    EXPECT_EQ(m.c.cycles, -1 - 16);
}
