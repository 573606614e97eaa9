// The SSP1601's instructions one group at a time: ALU and flags, conditions,
// pointer modes, multiply-accumulate, the run loop and its safety limits.
#include "md/svp/svp_fixture.h"

namespace {

using Alu = SvpCore;

TEST_F(Alu, OperationsOperandFormsAndFlags) {
    enum Form { Reg, Imm, Short, RamAdr, PtrReg, PtrInd };
    struct Case {
        u32 base;  // 0x20 sub, 0x60 cmp, 0x80 add, 0xA0 and, 0xC0 or, 0xE0 eor
        Form form;
        u32 s;        // register number for Reg, else unused
        u16 operand;  // X for Reg (s = 1), the immediate, RAM0 word 5, pointer r1
        u32 a, aAfter;
        u16 stBefore, stAfter;
        const char* what;
    };
    const Case cases[] = {
        {0x80, Reg, 1, 0xFFFF, 0x00010005, 0x00000005, 0, 0, "add: the high half wraps, low half kept"},
        {0x20, Reg, 1, 0x0001, 0x00000000, 0xFFFF0000, 0, 0x8000, "sub below zero: N"},
        {0x60, Reg, 1, 0x0005, 0x00050000, 0x00050000, 0, 0x2000, "cmp: A unchanged, Z"},
        {0xA0, Reg, 1, 0xFF00, 0x1234FFFF, 0x12000000, 0, 0, "and clears the low half"},
        {0xC0, Reg, 1, 0x0F0F, 0x12340001, 0x1F3F0001, 0, 0, "or keeps the low half"},
        {0xE0, Reg, 1, 0x1234, 0x12340001, 0x00000001, 0, 0, "eor: the 32-bit result is not zero"},
        {0xE0, Reg, 1, 0x1234, 0x12340000, 0x00000000, 0x5F07, 0x2F07,
         "flags: bits 12 and 14 cleared, 0-11 kept"},
        {0x80, Reg, 3, 0, 0x40000001, 0x80000002, 0, 0x8000, "register 3 is the whole of A"},
        {0x20, Reg, 7, 0, 0x0000000C, 0x00000000, 0, 0x2000, "register 7 is the whole product (2 x 3 x 2)"},
        {0x80, Reg, 15, 0, 0x00001234, 0x12341234, 0, 0, "AL as an operand goes to the high half"},
        {0x80, Imm, 0, 0x8000, 0x00000000, 0x80000000, 0x8000, 0x8000, "long immediate"},
        {0x80, Short, 0, 0x00FF, 0x00000001, 0x00FF0001, 0, 0, "short immediate"},
        {0xA0, Short, 0, 0x0000, 0x12345678, 0x00000000, 0x8000, 0x2000, "and with 0: Z, N cleared"},
        {0x20, RamAdr, 0, 0x0001, 0x00010000, 0x00000000, 0, 0x2000, "RAM word by address"},
        {0xC0, PtrReg, 0, 0x00C3, 0x00000000, 0x00C30000, 0, 0, "pointer register value"},
        {0x80, PtrInd, 0, 0x0101, 0x00010000, 0x01020000, 0, 0, "RAM word through a pointer"},
    };
    for (const Case& c : cases) {
        SetUp();
        SvpState.a = c.a;
        SvpState.st = c.stBefore;
        SvpState.x = c.s == 1 ? c.operand : 2;
        SvpState.y = 3;
        SvpState.ptr[1] = c.form == PtrReg ? (u8)c.operand : 5;
        SetRam(5, c.operand);
        switch (c.form) {
            case Reg: Load({SspWord(c.base, c.s)}); break;
            case Imm: Load({SspWord(c.base + 0x08, 0), c.operand}); break;
            case Short: Load({SspWord(c.base + 0x18, c.operand)}); break;
            case RamAdr: Load({SspWord(c.base + 0x06, 5)}); break;
            case PtrReg: Load({SspWord(c.base + 0x12, 1)}); break;
            case PtrInd: Load({SspPtr(c.base + 0x02, 0, 1, 0)}); break;
        }
        Run(1);
        EXPECT_EQ(SvpState.a, c.aAfter) << c.what;
        EXPECT_EQ(SvpState.st, c.stAfter) << c.what;
    }
}

TEST_F(Alu, ModOperations) {
    struct Case {
        u32 op, a, aAfter;
        u16 stAfter;
    };
    const Case cases[] = {
        {2, 0x80000002, 0xC0000001, 0x8000},  // arithmetic shift right
        {3, 0x40000000, 0x80000000, 0x8000},  // shift left
        {6, 0x00000001, 0xFFFFFFFF, 0x8000},  // negate
        {7, 0xFFFFFFFF, 0x00000001, 0x0000},  // absolute value
        {7, 0x12345678, 0x12345678, 0x0000},  // ... of a positive A: A itself
        {7, 0xFFFF0001, 0x0000FFFF, 0x0000},  // the sign is bit 31 of A...
        {7, 0x00008000, 0x00008000, 0x0000},  // ... not bit 15 of its low half
        {7, 0x00000000, 0x00000000, 0x2000},
        {0, 0x00000000, 0x00000000, 0x1234},  // other operations leave A and the flags
        {5, 0x12345678, 0x12345678, 0x1234},
    };
    for (const Case& c : cases) {
        SetUp();
        SvpState.a = c.a;
        SvpState.st = 0x1234 & (c.op == 0 || c.op == 5 ? 0xFFFF : 0);
        Load({SspWord(0x90, c.op)});
        Run(1);
        EXPECT_EQ(SvpState.a, c.aAfter) << "op " << c.op;
        EXPECT_EQ(SvpState.st, c.stAfter) << "op " << c.op;
    }
}

TEST_F(Alu, ConditionsOfBranchCallAndMod) {
    struct Case {
        u32 cond, f;
        u16 st;
        bool taken;
    };
    const Case cases[] = {
        {0, 0, 0x0000, true}, {0, 1, 0xA000, true},  {5, 1, 0x2000, true},  {5, 1, 0x0000, false},
        {5, 0, 0x0000, true}, {5, 0, 0x2000, false}, {7, 1, 0x8000, true},  {7, 1, 0x0000, false},
        {7, 0, 0x0000, true}, {3, 0, 0x0000, false}, {3, 1, 0xA000, false}, {15, 0, 0x0000, false},
    };
    for (const Case& c : cases) {
        // bra
        SetUp();
        SvpState.st = c.st;
        Load({SspWord(0x4C | c.f, c.cond << 4), 0x0500});
        Run(1);
        EXPECT_EQ(SvpState.pc, c.taken ? 0x0500 : 0x0402) << "bra cond " << c.cond << " f " << c.f;
        // call: pushes the word after the operand
        SetUp();
        SvpState.st = c.st;
        Load({SspWord(0x48 | c.f, c.cond << 4), 0x0500});
        Run(1);
        EXPECT_EQ(SvpState.stackPointer, c.taken ? 1 : 0);
        if (c.taken) EXPECT_EQ(SvpState.stack[0], 0x0402);
        // mod neg
        SetUp();
        SvpState.st = c.st;
        SvpState.a = 1;
        Load({SspWord(0x90 | c.f, (c.cond << 4) | 6)});
        Run(1);
        EXPECT_EQ(SvpState.a, c.taken ? 0xFFFFFFFFu : 1u);
    }
}

TEST_F(Alu, RegisterMovesAndTheirSpecialCases) {
    SvpState.x = 0x4000;
    SvpState.y = 0x0004;
    SvpState.a = 0x0000ABCD;
    SvpState.pmcPhase = SvpPmcComplete | SvpPmcHalf;
    Load({SspLd(SvpRegA, SvpRegP),   // A = whole product
          SspLd(SvpRegY, SvpRegPc),  // a read of PC gives the next instruction
          SspLd(SvpRegX, SvpRegConst), SspLd(SvpRegConst, SvpRegAl), SspLd(SvpRegPc, SvpRegX)});
    Run(1);
    EXPECT_EQ(SvpState.a, 0x00020000u);
    Run(1);
    EXPECT_EQ(SvpState.y, 0x0402);
    Run(1);
    EXPECT_EQ(SvpState.x, 0xFFFF);
    Run(1);
    EXPECT_EQ(SvpState.pmcPhase, 0u);  // ld -, AL drops the PMC phase
    Run(1);
    EXPECT_EQ(SvpState.pc, 0xFFFF);  // a write of PC jumps
}

using Pointers = SvpCore;

TEST_F(Pointers, ModesWithModifiersAndModulo) {
    struct Case {
        bool write;
        u16 st;     // modulo code in bits 0-2
        u32 i, m;   // pointer register 0-7, modifier
        u8 p;       // pointer before
        u32 index;  // RAM word reached (bit 8 = RAM1)
        u8 after;
    };
    const Case cases[] = {
        {false, 0, 0, 0, 0x05, 0x005, 0x05}, {false, 2, 1, 1, 0xFF, 0x0FF, 0x00},
        {false, 2, 2, 2, 0x04, 0x004, 0x07}, {false, 2, 2, 3, 0x07, 0x007, 0x04},
        {false, 0, 2, 3, 0xFF, 0x0FF, 0x00}, {false, 0, 2, 2, 0x00, 0x000, 0xFF},
        {false, 7, 0, 3, 0x7F, 0x07F, 0x00}, {false, 7, 0, 3, 0xFF, 0x0FF, 0x80},
        {false, 1, 1, 2, 0x10, 0x010, 0x11}, {false, 0, 5, 1, 0x03, 0x103, 0x04},
        {false, 0, 3, 2, 0x40, 0x002, 0x40}, {false, 0, 7, 1, 0x40, 0x101, 0x40},
        {true, 2, 0, 2, 0x04, 0x004, 0x03},  {true, 2, 0, 3, 0x07, 0x007, 0x08},
        {true, 2, 6, 1, 0xFF, 0x1FF, 0x00},  {true, 0, 3, 3, 0x40, 0x003, 0x40},
    };
    for (const Case& c : cases) {
        SetUp();
        for (u32 k = 0; k < 512; k++) SetRam(k, (u16)(0xA000 ^ k));
        SvpState.st = c.st;
        SvpState.ptr[c.i] = c.p;
        SvpState.y = 0xBEEF;
        if (c.write)
            Load({SspPtr(0x04, SvpRegY, c.i, c.m)});
        else
            Load({SspPtr(0x02, SvpRegX, c.i, c.m)});
        Run(1);
        if (c.write)
            EXPECT_EQ(Ram(c.index), 0xBEEF) << "write r" << c.i << " m" << c.m;
        else
            EXPECT_EQ(SvpState.x, (u16)(0xA000 ^ c.index)) << "read r" << c.i << " m" << c.m;
        EXPECT_EQ(SvpState.ptr[c.i], c.after) << (c.write ? "write" : "read") << " r" << c.i << " m" << c.m;
    }
}

TEST_F(Pointers, ProgramReadsThroughRamWords) {
    Load({0x1111, 0x2222}, 0x900);
    SvpState.ptr[1] = 0x20;
    SetRam(0x20, 0x0900);
    SetRam(0x102, 0x0901);
    SetIram(0x10, 0x3333);
    SetRam(0x100, 0x0010);
    Load({SspPtr(0x0A, SvpRegX, 1, 0),     // RAM0[r1] holds the address
          SspPtr(0x0A, SvpRegY, 5, 2),     // modifier 2: RAM1 word 2, whatever i is
          SspPtr(0x0A, SvpRegAl, 7, 0)});  // r7, m0: RAM1 word 0, an internal-RAM address
    Run(3);
    EXPECT_EQ(SvpState.x, 0x1111);
    EXPECT_EQ(Ram(0x20), 0x0901);
    EXPECT_EQ(SvpState.y, 0x2222);
    EXPECT_EQ(Ram(0x102), 0x0902);
    EXPECT_EQ((u16)SvpState.a, 0x3333);
    EXPECT_EQ(Ram(0x100), 0x0011);
    EXPECT_EQ(SvpState.ptr[1], 0x20);
}

TEST_F(Pointers, DirectAddressesAndPointerLoads) {
    SvpState.a = 0x12340000;
    Load({SspWord(0x0F, 0x22),                      // ld [0x122], A
          SspWord(0x1D, 0x99),                      // ld r5, #0x99
          SspWord(0x13, (SvpRegX << 4) | 1),        // ld X, r5
          SspWord(0x14, (SvpRegX << 4) | 2),        // ld r2, X (low 8 bits)
          SspWord(0x07, 0x22), SspWord(0x0C, 0x0B)  // ld A, [0x122]; ld (r3:2), #imm
          ,
          0x7E57});
    SvpState.x = 0;
    Run(2);
    EXPECT_EQ(Ram(0x122), 0x1234);
    EXPECT_EQ(SvpState.ptr[5], 0x99);
    Run(1);
    EXPECT_EQ(SvpState.x, 0x0099);
    SvpState.x = 0x1277;
    Run(1);
    EXPECT_EQ(SvpState.ptr[2], 0x77);
    SvpState.a = 0;
    Run(2);
    EXPECT_EQ(SvpState.a, 0x12340000u);
    EXPECT_EQ(Ram(2), 0x7E57);
}

using Mac = SvpCore;

TEST_F(Mac, ProductAccumulateAndOperandLoads) {
    struct Case {
        u32 opcode;  // 0x36 mpys, 0x96 mpya, 0xB6 mld
        u16 x, y;
        u32 a, aAfter;
        u16 stAfter;
    };
    const Case cases[] = {
        {0x96, 0x4000, 0x2000, 0x00000000, 0x10000000, 0x0000},
        {0x96, 0x8000, 0x8000, 0x00000000, 0x80000000, 0x8000},  // -1 x -1 doubles out of range
        {0x96, 0xFFFF, 0x0001, 0x00000002, 0x00000000, 0x2000},
        {0x36, 0x0003, 0x0005, 0x0000001E, 0x00000000, 0x2000},
        {0x36, 0x0001, 0x0001, 0x00000000, 0xFFFFFFFE, 0x8000},
        {0xB6, 0x1234, 0x5678, 0xFFFFFFFF, 0x00000000, 0x0000},  // mld: A = 0, no flags set
    };
    for (const Case& c : cases) {
        SetUp();
        SvpState.x = c.x;
        SvpState.y = c.y;
        SvpState.a = c.a;
        SvpState.st = 0xF001;  // mld clears bits 12-15 only
        SvpState.ptr[2] = 0x30;
        SvpState.ptr[5] = 0x31;
        SetRam(0x030, 0x0123);
        SetRam(0x131, 0x0456);
        // i = r2 modifier 3 (modulo 2: 0x30 -> 0x31), j = r5 modifier 1 (0x31 -> 0x32)
        Load({SspWord(c.opcode, (1 << 6) | (1 << 4) | (3 << 2) | 2)});
        Run(1);
        EXPECT_EQ(SvpState.a, c.aAfter) << std::hex << c.opcode;
        EXPECT_EQ(SvpState.st, (u16)(0x0001 | c.stAfter)) << std::hex << c.opcode;
        EXPECT_EQ(SvpState.x, 0x0123);
        EXPECT_EQ(SvpState.y, 0x0456);
        EXPECT_EQ(SvpState.ptr[2], 0x31);
        EXPECT_EQ(SvpState.ptr[5], 0x32);
    }
}

TEST_F(Mac, ProductRegisterReadsHighHalf) {
    SvpState.x = 0xFFFE;
    SvpState.y = 0x0003;
    Load({SspLd(SvpRegX, SvpRegP)});
    Run(1);
    EXPECT_EQ(SvpState.x, 0xFFFF);
}

using RunLoop = SvpCore;

TEST_F(RunLoop, OneLineRunsItsBudgetFromTheFirstRomWord) {
    // addi A, #1; bra 0x400: two instructions a turn.
    Load({SspWord(0x98, 1), SspWord(0x4C, 0), 0x0400});
    EXPECT_EQ(SvpState.budget, -1);
    Run(SvpLineBudget);
    EXPECT_EQ(SvpState.a >> 16, 425u);
    EXPECT_EQ(SvpState.budget, -1);
    EXPECT_EQ(SvpState.pc, 0x0400);
    SvpRun();  // nothing left: nothing runs
    EXPECT_EQ(SvpState.a >> 16, 425u);
}

TEST_F(RunLoop, UndefinedInstructionHaltsInPlace) {
    Load({SspWord(0x98, 1), 0xFF00, SspWord(0x98, 1)});
    Run(100);
    EXPECT_EQ(SvpState.pc, 0x0401);
    EXPECT_EQ(SvpState.a >> 16, 1u);
    EXPECT_EQ(SvpState.budget, -1);
}

TEST_F(RunLoop, StackNeverReachesOutsideItsSixEntries) {
    SvpState.pmc = 0x5A5A5A5A;
    const u16 before = SvpState.stack[5];
    for (int i = 0; i < 8; i++) Load({SspLdImm(SvpRegStack), (u16)(0x100 + i)}, 0x400 + 2 * i);
    Load({SspLd(SvpRegX, SvpRegStack)}, 0x410);
    for (int i = 1; i < 8; i++) Load({SspLd(SvpRegY, SvpRegStack)}, 0x410 + i);
    Run(8);
    EXPECT_EQ(SvpState.stackPointer, SvpStackSize);
    EXPECT_NE(SvpState.stack[5], before);
    EXPECT_EQ(SvpState.stack[5], 0x105);  // the seventh and eighth pushes are dropped
    EXPECT_EQ(SvpState.pmc, 0x5A5A5A5Au);
    Run(1);
    EXPECT_EQ(SvpState.x, 0x105);
    Run(7);
    EXPECT_EQ(SvpState.stackPointer, 0);
    EXPECT_EQ(SvpState.y, 0x100);  // an empty stack pops its bottom entry
    // A stack pointer far outside (a damaged save state) pops the top entry.
    SvpState.stackPointer = 0xFFF0;
    Load({SspLd(SvpRegX, SvpRegStack)}, SvpState.pc);
    Run(1);
    EXPECT_EQ(SvpState.stackPointer, SvpStackSize - 1);
    EXPECT_EQ(SvpState.x, 0x105);
}

TEST_F(RunLoop, FetchStaysInsideInternalRamAndRom) {
    // Internal RAM: the last word, then the run wraps to word 0 of the same RAM.
    SetIram(0x3FF, SspWord(0x98, 1));
    SetIram(0x000, SspWord(0x98, 2));
    Load({SspWord(0x4C, 0), 0x03FF});
    Run(3);
    EXPECT_EQ(SvpState.a >> 16, 3u);
    EXPECT_EQ(SvpState.pc, 0x0001);
    // ROM: word 0xFFFF, then ROM word 0.
    SetUp();
    Load({SspWord(0x4C, 0), 0xFFFF});
    Load({SspWord(0x98, 1)}, 0xFFFF);
    Load({SspWord(0x98, 4)}, 0x0000);
    Run(3);
    EXPECT_EQ(SvpState.a >> 16, 5u);
    // One instruction a run: the wrap stays in the ROM from one run to the next.
    SetUp();
    Load({SspWord(0x4C, 0), 0xFFFF});
    Load({SspWord(0x98, 1)}, 0xFFFF);
    Load({SspWord(0x98, 4)}, 0x0000);
    SetIram(0x0000, SspWord(0x98, 0x40));
    for (int i = 0; i < 3; i++) Run(1);
    EXPECT_EQ(SvpState.a >> 16, 5u);
    // A PC set from outside picks its memory by address.
    SvpState.pc = 0x0000;
    SvpState.a = 0;
    Run(1);
    EXPECT_EQ(SvpState.a >> 16, 0x40u);
}

// A routine in the internal RAM, called from the ROM, whose runs end inside it: the next run
// goes on in the internal RAM (the ROM words at the same addresses add other values), under
// both ways of dispatching and whatever the runs' lengths.
TEST_F(RunLoop, RunEndedInInternalRamGoesOnThere) {
    struct Case {
        s32 budget;  // instructions per run
        bool threaded;
    };
    const Case cases[] = {{1, true}, {1, false}, {2, true}, {2, false}, {3, true}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "runs of " << c.budget << ", threaded " << c.threaded);
        SetUp();
        SvpThreadedDispatch = c.threaded;
        // call 0x0010; addi 0x10; then an undefined word halts it.
        Load({SspWord(0x48, 0), 0x0010, SspWord(0x98, 0x10), 0xFF00});
        // Internal RAM 0x10: addi 1, 2, 4, 8; ret.
        const u16 routine[] = {SspWord(0x98, 1), SspWord(0x98, 2), SspWord(0x98, 4), SspWord(0x98, 8),
                               SspLd(SvpRegPc, SvpRegStack)};
        for (u32 i = 0; i < 5; i++) SetIram(0x10 + i, routine[i]);
        // ROM words 0x10-0x14: what a run taken from the ROM would add.
        Load({SspWord(0x98, 0x40), SspWord(0x98, 0x40), SspWord(0x98, 0x40), SspWord(0x98, 0x40),
              SspWord(0x98, 0x40)},
             0x10);
        for (int run = 0; run < 12; run++) Run(c.budget);
        EXPECT_EQ(SvpState.a >> 16, 0x1Fu);
        EXPECT_EQ(SvpState.pc, 0x0403);
        EXPECT_EQ(SvpState.stackPointer, 0);
    }
    SvpThreadedDispatch = true;
}

}  // namespace
