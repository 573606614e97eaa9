// Branches, jumps and returns with their delay slots, and the idle-loop routines.
#include "cpu/sh2/sh2_internal.h"

using namespace sh2;

#define OP(name) Sh2Step name(Sh2Context* c, u32 op, const u8* pc)

// A delayed branch: the slot opcode is read before the block may change, then runs at
// once with the PC at the target (no budget test between them). Found in a slot itself,
// the branch only jumps, so slots never nest.
static inline Sh2Step Delayed(Sh2Context* c, const u8* pc, const u8* target, u32 slotOp, u32 cost) {
    if (Sh2InSlot) [[unlikely]]
        return {target, cost};
    return RunSlot(c, slotOp, target, cost);
}

// Branch's address + 4 is the guest address of pc + 2.
static OP(Bt) {
    if (!c->t) return {pc, 1};
    return {Relative(c, Guest(pc) + 2 + 2 * SImm8(op)), 4};
}
static OP(Bf) {
    if (c->t) return {pc, 1};
    return {Relative(c, Guest(pc) + 2 + 2 * SImm8(op)), 4};
}
static OP(Bts) {
    if (!c->t) return {pc, 1};
    u32 slot = SlotOp(c, pc);
    return Delayed(c, pc, Relative(c, Guest(pc) + 2 + 2 * SImm8(op)), slot, 3);
}
static OP(Bfs) {
    if (c->t) return {pc, 1};
    u32 slot = SlotOp(c, pc);
    return Delayed(c, pc, Relative(c, Guest(pc) + 2 + 2 * SImm8(op)), slot, 3);
}
static OP(Bra) {
    u32 slot = SlotOp(c, pc);
    return Delayed(c, pc, Relative(c, Guest(pc) + 2 + 2 * Disp12(op)), slot, 3);
}
static OP(Bsr) {
    u32 slot = SlotOp(c, pc);
    u32 here = Guest(pc) + 2;
    c->pr = here;
    return Delayed(c, pc, Relative(c, here + 2 * Disp12(op)), slot, 3);
}
static OP(Braf) {
    u32 slot = SlotOp(c, pc);
    return Delayed(c, pc, Relative(c, Guest(pc) + 2 + c->r[N(op)]), slot, 3);
}
static OP(Bsrf) {
    u32 slot = SlotOp(c, pc);
    u32 here = Guest(pc) + 2;
    u32 target = here + c->r[N(op)];
    c->pr = here;
    return Delayed(c, pc, Sh2JumpTo(c, target), slot, 3);
}
static OP(Jmp) {
    u32 slot = SlotOp(c, pc);
    return Delayed(c, pc, Sh2JumpTo(c, c->r[N(op)]), slot, 3);
}
static OP(Jsr) {
    u32 slot = SlotOp(c, pc);
    u32 target = c->r[N(op)];
    c->pr = Guest(pc) + 2;
    return Delayed(c, pc, Sh2JumpTo(c, target), slot, 3);
}
static OP(Rts) {
    u32 slot = SlotOp(c, pc);
    return Delayed(c, pc, Sh2JumpTo(c, c->pr), slot, 3);
}
// PC then SR off the stack; pending interrupts wait for the next slice or LDC to SR.
static OP(Rte) {
    u32 slot = SlotOp(c, pc);
    u32 sp = c->r[15];
    u32 target = Rl(c, sp);
    SplitSr(c, Rl(c, sp + 4));
    c->r[15] = sp + 8;
    return Delayed(c, pc, Sh2JumpTo(c, target), slot, 6);
}

// ---- idle loops
// Opcode word (not an index) at a guest address, from the current block when it holds it.
static inline u32 WordAt(Sh2Context* c, u32 address) { return ReadCode16(c, address); }

// Most DT iterations one collapse takes, so its cost stays well inside the budget's range;
// a longer loop collapses again from the DT.
static const u32 kMaxCollapse = 0x10000000;

// Collapses DT Rn / BF back to it when the DT is there; returns false otherwise.
static inline bool CollapseDtLoop(Sh2Context* c, const u8*& pc, u32& cost) {
    u32 dt = WordAt(c, Guest(pc) - 4);
    if ((dt & 0xF0FF) != 0x4010) return false;
    u32 n = (dt >> 8) & 15;
    u32 count = c->r[n];
    if (count > kMaxCollapse) {
        c->r[n] = count - kMaxCollapse;
        cost = 4 * kMaxCollapse;
        pc = Relative(c, Guest(pc) - 4);
        return true;
    }
    cost = 4 * count + 1;
    c->r[n] = 0;
    c->t = 1;
    return true;
}

OP(Sh2OpBfDtLoop) {
    if (c->t) return {pc, 1};
    u32 cost;
    if (!Sh2InSlot && CollapseDtLoop(c, pc, cost)) return {pc, cost};
    return Bf(c, op, pc);
}
OP(Sh2OpBfsDtLoop) {
    if (c->t) return {pc, 1};
    u32 cost;
    // The slot then runs as an ordinary instruction after the loop.
    if (!Sh2InSlot && WordAt(c, Guest(pc)) == 0x0009 && CollapseDtLoop(c, pc, cost)) return {pc, cost};
    return Bfs(c, op, pc);
}
// Sleep on the BRA until an interrupt; the handler's return lands on it and idles again.
static inline Sh2Step Idle(Sh2Context* c, const u8* pc) {
    c->sleeping = 1;
    c->cycles = -1;
    return {pc - 2, 0};
}
OP(Sh2OpBraNopIdle) {
    if (!Sh2InSlot && WordAt(c, Guest(pc)) == 0x0009 && WordAt(c, Guest(pc) - 4) == 0x0009)
        return Idle(c, pc);
    return Bra(c, op, pc);
}
OP(Sh2OpBraSelfIdle) {
    if (!Sh2InSlot && WordAt(c, Guest(pc)) == 0x0009) return Idle(c, pc);
    return Bra(c, op, pc);
}

void Sh2InstallIdleLoops() {
    Sh2BuildOpcodeTable();
    Sh2OpcodeTable[0xFD8B] = Sh2OpBfDtLoop;
    Sh2OpcodeTable[0xFD8F] = Sh2OpBfsDtLoop;
    Sh2OpcodeTable[0xFDAF] = Sh2OpBraNopIdle;
    Sh2OpcodeTable[0xFEAF] = Sh2OpBraSelfIdle;
}

const Sh2OpDef Sh2BranchOps[] = {
    {"10001001dddddddd", Bt, "BT label"},    {"10001011dddddddd", Bf, "BF label"},
    {"10001101dddddddd", Bts, "BT/S label"}, {"10001111dddddddd", Bfs, "BF/S label"},
    {"1010dddddddddddd", Bra, "BRA label"},  {"1011dddddddddddd", Bsr, "BSR label"},
    {"0000mmmm00100011", Braf, "BRAF Rm"},   {"0000mmmm00000011", Bsrf, "BSRF Rm"},
    {"0100mmmm00101011", Jmp, "JMP @Rm"},    {"0100mmmm00001011", Jsr, "JSR @Rm"},
    {"0000000000001011", Rts, "RTS"},        {"0000000000101011", Rte, "RTE"},
};
const u32 Sh2BranchOpCount = sizeof Sh2BranchOps / sizeof Sh2BranchOps[0];
