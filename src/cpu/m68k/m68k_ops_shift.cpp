// Line E: ASL/ASR, LSL/LSR, ROXL/ROXR, ROL/ROR on registers and memory words.
#include "cpu/m68k/m68k_internal.h"

using namespace m68k;

// Shifts and rotates data registers by a constant or register count, and memory words by one.
// OpShiftReg and OpShiftMem fetch the value and the count, and ShiftBy does the work and sets ccr.
// ShiftBy needs a count of at least 1, so OpShiftReg settles a register count of 0 itself. Cycles
// follow from RegCountSteps, apart from the count really shifted.
enum : u32 { kFamShiftReg = 160, kFamShiftMem };
// These values are the type field of the opcode, placed directly in the table index by
// M68kBuildShift.
enum { kAs = 0, kLs = 1, kRox = 2, kRo = 3 };

// Shifts `v` (SZ bytes) by n = 1..63 and sets the flags; SMALL promises n = 1..8 (the
// immediate and memory forms). Host shifts stay below the width of their type (32-bit
// values go through 64-bit arithmetic where a count may reach 32).
template <int T, bool LEFT, int SZ, bool SMALL>
static inline u32 ShiftBy(M68kContext* c, u32 v, u32 n) {
    constexpr u32 w = Size<SZ>::bits, mask = Size<SZ>::mask;
    u32 r, carry, f = 0;
    if constexpr (T == kAs || T == kLs) {
        // Capping at the width keeps w - k from going below zero.
        u32 k = (SMALL || n <= w) ? n : w;
        if constexpr (LEFT) {
            if constexpr (SMALL)
                r = (v << k) & mask;
            else
                r = (u32)(((u64)v << k) & mask);
            // The last bit to leave: 0x21 as a byte shifted left by 3 gives 0x08, and bit 5 goes
            // to carry.
            carry = (v >> (w - k)) & 1;
            if constexpr (T == kAs) {
                bool ov;
                if ((!SMALL || SZ == 1) && k >= w)
                    ov = v != 0;
                else {
                    // V is set if the sign changes at any step, that is, if the top k + 1 bits are
                    // not all alike. For a byte and k = 2, m is 0xE0: 0x40 overflows, 0xE0 does
                    // not. With k = w this shift count would go negative, hence the separate case
                    // above.
                    u32 m = (mask << (w - 1 - k)) & mask;
                    u32 t = v & m;
                    ov = t != 0 && t != m;
                }
                if (ov) f |= M68kFlagV;
            }
        } else if constexpr (T == kLs) {
            if constexpr (SMALL)
                r = v >> k;
            else
                r = (u32)((u64)v >> k);
            carry = (v >> (k - 1)) & 1;
        } else if constexpr (SMALL) {
            s32 sv = (s32)(v << (32 - w)) >> (32 - w);  // sign-extended
            r = (u32)(sv >> k) & mask;
            carry = (u32)(sv >> (k - 1)) & 1;
        } else {
            s64 sv = (s64)(s32)(v << (32 - w));
            sv >>= (32 - w);
            r = (u32)(sv >> k) & mask;
            carry = (u32)(sv >> (k - 1)) & 1;
        }
        f |= carry * (M68kFlagC | M68kFlagX);
    } else if constexpr (T == kRox) {
        // X joins the value as an extra top bit, making a ring of w + 1 bits, and a right rotate
        // becomes the complementary left one. ROXL.B by 1 of 0x80 with X set turns 0x180 into
        // 0x101: result 0x01, X and C set.
        u32 k = SMALL ? n : n % (w + 1);
        if (!LEFT) k = (w + 1 - k) % (w + 1);
        u64 ring = ((u64)((c->ccr >> 1) & 1) << w) | v;
        u64 ringMask = ((u64)1 << (w + 1)) - 1;
        ring = ((ring << k) | (ring >> (w + 1 - k))) & ringMask;
        r = (u32)ring & mask;
        if ((ring >> w) & 1) f |= M68kFlagC | M68kFlagX;
    } else {
        // A whole turn leaves the value unchanged but still sets carry from the result: ROL.B by 8
        // of 0x81 gives 0x81 with C set. X is kept.
        u32 k = (SMALL && SZ != 1) ? n : n % w;
        r = k ? (u32)((((u64)v << (LEFT ? k : w - k)) | ((u64)v >> (LEFT ? w - k : k))) & mask) : v;
        carry = LEFT ? (r & 1) : (r >> (w - 1)) & 1;
        f = (c->ccr & M68kFlagX) | (carry ? M68kFlagC : 0);
    }
    c->ccr = (u8)(f | FlagsNZ<SZ>(r));
    return r;
}

// Gives the steps to charge for, not to shift: LSL.B by 20 is charged 8, and a rotate by 40 is
// charged 40 - 31 = 9.
template <int T, int SZ>
constexpr u32 RegCountSteps(u32 n) {
    if (n == 0) return 0;
    if (T == kAs || T == kLs) {
        u32 lim = SZ == 1 ? 8 : SZ == 2 ? 16 : 31;
        return n <= lim ? n : lim;
    }
    return n <= 31 ? n : n <= 62 ? n - 31 : 1;
}

template <int T, bool LEFT, int SZ, bool REG>
static M68kStep OpShiftReg(M68kContext* c, u32 op, const u8* pc) {
    u32 reg = op & 7;
    u32 v = c->d[reg] & Size<SZ>::mask;
    u32 n, steps;
    if constexpr (REG) {
        n = c->d[(op >> 9) & 7] & 63;
        steps = RegCountSteps<T, SZ>(n);
        // A zero count leaves the register and X alone and clears C, except that ROXL and ROXR
        // copy X into it.
        if (n == 0) {
            u32 f = (c->ccr & M68kFlagX) | FlagsNZ<SZ>(v);
            if (T == kRox && (c->ccr & M68kFlagX)) f |= M68kFlagC;
            c->ccr = (u8)f;
            return {pc, SZ == 4 ? 8 : 6};
        }
    } else {
        n = (((op >> 9) + 7) & 7) + 1;  // the quick field, 0 meaning 8
        steps = n;
    }
    SetDn<SZ>(c, reg, ShiftBy<T, LEFT, SZ, !REG>(c, v, n));
    return {pc, (SZ == 4 ? 8 : 6) + 2 * steps};
}

template <int T, bool LEFT, int M>
static M68kStep OpShiftMem(M68kContext* c, u32 op, const u8* pc) {
    u32 a = EaAddr<M, 2>(c, op & 7, pc);
    Wr16(a, ShiftBy<T, LEFT, 2, true>(c, Rd16(a), 1));
    return {pc, 8 + EaCost<M, 2>()};
}

void M68kBuildShift(M68kTableBuilder& b) {
    ForEach<4>([&]<int T>() {
        ForEach<2>([&]<int L>() {
            ForEach<3>([&]<int S>() {
                constexpr int SZ = 1 << S;
                for (u32 cnt = 0; cnt < 8; cnt++) {
                    // Bit 5 tells a register count from a constant one. Sizes stop at code 2,
                    // which leaves code 3, the 0xC0 bits, to the memory forms below.
                    u32 base = 0xE000u | (cnt << 9) | ((u32)L << 8) | ((u32)S << 6) | ((u32)T << 3);
                    for (u32 r = 0; r < 8; r++) {
                        M68kTableSet(b, base | r, OpShiftReg<T, L != 0, SZ, false>,
                                     Key(kFamShiftReg, T, L, SZ, 0));
                        M68kTableSet(b, base | 0x20 | r, OpShiftReg<T, L != 0, SZ, true>,
                                     Key(kFamShiftReg, T, L, SZ, 1));
                    }
                }
            });
            ForEach<kImm + 1>([&]<int M>() {
                if constexpr (IsMemAlterable(M))
                    SetEa(b, 0xE0C0u | ((u32)T << 9) | ((u32)L << 8), M, OpShiftMem<T, L != 0, M>,
                          Key(kFamShiftMem, T, L, M));
            });
        });
    });
}
