// The Master System family's VDP in its state file: the registers and port state, the
// colour memory and VRAM, and the latches this program keeps beyond the layout.
#include "common/state_cursor.h"
#include "md/vdp/vdp.h"
#include "sms/sms_vdp.h"

void SmsVdpStateWalk(StateCursor& k) {
    k.Bytes(VdpRegs, 11);
    k.Le16(SmsVdp.address);
    k.U8(SmsVdp.latched);
    k.U8(SmsVdp.firstByte);
    k.U8(SmsVdp.code);
    k.U8(SmsVdp.readBuffer);
    if (k.Saving() || !k.Ok()) return;
    SmsVdp.address &= 0x3FFF;
    SmsVdp.latched &= 1;
    SmsVdp.code &= 3;
}

void SmsVdpStateWalkMemories(StateCursor& k) {
    k.Bytes(VdpCram, 64);
    k.Bytes(VdpVram, 0x4000);
}

void SmsVdpStateWalkLatches(StateCursor& k) {
    k.Le16(VdpStatus);
    k.U8(SmsVdp.ggCramLatch);
    k.U8(SmsVdp.hLatch);
    k.U8(SmsVdp.vScrollLatch);
    k.U8(SmsVdp.displayState);
    if (k.Saving() || !k.Ok()) return;
    SmsVdp.displayState &= 7;
}

void SmsVdpStateLoaded() {
    const bool previousMode4 = SmsVdp.mode == SmsVdpMode4;
    SmsVdp.mode = SmsVdpMode4;
    if (!previousMode4) SmsBuildTables();  // the legacy modes leave their own tables behind
    SmsVdpRefresh();
}
