// One call-return step, inline for the lock-step run's loop (M68kLockstepStep is the same).
#pragma once
#include "cpu/m68k_lockstep/m68k_lockstep.h"

inline u32 M68kLockstepStepInline(M68kContext* c) {
    const u8* pc = M68kHost.pc;
    // Fell off the end of its block (branches test the start themselves, as in the threaded
    // run; a scratch translation has start == limit, so any step leaves it).
    if ((uintptr_t)pc > (uintptr_t)M68kHost.limit || (uintptr_t)pc < (uintptr_t)M68kHost.start) [[unlikely]] {
        M68kPcToHost(M68kHostToPc(pc));
        pc = M68kHost.pc;
    }
    u32 op = ((u32)pc[0] << 8) | pc[1];
    M68kStep s = M68kLockstepOpcodeTable[op](c, op, pc + 2);
    M68kHost.pc = s.pc;
    u32 cost = s.cost;
    // Served right after the instruction (the threaded run serves them before the next one),
    // so an accepted interrupt is charged with the instruction just executed.
    if (c->pending) [[unlikely]] {
        if (c->pending & M68kPendingAttention) {
            if (c->attention)
                c->attention(c, (s32)cost);
            else
                M68kDefaultAttention(c, (s32)cost);
            if (c->pending & 0x7F) cost = M68kAcceptInterrupt(c, cost);
        } else {
            cost = M68kAcceptInterrupt(c, cost);
        }
    }
    return cost;
}
