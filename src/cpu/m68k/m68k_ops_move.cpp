// MOVE and MOVEA (lines 1-3): one routine per size, source mode and destination mode.
#include "cpu/m68k/m68k_internal.h"

using namespace m68k;

// Copies a value from any source operand to a register or memory, in three stages: MoveSource
// fetches it, OpMove stores it, and SetLogic derives the flags from it unless the destination is
// an address register. BuildSize enters one handler in all the opcode slots that differ only in
// register numbers, which the handler takes from op.
static const u32 kFamilyMove = 20;

template <int SZ, int SM>
static inline u32 MoveSource(M68kContext* c, u32 op, const u8*& pc) {
    if constexpr (SZ == 4 && SM == kPreDec) {
        // Low word first, then the high word below it.
        u32 reg = op & 7;
        u32 a = c->a[reg] - 4;
        u32 lo = Rd16(a + 2);
        u32 hi = Rd16(a);
        c->a[reg] = a;
        return (hi << 16) | lo;
    } else {
        return EaRead<SM, SZ>(c, op, pc);
    }
}

template <int M, int SZ>
constexpr u32 MoveDestCost() {
    // As a destination, -(An) is charged like (An), without what the decrement adds for a source.
    return M == kPreDec ? EaCost<kInd, SZ>() : EaCost<M, SZ>();
}

template <int SZ, int SM, int DM>
static M68kStep OpMove(M68kContext* c, u32 op, const u8* pc) {
    // The source goes first: its extension words precede the destination's, and in MOVE.W
    // (A0)+,(A0)+ the destination must see the stepped A0.
    u32 v = MoveSource<SZ, SM>(c, op, pc);
    u32 reg = (op >> 9) & 7;
    if constexpr (DM == kAn) {
        // A word is sign-extended to the whole register, 0x8000 becoming 0xFFFF8000, and flags
        // stay untouched.
        c->a[reg] = SZ == 2 ? (u32)(s32)(s16)v : v;
        return {pc, 4 + EaCost<SM, SZ>()};
    } else {
        if constexpr (DM == kDn) {
            SetDn<SZ>(c, reg, v);
        } else if constexpr (SZ == 4 && DM == kPreDec) {
            u32 a = c->a[reg] - 4;
            c->a[reg] = a;
            // Low word first: with A0 = 0x1008, the words go to 0x1006 and then 0x1004.
            Wr16(a + 2, v & 0xFFFF);
            Wr16(a, v >> 16);
        } else {
            Wr<SZ>(EaAddr<DM, SZ>(c, reg, pc), v);
        }
        SetLogic<SZ>(c, v);
        return {pc, 4 + EaCost<SM, SZ>() + MoveDestCost<DM, SZ>()};
    }
}

template <int SZ>
static void BuildSize(M68kTableBuilder& b, u32 line) {
    ForEach<kImm + 1>([&]<int SM>() {
        if constexpr (SM != kAn) {
            ForEach<kAbsL + 1>([&]<int DM>() {
                constexpr bool legal = DM == kAn ? SZ != 1 : (DM == kDn || (DM >= kInd && DM <= kAbsL));
                if constexpr (legal) {
                    M68kHandler h = OpMove<SZ, SM, DM>;
                    u32 key = Key(kFamilyMove, SZ, SM, DM);
                    u32 dests = DM < 7 ? 8 : 1;
                    for (u32 dr = 0; dr < dests; dr++) {
                        // The destination field has the register above the mode, the reverse of
                        // the source. Absolute long, DM 8, gives register 1 and mode 7, or 0x3C0.
                        u32 dfield = DM < 7 ? ((dr << 9) | ((u32)DM << 6)) : ((u32)(DM - 7) << 9) | (7u << 6);
                        u32 base = (line << 12) | dfield;
                        SetEa(b, base, SM, h, key);
                        // An sources share the Dn routine (not for bytes).
                        if (SM == kDn && SZ != 1) SetEa(b, base, kAn, h, key);
                    }
                }
            });
        }
    });
}

void M68kBuildMove(M68kTableBuilder& b) {
    BuildSize<1>(b, 1);
    BuildSize<4>(b, 2);
    BuildSize<2>(b, 3);
}
