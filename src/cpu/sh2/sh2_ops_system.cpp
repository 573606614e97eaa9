// Flag and control registers, TRAPA, SLEEP and the undefined opcodes.
#include "cpu/sh2/sh2_internal.h"

using namespace sh2;

#define OP(name) SH2_ROUTINE static Sh2Step name(Sh2Context* c, u32 op, const u8* pc, s32 budget)

// Hangs in place: the same opcode again and again, 8 cycles each, until a reset.
// (Run as a slot its opcode is not at the target, so the step back goes by address.)
SH2_ROUTINE Sh2Step Sh2OpUndefined(Sh2Context* c, u32, const u8* pc, s32 budget) {
    SH2_JUMP(c, Relative(c, Guest(pc) - 2), 8);
}

namespace {

OP(Clrt) {
    c->t = 0;
    SH2_NEXT(c, pc, 1);
}
OP(Sett) {
    c->t = 1;
    SH2_NEXT(c, pc, 1);
}
OP(Clrmac) {
    c->mach = c->macl = 0;
    SH2_NEXT(c, pc, 1);
}
template <bool Slot = false>
OP(Nop) {
    SH2_SLOT_COPY(Slot);
    SH2_NEXT(c, pc, 1);
}

// Acceptance stacks through the map, which may charge wait cycles.
inline const u8* AcceptAfterSrWrite(Sh2Context* c, s32& budget, const u8* pc) {
    Lend(c, budget);
    const u8* next = Sh2AcceptInterrupt(c, pc);
    budget = Reclaim(c);
    return next;
}

// Writing SR looks at the pending interrupts at once: one unmasked by the write is taken
// before the next instruction.
OP(LdcSr) {
    SplitSr(c, c->r[N(op)]);
    const u8* next = AcceptAfterSrWrite(c, budget, pc);
    SH2_JUMP(c, next, 1);
}
OP(LdcGbr) {
    c->gbr = c->r[N(op)];
    SH2_NEXT(c, pc, 1);
}
OP(LdcVbr) {
    c->vbr = c->r[N(op)];
    SH2_NEXT(c, pc, 1);
}
inline u32 Pop(Sh2Context* c, s32& budget, u32 n) {
    u32 a = c->r[n];
    u32 v = Rl(c, budget, a);
    c->r[n] = a + 4;
    return v;
}
OP(LdclSr) {
    SplitSr(c, Pop(c, budget, N(op)));
    const u8* next = AcceptAfterSrWrite(c, budget, pc);
    SH2_JUMP(c, next, 4);
}
OP(LdclGbr) {
    c->gbr = Pop(c, budget, N(op));
    SH2_NEXT(c, pc, 4);
}
OP(LdclVbr) {
    c->vbr = Pop(c, budget, N(op));
    SH2_NEXT(c, pc, 4);
}
OP(LdsMach) {
    c->mach = c->r[N(op)];
    SH2_NEXT(c, pc, 1);
}
OP(LdsMacl) {
    c->macl = c->r[N(op)];
    SH2_NEXT(c, pc, 1);
}
OP(LdsPr) {
    c->pr = c->r[N(op)];
    SH2_NEXT(c, pc, 1);
}
OP(LdslMach) {
    c->mach = Pop(c, budget, N(op));
    SH2_NEXT(c, pc, 4);
}
OP(LdslMacl) {
    c->macl = Pop(c, budget, N(op));
    SH2_NEXT(c, pc, 4);
}
OP(LdslPr) {
    c->pr = Pop(c, budget, N(op));
    SH2_NEXT(c, pc, 4);
}
OP(StcSr) {
    c->r[N(op)] = BuildSr(c);
    SH2_NEXT(c, pc, 1);
}
OP(StcGbr) {
    c->r[N(op)] = c->gbr;
    SH2_NEXT(c, pc, 1);
}
OP(StcVbr) {
    c->r[N(op)] = c->vbr;
    SH2_NEXT(c, pc, 1);
}
inline void Push(Sh2Context* c, s32& budget, u32 n, u32 v) {
    u32 a = c->r[n] - 4;
    Wl(c, budget, a, v);
    c->r[n] = a;
}
OP(StclSr) {
    Push(c, budget, N(op), BuildSr(c));
    SH2_NEXT(c, pc, 3);
}
OP(StclGbr) {
    Push(c, budget, N(op), c->gbr);
    SH2_NEXT(c, pc, 3);
}
OP(StclVbr) {
    Push(c, budget, N(op), c->vbr);
    SH2_NEXT(c, pc, 3);
}
OP(StsMach) {
    c->r[N(op)] = c->mach;
    SH2_NEXT(c, pc, 1);
}
OP(StsMacl) {
    c->r[N(op)] = c->macl;
    SH2_NEXT(c, pc, 1);
}
OP(StsPr) {
    c->r[N(op)] = c->pr;
    SH2_NEXT(c, pc, 1);
}
OP(StslMach) {
    Push(c, budget, N(op), c->mach);
    SH2_NEXT(c, pc, 3);
}
OP(StslMacl) {
    Push(c, budget, N(op), c->macl);
    SH2_NEXT(c, pc, 3);
}
OP(StslPr) {
    Push(c, budget, N(op), c->pr);
    SH2_NEXT(c, pc, 3);
}
// SR and the address after the TRAPA go on the stack; the mask stays as it is.
OP(Trapa) {
    u32 sp = c->r[15];
    Wl(c, budget, sp - 4, BuildSr(c));
    Wl(c, budget, sp - 8, Guest(pc));
    c->r[15] = sp - 8;
    SH2_JUMP(c, Sh2JumpTo(c, Rl(c, budget, c->vbr + Imm8(op) * 4)), 11);
}
// Back onto the SLEEP, asleep, slice over; after an interrupt's handler returns the
// SLEEP runs again.
OP(Sleep) {
    c->sleeping = 1;
    Sh2ChainReserve = 0;
    c->cycles = -3;
    return {pc - 2, 0};
}

}  // namespace

const Sh2OpDef Sh2SystemOps[] = {
    {"0000000000001000", Clrt, "CLRT"},
    {"0000000000011000", Sett, "SETT"},
    {"0000000000101000", Clrmac, "CLRMAC"},
    {"0000000000001001", Nop<>, "NOP", Nop<true>},
    {"0100mmmm00001110", LdcSr, "LDC Rm,SR"},
    {"0100mmmm00011110", LdcGbr, "LDC Rm,GBR"},
    {"0100mmmm00101110", LdcVbr, "LDC Rm,VBR"},
    {"0100mmmm00000111", LdclSr, "LDC.L @Rm+,SR"},
    {"0100mmmm00010111", LdclGbr, "LDC.L @Rm+,GBR"},
    {"0100mmmm00100111", LdclVbr, "LDC.L @Rm+,VBR"},
    {"0100mmmm00001010", LdsMach, "LDS Rm,MACH"},
    {"0100mmmm00011010", LdsMacl, "LDS Rm,MACL"},
    {"0100mmmm00101010", LdsPr, "LDS Rm,PR"},
    {"0100mmmm00000110", LdslMach, "LDS.L @Rm+,MACH"},
    {"0100mmmm00010110", LdslMacl, "LDS.L @Rm+,MACL"},
    {"0100mmmm00100110", LdslPr, "LDS.L @Rm+,PR"},
    {"0000nnnn00000010", StcSr, "STC SR,Rn"},
    {"0000nnnn00010010", StcGbr, "STC GBR,Rn"},
    {"0000nnnn00100010", StcVbr, "STC VBR,Rn"},
    {"0100nnnn00000011", StclSr, "STC.L SR,@-Rn"},
    {"0100nnnn00010011", StclGbr, "STC.L GBR,@-Rn"},
    {"0100nnnn00100011", StclVbr, "STC.L VBR,@-Rn"},
    {"0000nnnn00001010", StsMach, "STS MACH,Rn"},
    {"0000nnnn00011010", StsMacl, "STS MACL,Rn"},
    {"0000nnnn00101010", StsPr, "STS PR,Rn"},
    {"0100nnnn00000010", StslMach, "STS.L MACH,@-Rn"},
    {"0100nnnn00010010", StslMacl, "STS.L MACL,@-Rn"},
    {"0100nnnn00100010", StslPr, "STS.L PR,@-Rn"},
    {"11000011iiiiiiii", Trapa, "TRAPA #imm"},
    {"0000000000011011", Sleep, "SLEEP"},
};
const u32 Sh2SystemOpCount = sizeof Sh2SystemOps / sizeof Sh2SystemOps[0];
