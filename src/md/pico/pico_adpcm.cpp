// The Pico's speech unit: a 64-byte FIFO filled by the 68000, block headers and
// 4-bit ADPCM codes decoded at 320,000 ticks a second, and its output written
// into the frame's samples line by line.
#include "cpu/m68k/m68k.h"
#include "md/md.h"
#include "md/pico/pico.h"
#include "session/settings.h"
#include "sound/mixer.h"
#include "sound/psg.h"
#include "sound/ym2612.h"

PicoAdpcmRecord PicoAdpcm;

namespace {

// Sample change by step index and code 0-7; code c + 8 is the negative of code c.
constexpr s16 step_table[16][8] = {
    {0, 0, 1, 2, 3, 5, 7, 10},          {0, 1, 2, 3, 4, 6, 8, 13},        {0, 1, 2, 4, 5, 7, 10, 15},
    {0, 1, 3, 4, 6, 9, 13, 19},         {0, 2, 3, 5, 8, 11, 15, 23},      {0, 2, 4, 7, 10, 14, 19, 29},
    {0, 3, 5, 8, 12, 16, 22, 33},       {1, 4, 7, 10, 15, 20, 29, 43},    {1, 4, 8, 13, 18, 25, 35, 53},
    {1, 6, 10, 16, 22, 31, 43, 64},     {2, 7, 12, 19, 27, 37, 51, 76},   {2, 9, 16, 24, 34, 46, 64, 96},
    {3, 11, 19, 29, 41, 57, 79, 117},   {4, 13, 24, 36, 50, 69, 96, 143}, {4, 16, 29, 44, 62, 85, 118, 175},
    {6, 20, 36, 54, 76, 104, 144, 214},
};
constexpr s8 index_change[8] = {-1, -1, 0, 0, 1, 2, 2, 3};

PicoAdpcmRecord& V = PicoAdpcm;

// The indices are masked where used as well, so a damaged record cannot reach past the FIFO.
u8 fifo_pop() {
    u8 b = V.fifo[V.readIndex & 63];
    V.readIndex = (V.readIndex + 1) & 63;
    V.count--;
    return b;
}

// Step 4: a block header, when the FIFO holds all of it. False when the speech ended.
bool read_header() {
    if (V.state == PicoAdpcmStarting) {
        fifo_pop();
        V.state = PicoAdpcmPlaying;
        return true;
    }
    const u8 h = V.fifo[V.readIndex & 63];
    const u8 need = (h & 0xC0) == 0x80 ? 2 : (h & 0xC0) == 0xC0 ? 3 : 1;
    if (V.count < need) return true;
    fifo_pop();
    const u32 n = h & 0x3F;
    switch (h & 0xC0) {
        case 0x00:
            V.sample = 0;
            V.stepIndex = 0;
            if (!n) {
                PicoAdpcmReset();
                return false;
            }
            V.period = n * 256;
            V.nibblesLeft = 0;
            break;
        case 0x40:
            V.period = n;
            V.nibblesLeft = 256;
            V.pendingNibble = 0;
            break;
        case 0x80:
            V.period = n;
            V.nibblesLeft = (u32)fifo_pop() + 1;
            V.pendingNibble = 0;
            break;
        default: {
            u8 b1 = fifo_pop(), b2 = fifo_pop();
            V.period = b1 & 0x3F;
            V.nibblesLeft = ((u32)b2 + 1) * ((h & 7) + 1);
            V.pendingNibble = 0;
            break;
        }
    }
    return true;
}

void next_nibble() {
    V.holdCounter = V.period;
    if (!V.nibblesLeft) return;
    if (V.pendingNibble) {
        V.nibblesLeft--;
        PicoAdpcmDecode(V.pendingNibble & 0xF);
        V.pendingNibble = 0;
    } else if (V.count) {
        V.nibblesLeft--;
        u8 b = fifo_pop();
        V.pendingNibble = (u8)(0xF0 | (b & 0xF));
        PicoAdpcmDecode(b >> 4);
    }
}

}  // namespace

void PicoAdpcmReset() {
    const u8 status = V.status;
    const u32 period = V.period, rateStep = V.rateStep, outputRate = V.outputRate;
    V = PicoAdpcmRecord{};
    V.status = status;
    V.period = period;
    V.rateStep = rateStep;
    V.outputRate = outputRate;
}

void PicoAdpcmSetRate() {
    V.rateStep = V.outputRate ? (327680000u / V.outputRate) * 64 : 0;
    PicoAdpcmReset();
}

void PicoAdpcmPush(u8 value) {
    V.fifo[V.writeIndex & 63] = value;
    V.writeIndex = (V.writeIndex + 1) & 63;
    V.count++;
}

void PicoAdpcmControl(u16 value) {
    if (value & 0x8000) PicoAdpcmReset();
    if (value & 0x4000) {
        if (V.state == PicoAdpcmIdle) V.state = PicoAdpcmStarting;
    } else {
        PicoAdpcmReset();
    }
    V.volume = (u8)(7 - (value & 7));
}

void PicoAdpcmDecode(u8 code) {
    const u32 c = code & 15;
    s32 delta = step_table[V.stepIndex & 15][c & 7];
    s32 s = V.sample + ((c & 8) ? -delta : delta);
    V.sample = s < -512 ? -512 : s > 511 ? 511 : s;
    s32 i = (s32)(V.stepIndex & 15) + index_change[c & 7];
    V.stepIndex = (u8)(i < 0 ? 0 : i > 15 ? 15 : i);
}

void PicoAdpcmNextSample() {
    if (V.state == PicoAdpcmIdle) {
        V.status |= 0x80;
        return;
    }
    V.status &= 0x7F;
    if (V.holdCounter) {
        V.holdCounter--;
        return;
    }
    if (V.nibblesLeft) {
        next_nibble();
    } else if (V.count) {
        const u8 state = V.state;
        const u8 before = V.count;
        if (!read_header()) return;
        // A header consumed in the playing state goes on to its first code.
        if (state == PicoAdpcmPlaying && V.count != before) next_nibble();
    }
    if (V.count < 10) M68kMainContext.pending |= 0x08;
}

void PicoAdpcmRenderLine() {
    const u32 line = MdLine < 313 ? MdLine : 313;
    u32 target = PsgLineTarget[line];
    const u32 room = sizeof SndFrameSamples / sizeof SndFrameSamples[0];
    if (target > room) target = room;
    if (target <= Ym2612SamplesDone) return;
    const s32 gain = (SoundOverdrive & 1) ? 8 : 4;
    for (u32 i = Ym2612SamplesDone; i < target; i++) {
        const s16 v = (s16)(V.sample * gain * V.volume);
        SndFrameSamples[i] = SndPair(v, v);
        V.phase += V.rateStep;
        // The decoder's ticks of this sample, PicoAdpcmNextSample each. Ticks of a held code
        // only count it down, and idle ticks only set the idle bit: such runs are taken at once.
        while (V.phase >= 0x10000) {
            if (V.state == PicoAdpcmIdle) {
                V.status |= 0x80;
                V.phase &= 0xFFFF;
                break;
            }
            if (V.holdCounter) {
                const u32 ticks = V.phase >> 16;
                const u32 held = ticks < V.holdCounter ? ticks : V.holdCounter;
                V.status &= 0x7F;
                V.holdCounter -= held;
                V.phase -= held << 16;
                continue;
            }
            PicoAdpcmNextSample();
            if (V.phase < 0x10000) {
                // The voice ended and the reset cleared the phase, which the tick then takes
                // round to 0xFFFF0000: that many idle ticks follow, and the phase ends at 0.
                V.status |= 0x80;
                V.phase = 0;
                break;
            }
            V.phase -= 0x10000;
        }
    }
    Ym2612SamplesDone = target;
}
