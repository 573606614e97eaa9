// The Mega-CD's own registers in its block of the state file: the sub CPU's record with
// this program's overshoot field, the gate array's register images, the H-interrupt vector
// and the timers.
#include "common/state_cursor.h"
#include "cpu/m68k/m68k.h"
#include "mcd/mcd.h"
#include "md/md.h"

void McdStateWalkSubCpu(StateCursor& k) {
    M68kContext& c = M68kSubContext;
    // A map no file names leaves the sub CPU's own.
    M68kStateWalk(k, c, true, c.map);
    s32 cycles = c.cycles;
    k.Le32(cycles);
    k.Zero(24);
    if (k.Loading() && k.Ok() && k.extension && cycles > -2000 && cycles < 2000) c.cycles = cycles;
}

void McdStateWalkGateArray(StateCursor& k) { k.Bytes(McdGateArray, sizeof McdGateArray); }

void McdStateWalkHintVector(StateCursor& k) { k.Bytes(MdRomImage + 0x72, 2); }

void McdStateWalkTimers(StateCursor& k) {
    k.Le32(McdTimerAccum);
    k.Le32(McdStopwatchAccum);
    k.Le32(McdTimerRate);
}
