// SN76489 PSG: register writes, tone and noise generators, Game Gear stereo, frame mix.
#include <cstring>
#include "sound/mixer.h"
#include "sound/psg.h"
#include "sound/sound_internal.h"

PsgChip PsgState;
u32& PsgSamplesDone = PsgState.psgSamplesDone;
s32 PsgAccum[1056][2];
u8 PsgWriteLatch;
s32 PsgVolumeTable[16];
u32 PsgStepTable[1024];
u32 PsgLineTarget[314];
static const u8 all_sides = 0xFF;
const u8* PsgStereoRegister = &all_sides;

constexpr u32 psg_max_samples = 1056;

void PsgInit(u32 outputRate, u32 clock, u32 frameRate) {
    static const u32 volume_basis[16] = {555, 414, 329, 254, 196, 150, 118, 90, 68, 50, 38, 28, 20, 13, 9, 0};
    for (u32 i = 0; i < 16; i++) PsgVolumeTable[i] = (s32)(volume_basis[i] * 5631 / 555);
    if (outputRate == 0) outputRate = 44100;
    double scale = (16777216.0 / outputRate) * (clock * 0.03125);
    for (u32 n = 1; n < 1024; n++) PsgStepTable[n] = (u32)(scale / n);
    PsgStepTable[0] = PsgStepTable[1];
    u32 fps = frameRate ? frameRate : 60;
    u32 spf = outputRate / fps;
    if (spf > psg_max_samples) spf = psg_max_samples;
    SndBuildLineTargets(PsgLineTarget, fps, spf);
}

void PsgReset() {
    memset(PsgAccum, 0, sizeof PsgAccum);
    PsgChip& s = PsgState;
    s.psgLatchedReg = 0;
    s.psgRegs[0] = s.psgRegs[2] = s.psgRegs[4] = s.psgRegs[6] = 0;
    memset(s.psgPeriodHigh, 0, sizeof s.psgPeriodHigh);
    s.psgRegs[1] = s.psgRegs[3] = s.psgRegs[5] = s.psgRegs[7] = 15;
}

void PsgWrite(u8 value) {
    PsgChip& s = PsgState;
    PsgWriteLatch = value;
    if (SndLog.psg) SndLog.psg();
    PsgUpdate();
    u32 reg;
    if (value & 0x80) {
        reg = (value >> 4) & 7;
        s.psgLatchedReg = (u8)reg;
        s.psgRegs[reg] = value & 15;
    } else {
        reg = s.psgLatchedReg & 7;
        if (reg == 0 || reg == 2 || reg == 4)
            s.psgPeriodHigh[reg] = value & 0x3F;
        else
            s.psgRegs[reg] = value & 15;
    }
    if (reg == 6) s.psgNoiseShift = 0x8000;
}

namespace {

// Sides of channel n: both, or on the Game Gear what its stereo register enables. A
// channel with both enables clear is silent (games write 0x00 to mute the PSG).
u8 channel_sides(u32 n) {
    // SmsModel outlives a Game Gear game: a Mega Drive game after it must not be panned.
    if (SmsModel != SmsModelGameGear || SysMachine != MachineMasterSystem) return 3;
    u8 reg = *PsgStereoRegister;
    u8 sides = 0;
    if (reg & (0x10 << n)) sides |= 1;
    if (reg & (1 << n)) sides |= 2;
    return sides;
}

inline void add_sample(u32 i, s32 v, u8 sides) {
    // Masks instead of tests: both sides is the common case, and the branches would follow
    // the data.
    PsgAccum[i][0] += v & -(s32)(sides & 1);
    PsgAccum[i][1] += v & -(s32)((sides >> 1) & 1);
}

// The same value over a run of samples: square waves hold their level between edges.
inline void add_run(u32 start, u32 count, s32 v, u8 sides) {
    const s32 l = v & -(s32)(sides & 1), r = v & -(s32)((sides >> 1) & 1);
    s32(*__restrict acc)[2] = PsgAccum + start;
    for (u32 i = 0; i < count; i++) {
        acc[i][0] += l;
        acc[i][1] += r;
    }
}

// Sample by sample, each of `subSteps` sub-steps advancing the counter by step and adding
// level(counter): the general case of both generators, whatever the step.
template <u32 subSteps, class Level>
inline void each_sample(u32 start, u32 n, u32 step, u32& counter, u8 sides, Level level) {
    for (u32 i = 0; i < n; i++) {
        s32 sum = 0;
        for (u32 k = 0; k < subSteps; k++) {
            counter += step;
            sum += level(counter);
        }
        if (sides) add_sample(start + i, sum, sides);
    }
}

}  // namespace

// Tone generator: a square wave of 2^24 counts per cycle, or 32 sub-steps per sample of
// 2^29 counts when oversampling.
static void PsgGenerateSamples(u32 start, u32 n, u32 step, u32& counter, u32 attenuation, u8 sides, bool hq) {
    if (step == 0) counter = 0;
    s32 v = PsgVolumeTable[attenuation & 15];
    if (v == 0) return;
    if (!sides) {  // muted on the Game Gear: the generator runs on unheard
        counter += (hq ? 32 : 1) * step * n;
        return;
    }
    if (!hq && step == 0) {
        add_run(start, n, v * 65536, sides);
    } else if (!hq && step < 0x800000) {
        // Runs of samples between two flips of bit 23 hold one level.
        s32 hi = v * 65536;
        for (u32 i = 0; i < n;) {
            u32 c = counter + step;  // the run's first sample
            u32 room = 0x800000 - (c & 0x7FFFFF);
            u32 run = (room + step - 1) / step;
            if (run > n - i) run = n - i;
            add_run(start + i, run, (c & 0x800000) ? -hi : hi, sides);
            counter = c + (run - 1) * step;
            i += run;
        }
    } else if (!hq) {
        s32 hi = v * 65536;
        each_sample<1>(start, n, step, counter, sides, [hi](u32& c) { return (c & 0x800000) ? -hi : hi; });
    } else if (step == 0) {
        add_run(start, n, 32 * v * 2048, sides);
    } else if (step < (1u << 28) / 32) {
        // Bit 28 flips at most once within a sample's 32 sub-steps: the samples before the
        // flip hold one level, and the sub-steps of the sample with the flip are counted on
        // each side of it instead of taken one by one.
        s32 hi = v * 2048;
        const u32 span = 32 * step;
        for (u32 i = 0; i < n;) {
            u32 toFlip = (1u << 28) - (counter & ((1u << 28) - 1));  // counts until bit 28 flips
            s32 first = (counter & 0x10000000) ? -hi : hi;
            u32 run = (toFlip - 1) / span;  // whole samples ahead of the flip
            if (run > n - i) run = n - i;
            if (run) {
                add_run(start + i, run, 32 * first, sides);
                counter += run * span;
                i += run;
                continue;
            }
            u32 before = (toFlip + step - 1) / step - 1;  // sub-steps ahead of the flip
            add_sample(start + i, first * (s32)before - first * (s32)(32 - before), sides);
            counter += span;
            i++;
        }
    } else {
        s32 hi = v * 2048;
        each_sample<32>(start, n, step, counter, sides, [hi](u32& c) { return (c & 0x10000000) ? -hi : hi; });
    }
}

static inline void noise_shift(u32& r, bool white) {
    u32 feedback = (r & 1) ^ (white ? (r >> 3) & 1 : 0);
    r = (r | feedback << 16) >> 1;
}

// Noise generator: the shift register (taps 0x0009) moves once per 2^24 counts; the
// output is unipolar.
static void PsgGenerateNoise(u32 start, u32 n, u32 step, u32& counter, u32& r, u32 attenuation, bool white,
                             u8 sides, bool hq) {
    s32 v = PsgVolumeTable[attenuation & 15];
    if (v == 0) return;
    if (!hq && step != 0 && step < 0x1000000 && counter < 0x1000000) {
        // Runs of samples between two shifts hold one level.
        s32 hi = v * 65536;
        for (u32 i = 0; i < n;) {
            u32 run = (0xFFFFFF - counter) / step;  // samples before the next shift
            if (run > n - i) run = n - i;
            if (run) {
                if ((r & 1) && sides) add_run(start + i, run, hi, sides);
                counter += run * step;
                i += run;
                continue;
            }
            counter = (counter + step) & 0xFFFFFF;
            noise_shift(r, white);
            if ((r & 1) && sides) add_sample(start + i, hi, sides);
            i++;
        }
    } else if (!hq) {
        s32 hi = v * 65536;
        each_sample<1>(start, n, step, counter, sides, [hi, &r, white](u32& c) {
            if (c & 0x1000000) {
                c &= 0xFFFFFF;
                noise_shift(r, white);
            }
            return (r & 1) ? hi : 0;
        });
    } else if (step != 0 && step < (1u << 29) / 32 && counter < (1u << 29)) {
        // At most one shift within a sample's 32 sub-steps: the sub-steps before it see the
        // old bit 0, the one that shifts and those after it the new one.
        s32 hi = v * 2048;
        const u32 span = 32 * step;
        for (u32 i = 0; i < n; i++) {
            u32 toShift = (1u << 29) - counter;
            u32 run = (toShift - 1) / span;  // whole samples ahead of the shift
            if (run) {
                if (run > n - i) run = n - i;
                if ((r & 1) && sides) add_run(start + i, run, 32 * hi, sides);
                counter += run * span;
                i += run - 1;
                continue;
            }
            u32 before = toShift > span ? 32 : (toShift + step - 1) / step - 1;
            s32 sum;
            if (before >= 32) {
                counter += span;
                sum = (r & 1) ? 32 * hi : 0;
            } else {
                s32 old = (r & 1) ? hi : 0;
                counter = (counter + 32 * step) & 0x1FFFFFFF;
                noise_shift(r, white);
                sum = old * (s32)before + ((r & 1) ? hi : 0) * (s32)(32 - before);
            }
            if (sides) add_sample(start + i, sum, sides);
        }
    } else {
        s32 hi = v * 2048;
        each_sample<32>(start, n, step, counter, sides, [hi, &r, white](u32& c) {
            if (c & 0x20000000) {
                c &= 0x1FFFFFFF;
                noise_shift(r, white);
            }
            return (r & 1) ? hi : 0;
        });
    }
}

static void PsgRenderTo(u32 target) {
    PsgChip& s = PsgState;
    if (target > psg_max_samples) target = psg_max_samples;
    if ((s32)(target - s.psgSamplesDone) <= 0) return;
    u32 start = s.psgSamplesDone;
    u32 n = target - start;
    s.psgSamplesToDo = n;
    memset(&PsgAccum[start], 0, n * sizeof PsgAccum[0]);
    bool hq = SndSuperHQ();
    for (u32 c = 0; c < 3; c++) {
        u32 period = (((u32)s.psgPeriodHigh[2 * c] << 4) | s.psgRegs[2 * c]) & 0x3FF;
        u32 step = period <= 8 ? 0 : PsgStepTable[period];
        s.psgSides = channel_sides(c);
        PsgGenerateSamples(start, n, step, s.psgCounters[c], s.psgRegs[2 * c + 1], s.psgSides, hq);
    }
    u8 ctrl = s.psgRegs[6];
    static const u32 noise_periods[3] = {16, 32, 64};
    u32 period =
        (ctrl & 3) == 3 ? ((((u32)s.psgPeriodHigh[4] << 4) | s.psgRegs[4]) & 0x3FF) : noise_periods[ctrl & 3];
    s.psgSides = channel_sides(3);
    PsgGenerateNoise(start, n, PsgStepTable[period], s.psgCounters[3], s.psgNoiseShift, s.psgRegs[7],
                     (ctrl & 4) != 0, s.psgSides, hq);
    s.psgSamplesDone += n;
}

void PsgUpdate() { PsgRenderTo(PsgLineTarget[SndCurrentLine()]); }

void PsgMixOutput() {
    u32 n = SndSamplesPerFrame < psg_max_samples ? SndSamplesPerFrame : psg_max_samples;
    u32 shift = SndOverdrive() ? 16 : 17;
    for (u32 i = 0; i < n; i++) {
        u32 pair = SndFrameSamples[i];
        s32 l = SndClamp(SndLeft(pair) + (PsgAccum[i][0] >> shift), -32767, 32767);
        s32 r = SndClamp(SndRight(pair) + (PsgAccum[i][1] >> shift), -32767, 32767);
        SndFrameSamples[i] = SndPair(l, r);
    }
}
