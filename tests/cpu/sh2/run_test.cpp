// The run loop: budgets, costs, delay slots, interrupts, sleep, idle loops, undefined
// opcodes and the bounds of the fetch regions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/endian.h"
#include "cpu/sh2/sh2_test_map.h"

using namespace sh2test;

namespace {

const u32 kCode = kSdram + 0x1000;
const u32 kVbr = kSdram + 0x8000;

u32 IndexOf(u32 opcode) { return (opcode & 0xFF) << 8 | opcode >> 8; }

class Sh2Run : public ::testing::Test {
  protected:
    Sh2Context c;
    void SetUp() override {
        Install();
        Start(&c, kCode);
    }
    void Code(u32 at, std::initializer_list<u16> words) {
        for (u16 w : words) Put16(at, w), at += 2;
    }
    // Next instruction's address.
    u32 Pc() const { return c.pc - 4; }
    // Runs one slice from budget `budget`; returns the cycles spent.
    s32 Slice(s32 budget) {
        c.cycles = budget;
        ::Sh2Run(&c);
        return budget - c.cycles;
    }
};

TEST_F(Sh2Run, ZeroBudgetRunsOneInstructionAndKeepsTheOvershoot) {
    Code(kCode, {0xE101, 0xE202, 0xE303});  // MOV #1,R1; MOV #2,R2; MOV #3,R3
    EXPECT_EQ(Slice(0), 1);
    EXPECT_EQ(c.cycles, -1);
    EXPECT_EQ(c.r[1], 1u);
    EXPECT_EQ(c.r[2], 0u);
    EXPECT_EQ(Pc(), kCode + 2);
    // A negative budget runs nothing.
    ::Sh2Run(&c);
    EXPECT_EQ(c.r[2], 0u);
    c.cycles += 1;  // the next slice pays the overshoot first
    ::Sh2Run(&c);
    EXPECT_EQ(c.r[2], 2u);
    EXPECT_EQ(c.r[3], 0u);
}

TEST_F(Sh2Run, BranchRunsItsSlotInTheSameSlice) {
    Code(kCode, {0xA002, 0x7001, 0xE1FF, 0xE1FF, 0xE303});  // BRA +2 (to +8); ADD #1,R0
    EXPECT_EQ(Slice(0), 4);                                 // 3 + the slot
    EXPECT_EQ(c.r[0], 1u);
    EXPECT_EQ(Pc(), kCode + 8);
    EXPECT_EQ(c.r[1], 0u);
}

// The slot runs with the PC at the target: PC-relative operands count from there, and a
// delayed branch in the slot jumps from there without a slot of its own.
TEST_F(Sh2Run, SlotSeesThePcAtTheTarget) {
    Code(kCode, {0xA006, 0xC701});  // BRA +6 (to +0x10); MOVA @(4,PC),R0
    Slice(0);
    EXPECT_EQ(Pc(), kCode + 0x10);
    EXPECT_EQ(c.r[0], ((kCode + 0x10 + 2) & ~3u) + 4);

    Start(&c, kCode);
    Code(kCode, {0xA006, 0x0123});                 // BRA +6; BRAF R1
    Code(kCode + 0x10, {0x7201, 0x7201, 0x7201});  // ADD #1,R2 (would be the BRAF's slot)
    Code(kCode + 0x40, {0xE305});                  // MOV #5,R3
    c.r[1] = 0x40 - 0x10 - 2;
    EXPECT_EQ(Slice(0), 6);  // two branches, no further slot
    EXPECT_EQ(Pc(), kCode + 0x40);
    EXPECT_EQ(c.r[2], 0u);
    Slice(0);
    EXPECT_EQ(c.r[3], 5u);
}

// Cost of one instruction (and its slot) run from budget 0.
TEST_F(Sh2Run, CyclesPerInstruction) {
    struct Case {
        std::vector<u16> words;  // at kCode
        u8 t;
        s32 cost;
    };
    const Case cases[] = {
        {{0x8901}, 1, 4},          // BT taken
        {{0x8901}, 0, 1},          // BT not taken
        {{0x8B01}, 0, 4},          // BF taken
        {{0x8D01, 0x0009}, 1, 4},  // BT/S taken: 3 + slot
        {{0x8D01, 0x0009}, 0, 1},  // BT/S not taken
        {{0x8F01, 0x0009}, 0, 4},  // BF/S taken
        {{0xB001, 0x0009}, 0, 4},  // BSR + slot
        {{0x000B, 0x0009}, 0, 4},  // RTS + slot
        {{0x6122}, 0, 2},          // MOV.L @R2,R1
        {{0xD100}, 0, 2},          // MOV.L @(0,PC),R1
        {{0xC700}, 0, 1},          // MOVA
        {{0x212F}, 0, 2},          // MULS.W
        {{0x0127}, 0, 3},          // MUL.L
        {{0x312D}, 0, 3},          // DMULS.L
        {{0x422F}, 0, 4},          // MAC.W @R2+,@R2+
        {{0x022F}, 0, 5},          // MAC.L @R2+,@R2+
        {{0xCC01}, 0, 4},          // TST.B #1,@(R0,GBR)
        {{0xCD01}, 0, 5},          // AND.B #1,@(R0,GBR)
        {{0x421B}, 0, 6},          // TAS.B @R2
        {{0x4207}, 0, 4},          // LDC.L @R2+,SR
        {{0x4213}, 0, 3},          // STC.L GBR,@-R2
        {{0xC301}, 0, 11},         // TRAPA #1
        {{0x002B, 0x0009}, 0, 7},  // RTE: 6 + slot
        {{0x001B}, 0, 3},          // SLEEP: budget set to -3
        {{0xFFFF}, 0, 8},          // undefined
    };
    for (const Case& k : cases) {
        Install();
        Start(&c, kCode);
        u32 at = kCode;
        for (u16 w : k.words) Put16(at, w), at += 2;
        c.t = k.t;
        c.r[2] = c.r[15] = kSdram + 0x4000;
        c.gbr = kSdram + 0x5000;
        EXPECT_EQ(Slice(0), k.cost) << std::hex << k.words[0];
    }
}

TEST_F(Sh2Run, WaitCyclesOfTheMapJoinTheCost) {
    Code(kCode, {0x6122, 0x6122});  // MOV.L @R2,R1 twice
    c.r[2] = kSdram;
    waitPerAccess = 3;
    EXPECT_EQ(Slice(0), 5);
}

// Plain-memory entries: accesses that fit the buffer skip the routine (no wait cycles, no
// write hook); one that would run past the buffer's end, a region without an entry and
// every access after the map is cleared go to the routines.
TEST_F(Sh2Run, PlainMemoryGoesStraightUnlessItRunsPastTheBuffer) {
    static u32 hooked;
    hooked = 0;
    writeHook = [](Sh2Context*, u32, u32) { hooked++; };
    waitPerAccess = 3;
    Sh2SetDirect(0x06, sdram, sdram, kSdramSize);
    Put32(kSdram + 0x100, 0x11223344);
    sdram[kSdramSize - 3] = 0xA0;
    sdram[kSdramSize - 2] = 0xA1;
    sdram[kSdramSize - 1] = 0xA2;
    sdram[0] = 0xA3;
    sdram[1] = 0xA4;
    struct Case {
        u16 opcode;  // with R2 the address, R1 the data
        u32 address;
        s32 cycles;
        u32 r1;  // after
        u32 hooks;
    };
    const Case cases[] = {
        {0x6122, kSdram + 0x100, 2, 0x11223344, 0},           // MOV.L @R2,R1: straight
        {0x6121, kSdram + 0x102, 2, 0x3344, 0},               // MOV.W @R2,R1
        {0x6120, kSdram + 0x103, 2, 0x44, 0},                 // MOV.B @R2,R1
        {0x2212, kSdram + 0x200, 2, 0x55, 0},                 // MOV.L R1,@R2
        {0x6122, kSdram + kSdramSize - 2, 5, 0xA1A2A3A4, 0},  // past the end: the routine's wrap
        {0x6122, kSdram + kSdramSize - 3, 5, 0xA0A1A2A3, 0},  // by one byte (unaligned)
        {0x6121, kSdram + kSdramSize - 2, 2, 0xFFFFA1A2, 0},  // the last word: straight
        {0x6121, kSdram + kSdramSize - 1, 5, 0xFFFFA2A3, 0},  // a word by one byte
        {0x6122, 0x26000100, 5, 0x11223344, 0},               // no entry for the cache-through window
        {0x2212, 0x26000200, 5, 0x55, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.address);
        hooked = 0;
        Start(&c, kCode);
        Code(kCode, {k.opcode});
        c.r[1] = 0x55;
        c.r[2] = k.address;
        EXPECT_EQ(Slice(0), k.cycles);
        EXPECT_EQ(c.r[1], k.r1);
        EXPECT_EQ(hooked, k.hooks);
    }
    EXPECT_EQ(Get32(kSdram + 0x200), 0x55u);
    Sh2MemMapClear();
    EXPECT_EQ(Sh2MemDirect.read[0x06].below[2], 0u);
    EXPECT_EQ(Sh2MemDirect.write[0x06].below[2], 0u);
    EXPECT_EQ(Sh2ReadLong(&c, kSdram + 0x100), 0xFFFFFFFFu);
}

// n = m forms: the loaded value wins over the increment; the stored value is Rn before
// the decrement.
TEST_F(Sh2Run, SameRegisterMemoryForms) {
    Put32(kSdram + 0x100, 0x12345678);
    Code(kCode, {0x6116});  // MOV.L @R1+,R1
    c.r[1] = kSdram + 0x100;
    Slice(0);
    EXPECT_EQ(c.r[1], 0x12345678u);

    Start(&c, kCode);
    Code(kCode, {0x2116});  // MOV.L R1,@-R1
    c.r[1] = kSdram + 0x200;
    Slice(0);
    EXPECT_EQ(c.r[1], kSdram + 0x1FC);
    EXPECT_EQ(Get32(kSdram + 0x1FC), kSdram + 0x200);
}

TEST_F(Sh2Run, TrapaJumpsThroughTheVectorAndStacksSrAndReturn) {
    Code(kCode, {0xC320});  // TRAPA #0x20
    c.vbr = kSdram;
    Put32(kSdram + 0x80, kSdram + 0x3000);
    Code(kSdram + 0x3000, {0x0009});
    c.t = 1;
    u32 sp = c.r[15];
    Slice(0);
    EXPECT_EQ(Pc(), kSdram + 0x3000);
    EXPECT_EQ(c.r[15], sp - 8);
    EXPECT_EQ(Get32(sp - 8), kCode + 2);
    EXPECT_EQ(Get32(sp - 4), 0xF1u);
    EXPECT_EQ(Sh2GetSr(&c), 0xF1u);  // the mask stays
}

// ---- interrupts
struct Raise {
    u8 level, vector;
};

TEST_F(Sh2Run, AcceptanceByMaskAndLevel) {
    struct Case {
        u32 mask;
        std::vector<Raise> raises;
        u8 takenLevel;  // 0: none
        u8 takenVector;
    };
    const Case cases[] = {
        {15, {{15, 0x40}}, 0, 0},
        {14, {{14, 0x41}}, 0, 0},
        {14, {{14, 0x41}, {15, 0x42}}, 15, 0x42},
        {0, {{3, 0x43}, {9, 0x44}}, 9, 0x44},
        {5, {{6, 0x45}, {6, 0x46}}, 6, 0x46},  // the later raise replaces the vector
    };
    for (const Case& k : cases) {
        Install();
        Start(&c, kCode);
        c.vbr = kVbr;
        for (u32 v = 0x40; v < 0x50; v++) {
            Put32(kVbr + 4 * v, kSdram + 0x10000 + v * 0x10);
            Put16(kSdram + 0x10000 + v * 0x10, 0x0009);
        }
        Code(kCode, {0x0009});
        Sh2SetSr(&c, k.mask << 4 | 1);
        for (const Raise& r : k.raises) Sh2RaiseInterrupt(&c, r.level, r.vector);
        u32 sp = c.r[15];
        Slice(0);
        if (!k.takenLevel) {
            EXPECT_EQ(Pc(), kCode + 2) << k.mask;
            continue;
        }
        EXPECT_EQ(Pc(), kSdram + 0x10000 + k.takenVector * 0x10 + 2) << k.mask;
        EXPECT_EQ(c.pendingVector[k.takenLevel], 0);
        EXPECT_EQ(Sh2GetSr(&c), (u32)k.takenLevel << 4 | 1);  // T kept, mask = level
        EXPECT_EQ(Get32(sp - 4), k.mask << 4 | 1);
        EXPECT_EQ(Get32(sp - 8), kCode);  // the instruction not yet run
        EXPECT_EQ(c.r[15], sp - 8);
    }
}

// A raise in the middle of a slice waits for the next one, unless SR is written.
TEST_F(Sh2Run, RaisesDuringASliceWaitForItsEndOrAnSrWrite) {
    c.vbr = kVbr;
    Put32(kVbr + 4 * 0x50, kSdram + 0x3000);
    Code(kSdram + 0x3000, {0x0009, 0x0009});
    c.r[2] = kSdram + 0x100;
    Sh2SetSr(&c, 0);
    // MOV.L R0,@R2 (the write raises level 8); MOV #1,R1; MOV #2,R3
    Code(kCode, {0x2202, 0xE101, 0xE302, 0x0009});
    writeHook = [](Sh2Context* ctx, u32, u32) { Sh2RaiseInterrupt(ctx, 8, 0x50); };
    Slice(3);  // the three instructions run, the interrupt waits
    EXPECT_EQ(c.r[3], 2u);
    EXPECT_EQ(c.pendingVector[8], 0x50);
    writeHook = nullptr;
    Slice(0);
    EXPECT_EQ(Pc(), kSdram + 0x3002);

    // LDC Rm,SR unmasking a pending level takes it before the next instruction.
    Start(&c, kCode);
    c.vbr = kVbr;
    Code(kCode, {0x440E, 0xE101});  // LDC R4,SR; MOV #1,R1
    c.r[4] = 0;
    Sh2RaiseInterrupt(&c, 3, 0x50);
    Slice(1);
    EXPECT_EQ(c.r[1], 0u);
    EXPECT_EQ(Pc(), kSdram + 0x3002);
    EXPECT_EQ(Get32(c.r[15]), kCode + 2);
}

// RTE restores SR without looking at what is pending.
TEST_F(Sh2Run, RteLeavesPendingInterruptsForLater) {
    c.vbr = kVbr;
    Put32(kVbr + 4 * 0x50, kSdram + 0x3000);
    Code(kCode, {0x002B, 0x0009, 0xE105});  // RTE; NOP
    u32 sp = c.r[15] - 8;
    c.r[15] = sp;
    Put32(sp, kSdram + 0x2000);
    Put32(sp + 4, 0x301);  // Q, M, T; mask 0
    Code(kSdram + 0x2000, {0xE107, 0x0009});
    Sh2RaiseInterrupt(&c, 4, 0x50);
    Slice(7);  // RTE + slot, then MOV #7,R1
    EXPECT_EQ(c.r[1], 7u);
    EXPECT_EQ(Sh2GetSr(&c), 0x301u);
    EXPECT_EQ(c.r[15], sp + 8);
    EXPECT_EQ(c.pendingVector[4], 0x50);
}

TEST_F(Sh2Run, SleepWaitsForAnAcceptedInterrupt) {
    Code(kCode, {0x001B, 0xE101});   // SLEEP; MOV #1,R1
    Sh2RaiseInterrupt(&c, 5, 0x50);  // masked (I = 15)
    for (int i = 0; i < 3; i++) {
        Slice(1000);
        EXPECT_EQ(c.cycles, i == 0 ? -3 : -1);
        EXPECT_EQ(c.sleeping & 1, 1);
        EXPECT_EQ(Pc(), kCode);
    }
    EXPECT_EQ(c.r[1], 0u);
    // Unmasked, the next slice wakes it; the handler returns onto the SLEEP.
    c.vbr = kVbr;
    Put32(kVbr + 4 * 0x50, kSdram + 0x3000);
    Code(kSdram + 0x3000, {0x0009, 0x0009});
    Sh2SetSr(&c, 0);
    Slice(0);
    EXPECT_EQ(c.sleeping & 1, 0);
    EXPECT_EQ(Pc(), kSdram + 0x3002);
    EXPECT_EQ(Get32(c.r[15]), kCode);
}

TEST_F(Sh2Run, UndefinedOpcodeRepeatsAtEightCycles) {
    Code(kCode, {0xFFFF, 0xE101});
    EXPECT_EQ(Slice(20), 24);  // three times
    EXPECT_EQ(Pc(), kCode);
    EXPECT_EQ(c.r[1], 0u);
}

// ---- idle loops
class Sh2Idle : public Sh2Run {
  protected:
    Sh2Handler saved[4];
    const u32 entries[4] = {0xFD8B, 0xFD8F, 0xFDAF, 0xFEAF};
    void SetUp() override {
        Sh2Run::SetUp();
        for (int i = 0; i < 4; i++) saved[i] = Sh2OpcodeTable[entries[i]];
        Sh2InstallIdleLoops();
    }
    void TearDown() override {
        for (int i = 0; i < 4; i++) Sh2OpcodeTable[entries[i]] = saved[i];
    }
};

TEST_F(Sh2Idle, DtBfLoopCollapses) {
    Code(kCode, {0x4110, 0x8BFD, 0xE201});  // l: DT R1; BF l; MOV #1,R2
    c.pc = kCode + 2 + 4;                   // at the BF, after a DT left R1 = 100
    c.r[1] = 100;
    c.t = 0;
    EXPECT_EQ(Slice(0), 401);
    EXPECT_EQ(c.r[1], 0u);
    EXPECT_EQ(c.t, 1);
    EXPECT_EQ(Pc(), kCode + 4);
    // Run from the top the loop ends the same way; the result equals the loop run out.
    Start(&c, kCode);
    c.r[1] = 10;
    Slice(100);
    EXPECT_EQ(c.r[1], 0u);
    EXPECT_EQ(c.r[2], 1u);
}

// A long slice of collapsed delay loops runs in one go whether or not the compiler made
// every routine's dispatch a tail call (the host stack stays bounded).
TEST_F(Sh2Idle, LongSliceKeepsTheHostStackBounded) {
    // l: MOV #5,R1; m: DT R1; BF m; BRA l; ADD #1,R3
    Code(kCode, {0xE105, 0x4110, 0x8BFD, 0xAFFB, 0x7301});
    Slice(20000000);
    EXPECT_GT(c.r[3], 500000u);
}

TEST_F(Sh2Idle, BfWithoutDtIsAnOrdinaryBranch) {
    Code(kCode, {0x0009, 0x8BFD});  // NOP; BF back to it
    c.pc = kCode + 2 + 4;
    c.t = 0;
    EXPECT_EQ(Slice(0), 4);
    EXPECT_EQ(Pc(), kCode);
}

TEST_F(Sh2Idle, BfsLoopCollapsesOnlyWithANopSlot) {
    Code(kCode, {0x4110, 0x8FFD, 0x0009, 0xE201});  // DT R1; BF/S; NOP
    c.pc = kCode + 2 + 4;
    c.r[1] = 7;
    EXPECT_EQ(Slice(0), 29);
    EXPECT_EQ(Pc(), kCode + 4);  // the slot next, as an ordinary instruction
    Code(kCode + 4, {0x7301});   // ADD #1,R3 in the slot: an ordinary BF/S
    Start(&c, kCode + 2);
    c.r[1] = 7;
    EXPECT_EQ(Slice(0), 4);
    EXPECT_EQ(c.r[3], 1u);
    EXPECT_EQ(Pc(), kCode);
}

TEST_F(Sh2Idle, NopBraLoopsSleepUntilAnInterrupt) {
    struct Case {
        std::vector<u16> words;
        u32 bra;  // offset of the BRA
        bool idles;
    };
    const Case cases[] = {
        {{0x0009, 0xAFFD, 0x0009}, 2, true},   // l: NOP; BRA l; NOP
        {{0xAFFE, 0x0009}, 0, true},           // l: BRA l; NOP
        {{0x7101, 0xAFFD, 0x0009}, 2, false},  // l: ADD #1,R1; BRA l; NOP
        {{0xAFFE, 0x7101}, 0, false},          // l: BRA l; ADD #1,R1
    };
    for (const Case& k : cases) {
        Install();
        Start(&c, kCode + k.bra);
        u32 at = kCode;
        for (u16 w : k.words) Put16(at, w), at += 2;
        Slice(100);
        EXPECT_EQ(c.sleeping & 1, k.idles ? 1 : 0) << std::hex << k.words[0];
        if (k.idles) {
            EXPECT_EQ(c.cycles, -1);
            EXPECT_EQ(Pc(), kCode + k.bra);
        } else {
            EXPECT_GT(c.r[1], 10u);
        }
    }
}

// ---- fetch regions
TEST_F(Sh2Run, FallingOffSdramContinuesInTheBootRom) {
    Code(kSdram + kSdramSize - 2, {0xE101});  // MOV #1,R1 in the last word
    bootMaster[0] = 0xE3;                     // MOV #0x55,R3 at 0x06040000 -> boot ROM 0
    bootMaster[1] = 0x55;
    Start(&c, kSdram + kSdramSize - 2);
    Slice(1);
    EXPECT_EQ(c.r[1], 1u);
    EXPECT_EQ(c.r[3], 0x55u);
    EXPECT_EQ(Pc(), kSdram + kSdramSize + 2);
}

// Literals past the region's end come from the region of their own address.
TEST_F(Sh2Run, PcRelativeLoadsPastTheRegionEnd) {
    u32 at = kSdram + kSdramSize - 8;
    Code(at, {0xD101, 0x9202});  // MOV.L @(4,PC),R1; MOV.W @(4,PC),R2
    // MOV.L reads ((at + 4) & ~3) + 4 = end; MOV.W reads at + 2 + 4 + 4 = end + 2.
    memcpy(bootMaster, "\x11\x22\x33\x44\x55\x66", 6);
    Start(&c, at);
    Slice(2);
    EXPECT_EQ(c.r[1], 0x11223344u);
    EXPECT_EQ(c.r[2], 0x3344u);
}

TEST_F(Sh2Run, BranchBackOutOfTheCartridgeLandsInTheBootRom) {
    cart[0] = 0xAF;  // BRA -0x100 from the cartridge's first word
    cart[1] = 0x7E;
    cart[2] = 0x00;
    cart[3] = 0x09;
    u32 target = 0x02000000 + 4 - 0x104;  // 0x01FFFF00: boot ROM mirror
    bootMaster[target & 0x7FF] = 0xE4;
    bootMaster[(target & 0x7FF) + 1] = 0x21;  // MOV #0x21,R4
    Start(&c, 0x02000000);
    Slice(4);
    EXPECT_EQ(c.r[4], 0x21u);
}

// An odd PC whose opcode straddles two regions reads one byte from each.
TEST_F(Sh2Run, OpcodeStraddlingTwoRegions) {
    Code(kCode, {0x412B, 0x0009});  // JMP @R1; NOP
    sdram[kSdramSize - 1] = 0xE5;   // MOV #0x33,R5 split over SDRAM's end and boot ROM 0
    bootMaster[0] = 0x33;
    c.r[1] = kSdram + kSdramSize - 1;
    Slice(4);
    EXPECT_EQ(c.r[5], 0x33u);
}

TEST_F(Sh2Run, SliceEndHookSeesTheStartingBudgetWhileTheWatchdogRuns) {
    static s32 seen;
    seen = -100;
    Sh2SliceEnd = [](Sh2Context*, s32 budget) { seen = budget; };
    Code(kCode, {0x0009, 0x0009, 0x0009, 0x0009});
    c.wtcsr = 0x18;  // timer stopped: no call
    Slice(2);
    EXPECT_EQ(seen, -100);
    c.wtcsr = 0x38;
    Slice(234);
    EXPECT_EQ(seen, 234);
}

}  // namespace

namespace {

// Random words run everywhere the fetch rule reaches (odd PCs, slots holding branches,
// undefined opcodes and SLEEP in slots, jumps across region ends): the run must stay in
// its buffers (the sanitizer build checks the reads) and keep its budget rules.
TEST(Sh2Fuzz, RandomCodeStaysInsideItsRegions) {
    Install();
    u32 seed = 0x2468ACE1;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    for (u32 i = 0; i < kSdramSize; i++) sdram[i] = (u8)next();
    for (u8& b : bootMaster) b = (u8)next();
    for (u8& b : bootSlave) b = (u8)next();
    for (u32 i = 0; i < 0x10000; i++) cart[0x3F0000 + i] = (u8)next();
    Sh2Handler saved[4];
    const u32 entries[4] = {0xFD8B, 0xFD8F, 0xFDAF, 0xFEAF};
    for (int i = 0; i < 4; i++) saved[i] = Sh2OpcodeTable[entries[i]];
    Sh2InstallIdleLoops();
    const u32 starts[] = {
        kSdram + kSdramSize - 2, kSdram + kSdramSize - 1, 0x023FFFFE, 0x00003FFF, 0xC0000FFE, kSdram + 0x100};
    for (u32 round = 0; round < 600; round++) {
        Sh2Context c;
        Start(&c, starts[round % 6] + (round / 6 % 3) * 0x40);
        c.isMaster = round & 1;
        for (u32& r : c.r) r = next();
        c.r[15] = kSdram + (next() & 0x3FFFC);
        c.vbr = next();
        Sh2SetSr(&c, next());
        for (int slice = 0; slice < 20; slice++) {
            if (next() % 5 == 0) Sh2RaiseInterrupt(&c, next() & 15, next() & 0xFF);
            c.cycles += 234;
            ::Sh2Run(&c);
            ASSERT_LT(c.cycles, 0);
        }
    }
    for (int i = 0; i < 4; i++) Sh2OpcodeTable[entries[i]] = saved[i];
}

// One long slice runs the same instructions as cycle-by-cycle slices of the same total
// (nothing pending, so slice starts change nothing): a long run goes on through branches,
// delay slots and region ends on its own, a one-cycle slice stops after every instruction.
// With the wait-loop skip on, the long run also charges the loops it finds at once (a
// one-cycle slice never sees a loop go round twice).
TEST(Sh2Fuzz, LongSlicesMatchOneCycleSlices) {
    const u64 skippedBefore = Sh2WaitLoopCyclesSkipped;
    const bool was = Sh2SkipWaitLoops;
    Sh2SkipWaitLoops = true;
    u32 seed = 0x13579BDF;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    // Random defined instructions, branches and PC-relative loads weighted up, no SLEEP
    // (a sleeping CPU spends every slice asleep, whatever its length).
    std::vector<bool> defined(65536);
    for (u32 w = 0; w < 65536; w++) defined[w] = w != 0x001B && Sh2InstructionName((u16)w);
    auto word = [&next, &defined] {
        for (;;) {
            u32 w = next() & 0xFFFF;
            switch (next() % 4) {
                case 0: w = (w & 0x0FFF) | (0x8900 + (next() % 4) * 0x200); break;  // BT BF BT/S BF/S
                case 1: w = (w & 0x0FFF) | (next() & 1 ? 0xA000 : 0xD000); break;   // BRA, MOV.L @(disp,PC)
                default: break;
            }
            if (defined[w]) return (u16)w;
        }
    };
    struct Run {
        Sh2Context c;
        std::vector<u8> sdram;
    };
    const u32 starts[] = {kSdram + kSdramSize - 0x40, kSdram + kSdramSize - 6, 0x023FFFC0, 0x000007C0,
                          kSdram + 0x100};
    for (u32 round = 0; round < 200; round++) {
        Install();
        Sh2MemMap.quiet = kAllQuiet;
        for (u32 i = 0; i < kSdramSize; i += 2) Put16(kSdram + i, word());
        for (u32 i = 0; i < sizeof bootMaster; i += 2) WriteBe16(bootMaster + i, word());
        for (u32 i = 0; i < sizeof bootSlave; i += 2) WriteBe16(bootSlave + i, word());
        for (u32 i = 0x3F0000; i < 0x400000; i += 2) WriteBe16(cart + i, word());
        const std::vector<u8> memory(sdram, sdram + kSdramSize);
        Sh2Context first;
        Start(&first, starts[round % 5]);
        first.isMaster = (round / 5) & 1;
        for (u32& r : first.r) r = next() & 1 ? next() : kSdram + (next() & 0x3FFFC);
        first.vbr = kSdram + (next() & 0x3FC00);
        Sh2SetSr(&first, next() | 0xF0);
        const s32 budget = 3000;
        Run runs[2];
        for (int way = 0; way < 2; way++) {
            memcpy(sdram, memory.data(), kSdramSize);
            Sh2Context& c = runs[way].c;
            c = first;
            Sh2FetchChanged();
            if (way == 0) {
                c.cycles = budget;
                ::Sh2Run(&c);
            } else {
                for (s32 k = 0; k <= budget; k++) {
                    ::Sh2Run(&c);
                    if (k < budget) c.cycles += 1;
                }
            }
            runs[way].sdram.assign(sdram, sdram + kSdramSize);
        }
        const Sh2Context& a = runs[0].c;
        const Sh2Context& b = runs[1].c;
        SCOPED_TRACE(round);
        ASSERT_EQ(memcmp(a.r, b.r, sizeof a.r), 0);
        ASSERT_EQ(a.pc, b.pc);
        ASSERT_EQ(Sh2GetSr(&a), Sh2GetSr(&b));
        ASSERT_EQ(a.pr, b.pr);
        ASSERT_EQ(a.mach, b.mach);
        ASSERT_EQ(a.macl, b.macl);
        ASSERT_EQ(a.gbr, b.gbr);
        ASSERT_EQ(a.vbr, b.vbr);
        ASSERT_EQ(a.cycles, b.cycles);
        ASSERT_TRUE(runs[0].sdram == runs[1].sdram);
    }
    Sh2SkipWaitLoops = was;
    EXPECT_GT(Sh2WaitLoopCyclesSkipped, skippedBefore);  // some random loops were waits
}

}  // namespace
