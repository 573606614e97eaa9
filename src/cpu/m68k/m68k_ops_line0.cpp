// Line 0: immediate instructions, CCR/SR immediates, single-bit instructions and MOVEP.
#include "cpu/m68k/m68k_internal.h"

using namespace m68k;

// Executes the instructions whose first opcode digit is 0: arithmetic and logic with an immediate,
// changes to CCR and SR, bit tests and changes, and MOVEP. M68kBuildLine0 binds each legal opcode
// to a template instance, so operation, size and mode are fixed at compile time. A handler takes
// its immediate or bit number from the instruction stream first and the address extension words
// second, because both advance the same PC. Flags live in a working byte with its own layout,
// which has to be packed into SR before SR is edited and unpacked afterwards.
enum : u32 { kFamImm = 1, kFamImmSr, kFamBitDyn, kFamBitStatic, kFamMovep };
// Values of opcode bits 11-9. The gap at 4 belongs to the bit instructions with an immediate bit
// number (0x0800).
enum { kOri = 0, kAndi = 1, kSubi = 2, kAddi = 3, kEori = 5, kCmpi = 6 };
// Values of opcode bits 7-6, also used as the index into the cost table of BitCost.
enum { kBtst = 0, kBchg = 1, kBclr = 2, kBset = 3 };

// Computes the result and sets the flags: ADDI and SUBI replace X as well, CMPI and the logical
// operations keep it. CMPI also returns its difference, which OpImm does not store.
template <int K, int SZ>
static inline u32 ImmOp(M68kContext* c, u32 s, u32 d) {
    constexpr u32 mask = Size<SZ>::mask;
    u32 r;
    if constexpr (K == kOri)
        r = d | s;
    else if constexpr (K == kAndi)
        r = d & s;
    else if constexpr (K == kEori)
        r = d ^ s;
    else if constexpr (K == kAddi) {
        r = (d + s) & mask;
        c->ccr = (u8)FlagsAdd<SZ>(s, d, r);
        return r;
    } else if constexpr (K == kSubi) {
        r = (d - s) & mask;
        c->ccr = (u8)FlagsSub<SZ>(s, d, r);
        return r;
    } else {
        r = (d - s) & mask;
        SetCmp<SZ>(c, s, d, r);
        return r;
    }
    SetLogic<SZ>(c, r);
    return r;
}

template <int K, int SZ, int M>
static M68kStep OpImm(M68kContext* c, u32 op, const u8* pc) {
    // The immediate precedes the address extension words in the stream, so it must be fetched
    // before EaAddr runs.
    u32 s = EaRead<kImm, SZ>(c, op, pc);
    if constexpr (M == kDn) {
        u32 reg = op & 7;
        u32 r = ImmOp<K, SZ>(c, s, c->d[reg] & Size<SZ>::mask);
        if (K != kCmpi) SetDn<SZ>(c, reg, r);
        if (SZ != 4) return {pc, 8};
        return {pc, (K == kAndi || K == kCmpi) ? 14 : 16};
    } else {
        u32 a = EaAddr<M, SZ>(c, op & 7, pc);
        u32 r = ImmOp<K, SZ>(c, s, Rd<SZ>(a));
        // CMPI leaves before the write, so its operand is read but the bus sees no store.
        if constexpr (K == kCmpi) return {pc, (SZ == 4 ? 12 : 8) + EaCost<M, SZ>()};
        Wr<SZ>(a, r);
        return {pc, (SZ == 4 ? 20 : 12) + EaCost<M, SZ>()};
    }
}

// ORI/ANDI/EORI to CCR (SR = false) or SR (privileged, all 16 bits).
template <int K, bool SR>
static M68kStep OpImmSr(M68kContext* c, u32 op, const u8* pc) {
    // Tested before the immediate is fetched: the exception stacks pc - 2, which is the opcode's
    // address only while pc is just past it.
    if (SR && !Supervisor(c)) return M68kExceptionPrivilege(c, op, pc);
    u32 imm = Fetch16(pc);
    if (!SR) imm &= 0xFF;
    // Brings the low byte of SR up to date with the working flags; without it the immediate would
    // be combined with stale ones.
    M68kPackCcr(c);
    u32 sr = c->sr;
    if (K == kOri)
        sr |= imm;
    else if (K == kAndi)
        sr &= SR ? imm : (imm | 0xFF00);
    else
        sr ^= imm;
    c->sr = (u16)sr;
    M68kUnpackSr(c);
    return {pc, 20};
}

// Z reports the bit as it was before the change and the other flags stay. BCHG of bit 1 in 0x05
// finds it clear, sets Z and returns 0x07. The bit number must be below 32, or the shift is
// undefined; OpBit masks it.
template <int K>
static inline u32 BitOp(M68kContext* c, u32 v, u32 bit) {
    u32 m = 1u << bit;
    c->ccr = (u8)((c->ccr & ~M68kFlagZ) | ((v & m) ? 0 : M68kFlagZ));
    if constexpr (K == kBchg)
        return v ^ m;
    else if constexpr (K == kBclr)
        return v & ~m;
    else if constexpr (K == kBset)
        return v | m;
    else
        return v;
}

template <int K, bool STATIC, int M>
constexpr u32 BitCost() {
    if constexpr (M == kDn) {
        constexpr u32 dyn[4] = {6, 8, 10, 8};
        return STATIC ? dyn[K] + 4 : dyn[K];
    } else {
        // Dynamic BSET on the PC-indexed mode is charged 20 cycles, where the general formula
        // below would give 8 + 10 = 18.
        if (K == kBset && !STATIC && M == kPcIndex) return 20;
        return (K == kBtst ? (STATIC ? 8 : 4) : (STATIC ? 12 : 8)) + EaCost<M, 1>();
    }
}

template <int K, bool STATIC, int M>
static M68kStep OpBit(M68kContext* c, u32 op, const u8* pc) {
    // The bit number is reduced later by operand width: modulo 32 for a data register, modulo 8
    // for a byte. Number 9 means bit 9 of Dn but bit 1 of a memory byte.
    u32 bit = STATIC ? Fetch16(pc) : c->d[(op >> 9) & 7];
    if constexpr (M == kDn) {
        u32 reg = op & 7;
        u32 r = BitOp<K>(c, c->d[reg], bit & 31);
        if (K != kBtst) c->d[reg] = r;
    } else if constexpr (M == kImm) {
        BitOp<K>(c, Fetch16(pc) & 0xFF, bit & 7);
    } else {
        u32 a = EaAddr<M, 1>(c, op & 7, pc);
        u32 r = BitOp<K>(c, Rd8(a), bit & 7);
        if (K != kBtst) Wr8(a, r);
    }
    return {pc, BitCost<K, STATIC, M>()};
}

// Moves a register to or from every second byte, high byte first, leaving the flags alone. With D0
// = 0x11223344 the long store puts 0x11 at a, 0x22 at a + 2, 0x33 at a + 4 and 0x44 at a + 6.
template <int OPMODE>
static M68kStep OpMovep(M68kContext* c, u32 op, const u8* pc) {
    u32 a = c->a[op & 7] + (u32)(s32)(s16)Fetch16(pc);
    u32 reg = (op >> 9) & 7;
    if constexpr (OPMODE == 4) {
        u32 hi = Rd8(a);
        u32 lo = Rd8(a + 2);
        SetDn<2>(c, reg, (hi << 8) | lo);
        return {pc, 16};
    } else if constexpr (OPMODE == 5) {
        u32 v = Rd8(a) << 24;
        v |= Rd8(a + 2) << 16;
        v |= Rd8(a + 4) << 8;
        v |= Rd8(a + 6);
        c->d[reg] = v;
        return {pc, 24};
    } else if constexpr (OPMODE == 6) {
        u32 v = c->d[reg];
        Wr8(a, v >> 8);
        Wr8(a + 2, v);
        return {pc, 16};
    } else {
        u32 v = c->d[reg];
        Wr8(a, v >> 24);
        Wr8(a + 2, v >> 16);
        Wr8(a + 4, v >> 8);
        Wr8(a + 6, v);
        return {pc, 24};
    }
}

void M68kBuildLine0(M68kTableBuilder& b) {
    ForEach<kImm + 1>([&]<int M>() {
        if constexpr (IsDataAlterable(M)) {
            ForEach<3>([&]<int S>() {
                constexpr int SZ = 1 << S;
                ForEach<7>([&]<int K>() {
                    if constexpr (K != 4)
                        SetEa(b, ((u32)K << 9) | ((u32)S << 6), M, OpImm<K, SZ, M>, Key(kFamImm, K, SZ, M));
                });
            });
        }
        // Bit instructions: BTST on every data mode; the changing ones on the data-
        // alterable modes and, as an extension, on the two PC-relative modes.
        ForEach<4>([&]<int K>() {
            constexpr bool dyn =
                K == kBtst ? IsData(M) : (IsDataAlterable(M) || M == kPcDisp || M == kPcIndex);
            if constexpr (dyn) {
                for (u32 r = 0; r < 8; r++)
                    SetEa(b, 0x0100u | (r << 9) | ((u32)K << 6), M, OpBit<K, false, M>,
                          Key(kFamBitDyn, K, M));
                SetEa(b, 0x0800u | ((u32)K << 6), M, OpBit<K, true, M>, Key(kFamBitStatic, K, M));
            }
        });
    });
    // MOVEP sits in the An mode of the dynamic bit instructions, a mode the loop above does not
    // register. Bits 7-6 select opmode 4 to 7.
    for (u32 r = 0; r < 8; r++) {
        u32 base = 0x0108u | (r << 9);
        for (u32 ay = 0; ay < 8; ay++) {
            M68kTableSet(b, base | (0u << 6) | ay, OpMovep<4>, Key(kFamMovep, 4));
            M68kTableSet(b, base | (1u << 6) | ay, OpMovep<5>, Key(kFamMovep, 5));
            M68kTableSet(b, base | (2u << 6) | ay, OpMovep<6>, Key(kFamMovep, 6));
            M68kTableSet(b, base | (3u << 6) | ay, OpMovep<7>, Key(kFamMovep, 7));
        }
    }
    // These use the immediate mode (0x3C) as destination, which IsDataAlterable rejects, so OpImm
    // does not hold the slots. The size field picks the target: byte for CCR, word for SR.
    M68kTableSet(b, 0x003C, OpImmSr<kOri, false>, Key(kFamImmSr, kOri, 0));
    M68kTableSet(b, 0x023C, OpImmSr<kAndi, false>, Key(kFamImmSr, kAndi, 0));
    M68kTableSet(b, 0x0A3C, OpImmSr<kEori, false>, Key(kFamImmSr, kEori, 0));
    M68kTableSet(b, 0x007C, OpImmSr<kOri, true>, Key(kFamImmSr, kOri, 1));
    M68kTableSet(b, 0x027C, OpImmSr<kAndi, true>, Key(kFamImmSr, kAndi, 1));
    M68kTableSet(b, 0x0A7C, OpImmSr<kEori, true>, Key(kFamImmSr, kEori, 1));
}
