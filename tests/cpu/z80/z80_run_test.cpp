// Budget, EI rule, interrupt and NMI acceptance, HALT and reset.
#include "z80_fixture.h"
#include "flat_maps/z80_flat_bus.h"

namespace {

struct BudgetCase {
    const char* what;
    s32 budget;
    std::initializer_list<u8> program;
    u32 pcAfter;
    s32 cyclesAfter;
};

TEST(Z80Budget, RunsWholeInstructionsUntilNegative) {
    const BudgetCase cases[] = {
        {"negative budget runs nothing", -1, {0x00}, 0x100, -1},
        {"budget 0 runs one instruction", 0, {0x01, 0x34, 0x12}, 0x103, -10},
        {"budget 10 over NOPs runs three", 10, {0x00, 0x00, 0x00, 0x00}, 0x103, -2},
        {"budget 0 runs EI and the next one", 0, {0xFB, 0x00, 0x00}, 0x102, -8},
        {"a chain of EIs ends after the first other one", 0, {0xFB, 0xFB, 0x00, 0x00}, 0x103, -12},
        {"prefix bytes are part of one instruction", 0, {0xDD, 0xDD, 0x21, 0x34, 0x12}, 0x105, -18},
    };
    for (const BudgetCase& c : cases) {
        Z80TestSetUp();
        Z80Poke(0x100, c.program);
        Z80Cpu.pc = 0x100;
        Z80Cycles = c.budget;
        Z80Run();
        EXPECT_EQ(Z80Cpu.pc, c.pcAfter) << c.what;
        EXPECT_EQ(Z80Cycles, c.cyclesAfter) << c.what;
    }
}

TEST(Z80Budget, NegativeBudgetLeavesPendingInterruptAndContext) {
    Z80TestSetUp();
    Z80Cpu.iff1 = Z80Cpu.iff2 = 1;
    Z80Cpu.pc = 0x200;
    Z80Cpu.sp = 0x8000;
    Z80PendingIrq = Z80IrqInt | Z80IrqNmi;
    Z80Context before = Z80Cpu;
    Z80Cycles = -1;
    Z80Run();
    EXPECT_EQ(0, std::memcmp(&before, &Z80Cpu, sizeof before));
    EXPECT_EQ(Z80PendingIrq, Z80IrqInt | Z80IrqNmi);
}

TEST(Z80Budget, HandlerWaitStatesAndPositionInLine) {
    // A handler sees the budget not yet charged for the running instruction and may take
    // wait states from it.
    static s32 seen;
    Z80TestSetUp();
    Z80ActiveBus.readByte = [](u16 a) -> u8 {
        seen = Z80Cycles + Z80LineCyclesAfterSlice;
        Z80Cycles -= 3;
        return Z80FlatMemory[a];
    };
    Z80Poke(0x100, {0x00, 0x3A, 0x00, 0x80, 0x00});  // NOP; LD A,(0x8000); NOP
    Z80Cpu.pc = 0x100;
    Z80Cycles = 16;
    Z80LineCyclesAfterSlice = 100;
    Z80Run();
    EXPECT_EQ(seen, 100 + 16 - 4);
    EXPECT_EQ(Z80Cycles, 16 - 4 - 13 - 3);
    EXPECT_EQ(Z80Cpu.pc, 0x104u);
}

TEST(Z80Interrupts, EiDelaysAcceptanceByOneInstruction) {
    Z80TestSetUp();
    Z80Poke(0x100, {0xFB, 0x00, 0x00});  // EI; NOP; NOP
    Z80Cpu.pc = 0x100;
    Z80Cpu.sp = 0x8000;
    Z80PendingIrq = Z80IrqInt;
    Z80Cycles = 4;
    Z80Run();
    EXPECT_EQ(Z80Cpu.pc, 0x38u);
    EXPECT_EQ(Z80StackWord(), 0x102u);  // after the NOP that followed EI
    EXPECT_EQ(Z80Cycles, -4);
    EXPECT_EQ(Z80Cpu.iff1, 0);
    EXPECT_EQ(Z80Cpu.iff2, 0);
    EXPECT_EQ(Z80PendingIrq, Z80IrqInt);  // level-triggered: stays until the machine drops it
}

TEST(Z80Interrupts, AcceptanceHonoursAutoClearBits) {
    struct Case {
        const char* what;
        u8 pending;
        u8 iff1;
        u32 pcAfter;
        u8 pendingAfter;
        u8 iff2After;
    };
    const Case cases[] = {
        {"maskable, level", Z80IrqInt, 1, 0x38, Z80IrqInt, 0},
        {"maskable, auto-clear", Z80IrqInt | Z80IrqIntAutoClear, 1, 0x38, Z80IrqIntAutoClear, 0},
        {"maskable while disabled stays pending", Z80IrqInt, 0, 0x101, Z80IrqInt, 1},
        {"NMI, auto-clear, keeps IFF2", Z80IrqNmi | Z80IrqNmiAutoClear, 1, 0x66, Z80IrqNmiAutoClear, 1},
        {"NMI whatever IFF1", Z80IrqNmi | Z80IrqNmiAutoClear, 0, 0x66, Z80IrqNmiAutoClear, 1},
        {"NMI before maskable", Z80IrqNmi | Z80IrqNmiAutoClear | Z80IrqInt, 1, 0x66,
         Z80IrqNmiAutoClear | Z80IrqInt, 1},
    };
    for (const Case& c : cases) {
        Z80TestSetUp();
        Z80Poke(0x100, {0x00, 0x00});
        Z80Cpu.pc = 0x100;
        Z80Cpu.sp = 0x8000;
        Z80Cpu.iff1 = c.iff1;
        Z80Cpu.iff2 = 1;
        Z80Cpu.im = 2;  // no effect: the maskable interrupt always goes to 0x0038
        Z80Cpu.i = 0x80;
        Z80PendingIrq = c.pending;
        Z80Cycles = 0;
        Z80Run();  // acceptance comes before the first instruction, then one NOP runs
        // A NOP runs at the vector (memory is zero), so PC is one past it when taken.
        u32 expectPc = c.pcAfter == 0x101 ? 0x101 : c.pcAfter + 1;
        EXPECT_EQ(Z80Cpu.pc, expectPc) << c.what;
        EXPECT_EQ(Z80PendingIrq, c.pendingAfter) << c.what;
        EXPECT_EQ(Z80Cpu.iff1, 0) << c.what;
        EXPECT_EQ(Z80Cpu.iff2, c.iff2After) << c.what;
        if (c.pcAfter != 0x101) EXPECT_EQ(Z80StackWord(), 0x100u) << c.what;
    }
}

TEST(Z80Interrupts, NmiLineWithoutAutoClearIsTakenAfterEveryInstruction) {
    Z80TestSetUp();
    Z80Cpu.pc = 0x100;
    Z80Cpu.sp = 0x8000;
    Z80PendingIrq = Z80IrqNmi;
    Z80Cycles = 4 * 3 - 1;  // three NOPs
    Z80Run();
    // Each NOP at 0x66 is followed by another acceptance that pushes 0x67.
    EXPECT_EQ(Z80Cpu.sp, 0x8000u - 2 * 4);
    EXPECT_EQ(Z80StackWord(), 0x67u);
    EXPECT_EQ(Z80Cpu.pc, 0x66u);
}

TEST(Z80Interrupts, RetnRestoresIff1FromIff2) {
    Z80TestSetUp();
    Z80Poke(0x66, {0xED, 0x45});  // RETN
    Z80Cpu.pc = 0x100;
    Z80Cpu.sp = 0x8000;
    Z80Cpu.iff1 = Z80Cpu.iff2 = 1;
    Z80PendingIrq = Z80IrqNmi | Z80IrqNmiAutoClear;
    Z80Cycles = 0;
    Z80Run();
    EXPECT_EQ(Z80Cpu.pc, 0x100u);
    EXPECT_EQ(Z80Cpu.iff1, 1);
    EXPECT_EQ(Z80Cpu.sp, 0x8000u);
}

TEST(Z80Interrupts, HandlerRaisingTheLineIsSeenAtTheEndOfItsInstruction) {
    Z80TestSetUp();
    Z80FlatPortHook = [](u16, u8*, int isWrite) {
        if (isWrite) Z80PendingIrq |= Z80IrqInt | Z80IrqIntAutoClear;
        return 1;
    };
    Z80Poke(0x100, {0xD3, 0x10, 0x00});  // OUT (0x10),A; NOP
    Z80Cpu.pc = 0x100;
    Z80Cpu.sp = 0x8000;
    Z80Cpu.iff1 = Z80Cpu.iff2 = 1;
    Z80Cycles = 11;
    Z80Run();
    EXPECT_EQ(Z80StackWord(), 0x102u);
    EXPECT_EQ(Z80Cpu.pc, 0x39u);  // the NOP at the vector ran with the remaining budget
}

TEST(Z80Interrupts, BlockRepeatIsInterruptedAndResumes) {
    Z80TestSetUp();
    Z80Poke(0x38, {0xFB, 0xED, 0x4D});   // EI; RETI
    Z80Poke(0x100, {0xED, 0xB0, 0x00});  // LDIR; NOP
    Z80Poke(0x4000, {1, 2, 3});
    Z80Cpu.pc = 0x100;
    Z80Cpu.sp = 0x8000;
    Z80Cpu.hl = 0x4000;
    Z80Cpu.de = 0x5000;
    Z80Cpu.bc = 3;
    Z80Cpu.iff1 = Z80Cpu.iff2 = 1;
    Z80Cycles = 0;
    Z80Run();  // first step only
    EXPECT_EQ(Z80Cpu.pc, 0x100u);
    EXPECT_EQ(Z80Cpu.bc, 2u);
    Z80PendingIrq = Z80IrqInt | Z80IrqIntAutoClear;
    Z80Cycles = 0;
    Z80Run();  // accepted on entry, then EI and RETI
    EXPECT_EQ(Z80FlatMemory[0x7FFE] | (Z80FlatMemory[0x7FFF] << 8), 0x100);  // the ED byte
    EXPECT_EQ(Z80Cpu.pc, 0x100u);
    Z80Cycles = 21;  // one repeating step (21) and the final one (16), nothing after
    Z80Run();
    EXPECT_EQ(Z80Cpu.bc, 0u);
    EXPECT_EQ(Z80Cpu.pc, 0x102u);
    EXPECT_EQ(Z80FlatMemory[0x5002], 3);
}

TEST(Z80Halt, RepeatsUntilInterruptAndStepsPastIt) {
    Z80TestSetUp();
    Z80Poke(0x100, {0xF3, 0x76, 0x00});  // DI; HALT
    Z80Cpu.pc = 0x100;
    Z80Cpu.sp = 0x8000;
    Z80PendingIrq = Z80IrqInt;
    Z80Cycles = 40;
    Z80Run();
    EXPECT_EQ(Z80Cpu.pc, 0x101u);  // still on the HALT
    EXPECT_EQ(Z80Cycles, -4);      // the last HALT pass ran with a budget of 0
    EXPECT_EQ(Z80Cpu.halted, 1);

    Z80TestSetUp();
    Z80Poke(0x100, {0xFB, 0x76, 0x00});  // EI; HALT
    Z80Cpu.pc = 0x100;
    Z80Cpu.sp = 0x8000;
    Z80Cycles = 20;
    Z80Run();
    EXPECT_EQ(Z80Cpu.pc, 0x101u);
    Z80PendingIrq = Z80IrqInt | Z80IrqIntAutoClear;
    Z80Cycles = 0;
    Z80Run();
    EXPECT_EQ(Z80StackWord(), 0x102u);  // the byte after HALT
    EXPECT_EQ(Z80Cpu.pc, 0x39u);
    EXPECT_EQ(Z80Cpu.iff1, 0);
    EXPECT_EQ(Z80Cpu.iff2, 0);
    EXPECT_EQ(Z80PendingIrq, Z80IrqIntAutoClear);
    EXPECT_EQ(Z80Cpu.halted, 0);
}

// A long wait leaves the budget and R as the passes one by one would (they are counted at
// once), and an NMI raised for the next run still ends it.
TEST(Z80Halt, LongWaitCountsEveryPass) {
    Z80TestSetUp();
    Z80Poke(0x66, {0x00});
    Z80Poke(0x100, {0xF3, 0x76, 0x00});  // DI; HALT
    Z80Cpu.pc = 0x100;
    Z80Cpu.sp = 0x8000;
    Z80Cpu.r = 0;
    Z80Cycles = 1001;  // DI, then HALT passes at 997, 993, ..., 1
    Z80Run();
    EXPECT_EQ(Z80Cycles, -3);
    EXPECT_EQ(Z80Cpu.r, (u8)(((1 + 250) & 0x7F) << 1));
    EXPECT_EQ(Z80Cpu.pc, 0x101u);
    Z80PendingIrq = Z80IrqNmi | Z80IrqNmiAutoClear;
    Z80Cycles += 100;
    Z80Run();
    EXPECT_EQ(Z80StackWord(), 0x102u);
}

TEST(Z80Halt, InterruptBeforeAHaltThatHasNotRunReturnsToIt) {
    // A wait-for-interrupt loop entered with the line already asserted must still wait once
    // the handler returns: the HALT is not skipped.
    Z80TestSetUp();
    Z80Poke(0x38, {0xFB, 0xC9});  // EI; RET
    Z80Poke(0x100, {0x76, 0x00});
    Z80Cpu.pc = 0x100;
    Z80Cpu.sp = 0x8000;
    Z80Cpu.iff1 = Z80Cpu.iff2 = 1;
    Z80PendingIrq = Z80IrqInt | Z80IrqIntAutoClear;
    Z80Cycles = 4 + 10 + 4 * 3 - 1;  // handler, then three HALT passes
    Z80Run();
    EXPECT_EQ(Z80FlatMemory[0x7FFE], 0x00);  // pushed 0x0100, the HALT itself
    EXPECT_EQ(Z80FlatMemory[0x7FFF], 0x01);
    EXPECT_EQ(Z80Cpu.pc, 0x100u);
    EXPECT_EQ(Z80Cpu.halted, 1);
}

TEST(Z80Halt, StaleHaltedFlagDoesNotSkipAnOrdinaryInstruction) {
    Z80TestSetUp();
    Z80Poke(0x100, {0x3E, 0x55});  // LD A,0x55
    Z80Cpu.pc = 0x100;
    Z80Cpu.sp = 0x8000;
    Z80Cpu.iff1 = Z80Cpu.iff2 = 1;
    Z80Cpu.halted = 1;  // left over, the PC was moved by outside code
    Z80PendingIrq = Z80IrqInt | Z80IrqIntAutoClear;
    Z80Cycles = 0;
    Z80Run();
    EXPECT_EQ(Z80StackWord(), 0x100u);
    EXPECT_EQ(Z80Cpu.halted, 0);
}

TEST(Z80Halt, IndexedHaltCostsEightThenFour) {
    Z80TestSetUp();
    Z80Poke(0x100, {0xDD, 0x76});
    Z80Cpu.pc = 0x100;
    Z80Cycles = 8 + 4 + 4 - 1;
    Z80Run();
    EXPECT_EQ(Z80Cycles, -1);
    EXPECT_EQ(Z80Cpu.pc, 0x101u);
}

TEST(Z80Reset, SetsOnlyTheResetRegisters) {
    Z80TestSetUp();
    Z80Cpu = {0x1234, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777, 0x8888,
              0x9999, 0xAAAA, 0xBBBB, 1,      1,      2,      0x12,   0x34,   1};
    Z80PendingIrq = 0x33;
    Z80Cycles = 77;
    Z80Reset();
    EXPECT_EQ(Z80Cpu.af, 0xFFFFu);
    EXPECT_EQ(Z80Cpu.sp, 0xFFFFu);
    EXPECT_EQ(Z80Cpu.pc, 0u);
    EXPECT_EQ(Z80Cpu.iff1 | Z80Cpu.iff2 | Z80Cpu.halted | Z80PendingIrq, 0);
    EXPECT_EQ(Z80Cpu.bc, 0x1111u);
    EXPECT_EQ(Z80Cpu.iy, 0x5555u);
    EXPECT_EQ(Z80Cpu.hl2, 0xBBBBu);
    EXPECT_EQ(Z80Cpu.im, 2);
    EXPECT_EQ(Z80Cpu.i, 0x12);
    EXPECT_EQ(Z80Cpu.r, 0x34);
    EXPECT_EQ(Z80Cycles, 77);
}

TEST(Z80Refresh, LdRAThenNopThenLdAR) {
    Z80TestSetUp();
    Z80Poke(0x100, {0xED, 0x4F, 0x00, 0xED, 0x5F});
    Z80Cpu.af = 0xFF00;
    Z80Cpu.pc = 0x100;
    Z80Cycles = 9 + 4;
    Z80Run();
    EXPECT_EQ(Z80A(), 0x82u);
    // Stored rotated: R = 0x82 is kept as 0x05.
    EXPECT_EQ(Z80Cpu.r, 0x05);
}

}  // namespace

namespace {

// Two images behind one bus; the machine switches stretches of the space between slices.
u8 images[2][0x10000];
u8 imageOf[0x10000 / 0x1000];  // image of each 4 KB stretch
u8* TwoImagesToHost(u16 a) { return images[imageOf[a >> 12]] + a; }

}  // namespace

TEST(Z80Window, NextSliceFetchesWhatTheBusGivesNow) {
    struct Case {
        const char* what;
        u32 first, end;  // the stretch switched to the second image between the slices
        bool reported;   // the machine calls Z80MapChanged
        u32 expectA;
    };
    const Case cases[] = {
        {"nothing switched", 0, 0, false, 1},
        {"the whole space switched, the PC's place with it", 0x0000, 0x10000, false, 2},
        {"the space from 0x2000 switched, reached by running on", 0x2000, 0x10000, true, 2},
        {"the 8 KB the slice ran in switched", 0x0000, 0x2000, true, 1},
    };
    for (const Case& c : cases) {
        Z80TestSetUp();
        memset(images, 0, sizeof images);  // NOPs
        // LD A,n at 0x2000 in each image: 1 in the first, 2 in the second.
        for (u8 k = 0; k < 2; k++) {
            images[k][0x2000] = 0x3E;
            images[k][0x2001] = (u8)(k + 1);
        }
        memset(imageOf, 0, sizeof imageOf);
        Z80ActiveBus.pcToHost = TwoImagesToHost;
        Z80MapChanged();
        Z80Cpu.pc = 0x1FFC;
        Z80Cycles = 0;
        Z80Run();  // one NOP
        for (u32 a = c.first; a < c.end; a += 0x1000) imageOf[a >> 12] = 1;
        if (c.reported) Z80MapChanged();
        Z80Cycles = 3 * 4 + 3;  // three NOPs, then LD A,n
        Z80Run();
        EXPECT_EQ(Z80Cpu.pc, 0x2002u) << c.what;
        EXPECT_EQ(Z80A(), c.expectA) << c.what;
    }
}
