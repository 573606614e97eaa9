/*
 * Checks the decoding of 68000 opcode words from two sides. Counts kept by the table builder are
 * compared with fixed totals, so a word that gains or loses a handler shows up. Selected words
 * then run for one step on a fresh machine.
 */
#include <gtest/gtest.h>

#include "cpu/m68k/m68k.h"

// The builder's own bookkeeping, not handler addresses (the compiler may fold twins).
TEST(M68kTable, WordAndRoutineCounts) {
    const M68kTableStats* s = M68kGetTableStats();
    // The four word counts cover the whole 16-bit opcode space: 45870 + 11474 + 4096 + 4096 =
    // 65536.
    EXPECT_EQ(s->handledWords, 45870u);
    EXPECT_EQ(s->illegalWords, 11474u);
    EXPECT_EQ(s->lineAWords, 4096u);
    EXPECT_EQ(s->lineFWords, 4096u);
    EXPECT_EQ(s->distinctRoutines, 1406u);
    const u32 perLine[16] = {236, 88, 99, 99, 248, 91, 32, 1, 78, 82, 0, 82, 81, 82, 104, 0};
    for (int line = 0; line < 16; line++) EXPECT_EQ(s->lineHandlers[line], perLine[line]) << "line " << line;
}

#include "cpu/m68k/m68k_fixture.h"
#include "flat_maps/m68k_test_map.h"

TEST(M68kTable, UndefinedWordsReachTheirEntries) {
    struct Case {
        u16 op;
        u32 vector;
    };
    // Vectors are byte offsets: 0x10 illegal instruction, 0x28 line A, 0x2C line F.
    const Case cases[] = {
        {0x4AFC, 0x10}, {0x4E74, 0x10}, {0x4E7A, 0x10}, {0x4E7B, 0x10}, {0x42C0, 0x10}, {0x7100, 0x10},
        {0x5008, 0x10}, {0x4A48, 0x10}, {0x0E00, 0x10}, {0x4848, 0x10}, {0x1008, 0x10}, {0xD008, 0x10},
        {0x15C0, 0x10}, {0x0C3A, 0x10}, {0x8148, 0x10}, {0xC180, 0x10}, {0xE8C0, 0x10}, {0x41C0, 0x10},
        {0xA000, 0x28}, {0xAFFF, 0x28}, {0xF000, 0x2C}, {0xFFFF, 0x2C},
    };
    for (const Case& k : cases) {
        M68kMachine m;
        m.Code({k.op, 0x0000, 0x0000});
        EXPECT_EQ(m.Step(), 34u) << std::hex << k.op;
        EXPECT_EQ(m.c.pc, M68kMachine::Handler(k.vector)) << std::hex << k.op;
        // The pushed PC is the address of the undefined word itself, not of the one after it.
        EXPECT_EQ(m.Long(M68kMachine::kStack - 4), M68kMachine::kCode) << std::hex << k.op;
    }
}

TEST(M68kTable, ExtendedAndBoundaryWords) {
    {  // bchg d0,d16(pc): read-modify-write at the PC-relative address
        M68kMachine m;
        m.Code({0x017A, 0x0010});
        m.c.d[0] = 10;  // bit 10 mod 8 = 2
        // The base is the address of the extension word, kCode + 2. 0x05 has bit 2 set, so Z ends
        // clear and 0x01 is left.
        M68kTestRam[M68kMachine::kCode + 2 + 0x10] = 0x05;
        EXPECT_EQ(m.Step(), 16u);
        EXPECT_EQ(M68kTestRam[M68kMachine::kCode + 0x12], 0x01);
        EXPECT_EQ(m.c.ccr & M68kFlagZ, 0);
    }
    {  // btst #n,#imm
        M68kMachine m;
        m.Code({0x083C, 0x0003, 0x00F7});
        EXPECT_EQ(m.Step(), 12u);
        // Bit 3 of 0xF7 is 0, hence Z set.
        EXPECT_NE(m.c.ccr & M68kFlagZ, 0);
        EXPECT_EQ(m.c.pc, M68kMachine::kCode + 6);
    }
    {  // $60FF is bra.s -1
        M68kMachine m;
        m.Code({0x60FF});
        EXPECT_EQ(m.Step(), 10u);
        // The displacement counts from kCode + 2, so -1 leaves an odd PC, and no address error is
        // taken within this step.
        EXPECT_EQ(m.c.pc, M68kMachine::kCode + 1);
    }
    for (u32 op = 0x7000; op <= 0x7EFF; op += 0x0E7F) {  // moveq over registers and data
        if (op & 0x100) continue;
        M68kMachine m;
        m.Code({(u16)op});
        m.Step();
        // Bits 9-11 name the register and the low byte is sign-extended to 32 bits: 0x7E7F puts
        // 0x7F in D7.
        EXPECT_EQ(m.c.d[(op >> 9) & 7], (u32)(s32)(s8)op) << std::hex << op;
    }
}
