// Branches, jumps and returns with their delay slots, and the idle-loop routines.
#include "cpu/sh2/sh2_internal.h"

using namespace sh2;

#define OP(name) Sh2Step name(Sh2Context* c, u32 op, const u8* pc, s32 budget)

// A delayed branch: the slot opcode is read before the block may change, then runs at
// once with the PC at the target (no budget test between them). Run as a slot itself,
// the branch only jumps, so slots never nest.
#define DELAYED(c, target, slotOp, cost)        \
    do {                                        \
        const u8* target_ = (target);           \
        if (Sh2InSlot) [[unlikely]] {           \
            Sh2InSlot = 0;                      \
            SH2_NEXT(c, target_, cost);         \
        }                                       \
        SH2_RUN_SLOT(c, slotOp, target_, cost); \
    } while (0)

// Branch's address + 4 is the guest address of pc + 2. One tail per routine where it
// can be: GCC drops the tail call of a second one.
static OP(Bt) {
    u32 cost = 1;
    if (c->t) pc = Relative(c, Guest(pc) + 2 + 2 * SImm8(op)), cost = 4;
    SH2_NEXT(c, pc, cost);
}
// Out of line: the idle-loop routines fall back on it with a tail call.
[[gnu::noinline]] static OP(Bf) {
    u32 cost = 1;
    if (!c->t) pc = Relative(c, Guest(pc) + 2 + 2 * SImm8(op)), cost = 4;
    SH2_NEXT(c, pc, cost);
}
// Not taken: a delayed branch run as a slot ends its slot state here too.
#define NOT_TAKEN(c, pc)    \
    do {                    \
        Sh2InSlot = 0;      \
        SH2_NEXT(c, pc, 1); \
    } while (0)
static OP(Bts) {
    if (!c->t) NOT_TAKEN(c, pc);
    u32 slot = SlotOp(c, pc);
    DELAYED(c, Relative(c, Guest(pc) + 2 + 2 * SImm8(op)), slot, 3);
}
[[gnu::noinline]] static OP(Bfs) {
    if (c->t) NOT_TAKEN(c, pc);
    u32 slot = SlotOp(c, pc);
    DELAYED(c, Relative(c, Guest(pc) + 2 + 2 * SImm8(op)), slot, 3);
}
[[gnu::noinline]] static OP(Bra) {
    u32 slot = SlotOp(c, pc);
    DELAYED(c, Relative(c, Guest(pc) + 2 + 2 * Disp12(op)), slot, 3);
}
static OP(Bsr) {
    u32 slot = SlotOp(c, pc);
    u32 here = Guest(pc) + 2;
    c->pr = here;
    DELAYED(c, Relative(c, here + 2 * Disp12(op)), slot, 3);
}
static OP(Braf) {
    u32 slot = SlotOp(c, pc);
    DELAYED(c, Relative(c, Guest(pc) + 2 + c->r[N(op)]), slot, 3);
}
static OP(Bsrf) {
    u32 slot = SlotOp(c, pc);
    u32 here = Guest(pc) + 2;
    u32 target = here + c->r[N(op)];
    c->pr = here;
    DELAYED(c, Sh2JumpTo(c, target), slot, 3);
}
static OP(Jmp) {
    u32 slot = SlotOp(c, pc);
    DELAYED(c, Sh2JumpTo(c, c->r[N(op)]), slot, 3);
}
static OP(Jsr) {
    u32 slot = SlotOp(c, pc);
    u32 target = c->r[N(op)];
    c->pr = Guest(pc) + 2;
    DELAYED(c, Sh2JumpTo(c, target), slot, 3);
}
static OP(Rts) {
    u32 slot = SlotOp(c, pc);
    DELAYED(c, Sh2JumpTo(c, c->pr), slot, 3);
}
// PC then SR off the stack; pending interrupts wait for the next slice or LDC to SR.
static OP(Rte) {
    u32 slot = SlotOp(c, pc);
    u32 sp = c->r[15];
    u32 target = Rl(c, budget, sp);
    SplitSr(c, Rl(c, budget, sp + 4));
    c->r[15] = sp + 8;
    DELAYED(c, Sh2JumpTo(c, target), slot, 6);
}

// ---- idle loops
// Opcode word (not an index) at a guest address, from the current block when it holds it.
static inline u32 WordAt(Sh2Context* c, u32 address) { return ReadCode16(c, address); }

// Most DT iterations one collapse takes, so its cost stays well inside the budget's range;
// a longer loop collapses again from the DT.
static const u32 kMaxCollapse = 0x10000000;

// Collapses DT Rn / BF back to it when the DT is there and returns the cost, with
// kBackToDt set when the loop is longer than one collapse; 0 when there is no DT.
static const u32 kBackToDt = 0x80000000;
static inline u32 CollapseDtLoop(Sh2Context* c, const u8* pc) {
    u32 dt = WordAt(c, Guest(pc) - 4);
    if ((dt & 0xF0FF) != 0x4010) return 0;
    u32 n = (dt >> 8) & 15;
    u32 count = c->r[n];
    if (count > kMaxCollapse) {
        c->r[n] = count - kMaxCollapse;
        return 4 * kMaxCollapse | kBackToDt;
    }
    c->r[n] = 0;
    c->t = 1;
    return 4 * count + 1;
}
#define COLLAPSED(c, pc, cost)                                                              \
    do {                                                                                    \
        if ((cost)&kBackToDt) SH2_NEXT(c, Relative(c, Guest(pc) - 4), (cost) & ~kBackToDt); \
        SH2_NEXT(c, pc, cost);                                                              \
    } while (0)

OP(Sh2OpBfDtLoop) {
    if (c->t) SH2_NEXT(c, pc, 1);
    u32 cost = Sh2InSlot ? 0 : CollapseDtLoop(c, pc);
    if (cost) COLLAPSED(c, pc, cost);
    return Bf(c, op, pc, budget);
}
OP(Sh2OpBfsDtLoop) {
    if (c->t) NOT_TAKEN(c, pc);
    // The slot then runs as an ordinary instruction after the loop.
    u32 cost = !Sh2InSlot && WordAt(c, Guest(pc)) == 0x0009 ? CollapseDtLoop(c, pc) : 0;
    if (cost) COLLAPSED(c, pc, cost);
    return Bfs(c, op, pc, budget);
}
// Sleep on the BRA until an interrupt; the handler's return lands on it and idles again.
#define IDLE(c, pc)                \
    do {                           \
        (c)->sleeping = 1;         \
        (c)->cycles = -1;          \
        return Sh2Step{(pc)-2, 0}; \
    } while (0)
OP(Sh2OpBraNopIdle) {
    if (!Sh2InSlot && WordAt(c, Guest(pc)) == 0x0009 && WordAt(c, Guest(pc) - 4) == 0x0009) IDLE(c, pc);
    return Bra(c, op, pc, budget);
}
OP(Sh2OpBraSelfIdle) {
    if (!Sh2InSlot && WordAt(c, Guest(pc)) == 0x0009) IDLE(c, pc);
    return Bra(c, op, pc, budget);
}

void Sh2InstallIdleLoops() {
    Sh2BuildOpcodeTable();
    Sh2OpcodeTable[0xFD8B] = Sh2OpBfDtLoop;
    Sh2OpcodeTable[0xFD8F] = Sh2OpBfsDtLoop;
    Sh2OpcodeTable[0xFDAF] = Sh2OpBraNopIdle;
    Sh2OpcodeTable[0xFEAF] = Sh2OpBraSelfIdle;
}

const Sh2OpDef Sh2BranchOps[] = {
    {"10001001dddddddd", Bt, "BT label"},          {"10001011dddddddd", Bf, "BF label"},
    {"10001101dddddddd", Bts, "BT/S label", true}, {"10001111dddddddd", Bfs, "BF/S label", true},
    {"1010dddddddddddd", Bra, "BRA label", true},  {"1011dddddddddddd", Bsr, "BSR label", true},
    {"0000mmmm00100011", Braf, "BRAF Rm", true},   {"0000mmmm00000011", Bsrf, "BSRF Rm", true},
    {"0100mmmm00101011", Jmp, "JMP @Rm", true},    {"0100mmmm00001011", Jsr, "JSR @Rm", true},
    {"0000000000001011", Rts, "RTS", true},        {"0000000000101011", Rte, "RTE", true},
};
const u32 Sh2BranchOpCount = sizeof Sh2BranchOps / sizeof Sh2BranchOps[0];
