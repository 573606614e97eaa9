// Branches, jumps and returns with their delay slots, and the idle-loop routines.
#include "cpu/sh2/sh2_internal.h"

using namespace sh2;

#define OP(name) SH2_ROUTINE Sh2Step name(Sh2Context* c, u32 op, const u8* pc, s32 budget)

// A delayed branch: the slot opcode is read before the block may change, then runs at
// once with the PC at the target (no budget test between them), through the slot table:
// there a delayed branch only jumps (its own slot is not run), so slots never nest.
#define DELAYED(c, target, slotOp, cost) SH2_RUN_SLOT(c, slotOp, target, cost)

// The general delayed branch of 3 cycles to a guest address: any block, a slot past the
// block's end.
[[gnu::noinline]] SH2_ROUTINE static Sh2Step DelayedFar(Sh2Context* c, const u8* pc, u32 target, s32 budget) {
    u32 slot = SlotOp(c, pc);
    DELAYED(c, Sh2JumpTo(c, target), slot, 3);
}

// The common case without a call: slot and target in the current block (host PC `t`; a
// target that only the slot's tail would leave from is fine too, as the slot reads
// nothing at its own PC). Everything else goes the general way, guest address `target`.
//
// A relative branch knows its direction from its table entry (the Back forms): a target
// ahead is above the block's start, and one behind (or one opcode ahead) fits the chain,
// which reached the branch with more budget (see SH2_NEXT). DELAYED_REL and SH2_JUMP_REL
// test only what the direction leaves open.
#if SH2_THREADED
#define DELAYED_TO(c, t, target, mayBeBelow, mayNotFit)                             \
    do {                                                                            \
        const u8* t_ = (t);                                                         \
        if (pc > Sh2Host.limit || ((mayBeBelow) && t_ < Sh2Host.base)) [[unlikely]] \
            return DelayedFar(c, pc, target, budget);                               \
        const uintptr_t slot_ = FetchIndex(pc);                                     \
        s32 budget_ = budget - 3;                                                   \
        if ((mayNotFit) && !ChainFits(t_, budget_)) [[unlikely]] {                  \
            Sh2ChainReserve += budget_ + 1;                                         \
            budget_ = -1;                                                           \
        }                                                                           \
        return Sh2SlotTable[slot_](c, slot_, t_, budget_);                          \
    } while (0)
#define DELAYED_NEAR(c, t, target) DELAYED_TO(c, t, target, true, true)
#define DELAYED_REL(c, t, target, back) DELAYED_TO(c, t, target, back, !(back))
#else
#define DELAYED_NEAR(c, t, target) return DelayedFar(c, pc, target, budget)
#define DELAYED_REL(c, t, target, back) DELAYED_NEAR(c, t, target)
#endif
// Host PC `disp` opcodes from the branch's address + 4 (host PC `pc` + 2); it may be
// outside the block: whoever goes on there tests it.
inline const u8* Near(const u8* pc, intptr_t disp) {
    return (const u8*)((uintptr_t)pc + 2 + (uintptr_t)(2 * disp));
}
// The 8-bit displacement at pointer width (one sign extension, then a scaled add).
inline intptr_t Disp8(u32 op) { return (intptr_t)(s16)op >> 8; }
// Host PC of an absolute target when it is in the current block, else null.
inline const u8* InBlock(u32 target) {
    u32 off = target - Sh2Host.address;
    return off <= Sh2Host.size - 2 ? Sh2Host.base + off : nullptr;
}
#define DELAYED_ABS(c, target)                    \
    do {                                          \
        u32 a_ = (target);                        \
        const u8* near_ = InBlock(a_);            \
        if (!near_) [[unlikely]]                  \
            return DelayedFar(c, pc, a_, budget); \
        DELAYED_NEAR(c, near_, a_);               \
    } while (0)

// A relative branch that is not delayed: the run loop takes the PC back into a block
// when it left (a target below the block's start, or one the chain does not fit).
#if SH2_THREADED
#define SH2_JUMP_TO(c, t, costExpr, mayBeBelow, mayNotFit)              \
    do {                                                                \
        const u8* next_ = (t);                                          \
        s32 budget_ = budget - (s32)(costExpr);                         \
        if (budget_ < 0 || ((mayBeBelow) && next_ < Sh2Host.base) ||    \
            ((mayNotFit) && !ChainFits(next_, budget_))) [[unlikely]] { \
            (c)->cycles = budget_;                                      \
            return Sh2Step{next_, 0};                                   \
        }                                                               \
        const uintptr_t op_ = FetchIndex(next_);                        \
        return Sh2OpcodeTable[op_](c, op_, next_ + 2, budget_);         \
    } while (0)
#define SH2_JUMP_NEAR(c, t, costExpr) SH2_JUMP_TO(c, t, costExpr, true, true)
#define SH2_JUMP_REL(c, t, costExpr, back) SH2_JUMP_TO(c, t, costExpr, back, !(back))
#else
#define SH2_JUMP_NEAR(c, t, costExpr) SH2_NEXT(c, t, costExpr)
#define SH2_JUMP_REL(c, t, costExpr, back) SH2_NEXT(c, t, costExpr)
#endif

// A conditional branch back taken after a read through the map may close a wait loop:
// the passes it skips are charged with the branch. Out of line, so that the branches keep
// no registers for it. (One ahead only clears the read.)
[[gnu::noinline]] static OP(TakenAfterRead) {
    const u8* t = Near(pc, Disp8(op));
    SH2_CHARGE(c, Sh2WaitLoopSkip(c, t, pc - 2, pc, budget + Sh2ChainReserve));
    SH2_JUMP_NEAR(c, t, 4);
}
// The same for BT/S and BF/S, whose slot is the loop's last opcode.
[[gnu::noinline]] static OP(DelayedAfterRead) {
    const u8* t = Near(pc, Disp8(op));
    SH2_CHARGE(c, Sh2WaitLoopSkip(c, t, pc - 2, pc + 2, budget + Sh2ChainReserve));
    DELAYED_NEAR(c, t, Guest(pc) + 2 + 2 * SImm8(op));
}

// Branch's address + 4 is the guest address of pc + 2. The delayed branches have a second
// form, Slot, for the slot table: the jump alone; the relative ones a third, Back, for a
// displacement below zero. (T and the wait-loop flag are read apart: a wider read of the
// byte T just stored would wait for the store.)
// BT and BF: taken when T is OnT. Out of line: the idle-loop routines fall back on BF with
// a tail call.
template <bool OnT, bool Back>
[[gnu::noinline]] static OP(Bcc) {
    if (OnT ? !c->t : c->t) SH2_NEXT(c, pc, 1);
    if (c->waitRead) [[unlikely]] {
        if (Back) return TakenAfterRead(c, op, pc, budget);
        c->waitRead = 0;  // a branch ahead closes no loop
    }
    SH2_JUMP_REL(c, Near(pc, Disp8(op)), 4, Back);
}
#if SH2_X86
// BF and BF/S back by hand (see SH2_X86_NEXT), from the same start: T set goes on at 1 (the
// branch not taken), a read through the map since the last look to `afterRead`; else with
// the host PC in ECX and the displacement in EDX.
#define X86_BF_TAKEN                   \
    "cmpb $0, %c[t](%%eax)\n\t"        \
    "jne 1f\n\t"                       \
    "cmpb $0, %c[waitRead](%%eax)\n\t" \
    "jne %c[afterRead]\n\t"            \
    "movl 4(%%esp), %%ecx\n\t"         \
    "movsbl %%dh, %%edx\n\t"
[[gnu::naked]] static OP(X86BfBack) {
    asm(X86_BF_TAKEN
        "leal 2(%%ecx,%%edx,2), %%ecx\n\t"
        "movl 8(%%esp), %%edx\n\t"
        "subl $4, %%edx\n\t"
        "js 2f\n\t"
        "cmpl %c[base], %%ecx\n\t"
        "jb 2f\n\t"
        "movl %%edx, 8(%%esp)\n\t"
        "movzwl (%%ecx), %%edx\n\t"
        "addl $2, %%ecx\n\t"
        "movl %%ecx, 4(%%esp)\n\t"
        "jmp *%c[table](,%%edx,4)\n"
        "2:\tmovl %%edx, %c[cycles](%%eax)\n\t"
        "movl %%ecx, %%eax\n\t"
        "xorl %%edx, %%edx\n\t"
        "ret\n"
        "1:\t" SH2_X86_NEXT(1)::SH2_X86_OPERANDS,
        [waitRead] "i"(offsetof(Sh2Context, waitRead)), [afterRead] "i"(TakenAfterRead),
        [base] "i"(&Sh2Host.base));
}
#endif
// BT/S and BF/S, the same way.
template <bool OnT, bool Slot, bool Back = false>
[[gnu::noinline]] static OP(BccS) {
    if (OnT ? !c->t : c->t) SH2_NEXT(c, pc, 1);
    if (Slot) SH2_JUMP(c, Relative(c, Guest(pc) + 2 + 2 * SImm8(op)), 3);
    if (c->waitRead) [[unlikely]] {
        if (Back) return DelayedAfterRead(c, op, pc, budget);
        c->waitRead = 0;
    }
    DELAYED_REL(c, Near(pc, Disp8(op)), Guest(pc) + 2 + 2 * SImm8(op), Back);
}
#if SH2_X86
// BF/S back: the slot runs through the slot table with the PC at the target.
[[gnu::naked]] static OP(X86BfsBack) {
    asm(X86_BF_TAKEN
        "leal 2(%%ecx,%%edx,2), %%edx\n\t"
        "cmpl %c[limit], %%ecx\n\t"
        "ja 3f\n\t"
        "cmpl %c[base], %%edx\n\t"
        "jb 3f\n\t"
        "movl %%edx, 4(%%esp)\n\t"
        "subl $3, 8(%%esp)\n\t"
        "movzwl (%%ecx), %%edx\n\t"
        "jmp *%c[slots](,%%edx,4)\n"
        "3:\taddl %c[delta], %%edx\n\t"
        "movl %%edx, 4(%%esp)\n\t"
        "movl %%ecx, %%edx\n\t"
        "jmp %c[far]\n"
        "1:\t" SH2_X86_NEXT(1)::SH2_X86_OPERANDS,
        [waitRead] "i"(offsetof(Sh2Context, waitRead)), [afterRead] "i"(DelayedAfterRead),
        [base] "i"(&Sh2Host.base), [limit] "i"(&Sh2Host.limit), [delta] "i"(&Sh2Host.delta),
        [slots] "i"(Sh2SlotTable), [far] "i"(DelayedFar));
}
#endif
template <bool Slot, bool Back = false>
[[gnu::noinline]] static OP(Bra) {
    if (Slot) SH2_JUMP(c, Relative(c, Guest(pc) + 2 + 2 * Disp12(op)), 3);
    DELAYED_REL(c, Near(pc, Disp12(op)), Guest(pc) + 2 + 2 * Disp12(op), Back);
}
template <bool Slot, bool Back = false>
static OP(Bsr) {
    c->pr = Guest(pc) + 2;
    if (Slot) SH2_JUMP(c, Relative(c, Guest(pc) + 2 + 2 * Disp12(op)), 3);
    DELAYED_REL(c, Near(pc, Disp12(op)), Guest(pc) + 2 + 2 * Disp12(op), Back);
}
template <bool Slot>
static OP(Braf) {
    if (Slot) SH2_JUMP(c, Relative(c, Guest(pc) + 2 + c->r[N(op)]), 3);
    DELAYED_ABS(c, Guest(pc) + 2 + c->r[N(op)]);
}
template <bool Slot>
static OP(Bsrf) {
    u32 here = Guest(pc) + 2;
    u32 target = here + c->r[N(op)];
    c->pr = here;
    if (Slot) SH2_JUMP(c, Sh2JumpTo(c, target), 3);
    DELAYED_ABS(c, target);
}
template <bool Slot>
static OP(Jmp) {
    if (Slot) SH2_JUMP(c, Sh2JumpTo(c, c->r[N(op)]), 3);
    DELAYED_ABS(c, c->r[N(op)]);
}
template <bool Slot>
static OP(Jsr) {
    u32 target = c->r[N(op)];
    c->pr = Guest(pc) + 2;
    if (Slot) SH2_JUMP(c, Sh2JumpTo(c, target), 3);
    DELAYED_ABS(c, target);
}
template <bool Slot>
static OP(Rts) {
    if (Slot) SH2_JUMP(c, Sh2JumpTo(c, c->pr), 3);
    DELAYED_ABS(c, c->pr);
}
// PC then SR off the stack; pending interrupts wait for the next slice or LDC to SR.
template <bool Slot>
static OP(Rte) {
    u32 slot = Slot ? 0 : SlotOp(c, pc);
    u32 sp = c->r[15];
    u32 target = Rl(c, budget, sp);
    SplitSr(c, Rl(c, budget, sp + 4));
    c->r[15] = sp + 8;
    if (Slot) SH2_JUMP(c, Sh2JumpTo(c, target), 6);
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
        if ((cost)&kBackToDt) SH2_JUMP(c, Relative(c, Guest(pc) - 4), (cost) & ~kBackToDt); \
        SH2_NEXT(c, pc, cost);                                                              \
    } while (0)

OP(Sh2OpBfDtLoop) {
    if (c->t) SH2_NEXT(c, pc, 1);
    u32 cost = CollapseDtLoop(c, pc);
    if (cost) COLLAPSED(c, pc, cost);
    return Bcc<false, true>(c, op, pc, budget);
}
OP(Sh2OpBfsDtLoop) {
    if (c->t) SH2_NEXT(c, pc, 1);
    // The slot then runs as an ordinary instruction after the loop.
    u32 cost = WordAt(c, Guest(pc)) == 0x0009 ? CollapseDtLoop(c, pc) : 0;
    if (cost) COLLAPSED(c, pc, cost);
    return BccS<false, false, true>(c, op, pc, budget);
}
// Sleep on the BRA until an interrupt; the handler's return lands on it and idles again.
// (The slot table keeps the plain branches: as a slot none of these idles or collapses.)
#define IDLE(c, pc)                \
    do {                           \
        (c)->sleeping = 1;         \
        Sh2ChainReserve = 0;       \
        (c)->cycles = -1;          \
        return Sh2Step{(pc)-2, 0}; \
    } while (0)
OP(Sh2OpBraNopIdle) {
    if (WordAt(c, Guest(pc)) == 0x0009 && WordAt(c, Guest(pc) - 4) == 0x0009) IDLE(c, pc);
    return Bra<false, true>(c, op, pc, budget);
}
OP(Sh2OpBraSelfIdle) {
    if (WordAt(c, Guest(pc)) == 0x0009) IDLE(c, pc);
    return Bra<false, true>(c, op, pc, budget);
}

bool Sh2SkipIdleLoops = true;

void Sh2InstallIdleLoops() {
    Sh2BuildOpcodeTable();
    const bool on = Sh2SkipIdleLoops;
    // Off: the branches' own back forms, as the table builder puts them.
    Sh2OpcodeTable[0xFD8B] = Sh2SlotTable[0xFD8B] =
        on ? Sh2OpBfDtLoop : SH2_FAST((Bcc<false, true>), X86BfBack);
    Sh2OpcodeTable[0xFD8F] = on ? Sh2OpBfsDtLoop : SH2_FAST((BccS<false, false, true>), X86BfsBack);
    Sh2OpcodeTable[0xFDAF] = on ? Sh2OpBraNopIdle : Bra<false, true>;
    Sh2OpcodeTable[0xFEAF] = on ? Sh2OpBraSelfIdle : Bra<false, true>;
}

const Sh2OpDef Sh2BranchOps[] = {
    {"10001001dddddddd", Bcc<true, false>, "BT label", nullptr, Bcc<true, true>},
    {"10001011dddddddd", Bcc<false, false>, "BF label", nullptr, SH2_FAST((Bcc<false, true>), X86BfBack)},
    {"10001101dddddddd", BccS<true, false>, "BT/S label", BccS<true, true>, BccS<true, false, true>},
    {"10001111dddddddd", BccS<false, false>, "BF/S label", BccS<false, true>,
     SH2_FAST((BccS<false, false, true>), X86BfsBack)},
    {"1010dddddddddddd", Bra<false>, "BRA label", Bra<true>, Bra<false, true>},
    {"1011dddddddddddd", Bsr<false>, "BSR label", Bsr<true>, Bsr<false, true>},
    {"0000mmmm00100011", Braf<false>, "BRAF Rm", Braf<true>},
    {"0000mmmm00000011", Bsrf<false>, "BSRF Rm", Bsrf<true>},
    {"0100mmmm00101011", Jmp<false>, "JMP @Rm", Jmp<true>},
    {"0100mmmm00001011", Jsr<false>, "JSR @Rm", Jsr<true>},
    {"0000000000001011", Rts<false>, "RTS", Rts<true>},
    {"0000000000101011", Rte<false>, "RTE", Rte<true>},
};
const u32 Sh2BranchOpCount = sizeof Sh2BranchOps / sizeof Sh2BranchOps[0];
