// Shared pieces of the SH-2 instruction routines: the running fetch block, operand fields,
// data access, branches and the delay slot.
#pragma once
#include <cstddef>

#include "cpu/sh2/sh2.h"

// Fetch block of the running context (size is at least 2). `limit` is the last host PC from which a whole
// opcode can be read; the guest address of a host PC is (u32)pc + delta.
struct Sh2HostState {
    const u8* base;
    const u8* limit;
    u32 address;  // guest address of base
    u32 size;
    u32 delta;
};
extern Sh2HostState Sh2Host;
// A chain (routines calling on into each other, threaded builds) runs on a part of the
// budget: the run loop keeps the rest here and adds it back when the chain returns, so
// c->cycles is budget + Sh2ChainReserve whenever a map routine sees it.
extern s32 Sh2ChainReserve;
extern bool Sh2TableBuilt;
// The routines of opcodes run as a delay slot, indexed as Sh2OpcodeTable: the same but
// for the delayed branches (BRA, BSR, BRAF, BSRF, JMP, JSR, RTS, RTE, BT/S, BF/S), which
// there only jump, without a slot of their own.
extern Sh2Handler Sh2SlotTable[65536];

// Makes the block holding `address` current (through the context's cached block or the
// selector) and returns the host PC for it.
const u8* Sh2JumpTo(Sh2Context* c, u32 address);
// Reads `bytes` (2 or 4) big-endian at a guest address from the fetch regions, outside
// the current block; never reads outside a buffer.
u32 Sh2ReadCodeSlow(Sh2Context* c, u32 address, u32 bytes);
// Interrupt acceptance with the host PC of the next instruction; returns the PC to go on at.
const u8* Sh2AcceptInterrupt(Sh2Context* c, const u8* pc);

// Table builders of the instruction family files: (pattern, routine, mnemonic).
struct Sh2OpDef {
    const char* pattern;  // 16 characters of 0/1 (fixed bits) and field letters
    Sh2Handler handler;
    const char* name;
    Sh2Handler slotHandler = nullptr;  // the form for the slot table: a delayed branch's, or a slot copy
    Sh2Handler backHandler = nullptr;  // a relative branch's form for a displacement below zero
};
extern const Sh2OpDef Sh2MoveOps[];
extern const u32 Sh2MoveOpCount;
extern const Sh2OpDef Sh2AluOps[];
extern const u32 Sh2AluOpCount;
extern const Sh2OpDef Sh2BranchOps[];
extern const u32 Sh2BranchOpCount;
extern const Sh2OpDef Sh2SystemOps[];
extern const u32 Sh2SystemOpCount;

// A conditional branch back to `target` (host PCs; the branch's opcode at `branch`, the
// loop's last opcode, the branch or its slot, ends before `end`) taken after a read
// through the map, with `budget` cycles left before the branch: the cycles of the further
// passes of the wait loop it closes that may be charged at once (0: none).
s32 Sh2WaitLoopSkip(Sh2Context* c, const u8* target, const u8* branch, const u8* end, s32 budget);
// Sets bit (index & 7) of bits[index >> 3] for the table index of every word of the
// instructions named (mnemonics as Sh2InstructionName gives them).
void Sh2MarkWords(const char* const* names, u32 count, u8* bits);

// Idle-loop routines (installed by Sh2InstallIdleLoops).
SH2_ROUTINE Sh2Step Sh2OpBfDtLoop(Sh2Context* c, u32 op, const u8* pc, s32 budget);
SH2_ROUTINE Sh2Step Sh2OpBfsDtLoop(Sh2Context* c, u32 op, const u8* pc, s32 budget);
SH2_ROUTINE Sh2Step Sh2OpBraNopIdle(Sh2Context* c, u32 op, const u8* pc, s32 budget);
SH2_ROUTINE Sh2Step Sh2OpBraSelfIdle(Sh2Context* c, u32 op, const u8* pc, s32 budget);

namespace sh2 {

// Operand fields of a swapped index: high opcode byte in bits 7-0, low byte in 15-8.
inline u32 N(u32 op) { return op & 15; }
inline u32 M(u32 op) { return op >> 12; }
inline u32 Imm8(u32 op) { return op >> 8; }
inline u32 Disp4(u32 op) { return (op >> 8) & 15; }
inline s32 Disp12(u32 op) { return (s32)(((op & 15) << 8 | op >> 8) << 20) >> 20; }
// (From the 16-bit index: no byte register, which would cost a saved register on x86-64.)
inline s32 SImm8(u32 op) { return (s32)(s16)op >> 8; }

// Opcode word at a host PC, as a table index.
inline u32 FetchIndex(const u8* pc) { return pc[0] | (u32)pc[1] << 8; }

// Guest address of a host PC in the current block.
inline u32 Guest(const u8* pc) { return (u32)(uintptr_t)pc + Sh2Host.delta; }

// ---- data access: an instruction's plain memory straight, the rest through the map
// An access of W bytes that fits the entry's buffer (the test), and its wait cycles
// charged to `budget`.
#define SH2_DIRECT(table, a, W, off)                \
    const Sh2DirectRegion& d_ = (table)[(a) >> 24]; \
    u32 off = (a)&d_.mask;                          \
    if (off < d_.below[(W) == 1 ? 0 : (W) == 2 ? 1 : 2])
#define SH2_DIRECT_WAIT(W, budget) ((budget) -= (s32)((W) == 4 ? 2 * d_.wait : d_.wait))
inline u32 Be16(const u8* p) { return (u32)p[0] << 8 | p[1]; }
inline u32 Be32(const u8* p) { return (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3]; }
inline void PutBe16(u8* p, u32 v) {
    p[0] = (u8)(v >> 8);
    p[1] = (u8)v;
}
inline void PutBe32(u8* p, u32 v) {
    p[0] = (u8)(v >> 24);
    p[1] = (u8)(v >> 16);
    p[2] = (u8)(v >> 8);
    p[3] = (u8)v;
}
// The outside accesses (reset, interrupt acceptance, DMA, tests): through the routines,
// which do what a direct entry does, and are right also while a machine's entries wait
// for its next run to be brought up to date.
inline u32 Rb(Sh2Context* c, u32 a) { return Sh2MemMap.readByte[a >> 24](c, a & 0x0FFFFFFF); }
inline u32 Rw(Sh2Context* c, u32 a) { return Sh2MemMap.readWord[a >> 24](c, a & 0x0FFFFFFF); }
inline u32 Rl(Sh2Context* c, u32 a) { return Sh2MemMap.readLong[a >> 24](c, a & 0x0FFFFFFF); }
inline void Wb(Sh2Context* c, u32 a, u32 v) { Sh2MemMap.writeByte[a >> 24](c, a & 0x0FFFFFFF, v & 0xFF); }
inline void Ww(Sh2Context* c, u32 a, u32 v) { Sh2MemMap.writeWord[a >> 24](c, a & 0x0FFFFFFF, v & 0xFFFF); }
inline void Wl(Sh2Context* c, u32 a, u32 v) { Sh2MemMap.writeLong[a >> 24](c, a & 0x0FFFFFFF, v); }
// The forms of the instruction routines: plain memory straight, with no call and no
// budget round trip; the rest through the map, where the running budget goes to the
// context for the map routine (which may lower it, or read and set it as the CPU's time)
// and comes back.
inline void Lend(Sh2Context* c, s32 budget) { c->cycles = budget + Sh2ChainReserve; }
inline s32 Reclaim(const Sh2Context* c) { return c->cycles - Sh2ChainReserve; }
// A read through the map routines: the next backward branch looks for a wait loop.
inline void LendForRead(Sh2Context* c, s32 budget) {
    Lend(c, budget);
    c->waitRead = 1;
}
// Split forms for routines that keep no registers across a call on the plain path: true
// with the value (zero-extended) when the access is plain memory; else nothing is done
// and the routine passes to its form through the map routines alone.
template <u32 W>
inline bool PlainRead(u32 a, u32* v, s32& budget) {
    SH2_DIRECT(Sh2MemDirect.read, a, W, off) {
        SH2_DIRECT_WAIT(W, budget);
        *v = W == 1 ? d_.base[off] : W == 2 ? Be16(d_.base + off) : Be32(d_.base + off);
        return true;
    }
    return false;
}
// A write in two steps, so that a routine reads the value it stores only once the entry is
// known (the 32-bit build then keeps fewer values at once): true with the host address and
// the wait cycles charged when `a` is plain memory, then the value put there.
template <u32 W>
inline bool PlainWriteAt(u32 a, u8** p, s32& budget) {
    SH2_DIRECT(Sh2MemDirect.write, a, W, off) {
        SH2_DIRECT_WAIT(W, budget);
        *p = d_.base + off;
        return true;
    }
    return false;
}
template <u32 W>
inline void PutAt(u8* p, u32 v) {
    if (W == 1)
        *p = (u8)v;
    else if (W == 2)
        PutBe16(p, v);
    else
        PutBe32(p, v);
}
template <u32 W>
inline bool PlainWrite(u32 a, u32 v, s32& budget) {
    u8* p;
    if (!PlainWriteAt<W>(a, &p, budget)) return false;
    PutAt<W>(p, v);
    return true;
}
template <u32 W>
inline u32 MapRead(Sh2Context* c, s32& budget, u32 a) {
    LendForRead(c, budget);
    const u32 top = a >> 24, low = a & 0x0FFFFFFF;
    // Memory that is not quiet may change at the next read.
    if (!CpuQuietHolds(Sh2MemMap.quiet, low, W)) [[unlikely]]
        Sh2ReadHoldsWhile(c, INT32_MAX);
    u32 v = W == 1   ? Sh2MemMap.readByte[top](c, low)
            : W == 2 ? Sh2MemMap.readWord[top](c, low)
                     : Sh2MemMap.readLong[top](c, low);
    budget = Reclaim(c);
    return v;
}
template <u32 W>
inline void MapWrite(Sh2Context* c, s32& budget, u32 a, u32 v) {
    Lend(c, budget);
    const u32 top = a >> 24, low = a & 0x0FFFFFFF;
    if (W == 1)
        Sh2MemMap.writeByte[top](c, low, v & 0xFF);
    else if (W == 2)
        Sh2MemMap.writeWord[top](c, low, v & 0xFFFF);
    else
        Sh2MemMap.writeLong[top](c, low, v);
    budget = Reclaim(c);
}
// Both in one, for the routines with several accesses.
template <u32 W>
inline u32 Read(Sh2Context* c, s32& budget, u32 a) {
    u32 v;
    if (PlainRead<W>(a, &v, budget)) return v;
    return MapRead<W>(c, budget, a);
}
template <u32 W>
inline void Write(Sh2Context* c, s32& budget, u32 a, u32 v) {
    if (!PlainWrite<W>(a, v, budget)) MapWrite<W>(c, budget, a, v);
}
inline u32 Rb(Sh2Context* c, s32& budget, u32 a) { return Read<1>(c, budget, a); }
inline u32 Rw(Sh2Context* c, s32& budget, u32 a) { return Read<2>(c, budget, a); }
inline u32 Rl(Sh2Context* c, s32& budget, u32 a) { return Read<4>(c, budget, a); }
inline void Wb(Sh2Context* c, s32& budget, u32 a, u32 v) { Write<1>(c, budget, a, v); }
inline void Ww(Sh2Context* c, s32& budget, u32 a, u32 v) { Write<2>(c, budget, a, v); }
inline void Wl(Sh2Context* c, s32& budget, u32 a, u32 v) { Write<4>(c, budget, a, v); }
#undef SH2_DIRECT_WAIT
#undef SH2_DIRECT

// ---- PC-relative operands: from the current block when it holds them, else re-selected
inline u32 ReadCode16(Sh2Context* c, u32 address) {
    u32 off = address - Sh2Host.address;
    if (off <= Sh2Host.size - 2) return (u32)Sh2Host.base[off] << 8 | Sh2Host.base[off + 1];
    return Sh2ReadCodeSlow(c, address, 2);
}
inline u32 ReadCode32(Sh2Context* c, u32 address) {
    u32 off = address - Sh2Host.address;
    if (Sh2Host.size >= 4 && off <= Sh2Host.size - 4) {
        const u8* p = Sh2Host.base + off;
        return (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3];
    }
    return Sh2ReadCodeSlow(c, address, 4);
}

// ---- moving the PC
// Relative move within the current block; leaves it through the selector.
inline const u8* Relative(Sh2Context* c, u32 target) {
    u32 off = target - Sh2Host.address;
    if (off <= Sh2Host.size - 2) return Sh2Host.base + off;
    return Sh2JumpTo(c, target);
}
// ---- the common tail
// Threaded builds charge the cost here and go straight on to the next routine (a tail
// call, which the optimiser makes); in the loop form a routine returns to the run loop,
// which charges it and checks the block after every instruction.
//
// A threaded chain needs no test of the block's end or of the host stack per instruction:
// the run loop starts it with a part of the budget small enough that the PC cannot run
// past its block (host PC + 2 x budget stays at or below the block's last opcode; every
// instruction costs at least one cycle and moves the PC by one opcode) and that bounds
// the frames a chain can nest where the compiler made a real call instead of a tail call.
// Straight-line routines keep that true by themselves; a routine that moves the PC
// otherwise tests it again (SH2_JUMP) and returns to the loop when it fails.
//
// The form is the build's choice (DRAVIK_SH2_THREADED, set for the component and for the
// programs that include this header), not the compiler's: the other form is built and
// tested too.
#if !defined(DRAVIK_SH2_THREADED)
#error "DRAVIK_SH2_THREADED (0 or 1) names the SH-2 dispatch form"
#endif
#define SH2_THREADED DRAVIK_SH2_THREADED
// Most cycles one chain runs on.
enum : s32 { kSh2ChainCycles = 256 };
// Whether the chain may go on at host PC `pc` with `budget` (not negative; a negative one
// may answer either way, the chain ends anyway).
inline bool ChainFits(const u8* pc, s32 budget) {
    return (uintptr_t)pc + 2 * (uintptr_t)(intptr_t)budget <= (uintptr_t)Sh2Host.limit;
}
// Macros, not functions: GCC keeps the tail call only when the call is in the routine's
// own return statement.
#if SH2_THREADED
// One chained step; a jump also checks that the chain still fits its block.
#define SH2_CHAIN(c, pcExpr, costExpr, jump)                                           \
    do {                                                                               \
        const u8* next_ = (pcExpr);                                                    \
        s32 budget_ = budget - (s32)(costExpr);                                        \
        if (budget_ < 0 || ((jump) && !sh2::ChainFits(next_, budget_))) [[unlikely]] { \
            (c)->cycles = budget_;                                                     \
            return Sh2Step{next_, 0};                                                  \
        }                                                                              \
        const uintptr_t op_ = sh2::FetchIndex(next_);                                  \
        return Sh2OpcodeTable[op_](c, op_, next_ + 2, budget_);                        \
    } while (0)
#define SH2_NEXT(c, pcExpr, costExpr) SH2_CHAIN(c, pcExpr, costExpr, false)
#define SH2_JUMP(c, pcExpr, costExpr) SH2_CHAIN(c, pcExpr, costExpr, true)
#else
#define SH2_NEXT(c, pcExpr, costExpr) \
    return Sh2Step { (pcExpr), (uintptr_t)(costExpr) }
#define SH2_JUMP(c, pcExpr, costExpr) SH2_NEXT(c, pcExpr, costExpr)
#endif

// On 32-bit x86 the hottest routines are written by hand. Entered with the context in EAX,
// the index in EDX and the host PC and budget on the stack, a routine compiled wants a
// fourth register for its jump to the next one and saves and restores one; by hand the
// jump goes through the table with the next index in EDX. (Threaded chains only.) Their
// tail: `cost` cycles off the budget, then on to the next routine, or back to the loop
// with the budget stored once it is below zero. They return the step in EDX:EAX, as
// MinGW's convention returns an 8-byte record; others (System V's i386 returns it through
// memory) take the compiled routines.
#if SH2_THREADED && defined(__i386__) && defined(__MINGW32__)
#define SH2_X86 1
#define SH2_X86_NEXT(cost) SH2_X86_TAIL("$" #cost)
#define SH2_X86_TAIL(cost)              \
    "subl " cost                        \
    ", 8(%%esp)\n\t"                    \
    "js 9f\n\t"                         \
    "movl 4(%%esp), %%ecx\n\t"          \
    "movzwl (%%ecx), %%edx\n\t"         \
    "addl $2, %%ecx\n\t"                \
    "movl %%ecx, 4(%%esp)\n\t"          \
    "jmp *%c[table](,%%edx,4)\n"        \
    "9:\tmovl 8(%%esp), %%edx\n\t"      \
    "movl %%edx, %c[cycles](%%eax)\n\t" \
    "movl 4(%%esp), %%eax\n\t"          \
    "xorl %%edx, %%edx\n\t"             \
    "ret\n\t"
#define SH2_X86_OPERANDS \
    [table] "i"(Sh2OpcodeTable), [cycles] "i"(offsetof(Sh2Context, cycles)), [t] "i"(offsetof(Sh2Context, t))
// A table entry's routine: the hand-written one where there is one.
#define SH2_FAST(routine, hand) hand
#else
#define SH2_X86 0
#define SH2_FAST(routine, hand) routine
#endif

// The simple routines a delay slot most often holds have a second copy for the slot
// table: there the next routine is the branch's target, elsewhere the next opcode's, and
// a jump of its own for each keeps both predictable. (The mark keeps the compiler from
// folding the two copies into one.)
#define SH2_SLOT_COPY(Slot) asm("" ::"i"(Slot))

// Charges `n` cycles at once from inside a routine, before its tail: the threaded chain
// keeps the running budget in `budget`, the loop form in the context.
#if SH2_THREADED
#define SH2_CHARGE(c, n) (budget -= (s32)(n))
#else
#define SH2_CHARGE(c, n) ((c)->cycles = budget -= (s32)(n))
#endif

// Opcode of the delay slot at host PC `slot` (just past the branch), read before the
// branch moves the block.
inline u32 SlotOp(Sh2Context* c, const u8* slot) {
    if (slot <= Sh2Host.limit) [[likely]]
        return FetchIndex(slot);
    u32 w = Sh2ReadCodeSlow(c, Guest(slot), 2);
    return (w >> 8) | ((w & 0xFF) << 8);
}
// Runs the slot opcode with the PC already at `target`, after the branch's cost and with
// no budget test between them, through the slot table. The slot cannot wait for the loop:
// when the chain does not fit at the target, its budget goes to the reserve but for -1,
// which ends the chain right after the slot.
#if SH2_THREADED
#define SH2_RUN_SLOT(c, slotOp, target, costExpr)           \
    do {                                                    \
        const uintptr_t slot_ = (slotOp);                   \
        const u8* at_ = (target);                           \
        s32 budget_ = budget - (s32)(costExpr);             \
        if (!sh2::ChainFits(at_, budget_)) [[unlikely]] {   \
            Sh2ChainReserve += budget_ + 1;                 \
            budget_ = -1;                                   \
        }                                                   \
        return Sh2SlotTable[slot_](c, slot_, at_, budget_); \
    } while (0)
#else
#define SH2_RUN_SLOT(c, slotOp, target, costExpr)                   \
    do {                                                            \
        u32 slot_ = (slotOp);                                       \
        Sh2Step s_ = Sh2SlotTable[slot_](c, slot_, target, budget); \
        s_.cost += (costExpr);                                      \
        return s_;                                                  \
    } while (0)
#endif

// ---- status register
inline u32 BuildSr(const Sh2Context* c) { return (u32)c->qm << 8 | (c->sr & 0xF0) | (u32)c->s << 1 | c->t; }
inline void SplitSr(Sh2Context* c, u32 v) {
    v &= 0x3F3;
    c->sr = v;
    c->t = (u8)(v & 1);
    c->s = (u8)((v >> 1) & 1);
    c->qm = (u8)((v >> 8) & 3);
}

}  // namespace sh2
