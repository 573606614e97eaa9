// Lines 5-7: ADDQ, SUBQ, Scc, DBcc, BRA, BSR, Bcc and MOVEQ.
#include "cpu/m68k/m68k_internal.h"

using namespace m68k;

// Handles small-constant arithmetic, condition tests and the branches built on them. Cond answers
// a condition fixed at compile time, so the condition code in an opcode selects the handler and
// costs no decoding at run time; OpSccMem alone looks it up through M68kTestCondition. Branch
// handlers receive pc just past the opcode, compute a host pointer from it and pass that through
// Branched before returning it. M68kBuildQuickBranch enters all of these in the opcode table.
enum : u32 { kFamAddq = 80, kFamSubq, kFamSccReg, kFamSccMem, kFamDbcc, kFamBcc8, kFamBcc16, kFamMoveq };

template <bool SUB, int SZ, int M>
static M68kStep OpQuick(M68kContext* c, u32 op, const u8* pc) {
    // A field of 0 stands for 8 in the table.
    u32 q = M68kQuickDataTable[(op >> 9) & 7];
    if constexpr (M == kAn) {
        u32 reg = op & 7;
        // An address register takes the full 32-bit sum whatever the operand size, and the flags
        // stay as they are.
        c->a[reg] = SUB ? c->a[reg] - q : c->a[reg] + q;
        return {pc, 8};
    } else {
        constexpr u32 mask = Size<SZ>::mask;
        u32 a = 0, d;
        if constexpr (M == kDn)
            d = c->d[op & 7] & mask;
        else {
            a = EaAddr<M, SZ>(c, op & 7, pc);
            d = Rd<SZ>(a);
        }
        u32 r = (SUB ? d - q : d + q) & mask;
        c->ccr = (u8)(SUB ? FlagsSub<SZ>(q, d, r) : FlagsAdd<SZ>(q, d, r));
        if constexpr (M == kDn) {
            SetDn<SZ>(c, op & 7, r);
            return {pc, SZ == 4 ? 8 : 4};
        } else {
            Wr<SZ>(a, r);
            return {pc, (SZ == 4 ? 12 : 8) + EaCost<M, SZ>()};
        }
    }
}

// Codes pair up, each odd one the inverse of the even one before it. In ccr N is bit 7 and V is
// bit 3, so the signed comparisons test whether those two bits are equal.
template <int COND>
static inline bool Cond(const M68kContext* c) {
    u32 f = c->ccr;
    if constexpr (COND == 0)
        return true;
    else if constexpr (COND == 1)
        return false;
    else if constexpr (COND == 2)
        return !(f & (M68kFlagC | M68kFlagZ));
    else if constexpr (COND == 3)
        return (f & (M68kFlagC | M68kFlagZ)) != 0;
    else if constexpr (COND == 4)
        return !(f & M68kFlagC);
    else if constexpr (COND == 5)
        return (f & M68kFlagC) != 0;
    else if constexpr (COND == 6)
        return !(f & M68kFlagZ);
    else if constexpr (COND == 7)
        return (f & M68kFlagZ) != 0;
    else if constexpr (COND == 8)
        return !(f & M68kFlagV);
    else if constexpr (COND == 9)
        return (f & M68kFlagV) != 0;
    else if constexpr (COND == 10)
        return !(f & M68kFlagN);
    else if constexpr (COND == 11)
        return (f & M68kFlagN) != 0;
    else if constexpr (COND == 12)
        return ((f >> 7) & 1) == ((f >> 3) & 1);
    else if constexpr (COND == 13)
        return ((f >> 7) & 1) != ((f >> 3) & 1);
    else if constexpr (COND == 14)
        return !(f & M68kFlagZ) && ((f >> 7) & 1) == ((f >> 3) & 1);
    else
        return (f & M68kFlagZ) || ((f >> 7) & 1) != ((f >> 3) & 1);
}

template <int COND>
static M68kStep OpSccReg(M68kContext* c, u32 op, const u8* pc) {
    SetDn<1>(c, op & 7, Cond<COND>(c) ? 0xFF : 0x00);
    return {pc, 4};
}

template <int M>
static M68kStep OpSccMem(M68kContext* c, u32 op, const u8* pc) {
    u32 a = EaAddr<M, 1>(c, op & 7, pc);
    // The condition sits in the low four bits of op >> 8, below the line number: 0x57 for EQ.
    Wr8(a, M68kTestCondition(c, op >> 8) ? 0xFF : 0x00);
    return {pc, 8 + EaCost<M, 1>()};
}

template <int COND>
static M68kStep OpDbcc(M68kContext* c, u32 op, const u8* pc) {
    if (Cond<COND>(c)) {
        pc += 2;
        return {pc, 12};
    }
    u32 reg = op & 7;
    // Only the low word counts, and the loop ends when it passes from 0 to 0xFFFF, so a start
    // value of 3 runs the body four times. The high word is preserved.
    u32 n = (c->d[reg] - 1) & 0xFFFF;
    c->d[reg] = (c->d[reg] & 0xFFFF0000) | n;
    if (n == 0xFFFF) {
        pc += 2;
        return {pc, 14};
    }
    const u8* p = pc;
    // The displacement counts from its own word, not from the next instruction: -2 leads back to
    // the DBcc itself.
    s32 disp = (s16)(((u32)p[0] << 8) | p[1]);
    pc = Branched(p + disp);
    return {pc, 10};
}

// Must run before pc is replaced by the branch target, and with pc already past any displacement
// word, because pc is the return address pushed.
static inline void PushReturn(M68kContext* c, const u8* pc) {
    c->a[7] -= 4;
    Wr32(c->a[7], PcAddr(pc));
}

// Condition code 1, "false", encodes BSR here. For the others, the unsigned test on disp + 12 lets
// through -12 to -2 only: -2 gives 10, -1 gives 11, and -13 wraps to a huge value. The floor of 46
// cycles is two passes of 18 plus the 10 of this branch, which is not yet charged.
template <int COND>
static M68kStep OpBcc8(M68kContext* c, u32 op, const u8* pc) {
    s32 disp = (s8)op;
    if constexpr (COND == 1) {
        PushReturn(c, pc);
        pc = Branched(pc + disp);
        return {pc, 18};
    } else {
        if (!Cond<COND>(c)) return {pc, 8};
        // A branch back over one test instruction (or to itself) may close a wait loop.
        // Below two passes of the shortest (18 cycles) stepping costs no more than a look.
        if ((u32)(disp + 12) < 11 && pc + disp != M68kNotWaitLoop && c->cycles >= 46) [[unlikely]]
            M68kSkipWaitLoop(c, pc + disp, pc - 2, 10);
        pc = Branched(pc + disp);
        return {pc, 10};
    }
}

template <int COND>
static M68kStep OpBcc16(M68kContext* c, u32 op, const u8* pc) {
    const u8* p = pc;
    s32 disp = (s16)(((u32)p[0] << 8) | p[1]);
    if constexpr (COND == 1) {
        // The return address lies beyond the displacement word, while the target is still measured
        // from that word.
        pc = p + 2;
        PushReturn(c, pc);
        pc = Branched(p + disp);
        return {pc, 18};
    } else {
        if (!Cond<COND>(c)) {
            pc = p + 2;
            return {pc, 12};
        }
        pc = Branched(p + disp);
        return {pc, 10};
    }
}

static M68kStep OpMoveq(M68kContext* c, u32 op, const u8* pc) {
    // The low opcode byte is sign-extended, so 0xFF loads 0xFFFFFFFF and sets N.
    u32 v = (u32)(s32)(s8)op;
    c->d[(op >> 9) & 7] = v;
    SetLogic<4>(c, v);
    return {pc, 4};
}

void M68kBuildQuickBranch(M68kTableBuilder& b) {
    ForEach<kImm + 1>([&]<int M>() {
        ForEach<3>([&]<int S>() {
            constexpr int SZ = 1 << S;
            constexpr bool legal = (M == kAn && SZ != 1) || IsDataAlterable(M);
            if constexpr (legal) {
                for (u32 q = 0; q < 8; q++) {
                    SetEa(b, 0x5000u | (q << 9) | ((u32)S << 6), M, OpQuick<false, SZ, M>,
                          Key(kFamAddq, SZ, M));
                    SetEa(b, 0x5100u | (q << 9) | ((u32)S << 6), M, OpQuick<true, SZ, M>,
                          Key(kFamSubq, SZ, M));
                }
            }
        });
        if constexpr (IsMemAlterable(M)) {
            for (u32 cc = 0; cc < 16; cc++) SetEa(b, 0x50C0u | (cc << 8), M, OpSccMem<M>, Key(kFamSccMem, M));
        }
    });
    ForEach<16>([&]<int CC>() {
        // Size code 3, which ADDQ and SUBQ do not use, holds Scc, and its kAn slots hold DBcc.
        SetEa(b, 0x50C0u | ((u32)CC << 8), kDn, OpSccReg<CC>, Key(kFamSccReg, CC));
        SetEa(b, 0x50C0u | ((u32)CC << 8), kAn, OpDbcc<CC>, Key(kFamDbcc, CC));
        u32 base = 0x6000u | ((u32)CC << 8);
        // A zero displacement byte means that a displacement word follows, so only 1 to 255 get
        // the byte form.
        M68kTableSet(b, base, OpBcc16<CC>, Key(kFamBcc16, CC));
        for (u32 d = 1; d < 256; d++) M68kTableSet(b, base | d, OpBcc8<CC>, Key(kFamBcc8, CC));
    });
    // Bit 8 stays clear in a MOVEQ opcode; slots with it set are not filled here.
    for (u32 r = 0; r < 8; r++)
        for (u32 d = 0; d < 256; d++) M68kTableSet(b, 0x7000u | (r << 9) | d, OpMoveq, Key(kFamMoveq));
}
