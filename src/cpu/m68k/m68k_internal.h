// Shared pieces of the instruction handlers: operand access, flags, costs.
#pragma once
#include <utility>

#include "cpu/m68k/m68k.h"

// Bus of the running context (a copy of its map, so a call is one indirect jump).
extern M68kBus M68kActiveBus;

extern bool M68kTableBuilt;
extern const u32 M68kByteStepTable[8];
extern const u8 M68kQuickDataTable[8];

// Exception processing on M68kHost.pc; returns the 34 cycles the whole instruction costs.
u32 M68kException(M68kContext* c, u32 vector);
// Entries in handler form: `pc` is the host PC past the opcode (and past the whole
// instruction for the last four).
M68kStep M68kExceptionIllegal(M68kContext* c, u32 op, const u8* pc);
M68kStep M68kExceptionLineA(M68kContext* c, u32 op, const u8* pc);
M68kStep M68kExceptionLineF(M68kContext* c, u32 op, const u8* pc);
M68kStep M68kExceptionPrivilege(M68kContext* c, u32 op, const u8* pc);
M68kStep M68kExceptionTrap(M68kContext* c, u32 op, const u8* pc);
M68kStep M68kExceptionChk(M68kContext* c, const u8* pc);
M68kStep M68kExceptionTrapv(M68kContext* c, const u8* pc);
M68kStep M68kExceptionZeroDivide(M68kContext* c, const u8* pc);

bool M68kTestCondition(const M68kContext* c, u32 cond);
// A taken branch at `branch` (host PC of its opcode) back to `target`, costing `cost`: when
// it closes a wait loop on quiet memory, charges the further passes the budget has room
// for (m68k_wait_loop.cpp).
void M68kSkipWaitLoop(M68kContext* c, const u8* target, const u8* branch, u32 cost);
// A run that starts on BRA.S to itself with no request pending and quiet memory in its map
// (so not in lock step): charges every pass the budget leaves room for, as running them
// would (10 cycles each, until the budget is below zero), and returns true.
bool M68kIdleBranch(M68kContext* c);
// The target of the last branch found to close no wait loop of those forms: most short
// backward branches close busy or counting loops, which are looked at once, not each pass.
extern const u8* M68kNotWaitLoop;
u32 M68kIndexEa(M68kContext* c, u32 base);

// Table-builder hooks of each instruction family file.
struct M68kTableBuilder;
void M68kBuildLine0(M68kTableBuilder& b);
void M68kBuildLine4(M68kTableBuilder& b);
void M68kBuildMove(M68kTableBuilder& b);
void M68kBuildQuickBranch(M68kTableBuilder& b);
void M68kBuildArith(M68kTableBuilder& b);
void M68kBuildLogic(M68kTableBuilder& b);
void M68kBuildShift(M68kTableBuilder& b);
// Sets `opcode` to `h`; `key` names the routine (same key = same routine).
void M68kTableSet(M68kTableBuilder& b, u32 opcode, M68kHandler h, u32 key);

namespace m68k {

// Addressing modes, mode 7 split by its register field.
enum Mode : int {
    kDn = 0,
    kAn,
    kInd,
    kPostInc,
    kPreDec,
    kDisp,
    kIndex,
    kAbsW,
    kAbsL,
    kPcDisp,
    kPcIndex,
    kImm,
    kModeCount
};

// Opcode mode/register pair (bits 5-0) to one of the twelve modes; -1 if none.
constexpr int ModeOf(u32 ea) {
    u32 m = (ea >> 3) & 7;
    if (m < 7) return (int)m;
    u32 r = ea & 7;
    return r <= 4 ? (int)(7 + r) : -1;
}
// Opcode bits 5-0 encoding a mode with register 0.
constexpr u32 EaBits(int mode) { return mode < 7 ? (u32)mode << 3 : 0x38u | (u32)(mode - 7); }
constexpr bool IsRegMode(int m) { return m <= kAn; }
constexpr bool IsMemAlterable(int m) { return m >= kInd && m <= kAbsL; }
constexpr bool IsDataAlterable(int m) { return m == kDn || IsMemAlterable(m); }
constexpr bool IsData(int m) { return m != kAn; }
constexpr bool IsControl(int m) { return m == kInd || (m >= kDisp && m <= kPcIndex); }

// ---- sizes
template <int SZ>
struct Size;
template <>
struct Size<1> {
    static constexpr u32 mask = 0xFF, msb = 0x80;
    static constexpr int bits = 8;
};
template <>
struct Size<2> {
    static constexpr u32 mask = 0xFFFF, msb = 0x8000;
    static constexpr int bits = 16;
};
template <>
struct Size<4> {
    static constexpr u32 mask = 0xFFFFFFFF, msb = 0x80000000;
    static constexpr int bits = 32;
};

// ---- effective-address cost
template <int M, int SZ>
constexpr u32 EaCost() {
    constexpr u32 bw[kModeCount] = {0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4};
    constexpr u32 l[kModeCount] = {0, 0, 8, 8, 10, 12, 14, 12, 16, 12, 14, 8};
    return SZ == 4 ? l[M] : bw[M];
}

// ---- instruction stream: the handlers keep the host PC in a local, passed by reference
inline u32 Fetch16(const u8*& pc) {
    const u8* p = pc;
    pc = p + 2;
    return ((u32)p[0] << 8) | p[1];
}
inline u32 Fetch32(const u8*& pc) {
    const u8* p = pc;
    pc = p + 4;
    return ((u32)p[0] << 24) | ((u32)p[1] << 16) | ((u32)p[2] << 8) | p[3];
}
// 68000 address of a host PC in the current block.
inline u32 PcAddr(const u8* pc) { return (u32)(uintptr_t)pc + M68kHost.difference; }
// A branch moved the host PC by a displacement: below the block it goes back through
// the map (past the end, the dispatch loop catches it).
inline const u8* Branched(const u8* pc) {
    if ((uintptr_t)pc < (uintptr_t)M68kHost.start) {
        M68kPcToHost((u32)(uintptr_t)pc + M68kHost.difference);
        return M68kHost.pc;
    }
    return pc;
}
// New PC from an address (jumps, returns): translated through the map.
inline const u8* JumpTo(u32 address) {
    M68kPcToHost(address);
    return M68kHost.pc;
}
// Brief-extension index: D0-D7/A0-A7 by bits 15-12, long or sign-extended word by bit 11,
// 8-bit displacement; bits 10-8 are ignored.
inline u32 IndexEa(const M68kContext* c, u32 base, const u8*& pc) {
    u32 ext = Fetch16(pc);
    u32 x = c->r[ext >> 12];
    if (!(ext & 0x800)) x = (u32)(s32)(s16)x;
    return base + (u32)(s32)(s8)ext + x;
}

// ---- bus
inline u32 Rd8(u32 a) { return M68kActiveBus.readByte(a); }
inline u32 Rd16(u32 a) { return M68kActiveBus.readWord(a); }
inline u32 Rd32(u32 a) {
    u32 hi = M68kActiveBus.readWord(a);
    return (hi << 16) | M68kActiveBus.readWord(a + 2);
}
inline void Wr8(u32 a, u32 v) { M68kActiveBus.writeByte(a, (u8)v); }
inline void Wr16(u32 a, u32 v) { M68kActiveBus.writeWord(a, (u16)v); }
inline void Wr32(u32 a, u32 v) {
    M68kActiveBus.writeWord(a, (u16)(v >> 16));
    M68kActiveBus.writeWord(a + 2, (u16)v);
}
template <int SZ>
inline u32 Rd(u32 a) {
    if constexpr (SZ == 1)
        return Rd8(a);
    else if constexpr (SZ == 2)
        return Rd16(a);
    else
        return Rd32(a);
}
template <int SZ>
inline void Wr(u32 a, u32 v) {
    if constexpr (SZ == 1)
        Wr8(a, v);
    else if constexpr (SZ == 2)
        Wr16(a, v);
    else
        Wr32(a, v);
}

template <int SZ>
inline u32 Step(u32 reg) {
    if constexpr (SZ == 1)
        return M68kByteStepTable[reg];
    else
        return (u32)SZ;
}

// Address of a memory operand; (An)+ and -(An) update the register.
template <int M, int SZ>
inline u32 EaAddr(M68kContext* c, u32 reg, const u8*& pc) {
    if constexpr (M == kInd)
        return c->a[reg];
    else if constexpr (M == kPostInc) {
        u32 a = c->a[reg];
        c->a[reg] = a + Step<SZ>(reg);
        return a;
    } else if constexpr (M == kPreDec) {
        u32 a = c->a[reg] - Step<SZ>(reg);
        c->a[reg] = a;
        return a;
    } else if constexpr (M == kDisp)
        return c->a[reg] + (u32)(s32)(s16)Fetch16(pc);
    else if constexpr (M == kIndex)
        return IndexEa(c, c->a[reg], pc);
    else if constexpr (M == kAbsW)
        return (u32)(s32)(s16)Fetch16(pc);
    else if constexpr (M == kAbsL)
        return Fetch32(pc);
    else if constexpr (M == kPcDisp) {
        u32 base = PcAddr(pc);
        return base + (u32)(s32)(s16)Fetch16(pc);
    } else if constexpr (M == kPcIndex)
        return IndexEa(c, PcAddr(pc), pc);
    else {
        static_assert(M == kInd, "not a memory mode");
        return 0;
    }
}

// Source operand of any mode. Dn/An share one routine: index 0-15 from opcode bits 3-0.
template <int M, int SZ>
inline u32 EaRead(M68kContext* c, u32 op, const u8*& pc) {
    if constexpr (M == kDn || M == kAn)
        return c->r[op & 15] & Size<SZ>::mask;
    else if constexpr (M == kImm) {
        if constexpr (SZ == 1)
            return Fetch16(pc) & 0xFF;
        else if constexpr (SZ == 2)
            return Fetch16(pc);
        else
            return Fetch32(pc);
    } else
        return Rd<SZ>(EaAddr<M, SZ>(c, op & 7, pc));
}

// Writes the low bits of a data register, keeping the rest.
template <int SZ>
inline void SetDn(M68kContext* c, u32 reg, u32 v) {
    if constexpr (SZ == 4)
        c->d[reg] = v;
    else
        c->d[reg] = (c->d[reg] & ~Size<SZ>::mask) | (v & Size<SZ>::mask);
}

// ---- flags (working layout: C 0x01, X 0x02, V 0x08, Z 0x40, N 0x80), branch-free
template <int SZ>
inline u32 FlagsNZ(u32 r) {
    constexpr int top = Size<SZ>::bits - 1;
    return (((r >> top) & 1) << 7) | ((u32)((r & Size<SZ>::mask) == 0) << 6);
}
template <int SZ>
inline void SetLogic(M68kContext* c, u32 r) {
    c->ccr = (u8)((c->ccr & M68kFlagX) | FlagsNZ<SZ>(r));
}
// d + s + x = r; s and d are given at the operation size, r is the masked result.
template <int SZ>
inline u32 FlagsAdd(u32 s, u32 d, u32 r, u32 x = 0) {
    constexpr int bits = Size<SZ>::bits, top = bits - 1;
    u32 carry;
    if constexpr (SZ == 4)
        carry = (u32)(((u64)d + s + x) >> 32);
    else
        carry = (d + s + x) >> bits;
    u32 over = (((s ^ r) & (d ^ r)) >> top) & 1;
    return FlagsNZ<SZ>(r) | (over << 3) | carry * (M68kFlagC | M68kFlagX);
}
// d - s - x = r
template <int SZ>
inline u32 FlagsSub(u32 s, u32 d, u32 r, u32 x = 0) {
    constexpr int bits = Size<SZ>::bits, top = bits - 1;
    u32 borrow;
    if constexpr (SZ == 4)
        borrow = (u32)(((u64)d - s - x) >> 32) & 1;
    else
        borrow = ((d - s - x) >> bits) & 1;
    u32 over = (((s ^ d) & (r ^ d)) >> top) & 1;
    return FlagsNZ<SZ>(r) | (over << 3) | borrow * (M68kFlagC | M68kFlagX);
}
template <int SZ>
inline void SetCmp(M68kContext* c, u32 s, u32 d, u32 r) {
    c->ccr = (u8)((c->ccr & M68kFlagX) | (FlagsSub<SZ>(s, d, r) & ~M68kFlagX));
}

inline bool Supervisor(const M68kContext* c) { return (c->sr & 0x2000) != 0; }

// Routine keys of the table builder: family in the high bits, template parameters below.
constexpr u32 Key(u32 family, u32 a = 0, u32 b = 0, u32 c = 0, u32 d = 0) {
    return (family << 20) | (a << 15) | (b << 10) | (c << 5) | d;
}

// Calls f.template operator()<I>() for I = 0 .. N-1 (instantiates one routine per I).
template <int N, typename F>
inline void ForEach(F&& f) {
    [&]<int... I>(std::integer_sequence<int, I...>) { (f.template operator()<I>(), ...); }
    (std::make_integer_sequence<int, N>{});
}

// Sets every word `base | ea` whose ea field is addressing mode `mode` (any register).
inline void SetEa(M68kTableBuilder& b, u32 base, int mode, M68kHandler h, u32 key) {
    if (mode < 7) {
        for (u32 r = 0; r < 8; r++) M68kTableSet(b, base | ((u32)mode << 3) | r, h, key);
    } else {
        M68kTableSet(b, base | 0x38u | (u32)(mode - 7), h, key);
    }
}

}  // namespace m68k
