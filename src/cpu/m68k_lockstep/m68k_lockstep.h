// The 68000 in call-return form and the lock-step run of the Mega-CD's two 68000s.
//
// The call-return table holds the very handlers of the threaded table (one definition per
// instruction serves both): each entry takes the opcode and the host PC past it and returns
// the next host PC with the instruction's cost, without charging it. The exception entries
// of the table are the threaded form's own (M68kExceptionIllegal, -LineA, -LineF; the
// instructions end through M68kExceptionPrivilege, -Trap, -Chk, -Trapv, -ZeroDivide).
//
// The lock-step run steps always the CPU that is behind, one instruction at a time, so that
// one CPU sees the other's writes within a few cycles instead of a slice later.
#pragma once
#include "cpu/m68k/m68k.h"

extern M68kHandler M68kLockstepOpcodeTable[65536];
// Builds the table (idempotent; the run builds it on first use).
void M68kLockstepBuildTable();

// One instruction of the selected context (M68kSelectContext, host PC in M68kHost) through
// the call-return table, then its pending requests: the attention callback with the cost,
// and interrupt acceptance, whose 44 cycles join the cost. Returns the cost, not charged.
u32 M68kLockstepStep(M68kContext* context);

// How far the sub CPU is behind the main CPU, in sub-CPU cycles (> 0: behind). Kept from
// call to call for the life of the process; only the run touches it.
extern s32 M68kLockstepBalance;
// Host PCs (with their translated blocks) of the two CPUs, valid only inside a call.

// What the run reads of the machine around it, installed by the Mega-CD with its maps (a
// CPU names no machine). Until installed the sub CPU gets no time.
struct M68kLockstepMachineLinks {
    const u32* mainToSubCycles;  // M68kMainToSubCycles: sub-CPU cycles of 0-511 main-CPU cycles
    s32* dmaStallCycles;         // VdpDmaStallCycles: main-CPU cycles a 68000-to-VDP transfer took
};
extern M68kLockstepMachineLinks M68kLockstepLinks;

// Runs M68kMainContext and M68kSubContext interleaved until the main budget is negative.
// The slice is already in both budgets (sub: through M68kMainToSubCycles) and both maps
// are set. The cycles a 68000-to-VDP transfer stalled the main CPU (VdpDmaStallCycles) are
// owed to the sub CPU and cleared. Sub-CPU time left at the end is carried in the balance
// (its budget then ends at -1). Leaves M68kCurrentContext as it found it.
void M68kRunLockstep();
