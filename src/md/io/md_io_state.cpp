// The controller ports in the Mega Drive family's state file: the I/O block's registers and
// where each device's protocol stands, so that a game clocking a pad, a multitap, a mouse or
// a gun goes on from the same step.
#include "common/state_cursor.h"
#include "md/md.h"

namespace {

// Two four-bit steps a byte, the first in the low half.
void walk_nibbles(StateCursor& k, u8* nibbles, u32 count) {
    for (u32 i = 0; i < count; i += 2) {
        u8 b = (u8)((nibbles[i] & 15) | ((nibbles[i + 1] & 15) << 4));
        k.U8(b);
        if (k.Saving() || !k.Ok()) continue;
        nibbles[i] = b & 15;
        nibbles[i + 1] = b >> 4;
    }
}

}  // namespace

void MdIoStateWalkPorts(StateCursor& k) {
    for (u32 i = 0; i < 15; i++) k.U8(MdIoRegs[2 + 2 * i]);
    k.Bytes(MdIoSixButtonPhase, 5);
    // Between frames the next line is 0 of the next frame; any age from 27 on times out alike.
    u8 ages[5];
    for (u32 i = 0; i < 5; i++) {
        s32 age = -MdIoLineStamps[i];
        ages[i] = (u8)(age < 0 ? 0 : age > 255 ? 255 : age);
    }
    k.Bytes(ages, 5);
    for (MdIoTapRecord& t : MdIoTapState) {
        k.U8(t.output);
        k.U8(t.step);
    }
    for (MdIoTapRecord& t : MdIoTapState) walk_nibbles(k, t.sequence, 20);
    for (MdIoMouseRecord& m : MdIoMouseState) {
        k.U8(m.output);
        k.U8(m.step);
    }
    for (MdIoMouseRecord& m : MdIoMouseState) walk_nibbles(k, m.sequence, 10);
    k.Bytes(MdIoMenacerPhase, 2);
    k.U8(MdIoGunKind);
    k.U8(MdIoJCartSelect);
    if (k.Saving() || !k.Ok()) return;
    for (u32 i = 0; i < 5; i++) {
        if (MdIoSixButtonPhase[i] > 10) MdIoSixButtonPhase[i] = 0;
        MdIoLineStamps[i] = -(s32)ages[i];
    }
    for (MdIoTapRecord& t : MdIoTapState) t.output &= 15;
    for (MdIoMouseRecord& m : MdIoMouseState) m.output &= 15;
    if (MdIoGunKind > 2) MdIoGunKind = 0;
}
