// A 68000's context in save states: the same record for the Mega Drive's CPU and the
// Mega-CD's sub CPU, the stack pointers by role and the context bytes after the registers.
#include "common/state_cursor.h"
#include "cpu/m68k/m68k.h"

void M68kStateWalk(StateCursor& k, M68kContext& c, bool context, u8 fallbackMap) {
    const bool super = c.sr & 0x2000;
    u32 usp = super ? c.otherSp : c.a[7], ssp = super ? c.a[7] : c.otherSp;
    u8 bytes[4] = {c.map, c.stopped, c.pending, c.acceptedLevel};
    k.Le32s(c.r, 16);
    k.Zero(8);
    k.Le32(c.pc);
    k.Zero(4);
    k.Le16(c.sr);
    k.Le32(usp);
    k.Le32(ssp);
    k.Bytes(bytes, 4);
    if (k.Saving() || !k.Ok()) return;
    c.pc &= 0xFFFFFF;
    const bool loadedSuper = c.sr & 0x2000;
    c.a[7] = loadedSuper ? ssp : usp;
    c.otherSp = loadedSuper ? usp : ssp;
    if (!context) return;
    // The maps a file can name; the levels are 1 to 7.
    c.map = bytes[0] <= M68kMapMcdSub ? bytes[0] : fallbackMap;
    c.stopped = bytes[1] & 1;
    c.pending = bytes[2];
    c.acceptedLevel = bytes[3] & 7;
}
