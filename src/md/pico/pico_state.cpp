// The Pico in the Mega Drive family's state file: the speech unit's FIFO, where its decoder
// stands, the page, the pen, the last pad byte and the signature letters seen.
#include "common/state_cursor.h"
#include "md/pico/pico.h"

void PicoStateWalkFifo(StateCursor& k) {
    PicoAdpcmRecord& v = PicoAdpcm;
    k.Bytes(v.fifo, sizeof v.fifo);
    k.U8(v.writeIndex);
    k.U8(v.readIndex);
    k.U8(v.count);
    if (k.Saving() || !k.Ok()) return;
    v.writeIndex &= 63;
    v.readIndex &= 63;
}

void PicoStateWalkVoice(StateCursor& k) {
    PicoAdpcmRecord& v = PicoAdpcm;
    u16 sample = (u16)v.sample;
    u8 signature = 0;
    for (u32 i = 0; i < 4; i++) signature |= (u8)((PicoSignature[i] & 1) << i);
    k.U8(v.state);
    k.U8(v.status);
    k.Le16(sample);
    k.U8(v.stepIndex);
    k.Le16(v.period);
    k.Le16(v.holdCounter);
    k.Le16(v.nibblesLeft);
    k.U8(v.pendingNibble);
    k.U8(v.volume);
    k.Le16(v.phase);
    k.U8(PicoPage);
    k.U8(PicoPenMode);
    k.U8(PicoPenDelay);
    k.U8(PicoLastPad);
    k.U8(signature);
    if (k.Saving() || !k.Ok()) return;
    if (v.state > PicoAdpcmStarting) v.state = PicoAdpcmIdle;
    const s32 s = (s16)sample;
    v.sample = s < -512 ? -512 : s > 511 ? 511 : s;
    v.stepIndex &= 15;
    v.volume &= 7;
    PicoPage &= 0x3F;
    PicoPenMode &= 3;
    for (u32 i = 0; i < 4; i++) PicoSignature[i] = (signature >> i) & 1;
}
