// PWM sound: two four-entry FIFOs of pulse widths, a timer that plays one entry per
// period of SH-2 cycles and raises the PWM interrupt every few periods, and the output
// resampled to the frame's sample count as the periods pass.
#include <algorithm>
#include <cstring>

#include "mars/mars_internal.h"
#include "sound/mixer.h"

// Everything the PWM keeps between slices. Register writes and Sh2DmaToPwm fill the FIFOs,
// PwmTimerStep drains them into frameSamples, and PwmRenderFrame adds those to the frame's sound.
PwmStateRecord PwmState;
// Another name for the same field, not a copy: zeroing it stops the timer.
u32& PwmCycle = PwmState.cycle;
// Output level for each position from 0 to 0xFFF. PwmSetup rebuilds it for every new cycle, and it
// must never fall from one entry to the next, because silent_bias searches it as a sorted table.
s32 PwmLevelTable[4096];

namespace {

constexpr u32 kMaxPairs = 2112;

// A full FIFO loses its oldest width to make room, so a write is never refused.
void push(u32* fifo, u32* count, u32 value) {
    if (*count >= 4) {
        memmove(fifo, fifo + 1, 3 * sizeof *fifo);
        *count = 3;
    }
    fifo[(*count)++] = value;
}

void pop(u32* fifo, u32* count) {
    // Without this return the unsigned count would wrap below 0.
    if (*count == 0) return;
    if (--*count) memmove(fifo, fifo + 1, 3 * sizeof *fifo);  // the last width stays at the head
}

// 0x80 means full and 0x40 empty; one to three entries read as 0.
u8 status(u32 count) { return (u8)((count >= 4 ? 0x80 : 0) | (count == 0 ? 0x40 : 0)); }

s32 play(u32 head, u32* bias) {
    // The bias moves the width along the table: a width of 0x400 with bias 0x1000 lands at 0x400 +
    // 0x1000 - 0x800 = 0xC00. Positions outside the table stop at its ends.
    s32 index = (s32)(head & 0xFFFF) + (s32)*bias - 0x800;
    index = index < 0 ? 0 : index > 0xFFF ? 0xFFF : index;
    const s32 level = PwmLevelTable[index];
    // The bias moves one step per period against the sign of the level, so a steady width drifts
    // towards silence and a constant offset fades out.
    if (level > 0 && *bias > 0) --*bias;
    if (level < 0) ++*bias;
    if (*bias > 0x1FFF) *bias = 0x1FFF;
    return level;
}

// The bias that plays `head` at the table's last 0 (the one the steps above it count from);
// a table without a 0 (no cycle) keeps the bias.
u32 silent_bias(u32 head, u32 bias) {
    const s32 zero = (s32)(std::upper_bound(PwmLevelTable, PwmLevelTable + 4096, 0) - PwmLevelTable) - 1;
    if (zero < 0 || PwmLevelTable[zero] != 0) return bias;
    // This is the index formula of play solved for the bias: with the zero at 0x200 and a width of
    // 0x100, 0x200 + 0x800 - 0x100 = 0x900.
    const s32 b = zero + 0x800 - (s32)(head & 0xFFFF);
    return b < 0 ? 0 : b > 0x1FFF ? 0x1FFF : (u32)b;
}

// From the reset a side is silent until its FIFO gets its first width, and that width
// starts at the silence level: the reset's bias would play near full scale and slide back
// for a tenth of a second, a thump before the first note.
s32 play_side(u32 head, u32 count, u32* bias, u8 side) {
    if (PwmState.awaitingWidth & side) {
        // Returning before play also keeps the bias from drifting while the side waits.
        if (!count) return 0;
        PwmState.awaitingWidth &= (u8)~side;
        *bias = silent_bias(head, *bias);
    }
    return play(head, bias);
}

void write_word(u32 offset, u16 value) {
    switch (offset & 0x3E) {
        case 0x30:
            // The two bytes go to PwmWriteByte, which handles 0x30 and 0x31 itself; for the other
            // registers it is the one that calls back here.
            PwmWriteByte(0x30, (u8)(value >> 8));
            PwmWriteByte(0x31, (u8)value);
            break;
        case 0x32:
            // Held as the written value minus 1 in 12 bits. Writing 1 gives 0 and stops the timer,
            // and writing 0 gives the longest period, 0xFFF.
            PwmState.cycle = (u32)(value - 1) & 0xFFF;
            PwmSetup();
            break;
        case 0x34: push(PwmState.fifoLeft, &PwmState.countLeft, value); break;
        case 0x36: push(PwmState.fifoRight, &PwmState.countRight, value); break;
        case 0x38: {
            // Mono: both FIFOs take the width at the left one's place.
            u32 n = PwmState.countLeft;
            // Both FIFOs are shifted together, so left and right stay in step.
            if (n >= 4) {
                memmove(PwmState.fifoLeft, PwmState.fifoLeft + 1, 3 * sizeof(u32));
                memmove(PwmState.fifoRight, PwmState.fifoRight + 1, 3 * sizeof(u32));
                n = 3;
            }
            PwmState.fifoLeft[n] = PwmState.fifoRight[n] = value;
            PwmState.countLeft = PwmState.countRight = n + 1;
            break;
        }
    }
}

}  // namespace

// Must run after each change of the cycle, since the table's slope depends on it.
void PwmSetup() {
    const u64 k = CurrentCountry == CountryEurope ? 1498457702400ull : 1505160069120ull;
    // 11,025, 22,050 or 44,100 Hz by the output format.
    const double rate = 11025.0 * (1 << (CurrentWaveFormat < 2 ? CurrentWaveFormat : 2));
    // SH-2 cycles per output sample in 16.16 fixed point, the unit phase counts in. At 44,100 Hz
    // outside Europe this is about 520.8 cycles.
    PwmState.step = (u32)((double)k / rate + 0.9);
    PwmState.phase = 0;
    // One full cycle spans the whole 16-bit range: a cycle of 1024 gives 64 per entry and reaches
    // 0 at entry 512. A cycle of 0 would divide by zero, so it gives a flat table instead.
    float gain = PwmState.cycle ? 65536.0f / (float)PwmState.cycle : 0.0f;
    float o = -32768.0f;
    // Doubling both slope and start keeps the zero at the same entry, while the two ends clip.
    if (SoundOverdrive) {
        gain *= 2;
        o = -65536.0f;
    }
    // The entry just before the sign changes is forced to 0, so a fractional slope cannot step
    // over it and leave silent_bias without a zero.
    for (s32& level : PwmLevelTable) {
        if (o < 0 && o + gain >= 0)
            level = 0;
        else if (o < -32768.0f)
            level = -32768;
        else
            level = (s32)o;
        o = o + gain;
        if (o > 32767.0f) o = 32767.0f;
    }
}

void PwmReset() {
    memset(PwmState.fifoLeft, 0, sizeof PwmState.fifoLeft);
    memset(PwmState.fifoRight, 0, sizeof PwmState.fifoRight);
    PwmState.countLeft = PwmState.countRight = 0;
    PwmState.sliceCycles = PwmState.timerAccum = 0;
    PwmState.cycle = 0;
    PwmState.control = PwmState.interval = 0;
    PwmState.intervalCount = 0;
    PwmState.lastLeft = PwmState.lastRight = 0;
    PwmState.phase = 0;
    PwmState.biasLeft = PwmState.biasRight = 0x1000;
    // Both sides, bit 0 left and bit 1 right, wait for their first width.
    PwmState.awaitingWidth = 3;
    Sh2DmaWaiting = 0;
}

// Has to run before the frame's first slice, or the new samples would land behind the previous
// frame's.
void MarsPwmFrameStart() { PwmState.framePos = 0; }

void PwmTimerStep() {
    const u32 cycle = PwmState.cycle;
    // Also protects the loop below, which would never end with a period of 0.
    if (!cycle) return;
    // Time left over carries to the next slice. With slices of 234 cycles and a period of 1045,
    // the fifth slice reaches 1170, plays one entry and keeps 125.
    PwmState.timerAccum += PwmState.sliceCycles;
    const u32 limit = SndSamplesPerFrame < kMaxPairs ? SndSamplesPerFrame : kMaxPairs;
    while (PwmState.timerAccum >= cycle) {
        PwmState.timerAccum -= cycle;
        // Both sides are played even if only one is heard, so both biases keep moving.
        const s32 left = play_side(PwmState.fifoLeft[0], PwmState.countLeft, &PwmState.biasLeft, 1);
        const s32 right = play_side(PwmState.fifoRight[0], PwmState.countRight, &PwmState.biasRight, 2);
        const u8 control = PwmState.control;
        s32 outLeft, outRight;
        // The control bits route the sides: 0x05 plays them straight, 0x0A swapped, 0x09 the left
        // on both and 0x06 the right on both.
        if (!(control & 0x0A)) {
            outLeft = left;
            outRight = right;
        } else if (!(control & 0x05)) {
            outLeft = right;
            outRight = left;
        } else if (control & 1) {
            outLeft = outRight = left;
        } else {
            outLeft = outRight = right;
        }
        PwmState.lastLeft = outLeft;
        PwmState.lastRight = outRight;
        PwmState.phase += cycle * 65536u;
        // One period can give several samples or none: 1045 cycles at 520.8 per sample give two
        // and leave about 3.4 cycles in phase.
        while (PwmState.framePos < limit && (s32)PwmState.phase >= (s32)PwmState.step) {
            PwmState.frameSamples[PwmState.framePos++] = SndPair(outLeft, outRight);
            PwmState.phase -= PwmState.step;
        }
        // A FIFO advances only if some output uses it, so with both outputs off neither loses
        // entries here.
        if (control & 9) pop(PwmState.fifoLeft, &PwmState.countLeft);
        if (control & 6) pop(PwmState.fifoRight, &PwmState.countRight);
        if (--PwmState.intervalCount < 0) {
            // An interval of 3 reloads 2 and fires on the third period; 0 reloads 15 and so means
            // 16 periods.
            PwmState.intervalCount = (s8)((PwmState.interval - 1) & 0xF);
            MarsRaisePwmInt();
        }
    }
}

// Adds onto what SndFrameSamples already holds, so it has to follow the mixer's own end of frame.
void PwmRenderFrame() {
    const u32 n = SndSamplesPerFrame < kMaxPairs ? SndSamplesPerFrame : kMaxPairs;
    const u32 last = SndPair(PwmState.lastLeft, PwmState.lastRight);
    // Periods rarely end exactly with the frame, so the last output is held to its end rather than
    // dropping to 0.
    for (u32 i = PwmState.framePos; i < n; i++) PwmState.frameSamples[i] = last;
    for (u32 i = 0; i < n; i++) {
        const u32 a = SndFrameSamples[i], b = PwmState.frameSamples[i];
        s32 l = SndLeft(a) + SndLeft(b), r = SndRight(a) + SndRight(b);
        l = l < -32768 ? -32768 : l > 32767 ? 32767 : l;
        r = r < -32768 ? -32768 : r > 32767 ? 32767 : r;
        SndFrameSamples[i] = SndPair(l, r);
    }
}

u8 PwmReadByte(u32 offset) {
    switch (offset & 0x3F) {
        case 0x30: return PwmState.interval;
        case 0x31: return PwmState.control;
        // Adds back the 1 taken off by the write, so software reads the value it wrote.
        case 0x32: return (u8)(((PwmState.cycle + 1) & 0xFFF) >> 8);
        case 0x33: return (u8)((PwmState.cycle + 1) & 0xFF);
        case 0x34: return status(PwmState.countLeft);
        case 0x36: return status(PwmState.countRight);
        case 0x38: return status(PwmState.countLeft);
    }
    return 0;
}

u16 PwmReadWord(u32 offset) {
    const u32 o = offset & 0x3E;
    return (u16)(PwmReadByte(o) << 8 | PwmReadByte(o + 1));
}

void PwmWriteByte(u32 offset, u8 value) {
    const u32 o = offset & 0x3F;
    if (o == 0x30) {
        PwmState.interval = value;
        PwmState.intervalCount = (s8)((value - 1) & 0xF);
    } else if (o == 0x31) {
        PwmState.control = value;
        // Switching all outputs off empties both FIFOs.
        if (!(value & 0xF)) PwmState.countLeft = PwmState.countRight = 0;
    } else if (o >= 0x32 && o <= 0x39) {
        // An even byte is only latched, and the odd byte after it performs the word write. All the
        // registers share one latch, so the two bytes of a word must be written one after the
        // other.
        if (!(o & 1))
            PwmState.byteLatch = value;
        else
            write_word(o & ~1u, (u16)(PwmState.byteLatch << 8 | value));
    }
}

void PwmWriteWord(u32 offset, u16 value) { write_word(offset, value); }
