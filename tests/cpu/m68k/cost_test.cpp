// Cycle costs fixed by this system (the single-step suite only reports them).
#include "cpu/m68k/m68k_fixture.h"
#include "flat_maps/m68k_test_map.h"

// Runs single instructions on a fresh machine and compares the cycle count that Step() returns
// with a fixed figure. Each table row gives the code words, the starting D0 and D1 and the
// expected cost; the loop loads them, points A0 and A1 at test RAM and steps once. Only the cost
// is compared, not the results or flags. Rows that repeat an opcode with other register values pin
// costs that depend on data, such as shift counts, divide overflow and loop expiry.
TEST(M68kCost, FixedCostsPerForm) {
    struct Case {
        const char* what;
        // Opcode first, then its extension words; a long operand takes two, high word first, so
        // {0x203C, 1, 2} is move.l #$00010002,d0.
        std::initializer_list<u16> code;
        // Starting values that serve as operand, index, shift count or loop counter, depending on
        // the row. With dbf, D0 = 0 wraps to $FFFF and the loop expires (14 cycles), while D0 = 3
        // drops to 2 and branches (10).
        u32 d0, d1;
        u32 cost;
    };
    // Register shift counts are taken modulo 64, so lsl.l by 64 shifts by 0 and costs 8. Counts
    // past the operand width stop adding cycles: asr.w by 40 costs 6 + 2*16 = 38. A full movem.l
    // store to abs.l costs 16 + 16*8 = 144, and the load 4 more.
    const Case cases[] = {
        {"move.w d1,d0", {0x3001}, 0, 0, 4},
        {"move.b (a0)+,(a1)+", {0x12D8}, 0, 0, 12},
        {"move.w -(a0),-(a1)", {0x3320}, 0, 0, 14},
        {"move.l -(a0),-(a1)", {0x2320}, 0, 0, 22},
        {"move.l 0(pc,d0),0(a1,d0)", {0x23BB, 0x0000, 0x0000}, 0, 0, 32},
        {"move.l abs.l,abs.l", {0x23F9, 0, 0x2000, 0, 0x3000}, 0, 0, 36},
        {"move.l #imm,d0", {0x203C, 1, 2}, 0, 0, 12},
        {"movea.w (a0),a1", {0x3250}, 0, 0, 8},
        {"movea.l #imm,a1", {0x227C, 1, 2}, 0, 0, 12},
        {"add.l d1,d0", {0xD081}, 0, 0, 8},
        {"add.l #imm,d0", {0xD0BC, 1, 2}, 0, 0, 16},
        {"add.l (a0),d0", {0xD090}, 0, 0, 14},
        {"adda.l #imm,a0", {0xD1FC, 1, 2}, 0, 0, 16},
        {"adda.w d0,a0", {0xD0C0}, 0, 0, 8},
        {"cmp.l #imm,d0", {0xB0BC, 1, 2}, 0, 0, 14},
        {"cmpa.l d0,a0", {0xB1C0}, 0, 0, 6},
        {"sub.w d0,0(a0,d1)", {0x9170, 0x1000}, 0, 0, 18},
        {"sub.l d0,abs.l", {0x91B9, 0, 0x2000}, 0, 0, 28},
        {"addx.l -(a0),-(a1)", {0xD388}, 0, 0, 30},
        {"cmpm.w (a0)+,(a1)+", {0xB348}, 0, 0, 12},
        {"eor.l d0,d0", {0xB180}, 0, 0, 8},
        {"or.l #imm,d0", {0x80BC, 1, 2}, 0, 0, 16},
        {"and.l d1,d0", {0xC081}, 0, 0, 8},
        {"mulu.w #imm,d0", {0xC0FC, 0xFFFF}, 0xFFFF, 0, 27},
        {"muls.w (a0),d0", {0xC1D0}, 0, 0, 27},
        {"divu.w (a0),d0 normal", {0x80D0}, 10, 0, 39},
        {"divu.w (a0),d0 overflow", {0x80D0}, 0x00100000, 0, 35},
        {"divs.w d1,d0 overflow", {0x81C1}, 0x80000000, 0xFFFF, 39},
        {"exg d0,d1", {0xC141}, 0, 0, 6},
        {"abcd -(a0),-(a1)", {0xC308}, 0, 0, 18},
        {"sbcd d1,d0", {0x8101}, 0, 0, 6},
        {"lsr.b d1,d0 by 9", {0xE228}, 0x80, 9, 22},
        {"asr.w d1,d0 by 40", {0xE260}, 0x8000, 40, 38},
        {"lsl.l d1,d0 by 32", {0xE3A8}, 1, 32, 70},
        {"lsl.l d1,d0 by 64", {0xE3A8}, 1, 64, 8},
        {"roxr.b d1,d0 by 9", {0xE230}, 0, 9, 24},
        {"ror.b d1,d0 by 8", {0xE238}, 0x81, 8, 22},
        {"rol.b d1,d0 by 40", {0xE338}, 0, 40, 24},
        {"rol.l d1,d0 by 33", {0xE3B8}, 0, 33, 12},
        {"roxl.l d1,d0 by 63", {0xE3B0}, 0, 63, 10},
        {"lsl.w #8,d0", {0xE148}, 0, 0, 22},
        {"asr.w (a0)", {0xE0D0}, 0, 0, 12},
        {"ror.w abs.l", {0xE6F9, 0, 0x2000}, 0, 0, 20},
        {"andi.b #imm,d0", {0x0200, 0x0F}, 0, 0, 8},
        {"andi.l #imm,d0", {0x0280, 1, 2}, 0, 0, 14},
        {"ori.l #imm,d0", {0x0080, 1, 2}, 0, 0, 16},
        {"cmpi.l #imm,(a0)", {0x0C90, 1, 2}, 0, 0, 20},
        {"bset #7,(a0)", {0x08D0, 7}, 0, 0, 16},
        {"bclr d1,d0", {0x0380}, 0, 31, 10},
        {"bchg d1,d0", {0x0340}, 0, 3, 8},
        {"btst d1,d0", {0x0300}, 0, 3, 6},
        {"btst d1,#imm", {0x033C, 0x00FF}, 0, 3, 8},
        {"bset d1,0(pc,d0)", {0x03FB, 0x0000}, 0, 0, 20},
        {"bchg #1,0(pc,d0)", {0x087B, 1, 0x0000}, 0, 0, 22},
        {"movep.l d0,0(a0)", {0x01C8, 0}, 0, 0, 24},
        {"movep.w 0(a0),d0", {0x0108, 0}, 0, 0, 16},
        {"lea 0(a0,d0),a1", {0x43F0, 0}, 0, 0, 12},
        {"pea abs.l", {0x4879, 0, 0x2000}, 0, 0, 20},
        {"jmp 0(pc,d0)", {0x4EFB, 0}, 0, 0, 14},
        {"jsr (a0)", {0x4E90}, 0, 0, 16},
        {"movem.l all,abs.l", {0x48F9, 0xFFFF, 0, 0x2000}, 0, 0, 144},
        {"movem.l abs.l,all", {0x4CF9, 0xFFFF, 0, 0x2000}, 0, 0, 148},
        {"movem.w (a0)+,none", {0x4C98, 0x0000}, 0, 0, 12},
        {"chk d1,d0 within", {0x4181}, 5, 9, 10},
        {"tas (a0)", {0x4AD0}, 0, 0, 18},
        {"nbcd d0", {0x4800}, 0, 0, 6},
        {"move sr,d0", {0x40C0}, 0, 0, 6},
        {"move #imm,sr", {0x46FC, 0x2700}, 0, 0, 16},
        {"move #imm,ccr", {0x44FC, 0x0000}, 0, 0, 16},
        {"ori #imm,sr", {0x007C, 0x0700}, 0, 0, 20},
        {"clr.l (a0)+", {0x4298}, 0, 0, 20},
        {"tst.l (a0)+", {0x4A98}, 0, 0, 12},
        {"neg.l d0", {0x4480}, 0, 0, 6},
        {"not.b (a0)", {0x4610}, 0, 0, 12},
        {"link a6,#-8", {0x4E56, 0xFFF8}, 0, 0, 16},
        {"unlk a0", {0x4E58}, 0, 0, 12},
        {"reset", {0x4E70}, 0, 0, 132},
        {"trapv not taken", {0x4E76}, 0, 0, 4},
        {"rts", {0x4E75}, 0, 0, 16},
        {"addq.w #1,a0", {0x5248}, 0, 0, 8},
        {"addq.l #1,d0", {0x5280}, 0, 0, 8},
        {"subq.b #8,d0", {0x5100}, 5, 0, 4},
        {"addq.w #1,(a0)", {0x5250}, 0, 0, 12},
        {"st d0", {0x50C0}, 0, 0, 4},
        {"seq d0 false", {0x57C0}, 0, 0, 4},
        {"seq (a0)", {0x57D0}, 0, 0, 12},
        {"dbf d0 expiring", {0x51C8, 0xFFFE}, 0, 0, 14},
        {"dbf d0 looping", {0x51C8, 0xFFFE}, 3, 0, 10},
        {"dbt d0", {0x50C8, 0xFFFE}, 3, 0, 12},
        {"beq.s not taken", {0x6702}, 0, 0, 8},
        {"beq.w not taken", {0x6700, 0x0002}, 0, 0, 12},
        {"bne.w taken", {0x6600, 0x0002}, 0, 0, 10},
        {"bsr.s", {0x6102}, 0, 0, 18},
        {"moveq", {0x70FF}, 0, 0, 4},
    };
    for (const Case& k : cases) {
        // Built anew for each row, so registers and flags left by one instruction cannot change
        // the cost of the next; beq, bne and seq rely on Z starting clear.
        M68kMachine m;
        m.Code(k.code);
        m.c.d[0] = k.d0;
        m.c.d[1] = k.d1;
        // Matches the $2000 that the absolute-address rows use, with room below for the
        // predecrement forms.
        m.c.a[0] = 0x2000;
        m.c.a[1] = 0x3000;
        // The divisor for the divide rows that read (a0): 10 / 7 fits, while $00100000 has a high
        // word of 16, not below 7, so the quotient overflows 16 bits. A zero here would raise the
        // divide exception instead. It is written per row because some rows store to $2000.
        WriteBe16(M68kTestRam + 0x2000, 7);
        EXPECT_EQ(m.Step(), k.cost) << k.what;
    }
}
