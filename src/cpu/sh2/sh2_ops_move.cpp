// Data transfer: MOV in all its addressing forms, MOVA, MOVT, SWAP, XTRCT.
#include "cpu/sh2/sh2_internal.h"

using namespace sh2;

// Handlers for the SH-2's transfer instructions, with the table that ties each opcode pattern to
// its handler. A handler gets the context, the opcode, a host pointer already past that opcode and
// the cycles left, and ends in SH2_NEXT with its cost. Memory handlers start in the form with Map
// false, which tries the address as plain memory and restarts the instruction in the Map true form
// when that fails. That restart is why no guest register may change before the access has gone
// through.
#define OP(name) SH2_ROUTINE static Sh2Step name(Sh2Context* c, u32 op, const u8* pc, s32 budget)

namespace {

// Sign-extended as the loads do.
template <int SZ>
inline u32 Extend(u32 v) {
    // Bytes and words fill the upper bits with their sign: 0x80 as a byte becomes 0xFFFFFF80 and
    // 0x8000 as a word becomes 0xFFFF8000. A long passes unchanged.
    return SZ == 1 ? (u32)(s32)(s8)v : SZ == 2 ? (u32)(s32)(s16)v : v;
}
// Each routine with a data access has two forms: the first (Map false) takes plain memory
// inline and passes anything else, untouched, to the second (a tail call), which goes
// through the map routines; so the first keeps no registers across a call. (Out of line,
// or the compiler folds the second back into the first.)
#define LOAD(SZ, a, out, mapForm)                             \
    do {                                                      \
        u32 v_;                                               \
        if constexpr (Map)                                    \
            v_ = MapRead<SZ>(c, budget, a);                   \
        else if (!PlainRead<SZ>(a, &v_, budget)) [[unlikely]] \
            return (mapForm)(c, op, pc, budget);              \
        out = Extend<SZ>(v_);                                 \
    } while (0)
// The return leaves the enclosing handler, not just the macro, so nothing after a STORE runs in
// the plain form once the address is refused. The mapForm argument needs its own parentheses at
// the call, or the comma in its template arguments would split it in two.
#define STORE(SZ, a, v, mapForm)                                \
    do {                                                        \
        if constexpr (Map) {                                    \
            MapWrite<SZ>(c, budget, a, v);                      \
        } else {                                                \
            u8* p_;                                             \
            if (!PlainWriteAt<SZ>(a, &p_, budget)) [[unlikely]] \
                return (mapForm)(c, op, pc, budget);            \
            PutAt<SZ>(p_, v);                                   \
        }                                                       \
    } while (0)

template <bool Slot = false>
OP(MovImm) {
    SH2_SLOT_COPY(Slot);
    // The immediate is signed: 0xFF loads 0xFFFFFFFF.
    c->r[N(op)] = (u32)SImm8(op);
    SH2_NEXT(c, pc, 1);
}
OP(MovWPc) {
    // The base is the opcode's address plus 4, and pc is already 2 past the opcode, hence the + 2.
    // At 0x1000 with a displacement of 3 the word comes from 0x1004 + 6 = 0x100A.
    c->r[N(op)] = (u32)(s32)(s16)ReadCode16(c, Guest(pc) + 2 + Imm8(op) * 2);
    SH2_NEXT(c, pc, 2);
}
OP(MovLPc) {
    // The base is rounded down to a multiple of 4 before the displacement is added. At 0x1002 with
    // a displacement of 2: 0x1006 becomes 0x1004, plus 8 gives 0x100C.
    c->r[N(op)] = ReadCode32(c, ((Guest(pc) + 2) & ~3u) + Imm8(op) * 4);
    SH2_NEXT(c, pc, 2);
}
OP(Mova) {
    // Same address as the long load above, but nothing is read, so it costs 1 and not 2.
    c->r[0] = ((Guest(pc) + 2) & ~3u) + Imm8(op) * 4;
    SH2_NEXT(c, pc, 1);
}
template <bool Slot = false>
OP(Mov) {
    SH2_SLOT_COPY(Slot);
    c->r[N(op)] = c->r[M(op)];
    SH2_NEXT(c, pc, 1);
}
template <int SZ, bool Map = false>
[[gnu::noinline]] OP(MovStore) {
    STORE(SZ, c->r[N(op)], c->r[M(op)], (MovStore<SZ, true>));
    SH2_NEXT(c, pc, 2);
}
#if SH2_X86
// MOV.W Rm,@Rn by hand: plain memory straight, the rest to the form through the map.
static_assert(sizeof(Sh2DirectRegion) == 24);  // the entry's offset: index x 3 x 8
// Naked, so there is no prologue: the code itself saves ebx and pops it on both ways out. eax (the
// context) and edx (the opcode) stay intact until the bounds check has passed, because the map
// form at label 1 needs both.
[[gnu::naked]] OP(X86MovStoreWord) {
    // The opcode is held with its bytes swapped, so n is in the low four bits and m in the top
    // four: MOV.W R3,@R5 is 0x2531, held as 0x3125. The address's top byte picks the region entry
    // (6 x 3 x 8 = 144), the masked offset is checked against its bound, and rolw puts the value
    // in big-endian order. The cost is 2 plus the region's wait.
    asm("movl %%edx, %%ecx\n\t"
        "andl $15, %%ecx\n\t"
        "pushl %%ebx\n\t"
        "movl (%%eax,%%ecx,4), %%ecx\n\t"
        "movl %%ecx, %%ebx\n\t"
        "shrl $24, %%ebx\n\t"
        "leal (%%ebx,%%ebx,2), %%ebx\n\t"
        "leal %c[entries](,%%ebx,8), %%ebx\n\t"
        "andl %c[mask](%%ebx), %%ecx\n\t"
        "cmpl %c[below](%%ebx), %%ecx\n\t"
        "jae 1f\n\t"
        "shrl $12, %%edx\n\t"
        "movzwl (%%eax,%%edx,4), %%edx\n\t"
        "rolw $8, %%dx\n\t"
        "addl %c[host](%%ebx), %%ecx\n\t"
        "movw %%dx, (%%ecx)\n\t"
        "movl %c[wait](%%ebx), %%ecx\n\t"
        "popl %%ebx\n\t"
        "addl $2, %%ecx\n\t" SH2_X86_TAIL("%%ecx")
        "1:\tpopl %%ebx\n\t"
        "jmp %c[map]\n\t"::SH2_X86_OPERANDS,
        [entries] "i"(&Sh2MemDirect.write[0]), [mask] "i"(offsetof(Sh2DirectRegion, mask)),
        [below] "i"(offsetof(Sh2DirectRegion, below[1])), [host] "i"(offsetof(Sh2DirectRegion, base)),
        [wait] "i"(offsetof(Sh2DirectRegion, wait)), [map] "i"(MovStore<2, true>));
}
#endif
template <int SZ, bool Map = false>
[[gnu::noinline]] OP(MovLoad) {
    u32 v;
    LOAD(SZ, c->r[M(op)], v, (MovLoad<SZ, true>));
    c->r[N(op)] = v;
    SH2_NEXT(c, pc, 2);
}
// The value stored is Rm before Rn moves (MOV.L R1,@-R1 stores the old R1).
template <int SZ, bool Map = false>
[[gnu::noinline]] OP(MovStorePreDec) {
    u32 v = c->r[M(op)];
    // Kept in a local until the store is done; if Rn were lowered first, the map form would start
    // over and subtract SZ a second time.
    u32 a = c->r[N(op)] - SZ;
    STORE(SZ, a, v, (MovStorePreDec<SZ, true>));
    c->r[N(op)] = a;
    SH2_NEXT(c, pc, 2);
}
// Rm advances first, then Rn takes the value (MOV.L @R1+,R1 leaves the loaded value).
template <int SZ, bool Map = false>
[[gnu::noinline]] OP(MovLoadPostInc) {
    u32 m = M(op);
    u32 a = c->r[m];
    u32 v;
    LOAD(SZ, a, v, (MovLoadPostInc<SZ, true>));
    // Written only after the load, since the map form reads Rm afresh.
    c->r[m] = a + SZ;
    c->r[N(op)] = v;
    SH2_NEXT(c, pc, 2);
}
// MOV.B/MOV.W R0,@(disp,Rn): Rn in bits 7-4.
template <int SZ, bool Map = false>
[[gnu::noinline]] OP(MovStoreR0Disp) {
    // This encoding has its base register where others have Rm, so M(op) fetches Rn. The
    // displacement counts units of SZ: 15 reaches 30 bytes ahead for a word.
    STORE(SZ, c->r[M(op)] + Disp4(op) * SZ, c->r[0], (MovStoreR0Disp<SZ, true>));
    SH2_NEXT(c, pc, 2);
}
template <int SZ, bool Map = false>
[[gnu::noinline]] OP(MovLoadR0Disp) {
    u32 v;
    LOAD(SZ, c->r[M(op)] + Disp4(op) * SZ, v, (MovLoadR0Disp<SZ, true>));
    c->r[0] = v;
    SH2_NEXT(c, pc, 2);
}
template <bool Map = false>
[[gnu::noinline]] OP(MovLStoreDisp) {
    STORE(4, c->r[N(op)] + Disp4(op) * 4, c->r[M(op)], (MovLStoreDisp<true>));
    SH2_NEXT(c, pc, 2);
}
template <bool Map = false>
[[gnu::noinline]] OP(MovLLoadDisp) {
    u32 v;
    LOAD(4, c->r[M(op)] + Disp4(op) * 4, v, (MovLLoadDisp<true>));
    c->r[N(op)] = v;
    SH2_NEXT(c, pc, 2);
}
template <int SZ, bool Map = false>
[[gnu::noinline]] OP(MovStoreIndexed) {
    // The sum wraps at 32 bits, so R0 can act as a negative index: 0xFFFFFFFC addresses Rn - 4.
    STORE(SZ, c->r[N(op)] + c->r[0], c->r[M(op)], (MovStoreIndexed<SZ, true>));
    SH2_NEXT(c, pc, 2);
}
template <int SZ, bool Map = false>
[[gnu::noinline]] OP(MovLoadIndexed) {
    u32 v;
    LOAD(SZ, c->r[M(op)] + c->r[0], v, (MovLoadIndexed<SZ, true>));
    c->r[N(op)] = v;
    SH2_NEXT(c, pc, 2);
}
template <int SZ, bool Map = false>
[[gnu::noinline]] OP(MovStoreGbr) {
    // The displacement is unsigned and scaled, so a long reaches at most 255 x 4 = 1020 bytes
    // above GBR.
    STORE(SZ, c->gbr + Imm8(op) * SZ, c->r[0], (MovStoreGbr<SZ, true>));
    SH2_NEXT(c, pc, 2);
}
template <int SZ, bool Map = false>
[[gnu::noinline]] OP(MovLoadGbr) {
    u32 v;
    LOAD(SZ, c->gbr + Imm8(op) * SZ, v, (MovLoadGbr<SZ, true>));
    c->r[0] = v;
    SH2_NEXT(c, pc, 2);
}
OP(Movt) {
    c->r[N(op)] = c->t;
    SH2_NEXT(c, pc, 1);
}
OP(SwapB) {
    u32 v = c->r[M(op)];
    // Swaps the two low bytes and keeps the upper half: 0x11223344 gives 0x11224433.
    c->r[N(op)] = (v & 0xFFFF0000) | (v & 0xFF) << 8 | ((v >> 8) & 0xFF);
    SH2_NEXT(c, pc, 1);
}
OP(SwapW) {
    u32 v = c->r[M(op)];
    c->r[N(op)] = v << 16 | v >> 16;
    SH2_NEXT(c, pc, 1);
}
OP(Xtrct) {
    // Takes the middle 32 bits of the pair Rm:Rn. With Rm 0x55667788 and Rn 0x11223344 the result
    // is 0x77881122.
    c->r[N(op)] = c->r[N(op)] >> 16 | c->r[M(op)] << 16;
    SH2_NEXT(c, pc, 1);
}

}  // namespace

// A row holds the bit pattern, the handler, the mnemonic and, where there is one, the form built
// with Slot true. Memory rows name the plain form; the map form is reached only from inside it.
const Sh2OpDef Sh2MoveOps[] = {
    {"1110nnnniiiiiiii", MovImm<>, "MOV #imm,Rn", MovImm<true>},
    {"1001nnnndddddddd", MovWPc, "MOV.W @(disp,PC),Rn"},
    {"1101nnnndddddddd", MovLPc, "MOV.L @(disp,PC),Rn"},
    {"0110nnnnmmmm0011", Mov<>, "MOV Rm,Rn", Mov<true>},
    {"0010nnnnmmmm0000", MovStore<1>, "MOV.B Rm,@Rn"},
    {"0010nnnnmmmm0001", SH2_FAST(MovStore<2>, X86MovStoreWord), "MOV.W Rm,@Rn"},
    {"0010nnnnmmmm0010", MovStore<4>, "MOV.L Rm,@Rn"},
    {"0110nnnnmmmm0000", MovLoad<1>, "MOV.B @Rm,Rn"},
    {"0110nnnnmmmm0001", MovLoad<2>, "MOV.W @Rm,Rn"},
    {"0110nnnnmmmm0010", MovLoad<4>, "MOV.L @Rm,Rn"},
    {"0010nnnnmmmm0100", MovStorePreDec<1>, "MOV.B Rm,@-Rn"},
    {"0010nnnnmmmm0101", MovStorePreDec<2>, "MOV.W Rm,@-Rn"},
    {"0010nnnnmmmm0110", MovStorePreDec<4>, "MOV.L Rm,@-Rn"},
    {"0110nnnnmmmm0100", MovLoadPostInc<1>, "MOV.B @Rm+,Rn"},
    {"0110nnnnmmmm0101", MovLoadPostInc<2>, "MOV.W @Rm+,Rn"},
    {"0110nnnnmmmm0110", MovLoadPostInc<4>, "MOV.L @Rm+,Rn"},
    {"10000000nnnndddd", MovStoreR0Disp<1>, "MOV.B R0,@(disp,Rn)"},
    {"10000001nnnndddd", MovStoreR0Disp<2>, "MOV.W R0,@(disp,Rn)"},
    {"0001nnnnmmmmdddd", MovLStoreDisp<>, "MOV.L Rm,@(disp,Rn)"},
    {"10000100mmmmdddd", MovLoadR0Disp<1>, "MOV.B @(disp,Rm),R0"},
    {"10000101mmmmdddd", MovLoadR0Disp<2>, "MOV.W @(disp,Rm),R0"},
    {"0101nnnnmmmmdddd", MovLLoadDisp<>, "MOV.L @(disp,Rm),Rn"},
    {"0000nnnnmmmm0100", MovStoreIndexed<1>, "MOV.B Rm,@(R0,Rn)"},
    {"0000nnnnmmmm0101", MovStoreIndexed<2>, "MOV.W Rm,@(R0,Rn)"},
    {"0000nnnnmmmm0110", MovStoreIndexed<4>, "MOV.L Rm,@(R0,Rn)"},
    {"0000nnnnmmmm1100", MovLoadIndexed<1>, "MOV.B @(R0,Rm),Rn"},
    {"0000nnnnmmmm1101", MovLoadIndexed<2>, "MOV.W @(R0,Rm),Rn"},
    {"0000nnnnmmmm1110", MovLoadIndexed<4>, "MOV.L @(R0,Rm),Rn"},
    {"11000000dddddddd", MovStoreGbr<1>, "MOV.B R0,@(disp,GBR)"},
    {"11000001dddddddd", MovStoreGbr<2>, "MOV.W R0,@(disp,GBR)"},
    {"11000010dddddddd", MovStoreGbr<4>, "MOV.L R0,@(disp,GBR)"},
    {"11000100dddddddd", MovLoadGbr<1>, "MOV.B @(disp,GBR),R0"},
    {"11000101dddddddd", MovLoadGbr<2>, "MOV.W @(disp,GBR),R0"},
    {"11000110dddddddd", MovLoadGbr<4>, "MOV.L @(disp,GBR),R0"},
    {"11000111dddddddd", Mova, "MOVA @(disp,PC),R0"},
    {"0000nnnn00101001", Movt, "MOVT Rn"},
    {"0110nnnnmmmm1000", SwapB, "SWAP.B Rm,Rn"},
    {"0110nnnnmmmm1001", SwapW, "SWAP.W Rm,Rn"},
    {"0010nnnnmmmm1101", Xtrct, "XTRCT Rm,Rn"},
};
const u32 Sh2MoveOpCount = sizeof Sh2MoveOps / sizeof Sh2MoveOps[0];
