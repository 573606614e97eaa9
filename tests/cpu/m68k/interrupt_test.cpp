// Interrupt acceptance by level and mask, stack swaps, STOP and exceptions.
#include "cpu/m68k/m68k_fixture.h"
#include "flat_maps/m68k_test_map.h"

TEST(M68kInterrupt, AcceptedByLevelAboveMask) {
    struct Case {
        u16 sr;
        u8 pending;
        u8 accepted;  // 0 = none
        u8 pendingAfter;
    };
    const Case cases[] = {
        {0x2700, 0x7E, 0, 0x7E},                         // mask 7 blocks every level, 6 included
        {0x2300, 0x14, 4, 0x04},                         // levels 4 and 2 above/below mask 3
        {0x2300, 0x08, 0, 0x08},                         // level 3 is not above mask 3
        {0x2000, 0x7E, 6, 0x3E},                         // highest first
        {0x2500, 0x40 | M68kPendingAttention, 6, 0x00},  // acceptance ends an idle request
        {0x2000, 0x02, 1, 0x00},
    };
    for (const Case& k : cases) {
        M68kMachine m;
        m.Code({0x4E71, 0x4E71});
        m.c.sr = k.sr;
        m.c.pending = k.pending;
        // The default callback would clear the request first; keep it to see acceptance.
        m.c.attention = [](M68kContext*, s32) {};
        m.Step();
        EXPECT_EQ(m.c.acceptedLevel, k.accepted) << std::hex << k.sr << " " << (int)k.pending;
        EXPECT_EQ(m.c.pending, k.pendingAfter) << std::hex << k.sr << " " << (int)k.pending;
        if (k.accepted) {
            EXPECT_EQ(m.c.pc, M68kMachine::Handler(0x60 + 4 * k.accepted));
            EXPECT_EQ((m.c.sr >> 8) & 7, k.accepted);
            EXPECT_EQ(m.Word(M68kMachine::kStack - 6), k.sr);  // SR before the change
        }
    }
}

TEST(M68kInterrupt, LowerLevelTakenAfterMaskIsLowered) {
    M68kMachine m;
    m.Code({0x4E71});
    // Handler of level 4: move #$2000,sr; rte.
    m.Code(M68kMachine::Handler(0x70), {0x46FC, 0x2000, 0x4E73});
    m.c.sr = 0x2300;
    m.c.pending = 0x14;
    m.Step();
    EXPECT_EQ(m.c.acceptedLevel, 4);
    m.Step();  // the handler's first instruction: mask 0
    m.Step();  // level 2 is taken before the RTE
    EXPECT_EQ(m.c.acceptedLevel, 2);
    EXPECT_EQ(m.c.pending, 0);
}

TEST(M68kInterrupt, StackSwapsBetweenUserAndSupervisor) {
    M68kMachine m;
    // move #$0000,sr (user), nop, trap #0; handler: rte
    m.Code({0x46FC, 0x0000, 0x4E71, 0x4E40});
    m.Code(M68kMachine::Handler(0x80), {0x4E73});
    m.Step();
    EXPECT_EQ(m.c.a[7], M68kMachine::kUserStack);
    EXPECT_EQ(m.c.otherSp, M68kMachine::kStack);
    EXPECT_EQ(m.c.srAtStackSelect, 0x00);
    // An interrupt in user mode stacks on the supervisor stack.
    m.c.pending = 0x08;
    m.Step();
    EXPECT_EQ(m.c.acceptedLevel, 3);
    EXPECT_EQ(m.c.a[7], M68kMachine::kStack - 6);
    EXPECT_EQ(m.c.otherSp, M68kMachine::kUserStack);
    EXPECT_EQ(m.c.sr & 0x2700, 0x2300);
    EXPECT_EQ(m.Long(M68kMachine::kStack - 4), M68kMachine::kCode + 4);
    m.Step();  // handler nop
    m.Step();  // rte back to user
    EXPECT_EQ(m.c.a[7], M68kMachine::kUserStack);
    EXPECT_EQ(m.c.otherSp, M68kMachine::kStack);
    EXPECT_EQ(m.c.sr & 0x2000, 0);
    m.Step();  // nop
    m.Step();  // trap #0 enters supervisor mode again
    EXPECT_EQ(m.c.pc, M68kMachine::Handler(0x80));
    EXPECT_EQ(m.c.a[7], M68kMachine::kStack - 6);
    EXPECT_EQ(m.Long(M68kMachine::kStack - 4), M68kMachine::kCode + 8);
    m.Step();  // rte
    EXPECT_EQ(m.c.a[7], M68kMachine::kUserStack);
    EXPECT_EQ(m.c.pc, M68kMachine::kCode + 8);
}

TEST(M68kInterrupt, ExceptionsStackTheRightAddress) {
    struct Case {
        std::initializer_list<u16> code;
        u16 sr;
        u32 vector;
        u32 stackedPc;  // offset from kCode
    };
    const Case cases[] = {
        {{0xA123}, 0x2700, 0x28, 0},               // line 1010
        {{0xFFFF}, 0x2700, 0x2C, 0},               // line 1111
        {{0x4AFC}, 0x2700, 0x10, 0},               // ILLEGAL
        {{0x4E4F}, 0x2700, 0xBC, 2},               // TRAP #15
        {{0x80FC, 0x0000}, 0x2700, 0x14, 4},       // DIVU #0,d0
        {{0x46FC, 0x2700}, 0x0000, 0x20, 0},       // MOVE to SR in user mode
        {{0x0A7C, 0x2000}, 0x0000, 0x20, 0},       // EORI to SR in user mode
        {{0x4E72, 0x2000}, 0x0000, 0x20, 0},       // STOP in user mode
        {{0x44FC, 0x0002, 0x4E76}, 0x2700, 0, 0},  // MOVE #2,CCR (V) then TRAPV below
    };
    for (const Case& k : cases) {
        M68kMachine m;
        m.Code(k.code);
        m.c.sr = k.sr;
        M68kUnpackSr(&m.c);  // swaps to the user stack where S is clear
        u32 cost = m.Step();
        if (k.vector == 0) {
            m.Step();
            EXPECT_EQ(m.c.pc, M68kMachine::Handler(0x1C));
            EXPECT_EQ(m.Long(M68kMachine::kStack - 4), M68kMachine::kCode + 6);
            continue;
        }
        EXPECT_EQ(cost, 34u) << std::hex << k.vector;
        EXPECT_EQ(m.c.pc, M68kMachine::Handler(k.vector)) << std::hex << k.vector;
        EXPECT_EQ(m.Long(M68kMachine::kStack - 4), M68kMachine::kCode + k.stackedPc) << std::hex << k.vector;
        EXPECT_EQ(m.c.sr & 0x2000, 0x2000);
        EXPECT_EQ(m.c.stopped, 0);
    }
}

TEST(M68kStop, WaitsForAnInterruptAboveTheNewMask) {
    M68kMachine m;
    m.Code({0x4E72, 0x2000, 0x4E71});  // stop #$2000
    m.Run(20);                         // six executions of 4 cycles, budget -4
    EXPECT_EQ(m.c.stopped, 1);
    EXPECT_EQ(m.c.pc, M68kMachine::kCode);  // a slice ending while stopped stores the STOP
    EXPECT_EQ(m.c.cycles, -4);
    m.c.pending = 0x40;
    m.Run(4);
    EXPECT_EQ(m.c.stopped, 0);
    EXPECT_EQ(m.c.acceptedLevel, 6);
    EXPECT_EQ(m.Long(M68kMachine::kStack - 4), M68kMachine::kCode + 4);
}

// STOP with an immediate that clears S: the re-executions are not privilege violations,
// and the interrupt returns right after the STOP.
TEST(M68kStop, ImmediateClearingSupervisorKeepsStopping) {
    M68kMachine m;
    m.Code({0x4E72, 0x0000, 0x7005});  // stop #$0000; moveq #5,d0
    m.Code(M68kMachine::Handler(0x64), {0x4E73});
    for (int i = 0; i < 3; i++) m.Step();
    EXPECT_EQ(m.c.stopped, 1);
    EXPECT_EQ(m.c.pc, M68kMachine::kCode);
    EXPECT_EQ(m.c.a[7], M68kMachine::kUserStack);  // user mode, nothing stacked
    m.c.pending = 0x02;
    m.Step();  // accept level 1
    EXPECT_EQ(m.c.pc, M68kMachine::Handler(0x64));
    EXPECT_EQ(m.Long(M68kMachine::kStack - 4), M68kMachine::kCode + 4);
    m.Step();  // rte
    EXPECT_EQ(m.c.pc, M68kMachine::kCode + 4);
    m.Step();
    EXPECT_EQ(m.c.d[0], 5u);
}

TEST(M68kStop, ExceptionEndsTheStoppedState) {
    M68kMachine m;
    m.Code({0x4E72, 0x2700});
    m.Step();
    ASSERT_EQ(m.c.stopped, 1);
    m.c.pc = M68kMachine::kCode + 8;
    m.Code(M68kMachine::kCode + 8, {0x4AFC});
    m.Step();
    EXPECT_EQ(m.c.stopped, 0);
    EXPECT_EQ(m.c.pc, M68kMachine::Handler(0x10));
}

// Accepting an interrupt keeps the attention request of a delayed interrupt still counting.
TEST(M68kInterrupt, AcceptanceKeepsDelayedInterruptAttention) {
    struct Case {
        u8 hold;
        bool kept;
    };
    const Case cases[] = {{M68kHoldVintDelay, true}, {M68kHoldExtIntDelay, true}, {0, false}};
    for (const Case& k : cases) {
        M68kMachine m;
        m.Code({0x4E71});
        m.c.sr = 0x2000;
        m.c.attention = [](M68kContext*, s32) {};  // a callback still counting
        m.c.hold = k.hold;
        m.c.pending = 0x10 | M68kPendingAttention;
        m.Step();
        EXPECT_EQ(m.c.acceptedLevel, 4);
        EXPECT_EQ((m.c.pending & M68kPendingAttention) != 0, k.kept) << (int)k.hold;
    }
}

TEST(M68kReset, ClearsStopAndRequestsKeepsRegisters) {
    M68kMachine m;
    m.c.stopped = 1;
    m.c.pending = 0xFE;
    m.c.hold = 0x0F;
    m.c.acceptedLevel = 5;
    for (int i = 0; i < 7; i++) m.c.a[i] = 0x100 + i;
    m.c.d[3] = 0x1234;
    WriteBe32(M68kTestRam + 0, 0x00ABCDE0);
    WriteBe32(M68kTestRam + 4, 0x00002000);
    M68kReset();
    EXPECT_EQ(m.c.stopped, 0);
    EXPECT_EQ(m.c.pending, 0);
    EXPECT_EQ(m.c.hold, 0);
    EXPECT_EQ(m.c.acceptedLevel, 0);
    EXPECT_EQ(m.c.a[7], 0x00ABCDE0u);
    EXPECT_EQ(m.c.pc, 0x2000u);
    EXPECT_EQ(m.c.sr, 0x2700);
    EXPECT_EQ(m.c.srAtStackSelect, 0x27);
    EXPECT_EQ(m.c.a[6], 0x106u);
    EXPECT_EQ(m.c.d[3], 0x1234u);
    EXPECT_EQ(m.c.attention, M68kDefaultAttention);
}
