// The PCM chip in the Mega-CD block of the state file: its registers and each channel's.
#include "common/state_cursor.h"
#include "mcd/mcd_pcm.h"

void PcmStateWalk(StateCursor& k) {
    PcmStateRecord& p = PcmState;
    k.U8(p.waveBank);
    k.U8(p.selectedChannel);
    k.U8(p.onMask);
    k.U8(p.soundOn);
    for (PcmChannel& n : p.channels) {
        k.U8(n.envelope);
        k.U8(n.pan);
        k.Le16(n.frequencyStep);
        k.Le16(n.loopStart);
        k.U8(n.start);
        k.U8(n.lastSample);
        k.Le32(n.address);
        k.Le32(n.step);
        k.Le32(n.leftVolume);
        k.Le32(n.rightVolume);
    }
    if (k.Saving() || !k.Ok()) return;
    p.waveBank &= 0x0F;
    p.selectedChannel &= 7;
    p.soundOn &= 1;
    for (PcmChannel& n : p.channels) {
        // Step and volumes follow from the registers: a file's own could overflow the mix.
        n.step = (u32)n.frequencyStep * 32;
        n.leftVolume = (u32)n.envelope * (n.pan & 0x0F);
        n.rightVolume = (u32)n.envelope * (n.pan >> 4);
    }
}
