// ADD, SUB and CMP families (lines 9, B and D).
#include "cpu/m68k/m68k_internal.h"

using namespace m68k;

// Executes the 68000's two-operand add, subtract and compare instructions and enters them in the
// opcode table. The builders walk registers, addressing modes and sizes, picking one template
// instance per combination, so a handler decodes just the register fields at run time. A handler
// gets the host PC past the opcode, moves it over extension words as it reads operands, and
// returns it with the cycle cost. Registers and the working flag byte in the context are the state
// that handlers share. The families numbered here go into the routine keys and must stay distinct,
// because equal keys mean the same routine.
enum : u32 { kFamAddToReg = 100, kFamAddToMem, kFamAdda, kFamAddx, kFamCmp, kFamCmpa, kFamCmpm };

// Both operands must already be masked to SZ, since the carry is read from the bit just above the
// operand. The whole flag byte is replaced, X included. For a byte ADD of 0x01 to 0xFF, r is 0 and
// the flags become Z, X and C (0x43).
template <int SZ, bool SUB>
static inline u32 AddSub(M68kContext* c, u32 s, u32 d) {
    u32 r = (SUB ? d - s : d + s) & Size<SZ>::mask;
    c->ccr = (u8)(SUB ? FlagsSub<SZ>(s, d, r) : FlagsAdd<SZ>(s, d, r));
    return r;
}

// Base cost of a long operation into a register, before EaCost: a register or immediate source
// costs 8, a memory source 6. So ADD.L D1,D0 takes 8 cycles and ADD.L (A0),D0 takes 6 + 8 = 14.
template <int SZ, int M>
constexpr u32 LongRegCost() {
    return (M == kDn || M == kAn || M == kImm) ? 8 : 6;
}

template <bool SUB, int SZ, int M>
static M68kStep OpToReg(M68kContext* c, u32 op, const u8* pc) {
    u32 s = EaRead<M, SZ>(c, op, pc);
    u32 reg = (op >> 9) & 7;
    SetDn<SZ>(c, reg, AddSub<SZ, SUB>(c, s, c->d[reg] & Size<SZ>::mask));
    return {pc, (SZ == 4 ? LongRegCost<SZ, M>() : 4) + EaCost<M, SZ>()};
}

// The address is worked out once and used for both the read and the write, so (An)+ and -(An) step
// the register a single time. Dn is the source here: SUB stores memory minus Dn.
template <bool SUB, int SZ, int M>
static M68kStep OpToMem(M68kContext* c, u32 op, const u8* pc) {
    u32 a = EaAddr<M, SZ>(c, op & 7, pc);
    u32 d = Rd<SZ>(a);
    Wr<SZ>(a, AddSub<SZ, SUB>(c, c->d[(op >> 9) & 7] & Size<SZ>::mask, d));
    return {pc, (SZ == 4 ? 12 : 8) + EaCost<M, SZ>()};
}

// Changes all 32 bits of An and leaves the flags alone. A word source is sign-extended first, so
// adding 0xFFFE lowers An by 2.
template <bool SUB, int SZ, int M>
static M68kStep OpAdda(M68kContext* c, u32 op, const u8* pc) {
    u32 s = EaRead<M, SZ>(c, op, pc);
    if constexpr (SZ == 2) s = (u32)(s32)(s16)s;
    u32 reg = (op >> 9) & 7;
    // An is read after the source, so ADDA.L (A0)+,A0 adds to the already stepped A0.
    c->a[reg] = SUB ? c->a[reg] - s : c->a[reg] + s;
    return {pc, (SZ == 4 ? LongRegCost<SZ, M>() : 8) + EaCost<M, SZ>()};
}

template <bool SUB, int SZ, bool MEM>
static M68kStep OpAddx(M68kContext* c, u32 op, const u8* pc) {
    constexpr u32 mask = Size<SZ>::mask;
    u32 rx = (op >> 9) & 7, ry = op & 7;
    u32 s, d, ax = 0;
    if constexpr (MEM) {
        u32 ay = c->a[ry] - Step<SZ>(ry);
        c->a[ry] = ay;
        s = Rd<SZ>(ay);
        // Rx is read after Ry has been stored back. With the same register in both fields it
        // therefore steps down twice, and the two operands are neighbours in memory.
        ax = c->a[rx] - Step<SZ>(rx);
        c->a[rx] = ax;
        d = Rd<SZ>(ax);
    } else {
        s = c->d[ry] & mask;
        d = c->d[rx] & mask;
    }
    u32 x = (c->ccr >> 1) & 1;
    u32 r = (SUB ? d - s - x : d + s + x) & mask;
    u32 f = SUB ? FlagsSub<SZ>(s, d, r, x) : FlagsAdd<SZ>(s, d, r, x);
    // Z survives a zero result and is cleared by a nonzero one, so after a multi-word chain it
    // tells whether the entire number is zero. The caller has to set Z before the first step.
    f = (f & ~M68kFlagZ) | (r == 0 ? (c->ccr & M68kFlagZ) : 0);
    c->ccr = (u8)f;
    if constexpr (MEM) {
        Wr<SZ>(ax, r);
        return {pc, SZ == 4 ? 30 : 18};
    } else {
        SetDn<SZ>(c, rx, r);
        return {pc, SZ == 4 ? 8 : 4};
    }
}

template <int SZ, int M>
static M68kStep OpCmp(M68kContext* c, u32 op, const u8* pc) {
    u32 s = EaRead<M, SZ>(c, op, pc);
    u32 d = c->d[(op >> 9) & 7] & Size<SZ>::mask;
    SetCmp<SZ>(c, s, d, (d - s) & Size<SZ>::mask);
    return {pc, (SZ == 4 ? 6 : 4) + EaCost<M, SZ>()};
}

template <int SZ, int M>
static M68kStep OpCmpa(M68kContext* c, u32 op, const u8* pc) {
    u32 s = EaRead<M, SZ>(c, op, pc);
    if constexpr (SZ == 2) s = (u32)(s32)(s16)s;
    u32 d = c->a[(op >> 9) & 7];
    // The compare is 32 bits wide even for CMPA.W, whose source was sign-extended above: 0xFFFF
    // equals an An of 0xFFFFFFFF.
    SetCmp<4>(c, s, d, d - s);
    return {pc, 6 + EaCost<M, SZ>()};
}

// Source first, then destination, each register stepped before the next is read. CMPM (A0)+,(A0)+
// thus compares two successive operands.
template <int SZ>
static M68kStep OpCmpm(M68kContext* c, u32 op, const u8* pc) {
    u32 ry = op & 7, rx = (op >> 9) & 7;
    u32 ay = c->a[ry];
    c->a[ry] = ay + Step<SZ>(ry);
    u32 s = Rd<SZ>(ay);
    u32 ax = c->a[rx];
    c->a[rx] = ax + Step<SZ>(rx);
    u32 d = Rd<SZ>(ax);
    SetCmp<SZ>(c, s, d, (d - s) & Size<SZ>::mask);
    return {pc, SZ == 4 ? 20 : 12};
}

template <bool SUB>
static void BuildAddSub(M68kTableBuilder& b, u32 line) {
    u32 fam = SUB ? 1u : 0u;
    for (u32 rn = 0; rn < 8; rn++) {
        u32 base = (line << 12) | (rn << 9);
        ForEach<kImm + 1>([&]<int M>() {
            ForEach<3>([&]<int S>() {
                constexpr int SZ = 1 << S;
                if constexpr (M != kAn) {
                    if constexpr (!(SZ == 1 && M == kAn)) {
                        SetEa(b, base | ((u32)S << 6), M, OpToReg<SUB, SZ, M>, Key(kFamAddToReg, fam, SZ, M));
                        // EaRead indexes all sixteen registers by opcode bits 3-0, so the Dn
                        // routine also serves An under the same key. Byte size is left out, as
                        // address registers have no byte access.
                        if (M == kDn && SZ != 1)
                            SetEa(b, base | ((u32)S << 6), kAn, OpToReg<SUB, SZ, M>,
                                  Key(kFamAddToReg, fam, SZ, M));
                    }
                }
                if constexpr (IsMemAlterable(M))
                    SetEa(b, base | ((u32)(S + 4) << 6), M, OpToMem<SUB, SZ, M>,
                          Key(kFamAddToMem, fam, SZ, M));
            });
            if constexpr (M != kAn) {
                SetEa(b, base | (3u << 6), M, OpAdda<SUB, 2, M>, Key(kFamAdda, fam, 2, M));
                SetEa(b, base | (7u << 6), M, OpAdda<SUB, 4, M>, Key(kFamAdda, fam, 4, M));
                if (M == kDn) {
                    SetEa(b, base | (3u << 6), kAn, OpAdda<SUB, 2, M>, Key(kFamAdda, fam, 2, M));
                    SetEa(b, base | (7u << 6), kAn, OpAdda<SUB, 4, M>, Key(kFamAdda, fam, 4, M));
                }
            }
        });
        ForEach<3>([&]<int S>() {
            constexpr int SZ = 1 << S;
            // Opmodes 4 to 6 store to memory, which leaves their two register modes free: mode 0
            // is the Dn form of ADDX/SUBX and mode 1 the -(An) form.
            SetEa(b, base | ((u32)(S + 4) << 6), kDn, OpAddx<SUB, SZ, false>, Key(kFamAddx, fam, SZ, 0));
            SetEa(b, base | ((u32)(S + 4) << 6), kAn, OpAddx<SUB, SZ, true>, Key(kFamAddx, fam, SZ, 1));
        });
    }
}

void M68kBuildArith(M68kTableBuilder& b) {
    BuildAddSub<false>(b, 0xD);
    BuildAddSub<true>(b, 0x9);
    for (u32 rn = 0; rn < 8; rn++) {
        u32 base = 0xB000u | (rn << 9);
        ForEach<kImm + 1>([&]<int M>() {
            if constexpr (M != kAn) {
                ForEach<3>([&]<int S>() {
                    constexpr int SZ = 1 << S;
                    SetEa(b, base | ((u32)S << 6), M, OpCmp<SZ, M>, Key(kFamCmp, SZ, M));
                    if (M == kDn && SZ != 1)
                        SetEa(b, base | ((u32)S << 6), kAn, OpCmp<SZ, M>, Key(kFamCmp, SZ, M));
                });
                SetEa(b, base | (3u << 6), M, OpCmpa<2, M>, Key(kFamCmpa, 2, M));
                SetEa(b, base | (7u << 6), M, OpCmpa<4, M>, Key(kFamCmpa, 4, M));
                if (M == kDn) {
                    SetEa(b, base | (3u << 6), kAn, OpCmpa<2, M>, Key(kFamCmpa, 2, M));
                    SetEa(b, base | (7u << 6), kAn, OpCmpa<4, M>, Key(kFamCmpa, 4, M));
                }
            }
        });
        // On line B, mode 1 of opmodes 4 to 6 is CMPM; the other modes of those opmodes are not
        // set by this builder.
        ForEach<3>([&]<int S>() {
            SetEa(b, base | ((u32)(S + 4) << 6), kAn, OpCmpm<1 << S>, Key(kFamCmpm, 1 << S));
        });
    }
}
