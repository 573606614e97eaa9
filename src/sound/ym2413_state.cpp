// The YM2413's registers as the Master System family's state file holds them: the user
// instrument, the rhythm register, then the channels' frequency, control and instrument
// and volume registers.
#include "common/state_cursor.h"
#include "sound/ym2413.h"

void Ym2413StateWalk(StateCursor& k) {
    Ym2413Chip& fm = Ym2413State;
    k.Bytes(fm.userPatch, 8);
    k.U8(fm.rhythmReg);
    k.Bytes(fm.fnumRegs, 9);
    k.Bytes(fm.ctrlRegs, 9);
    k.Bytes(fm.instVolRegs, 9);
}
