// OR, AND, EOR, MULU, MULS, DIVU, DIVS, ABCD, SBCD and EXG (lines 8, B and C).
#include "cpu/m68k/m68k_internal.h"

using namespace m68k;

// Carries out two-operand logic and arithmetic with templates specialised by operation and
// addressing mode, so the tests on these vanish at compile time. M68kBuildLogic enters them in the
// opcode table, and M68kRun calls an entry with pc just past the opcode word. A handler fetches
// operands through the Ea helpers, which move pc over extension words, updates registers and ccr
// in the context, and returns the new pc with the cycles to charge. Abcd and Sbcd also take X and
// Z from earlier instructions, which lets bytes chain into longer decimal numbers.
enum : u32 { kFamLogicToReg = 130, kFamLogicToMem, kFamEor, kFamMul, kFamDiv, kFamBcd, kFamExg };
enum { kOr = 0, kAnd = 1, kEorOp = 2 };

template <int K>
static inline u32 Logic(u32 s, u32 d) {
    if constexpr (K == kOr)
        return s | d;
    else if constexpr (K == kAnd)
        return s & d;
    else
        return s ^ d;
}

template <int K, int SZ, int M>
static M68kStep OpLogicToReg(M68kContext* c, u32 op, const u8* pc) {
    u32 s = EaRead<M, SZ>(c, op, pc);
    u32 reg = (op >> 9) & 7;
    u32 r = Logic<K>(s, c->d[reg]) & Size<SZ>::mask;
    SetDn<SZ>(c, reg, r);
    SetLogic<SZ>(c, r);
    return {pc, (SZ == 4 ? ((M == kDn || M == kImm) ? 8 : 6) : 4) + EaCost<M, SZ>()};
}

template <int K, int SZ, int M>
static M68kStep OpLogicToMem(M68kContext* c, u32 op, const u8* pc) {
    u32 s = c->d[(op >> 9) & 7];
    // A register destination occurs here for EOR alone; BuildLogic leaves those slots of OR and
    // AND to the BCD and exchange forms.
    if constexpr (M == kDn) {
        u32 reg = op & 7;
        u32 r = Logic<K>(s, c->d[reg]) & Size<SZ>::mask;
        SetDn<SZ>(c, reg, r);
        SetLogic<SZ>(c, r);
        return {pc, SZ == 4 ? 8 : 4};
    } else {
        // The address is formed once for both the read and the write, so (An)+ and -(An) step the
        // register a single time.
        u32 a = EaAddr<M, SZ>(c, op & 7, pc);
        u32 r = Logic<K>(s, Rd<SZ>(a)) & Size<SZ>::mask;
        Wr<SZ>(a, r);
        SetLogic<SZ>(c, r);
        return {pc, (SZ == 4 ? 12 : 8) + EaCost<M, SZ>()};
    }
}

template <bool SIGNED, int M>
static M68kStep OpMul(M68kContext* c, u32 op, const u8* pc) {
    u32 s = EaRead<M, 2>(c, op, pc);
    u32 reg = (op >> 9) & 7;
    u32 r;
    // Only the low words are multiplied: 0xFFFF by 2 gives 0xFFFFFFFE signed and 0x0001FFFE
    // unsigned. Either product always fits 32 bits, so there is no overflow case.
    if constexpr (SIGNED)
        r = (u32)((s32)(s16)s * (s32)(s16)c->d[reg]);
    else
        r = s * (c->d[reg] & 0xFFFF);
    c->d[reg] = r;
    SetLogic<4>(c, r);
    return {pc, 23 + EaCost<M, 2>()};
}

template <bool SIGNED, int M>
static M68kStep OpDiv(M68kContext* c, u32 op, const u8* pc) {
    u32 s = EaRead<M, 2>(c, op, pc);
    // Tested after the operand fetch, so the exception receives a pc already past the extension
    // words.
    if (s == 0) return M68kExceptionZeroDivide(c, pc);
    u32 reg = (op >> 9) & 7;
    u32 d = c->d[reg];
    u32 q, rem;
    bool overflow;
    if constexpr (SIGNED) {
        // 64-bit arithmetic: 0x80000000 / -1 is an ordinary overflow, never a host trap.
        s64 num = (s32)d, den = (s16)s;
        s64 qq = num / den;
        rem = (u32)(s32)(num % den);
        q = (u32)qq;
        overflow = qq < -32768 || qq > 32767;
    } else {
        q = d / s;
        rem = d % s;
        overflow = q > 0xFFFF;
    }
    u32 f = (c->ccr & M68kFlagX) | ((q & 0x8000) ? M68kFlagN : 0) | ((q & 0xFFFF) ? 0 : M68kFlagZ);
    // A quotient wider than 16 bits sets V and leaves the destination register as it was:
    // 0x00020000 / 1 unsigned does this.
    if (overflow) {
        c->ccr = (u8)(f | M68kFlagV);
        return {pc, SIGNED ? 39 : 35};
    }
    c->ccr = (u8)f;
    // Remainder goes in the high word, quotient in the low. Signed -7 / 2 truncates to -3
    // remainder -1, stored as 0xFFFFFFFD.
    c->d[reg] = (rem << 16) | (q & 0xFFFF);
    return {pc, (SIGNED ? 39 : 35) + EaCost<M, 2>()};
}

// Adds digit by digit, adding 6 to a digit above 9. For 0x19 + 0x28 with X clear, lo is 17,
// corrected to 0x17; its carry joins the high digits, 3 + 1 = 4, giving 0x47.
static inline u32 Abcd(M68kContext* c, u32 s, u32 d) {
    u32 x = (c->ccr >> 1) & 1;
    u32 lo = (d & 0x0F) + (s & 0x0F) + x;
    if (lo > 9) lo += 6;
    u32 hi = ((((s & 0xF0) + lo) & 0xFF) >> 4) + (d >> 4);
    if (hi > 9) hi += 6;
    u32 r = ((lo & 0x0F) | (hi << 4)) & 0xFF;
    // Z is never set here, only kept or cleared, so after a chain of bytes it tells whether the
    // whole number was zero, provided it was set beforehand.
    u32 f = r ? 0 : (c->ccr & M68kFlagZ);
    if (hi >= 16 && hi < 32)
        f |= M68kFlagC | M68kFlagX;
    else if (hi >= 32)
        f |= M68kFlagX;
    c->ccr = (u8)f;
    return r;
}

// A digit that goes below zero wraps above 9, which marks the borrow. For 0x42 - 0x15, lo is 0xFD,
// corrected to 0xF7, digit 7; hi is 4 - 1 - 1 = 2, giving 0x27.
static inline u32 Sbcd(M68kContext* c, u32 s, u32 d) {
    u32 x = (c->ccr >> 1) & 1;
    u32 lo = ((d & 0x0F) - (s & 0x0F) - x) & 0xFF, borrow = 0;
    if (lo > 9) {
        borrow = 1;
        lo -= 6;
    }
    u32 hi = ((d >> 4) - (s >> 4) - borrow) & 0xFF;
    borrow = 0;
    if (hi > 9) {
        borrow = 1;
        hi -= 6;
    }
    u32 r = ((lo & 0x0F) | (hi << 4)) & 0xFF;
    u32 f = r ? 0 : (c->ccr & M68kFlagZ);
    if (borrow) f |= M68kFlagC | M68kFlagX;
    if (r & 0x80) f |= M68kFlagN;
    c->ccr = (u8)f;
    return r;
}

template <bool SUB, bool MEM>
static M68kStep OpBcd(M68kContext* c, u32 op, const u8* pc) {
    u32 rx = (op >> 9) & 7, ry = op & 7;
    if constexpr (MEM) {
        // The source register is written back before the destination one is read, so with rx equal
        // to ry it drops twice and two adjacent bytes are used. The step table takes A7 down by 2.
        u32 ay = c->a[ry] - M68kByteStepTable[ry];
        c->a[ry] = ay;
        u32 s = Rd8(ay);
        u32 ax = c->a[rx] - M68kByteStepTable[rx];
        c->a[rx] = ax;
        u32 d = Rd8(ax);
        Wr8(ax, SUB ? Sbcd(c, s, d) : Abcd(c, s, d));
        return {pc, 18};
    } else {
        u32 s = c->d[ry] & 0xFF, d = c->d[rx] & 0xFF;
        SetDn<1>(c, rx, SUB ? Sbcd(c, s, d) : Abcd(c, s, d));
        return {pc, 6};
    }
}

// 0: Dx,Dy  1: Ax,Ay  2: Dx,Ay
template <int K>
static M68kStep OpExg(M68kContext* c, u32 op, const u8* pc) {
    // The r array holds D0-D7 at 0-7 and A0-A7 at 8-15, hence the 8 added for an address register.
    u32 x = ((op >> 9) & 7) + (K == 1 ? 8 : 0);
    u32 y = (op & 7) + (K == 0 ? 0 : 8);
    u32 t = c->r[x];
    c->r[x] = c->r[y];
    c->r[y] = t;
    return {pc, 6};
}

template <int K>
static void BuildLogic(M68kTableBuilder& b, u32 base, bool toReg) {
    ForEach<kImm + 1>([&]<int M>() {
        ForEach<3>([&]<int S>() {
            constexpr int SZ = 1 << S;
            if constexpr (IsData(M)) {
                if (toReg)
                    SetEa(b, base | ((u32)S << 6), M, OpLogicToReg<K, SZ, M>, Key(kFamLogicToReg, K, SZ, M));
            }
            if constexpr (IsMemAlterable(M) || (K == kEorOp && M == kDn)) {
                SetEa(b, base | ((u32)(S + 4) << 6), M, OpLogicToMem<K, SZ, M>,
                      Key(K == kEorOp ? kFamEor : kFamLogicToMem, K, SZ, M));
            }
        });
    });
}

void M68kBuildLogic(M68kTableBuilder& b) {
    for (u32 rn = 0; rn < 8; rn++) {
        u32 r8 = 0x8000u | (rn << 9), rb = 0xB000u | (rn << 9), rc = 0xC000u | (rn << 9);
        BuildLogic<kOr>(b, r8, true);
        BuildLogic<kAnd>(b, rc, true);
        BuildLogic<kEorOp>(b, rb, false);
        ForEach<kImm + 1>([&]<int M>() {
            if constexpr (IsData(M)) {
                SetEa(b, r8 | (3u << 6), M, OpDiv<false, M>, Key(kFamDiv, 0, M));
                SetEa(b, r8 | (7u << 6), M, OpDiv<true, M>, Key(kFamDiv, 1, M));
                SetEa(b, rc | (3u << 6), M, OpMul<false, M>, Key(kFamMul, 0, M));
                SetEa(b, rc | (7u << 6), M, OpMul<true, M>, Key(kFamMul, 1, M));
            }
        });
        // Modes kDn and kAn are no memory operands, so these slots are free of the logic forms;
        // here kAn selects the -(Ay),-(Ax) variant or an address register exchange.
        SetEa(b, r8 | (4u << 6), kDn, OpBcd<true, false>, Key(kFamBcd, 1, 0));
        SetEa(b, r8 | (4u << 6), kAn, OpBcd<true, true>, Key(kFamBcd, 1, 1));
        SetEa(b, rc | (4u << 6), kDn, OpBcd<false, false>, Key(kFamBcd, 0, 0));
        SetEa(b, rc | (4u << 6), kAn, OpBcd<false, true>, Key(kFamBcd, 0, 1));
        SetEa(b, rc | (5u << 6), kDn, OpExg<0>, Key(kFamExg, 0));
        SetEa(b, rc | (5u << 6), kAn, OpExg<1>, Key(kFamExg, 1));
        SetEa(b, rc | (6u << 6), kAn, OpExg<2>, Key(kFamExg, 2));
    }
}
