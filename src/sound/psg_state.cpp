// The PSG's registers as both families' state files hold them: eight words by register
// number, the tone words with the period's low four and high six bits, the volume and noise
// words with their nibble.
#include "common/state_cursor.h"
#include "sound/psg.h"

void PsgStateWalk(StateCursor& k) {
    PsgChip& p = PsgState;
    for (u32 n = 0; n < 8; n++) {
        const bool tone = n == 0 || n == 2 || n == 4;
        u16 w = (u16)((p.psgRegs[n] & 15) | (tone ? (p.psgPeriodHigh[n] & 63) << 8 : 0));
        k.Le16(w);
        if (k.Saving() || !k.Ok()) continue;
        p.psgRegs[n] = (u8)(w & 15);
        if (tone) p.psgPeriodHigh[n] = (u8)((w >> 8) & 63);
    }
}

void PsgStateSilence() {
    for (u32 n = 0; n < 8; n++) {
        PsgState.psgRegs[n] = (n & 1) ? 15 : 0;
        if (n == 0 || n == 2 || n == 4) PsgState.psgPeriodHigh[n] = 0;
    }
}
