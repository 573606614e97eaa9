// Light-gun timing: on the line under the pointer the gun raises the external
// interrupt after the beam reaches the pointer, and may latch the H/V counter.
#include "cpu/m68k/m68k.h"
#include "md/io/md_io_internal.h"
#include "md/md.h"
#include "md/vdp/vdp.h"
#include "session/input.h"

void MdIoClearHvLatch() { VdpHvLatched = 0; }

void MdIoWithdrawLevel2() { M68kMainContext.pending &= (u8)~0x04; }

void MdIoLightGunLine(u32 line) {
    if (!(VdpRegs[11] & 0x08)) {
        VdpHvLatched = 0;
        return;
    }
    if ((s32)line != InpPointerY + RomGunOffsetY) return;
    if (!((MdIoRegs[MdIoCtrl1] | MdIoRegs[MdIoCtrl2]) & 0x80)) return;

    VdpHvLatchV = (u8)line;
    // The pointer is clamped to the picture so the beam position stays on the line.
    s32 px = InpPointerX < 0 ? 0 : InpPointerX > 319 ? 319 : InpPointerX;
    s32 x = M68kMainContext.cycles + 111;
    if (MdIoGunKind == 1)
        x += 180;
    else if (MdIoGunKind == 2)
        x += 78;
    x += (s32)(((u32)px * 73318u) >> 16);
    x += RomGunOffsetX;
    VdpState.extIntDelay = x;

    VdpHvLatched = 0;
    if (VdpRegs[0] & 0x02) {
        VdpHvLatched = 1;
        s32 h = 486 - x;
        if (h < 0) {
            h += 486;
            VdpHvLatchV++;
        }
        // A negative line remainder or offset can still leave the table's range.
        if (h < 0) h = 0;
        if (h > 486) h = 486;
        bool h40 = (VdpRegs[12] & 0x81) != 0;
        VdpHvLatchH = h40 ? VdpHCounterTables.h40[h] : VdpHCounterTables.h32[h];
    }
    M68kMainContext.hold |= M68kHoldExtIntDelay;
    M68kMainContext.pending |= M68kPendingAttention;
}
