// Arithmetic, compares, division steps, multiplies, multiply-accumulate, logic and shifts.
#include "cpu/sh2/sh2_internal.h"

using namespace sh2;

// Carries out the SH-2's arithmetic, compare, multiply, logic and shift opcodes on the context's
// registers. A routine takes its operand fields from the byte-swapped opcode index, updates Rn,
// MACH/MACL or the T, Q and M state, and ends in SH2_NEXT with its cycle cost, which runs the next
// routine or returns to the run loop. The few that touch memory pass `budget` by reference to the
// access helpers, so wait cycles are off it before the tail charges the rest. The tail macros use
// `budget` by name, so the parameter names here must stay. Sh2AluOps ties bit patterns to the
// routines.
#define OP(name) SH2_ROUTINE static Sh2Step name(Sh2Context* c, u32 op, const u8* pc, s32 budget)

namespace {

// ---- add and subtract
template <bool Slot = false>
OP(Add) {
    SH2_SLOT_COPY(Slot);
    c->r[N(op)] += c->r[M(op)];
    SH2_NEXT(c, pc, 1);
}
// The immediate is sign-extended, so the same opcode also subtracts: 0x71FF arrives as index
// 0xFF71, giving N = 1 and SImm8 = -1, and R1 drops by one. T is left alone.
template <bool Slot = false>
OP(AddImm) {
    SH2_SLOT_COPY(Slot);
    c->r[N(op)] += (u32)SImm8(op);
    SH2_NEXT(c, pc, 1);
}
// The sum is made in 64 bits so that bit 32 is the carry out: 0xFFFFFFFF + 0 with T = 1 gives
// 0x100000000, so Rn = 0 and T = 1. The old T must be read into the sum before it is replaced.
OP(Addc) {
    u64 s = (u64)c->r[N(op)] + c->r[M(op)] + c->t;
    c->r[N(op)] = (u32)s;
    c->t = (u8)(s >> 32);
    SH2_NEXT(c, pc, 1);
}
OP(Addv) {
    u32 a = c->r[N(op)], b = c->r[M(op)], s = a + b;
    c->r[N(op)] = s;
    // Signed overflow happens when both operands differ in sign from the result: 0x7FFFFFFF + 1 =
    // 0x80000000 sets bit 31 in both XORs, so T = 1.
    c->t = (u8)(((a ^ s) & (b ^ s)) >> 31);
    SH2_NEXT(c, pc, 1);
}
template <bool Slot = false>
OP(Sub) {
    SH2_SLOT_COPY(Slot);
    c->r[N(op)] -= c->r[M(op)];
    SH2_NEXT(c, pc, 1);
}
OP(Subc) {
    u64 d = (u64)c->r[N(op)] - c->r[M(op)] - c->t;
    c->r[N(op)] = (u32)d;
    // A borrow wraps the 64-bit difference and fills its whole high word with ones, so one bit of
    // it is kept: 0 - 0 with T = 1 gives Rn = 0xFFFFFFFF and T = 1.
    c->t = (u8)((d >> 32) & 1);
    SH2_NEXT(c, pc, 1);
}
OP(Subv) {
    u32 a = c->r[N(op)], b = c->r[M(op)], d = a - b;
    c->r[N(op)] = d;
    // A difference can overflow only when the operands have different signs, and has done so when
    // the result's sign is not Rn's: 0x80000000 - 1 = 0x7FFFFFFF gives T = 1.
    c->t = (u8)(((a ^ b) & (a ^ d)) >> 31);
    SH2_NEXT(c, pc, 1);
}
OP(Neg) {
    c->r[N(op)] = 0 - c->r[M(op)];
    SH2_NEXT(c, pc, 1);
}
// Negates with borrow, for values wider than a register, low word first. T ends at 0 only when Rm
// and the old T are both 0.
OP(Negc) {
    u64 d = 0 - (u64)c->r[M(op)] - c->t;
    c->r[N(op)] = (u32)d;
    c->t = (u8)((d >> 32) & 1);
    SH2_NEXT(c, pc, 1);
}
// Unused where the table takes X86Dt instead, hence the attribute. A count of 0 wraps to
// 0xFFFFFFFF with T = 0, so a loop entered with 0 does not end on its first pass.
[[maybe_unused]] OP(Dt) {
    u32 v = --c->r[N(op)];
    c->t = v == 0;
    SH2_NEXT(c, pc, 1);
}

// ---- compares
OP(CmpEqImm) {
    // The immediate is sign-extended before the compare: 0x80 matches R0 = 0xFFFFFF80, not
    // 0x00000080.
    c->t = c->r[0] == (u32)SImm8(op);
    SH2_NEXT(c, pc, 1);
}
OP(CmpEq) {
    c->t = c->r[N(op)] == c->r[M(op)];
    SH2_NEXT(c, pc, 1);
}
// HS and HI compare unsigned, GE and GT signed: with Rn = 0x80000000 and Rm = 1, HS sets T and GE
// clears it.
OP(CmpHs) {
    c->t = c->r[N(op)] >= c->r[M(op)];
    SH2_NEXT(c, pc, 1);
}
OP(CmpGe) {
    c->t = (s32)c->r[N(op)] >= (s32)c->r[M(op)];
    SH2_NEXT(c, pc, 1);
}
OP(CmpHi) {
    c->t = c->r[N(op)] > c->r[M(op)];
    SH2_NEXT(c, pc, 1);
}
OP(CmpGt) {
    c->t = (s32)c->r[N(op)] > (s32)c->r[M(op)];
    SH2_NEXT(c, pc, 1);
}
OP(CmpPz) {
    c->t = (s32)c->r[N(op)] >= 0;
    SH2_NEXT(c, pc, 1);
}
OP(CmpPl) {
    c->t = (s32)c->r[N(op)] > 0;
    SH2_NEXT(c, pc, 1);
}
// T when any byte position of Rn and Rm holds the same byte.
OP(CmpStr) {
    u32 x = c->r[N(op)] ^ c->r[M(op)];
    c->t = !(x & 0xFF000000) || !(x & 0xFF0000) || !(x & 0xFF00) || !(x & 0xFF);
    SH2_NEXT(c, pc, 1);
}
OP(Exts8) {
    c->r[N(op)] = (u32)(s32)(s8)c->r[M(op)];
    SH2_NEXT(c, pc, 1);
}
OP(Exts16) {
    c->r[N(op)] = (u32)(s32)(s16)c->r[M(op)];
    SH2_NEXT(c, pc, 1);
}
OP(Extu8) {
    c->r[N(op)] = c->r[M(op)] & 0xFF;
    SH2_NEXT(c, pc, 1);
}
OP(Extu16) {
    c->r[N(op)] = c->r[M(op)] & 0xFFFF;
    SH2_NEXT(c, pc, 1);
}

// ---- division steps
OP(Div0s) {
    u32 q = c->r[N(op)] >> 31, m = c->r[M(op)] >> 31;
    // Q sits in bit 0 and M in bit 1, the layout BuildSr and SplitSr move to and from SR bits 8
    // and 9, and which Div1 takes apart again.
    c->qm = (u8)(q | m << 1);
    c->t = (u8)(q ^ m);
    SH2_NEXT(c, pc, 1);
}
OP(Div0u) {
    c->qm = 0;
    c->t = 0;
    SH2_NEXT(c, pc, 1);
}
// One step of the manual's DIV1: the divisor is Rm as read before Rn shifts; subtract
// when the old Q equals M, else add; the new Q is the shifted-out bit, the carry or
// borrow and M combined.
OP(Div1) {
    u32 n = N(op);
    u32 oldQ = c->qm & 1, m = c->qm >> 1;
    u32 divisor = c->r[M(op)];
    u32 rn = c->r[n];
    u32 q = rn >> 31;
    // The old T enters at the bottom, so a quotient bit left by the previous step can move into Rn
    // as the dividend moves out. The bit leaving the top was saved in q, as it is the 33rd bit of
    // the partial remainder.
    rn = rn << 1 | c->t;
    u32 before = rn, carry;
    if (oldQ == m) {
        rn -= divisor;
        carry = rn > before;
    } else {
        rn += divisor;
        carry = rn < before;
    }
    c->r[n] = rn;
    // After DIV0U with T = 0, Rn = 0 and Rm = 1, the subtraction borrows: Rn = 0xFFFFFFFF, Q = 1
    // and T = 0, and the next step adds the divisor back because Q and M differ. With Rn =
    // 0x80000000 the shifted-out 1 cancels the borrow, so Q = 0 and T = 1.
    q ^= carry ^ m;
    c->qm = (u8)(q | m << 1);
    c->t = q == m;
    SH2_NEXT(c, pc, 1);
}

// ---- multiplies
OP(MulL) {
    // The low 32 bits of a product are the same for signed and unsigned operands, so one routine
    // serves both. MACH keeps its value here and in the two 16-bit multiplies.
    c->macl = c->r[N(op)] * c->r[M(op)];
    SH2_NEXT(c, pc, 3);
}
OP(Mulsw) {
    c->macl = (u32)((s32)(s16)c->r[N(op)] * (s32)(s16)c->r[M(op)]);
    SH2_NEXT(c, pc, 2);
}
OP(Muluw) {
    // Both factors stay unsigned: 0xFFFF * 0xFFFF = 0xFFFE0001 fits u32 but would overflow s32.
    c->macl = (c->r[N(op)] & 0xFFFF) * (c->r[M(op)] & 0xFFFF);
    SH2_NEXT(c, pc, 2);
}
OP(Dmuls) {
    u64 p = (u64)((s64)(s32)c->r[N(op)] * (s32)c->r[M(op)]);
    c->mach = (u32)(p >> 32);
    c->macl = (u32)p;
    SH2_NEXT(c, pc, 3);
}
OP(Dmulu) {
    u64 p = (u64)c->r[N(op)] * c->r[M(op)];
    c->mach = (u32)(p >> 32);
    c->macl = (u32)p;
    SH2_NEXT(c, pc, 3);
}
// Operand at Rn first, then at Rm: with n = m the register advances twice.
OP(MacL) {
    u32 n = N(op), m = M(op);
    u32 a = Rl(c, budget, c->r[n]);
    // The step must come before the second read: with n = m that read then takes the next long,
    // not the same one again.
    c->r[n] += 4;
    u32 b = Rl(c, budget, c->r[m]);
    c->r[m] += 4;
    u64 sum = ((u64)c->mach << 32 | c->macl) + (u64)((s64)(s32)a * (s32)b);
    u32 hi = (u32)(sum >> 32), lo = (u32)sum;
    // With S set the sum is held to a signed 48-bit range: 0x00007FFF:FFFFFFFF plus 1 makes the
    // high word 0x8000, above 0x7FFF, so the result goes back to 0x00007FFF:FFFFFFFF. With S clear
    // it wraps at 64 bits.
    if (c->s) {
        if ((s32)hi < -0x8000) {
            hi = 0xFFFF8000;
            lo = 0;
        } else if ((s32)hi > 0x7FFF) {
            hi = 0x7FFF;
            lo = 0xFFFFFFFF;
        }
    }
    c->mach = hi;
    c->macl = lo;
    SH2_NEXT(c, pc, 5);
}
OP(MacW) {
    u32 n = N(op), m = M(op);
    s32 a = (s16)Rw(c, budget, c->r[n]);
    c->r[n] += 2;
    s32 b = (s16)Rw(c, budget, c->r[m]);
    c->r[m] += 2;
    // The product of two signed words fits s32 (at most 0x40000000); it is sign-extended before it
    // joins the 64-bit MACH:MACL pair.
    u64 sum = ((u64)c->mach << 32 | c->macl) + (u64)(s64)(a * b);
    u32 hi = (u32)(sum >> 32), lo = (u32)sum;
    if (c->s) {
        // A high word of 0 or -1 stands even when MACL alone overflowed.
        if ((s32)hi < -1) {
            hi = 0xFFFFFFFF;
            lo = 0x80000000;
        } else if ((s32)hi > 0) {
            hi = 0;
            lo = 0x7FFFFFFF;
        }
    }
    c->mach = hi;
    c->macl = lo;
    SH2_NEXT(c, pc, 4);
}

// ---- logic
template <bool Slot = false>
OP(And) {
    SH2_SLOT_COPY(Slot);
    c->r[N(op)] &= c->r[M(op)];
    SH2_NEXT(c, pc, 1);
}
// The immediate of the logic forms is zero-extended, so AND also clears bits 31-8 of R0, while OR
// and XOR leave them as they were.
OP(AndImm) {
    c->r[0] &= Imm8(op);
    SH2_NEXT(c, pc, 1);
}
template <bool Slot = false>
OP(Or) {
    SH2_SLOT_COPY(Slot);
    c->r[N(op)] |= c->r[M(op)];
    SH2_NEXT(c, pc, 1);
}
OP(OrImm) {
    c->r[0] |= Imm8(op);
    SH2_NEXT(c, pc, 1);
}
template <bool Slot = false>
OP(Xor) {
    SH2_SLOT_COPY(Slot);
    c->r[N(op)] ^= c->r[M(op)];
    SH2_NEXT(c, pc, 1);
}
OP(XorImm) {
    c->r[0] ^= Imm8(op);
    SH2_NEXT(c, pc, 1);
}
OP(Not) {
    c->r[N(op)] = ~c->r[M(op)];
    SH2_NEXT(c, pc, 1);
}
OP(Tst) {
    c->t = (c->r[N(op)] & c->r[M(op)]) == 0;
    SH2_NEXT(c, pc, 1);
}
OP(TstImm) {
    c->t = (c->r[0] & Imm8(op)) == 0;
    SH2_NEXT(c, pc, 1);
}
// The byte forms read and write through the map, so they reach registers too.
OP(TstB) {
    c->t = (Rb(c, budget, c->gbr + c->r[0]) & Imm8(op)) == 0;
    SH2_NEXT(c, pc, 4);
}
OP(AndB) {
    u32 a = c->gbr + c->r[0];
    // The read runs first, as an argument of the write. Both take `budget` by reference, so the
    // write starts from what the read left, and the wait cycles of both accesses are charged on
    // top of the 5.
    Wb(c, budget, a, Rb(c, budget, a) & Imm8(op));
    SH2_NEXT(c, pc, 5);
}
OP(OrB) {
    u32 a = c->gbr + c->r[0];
    Wb(c, budget, a, Rb(c, budget, a) | Imm8(op));
    SH2_NEXT(c, pc, 5);
}
OP(XorB) {
    u32 a = c->gbr + c->r[0];
    Wb(c, budget, a, Rb(c, budget, a) ^ Imm8(op));
    SH2_NEXT(c, pc, 5);
}
OP(Tas) {
    u32 a = c->r[N(op)];
    u32 v = Rb(c, budget, a);
    // T tells whether the byte was zero before the write. The write with bit 7 set is made in
    // either case, so its wait cycles or map routine always count.
    c->t = v == 0;
    Wb(c, budget, a, v | 0x80);
    SH2_NEXT(c, pc, 6);
}

// ---- shifts and rotates
OP(Rotl) {
    u32 v = c->r[N(op)];
    c->t = (u8)(v >> 31);
    c->r[N(op)] = v << 1 | v >> 31;
    SH2_NEXT(c, pc, 1);
}
OP(Rotr) {
    u32 v = c->r[N(op)];
    c->t = (u8)(v & 1);
    c->r[N(op)] = v >> 1 | v << 31;
    SH2_NEXT(c, pc, 1);
}
OP(Rotcl) {
    u32 v = c->r[N(op)];
    // The old T has to go into bit 0 before the next line replaces it; together they rotate 33
    // bits: Rn = 0x80000000 with T = 0 becomes Rn = 0 with T = 1.
    c->r[N(op)] = v << 1 | c->t;
    c->t = (u8)(v >> 31);
    SH2_NEXT(c, pc, 1);
}
OP(Rotcr) {
    u32 v = c->r[N(op)];
    c->r[N(op)] = v >> 1 | (u32)c->t << 31;
    c->t = (u8)(v & 1);
    SH2_NEXT(c, pc, 1);
}
// SHAL and SHLL do the same; the manual lists them apart. Kept apart here too (merged,
// one would reach the other through a call instead of a tail jump).
[[gnu::noipa]] OP(Shal) {
    u32 v = c->r[N(op)];
    c->t = (u8)(v >> 31);
    c->r[N(op)] = v << 1;
    SH2_NEXT(c, pc, 1);
}
template <bool Slot = false>
OP(Shll) {
    SH2_SLOT_COPY(Slot);
    u32 v = c->r[N(op)];
    c->t = (u8)(v >> 31);
    c->r[N(op)] = v << 1;
    SH2_NEXT(c, pc, 1);
}
OP(Shar) {
    u32 v = c->r[N(op)];
    c->t = (u8)(v & 1);
    // The signed shift copies the sign bit down, where Shlr brings in a zero: 0x80000001 becomes
    // 0xC0000000 with T = 1.
    c->r[N(op)] = (u32)((s32)v >> 1);
    SH2_NEXT(c, pc, 1);
}
template <bool Slot = false>
OP(Shlr) {
    SH2_SLOT_COPY(Slot);
    u32 v = c->r[N(op)];
    c->t = (u8)(v & 1);
    c->r[N(op)] = v >> 1;
    SH2_NEXT(c, pc, 1);
}
// Unlike the one-bit shifts, the shifts by K leave T unchanged, so a SHLL2 is not the same as two
// SHLLs.
template <int K>
OP(ShiftLeft) {
    c->r[N(op)] <<= K;
    SH2_NEXT(c, pc, 1);
}
template <int K>
OP(ShiftRight) {
    c->r[N(op)] >>= K;
    SH2_NEXT(c, pc, 1);
}

}  // namespace

#if SH2_X86
namespace {
// Rn = Rn `insn` Rm.
#define X86_RM_RN(insn)                        \
    asm("movl %%edx, %%ecx\n\t"                \
        "shrl $12, %%edx\n\t"                  \
        "andl $15, %%ecx\n\t"                  \
        "movl (%%eax,%%edx,4), %%edx\n\t" insn \
        " %%edx, (%%eax,%%ecx,4)\n\t" SH2_X86_NEXT(1)::SH2_X86_OPERANDS)
// The operands address Rn as EAX + 4 * n with no displacement, so `r` must stay the first member
// of Sh2Context. Being naked, the routine has no prologue, which keeps the host PC at 4(%esp) and
// the budget at 8(%esp), where the tail expects them.
[[gnu::naked]] OP(X86Add) { X86_RM_RN("addl"); }
[[gnu::naked]] OP(X86Xor) { X86_RM_RN("xorl"); }
#undef X86_RM_RN
// ADD #imm,Rn, with a second copy for the slot table.
#define X86_ADD_IMM              \
    asm("movl %%edx, %%ecx\n\t"  \
        "andl $15, %%ecx\n\t"    \
        "movsbl %%dh, %%edx\n\t" \
        "addl %%edx, (%%eax,%%ecx,4)\n\t" SH2_X86_NEXT(1)::SH2_X86_OPERANDS)
// DH holds bits 15-8 of the index, which is the immediate byte, so one sign-extending move stands
// in for SImm8. N must be copied to ECX first, since that move overwrites EDX.
[[gnu::naked]] OP(X86AddImm) { X86_ADD_IMM; }
[[gnu::naked]] OP(X86AddImmSlot) { X86_ADD_IMM; }
#undef X86_ADD_IMM
// SETE takes the zero flag of the decrement, so it must stay ahead of the tail, whose own
// subtraction changes the flags.
[[gnu::naked]] OP(X86Dt) {
    asm("andl $15, %%edx\n\t"
        "subl $1, (%%eax,%%edx,4)\n\t"
        "sete %c[t](%%eax)\n\t" SH2_X86_NEXT(1)::SH2_X86_OPERANDS);
}
}  // namespace
#endif

// Patterns are written from the opcode's top bit down, unlike the swapped index the routines
// receive. An entry with a fourth value names its separate slot-table routine; the others leave
// slotHandler null, and backHandler is null throughout, as no relative branch is listed here.
const Sh2OpDef Sh2AluOps[] = {
    {"0011nnnnmmmm1100", SH2_FAST(Add<>, X86Add), "ADD Rm,Rn", Add<true>},
    {"0111nnnniiiiiiii", SH2_FAST(AddImm<>, X86AddImm), "ADD #imm,Rn", SH2_FAST(AddImm<true>, X86AddImmSlot)},
    {"0011nnnnmmmm1110", Addc, "ADDC Rm,Rn"},
    {"0011nnnnmmmm1111", Addv, "ADDV Rm,Rn"},
    {"0011nnnnmmmm1000", Sub<>, "SUB Rm,Rn", Sub<true>},
    {"0011nnnnmmmm1010", Subc, "SUBC Rm,Rn"},
    {"0011nnnnmmmm1011", Subv, "SUBV Rm,Rn"},
    {"0110nnnnmmmm1011", Neg, "NEG Rm,Rn"},
    {"0110nnnnmmmm1010", Negc, "NEGC Rm,Rn"},
    {"0100nnnn00010000", SH2_FAST(Dt, X86Dt), "DT Rn"},
    {"10001000iiiiiiii", CmpEqImm, "CMP/EQ #imm,R0"},
    {"0011nnnnmmmm0000", CmpEq, "CMP/EQ Rm,Rn"},
    {"0011nnnnmmmm0010", CmpHs, "CMP/HS Rm,Rn"},
    {"0011nnnnmmmm0011", CmpGe, "CMP/GE Rm,Rn"},
    {"0011nnnnmmmm0110", CmpHi, "CMP/HI Rm,Rn"},
    {"0011nnnnmmmm0111", CmpGt, "CMP/GT Rm,Rn"},
    {"0100nnnn00010001", CmpPz, "CMP/PZ Rn"},
    {"0100nnnn00010101", CmpPl, "CMP/PL Rn"},
    {"0010nnnnmmmm1100", CmpStr, "CMP/STR Rm,Rn"},
    {"0110nnnnmmmm1110", Exts8, "EXTS.B Rm,Rn"},
    {"0110nnnnmmmm1111", Exts16, "EXTS.W Rm,Rn"},
    {"0110nnnnmmmm1100", Extu8, "EXTU.B Rm,Rn"},
    {"0110nnnnmmmm1101", Extu16, "EXTU.W Rm,Rn"},
    {"0010nnnnmmmm0111", Div0s, "DIV0S Rm,Rn"},
    {"0000000000011001", Div0u, "DIV0U"},
    {"0011nnnnmmmm0100", Div1, "DIV1 Rm,Rn"},
    {"0000nnnnmmmm0111", MulL, "MUL.L Rm,Rn"},
    {"0010nnnnmmmm1111", Mulsw, "MULS.W Rm,Rn"},
    {"0010nnnnmmmm1110", Muluw, "MULU.W Rm,Rn"},
    {"0011nnnnmmmm1101", Dmuls, "DMULS.L Rm,Rn"},
    {"0011nnnnmmmm0101", Dmulu, "DMULU.L Rm,Rn"},
    {"0000nnnnmmmm1111", MacL, "MAC.L @Rm+,@Rn+"},
    {"0100nnnnmmmm1111", MacW, "MAC.W @Rm+,@Rn+"},
    {"0010nnnnmmmm1001", And<>, "AND Rm,Rn", And<true>},
    {"11001001iiiiiiii", AndImm, "AND #imm,R0"},
    {"0010nnnnmmmm1011", Or<>, "OR Rm,Rn", Or<true>},
    {"11001011iiiiiiii", OrImm, "OR #imm,R0"},
    {"0010nnnnmmmm1010", SH2_FAST(Xor<>, X86Xor), "XOR Rm,Rn", Xor<true>},
    {"11001010iiiiiiii", XorImm, "XOR #imm,R0"},
    {"0110nnnnmmmm0111", Not, "NOT Rm,Rn"},
    {"0010nnnnmmmm1000", Tst, "TST Rm,Rn"},
    {"11001000iiiiiiii", TstImm, "TST #imm,R0"},
    {"11001100iiiiiiii", TstB, "TST.B #imm,@(R0,GBR)"},
    {"11001101iiiiiiii", AndB, "AND.B #imm,@(R0,GBR)"},
    {"11001111iiiiiiii", OrB, "OR.B #imm,@(R0,GBR)"},
    {"11001110iiiiiiii", XorB, "XOR.B #imm,@(R0,GBR)"},
    {"0100nnnn00011011", Tas, "TAS.B @Rn"},
    {"0100nnnn00000100", Rotl, "ROTL Rn"},
    {"0100nnnn00000101", Rotr, "ROTR Rn"},
    {"0100nnnn00100100", Rotcl, "ROTCL Rn"},
    {"0100nnnn00100101", Rotcr, "ROTCR Rn"},
    {"0100nnnn00100000", Shal, "SHAL Rn"},
    {"0100nnnn00100001", Shar, "SHAR Rn"},
    {"0100nnnn00000000", Shll<>, "SHLL Rn", Shll<true>},
    {"0100nnnn00000001", Shlr<>, "SHLR Rn", Shlr<true>},
    {"0100nnnn00001000", ShiftLeft<2>, "SHLL2 Rn"},
    {"0100nnnn00001001", ShiftRight<2>, "SHLR2 Rn"},
    {"0100nnnn00011000", ShiftLeft<8>, "SHLL8 Rn"},
    {"0100nnnn00011001", ShiftRight<8>, "SHLR8 Rn"},
    {"0100nnnn00101000", ShiftLeft<16>, "SHLL16 Rn"},
    {"0100nnnn00101001", ShiftRight<16>, "SHLR16 Rn"},
};
// Follows the array by itself when entries are added. The extern declaration in the header is what
// gives this const, and the table, linkage outside this source.
const u32 Sh2AluOpCount = sizeof Sh2AluOps / sizeof Sh2AluOps[0];
