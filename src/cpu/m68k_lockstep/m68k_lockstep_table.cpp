// The call-return opcode table and one call-return step.
#include <cstring>

#include "cpu/m68k_lockstep/m68k_lockstep.h"
#include "cpu/m68k_lockstep/m68k_lockstep_step.h"

M68kHandler M68kLockstepOpcodeTable[65536];
static bool tableBuilt = false;

void M68kLockstepBuildTable() {
    if (tableBuilt) return;
    // Entry for entry the threaded table's handlers: the same instruction, accesses and cost.
    M68kBuildOpcodeTable();
    memcpy(M68kLockstepOpcodeTable, M68kOpcodeTable, sizeof M68kLockstepOpcodeTable);
    tableBuilt = true;
}

u32 M68kLockstepStep(M68kContext* c) { return M68kLockstepStepInline(c); }
