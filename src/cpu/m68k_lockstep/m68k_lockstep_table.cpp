// The call-return opcode table and one call-return step.
#include <cstring>

#include "cpu/m68k_lockstep/m68k_lockstep.h"

M68kHandler M68kLockstepOpcodeTable[65536];
static bool tableBuilt = false;

void M68kLockstepBuildTable() {
    if (tableBuilt) return;
    // Entry for entry the threaded table's handlers: the same instruction, accesses and cost.
    M68kBuildOpcodeTable();
    memcpy(M68kLockstepOpcodeTable, M68kOpcodeTable, sizeof M68kLockstepOpcodeTable);
    tableBuilt = true;
}

u32 M68kLockstepStep(M68kContext* c) {
    u32 op = M68kFetchOpcode();
    M68kStep s = M68kLockstepOpcodeTable[op](c, op, M68kHost.pc);
    M68kHost.pc = s.pc;
    u32 cost = s.cost;
    // Served right after the instruction (the threaded run serves them before the next one),
    // so an accepted interrupt is charged with the instruction just executed.
    if (c->pending) {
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
