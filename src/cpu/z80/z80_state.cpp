// The Z80's registers in save states, in the two layouts the families' files give them.
#include <initializer_list>

#include "common/state_cursor.h"
#include "cpu/z80/z80.h"

void Z80StateWalk(StateCursor& k, Z80StateLayout layout) {
    Z80Context& z = Z80Cpu;
    const bool wide = layout == Z80StateLayoutLong;
    for (u32* r : {&z.af, &z.bc, &z.de, &z.hl, &z.ix, &z.iy, &z.pc, &z.sp, &z.af2, &z.bc2, &z.de2, &z.hl2}) {
        k.Le16(*r);
        if (wide) k.Zero(2);
    }
    if (wide) {
        k.U8(z.i);
        k.Zero(1);
        return;
    }
    k.U8(z.iff1);
    k.U8(z.iff2);
    k.U8(z.im);
    k.U8(z.i);
    k.U8(z.r);
    if (k.Saving() || !k.Ok()) return;
    z.iff1 &= 1;
    z.iff2 &= 1;
    if (z.im > 2) z.im = 0;
}
