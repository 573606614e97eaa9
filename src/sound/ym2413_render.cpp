// YM2413 renderer: one voice at a time over the block, melody and rhythm voices, mix.
// The shared modulators (vibrato, tremolo, noise, the rhythm phases) restart from their
// saved values for every voice and are committed once at the end of the block.
#include "sound/mixer.h"
#include "sound/ym2413_internal.h"

namespace {

// Renders the block between the last rendered sample and a target, adding one voice after another
// into SndFrameSamples. For a melody channel the modulator fills the voice buffer and the carrier
// then replaces it in place. An operator's envelope goes to env_buffer first, which the next
// operator overwrites, so a voice has to be finished and mixed before the next begins. Registers
// are latched at the start of the block, so callers render before they change one.
s32 env_buffer[Ym2413MaxBlock];

// One envelope step adds 32 to the index, which is 16 attenuation steps, and leaves the sign in
// bit 0 intact. From e = 176 the offset alone is 5632, the start of the zero rows, so the output
// is silent at any phase.
inline s32 level_at(u32 halfWave, u32 k, s32 e) {
    return Ym2413LevelTable[Ym2413Waves[halfWave & 1][k & 0x3FF] + 32 * (u32)e];
}

enum ModKind { ModNone, ModFeedback, ModCarrier };

// Renders one operator over the block into out; in is the modulator's output for a carrier.
template <ModKind kind>
void render_operator(Ym2413Operator& op, const Ym2413VoiceOp& v, u32 channel, bool releases, u32 feedback,
                     s32* fbMem, const s32* in, s32* out, u32 n) {
    Ym2413Chip& s = Ym2413State;
    Ym2413FillEnvelope(op, v, channel, releases, env_buffer, n);
    u32 vibCounter = s.vibCounterSaved;
    u32 vibStep = s.vibStepSaved;
    u32 phase = op.phase;
    u32 inc = op.phaseInc;
    s32 fb0 = fbMem[0], fb1 = fbMem[1];
    if (kind == ModFeedback && feedback == 0) fb0 = fb1 = 0;  // FB 0 clears the memory
    for (u32 i = 0; i < n; i++) {
        u32 before = vibCounter;
        vibCounter += Ym2413VibratoStep;
        // The 32-bit wrap is the vibrato tick. At a 44100 Hz table rate the step is 72 << 16, so
        // it comes about every 910 samples, and only then is the increment worked out again.
        if (vibCounter < before) {
            inc = Ym2413PhaseIncrement(op, v, vibStep);
            vibStep = (vibStep + 1) & 7;
        }
        s32 m = 0;
        // A sine cycle has 1024 positions and the loudest modulator output is 2042, so the carrier
        // can be pushed by almost four cycles.
        if constexpr (kind == ModCarrier) m = 2 * in[i];
        // Feedback uses the sum of the last two outputs. At the peak sum of 4084, level 7 shifts
        // by 1 and gives 2042, level 1 shifts by 7 and gives 31.
        if constexpr (kind == ModFeedback) m = feedback ? (fb0 + fb1) >> (8 - feedback) : 0;
        u32 k = ((phase >> 16) + (u32)m) & 0x3FF;
        phase += inc;
        s32 o = level_at(v.halfWave, k, env_buffer[i]);
        if constexpr (kind == ModFeedback) {
            if (feedback) {
                fb1 = fb0;
                fb0 = o;
            }
        }
        // Stored only after in[i] has been read, so a carrier may use the same buffer for input
        // and output.
        out[i] = o;
    }
    op.phase = phase;
    op.phaseInc = inc;
    if (kind == ModFeedback) {
        fbMem[0] = fb0;
        fbMem[1] = fb1;
    }
}

void render_channel(u32 c, s32* buf, u32 n) {
    Ym2413Chip& s = Ym2413State;
    Ym2413Voice& v = s.voices[c];
    render_operator<ModFeedback>(s.ops[c][0], v.mod, c, false, v.feedback, s.feedback[c], nullptr, buf, n);
    // render_operator reads the feedback memory for carriers too, so it needs two valid entries
    // here.
    s32 none[2] = {0, 0};
    render_operator<ModCarrier>(s.ops[c][1], v.car, c, true, 0, none, buf, buf, n);
}

void mix_voice(const s32* buf, u32 start, u32 n, s32 scale) {
    u32* out = &SndFrameSamples[start];
    for (u32 i = 0; i < n; i++) {
        // Both halves of a pair hold the same value, so reading the left one is enough. The sum is
        // clamped again after each voice.
        s32 v = SndClamp(SndLeft(out[i]) + buf[i] * scale, -32767, 32767);
        out[i] = SndPair(v, v);
    }
}

inline u32 noise_advance(u32 noise) {
    // The XOR sets bit 23, which the shift brings down to bit 22: 1 becomes 0x400181.
    if (noise & 1) noise ^= 0x800302;
    return noise >> 1;
}

inline bool metal_bits(u32 p7, u32 p8) {
    u32 x7 = (p7 >> 16) & 0xFF, x8 = (p8 >> 16) & 0xFF;
    bool r1 = (((x7 >> 2) ^ (x7 >> 7)) & 1) || ((x7 >> 3) & 1);
    bool r2 = ((x8 >> 3) & 1) || ((x8 >> 5) & 1);
    return r1 || r2;
}

void render_rhythm(u32 start, u32 n, s32 melody, s32 rhythm) {
    Ym2413Chip& s = Ym2413State;
    s32* buf = s.voiceBuffer;
    render_channel(6, buf, n);  // bass drum
    mix_voice(buf, start, n, rhythm);

    Ym2413Operator& hh = s.ops[7][0];
    Ym2413Operator& sd = s.ops[7][1];
    Ym2413Operator& tom = s.ops[8][0];
    Ym2413Operator& cym = s.ops[8][1];
    const Ym2413Voice& v7 = s.voices[7];
    const Ym2413Voice& v8 = s.voices[8];

    // Hi-hat: channel 7's modulator slot, phases of channels 7 and 8 mixed with noise.
    Ym2413FillEnvelope(hh, v7.mod, 7, true, env_buffer, n);
    // The hi-hat, snare and cymbal loops work on copies of the two phases and the noise, so they
    // hear the same run. The operators are updated only after the cymbal.
    u32 p7 = hh.phase, p8 = cym.phase, noise = s.noise;
    for (u32 i = 0; i < n; i++) {
        // The phase bits choose the half of the wave and the noise bit the position in it: 0x234
        // or 0x2D0 in the negative half, 0xD0 or 0x34 in the positive.
        u32 k = metal_bits(p7, p8) ? 0x234 : 0xD0;
        if (k & 0x200) {
            if (noise & 1) k = 0x2D0;
        } else if (noise & 1) {
            k = 0x34;
        }
        buf[i] = level_at(v7.mod.halfWave, k, env_buffer[i]);
        p7 += hh.phaseInc;
        p8 += cym.phaseInc;
        noise = noise_advance(noise);
    }
    mix_voice(buf, start, n, rhythm);

    // Snare: channel 7's carrier slot.
    Ym2413FillEnvelope(sd, v7.car, 7, true, env_buffer, n);
    p7 = hh.phase;
    noise = s.noise;
    for (u32 i = 0; i < n; i++) {
        u32 k = ((p7 >> 16) & 0x100) ? 0x200 : 0x100;
        // Noise turns 0x200 into 0x300, the negative peak, and 0x100 into 0, near the zero
        // crossing.
        if (noise & 1) k ^= 0x100;
        buf[i] = level_at(v7.car.halfWave, k, env_buffer[i]);
        p7 += hh.phaseInc;
        noise = noise_advance(noise);
    }
    u32 noiseAfter = noise;
    mix_voice(buf, start, n, rhythm);

    // Tom: channel 8's modulator as a plain operator.
    s32 none[2] = {0, 0};
    render_operator<ModNone>(tom, v8.mod, 8, true, 0, none, nullptr, buf, n);
    mix_voice(buf, start, n, rhythm);

    // Cymbal: channel 8's carrier slot.
    Ym2413FillEnvelope(cym, v8.car, 8, true, env_buffer, n);
    p7 = hh.phase;
    p8 = cym.phase;
    for (u32 i = 0; i < n; i++) {
        u32 k = metal_bits(p7, p8) ? 0x300 : 0x100;
        buf[i] = level_at(v8.car.halfWave, k, env_buffer[i]);
        p7 += hh.phaseInc;
        p8 += cym.phaseInc;
    }
    mix_voice(buf, start, n, rhythm);
    hh.phase = p7;
    cym.phase = p8;
    s.noise = noiseAfter;
    (void)melody;
}

}  // namespace

void Ym2413RenderTo(u32 target) {
    Ym2413Chip& s = Ym2413State;
    // env_buffer holds no more than this many samples.
    if (target > Ym2413MaxBlock) target = Ym2413MaxBlock;
    if ((s32)(target - s.samplesRendered) <= 0) return;
    u32 start = s.samplesRendered;
    u32 n = target - start;
    s.samplesPending = n;
    // The voices add to the buffer, so it must start at zero; anything mixed into this range
    // earlier is lost.
    for (u32 i = 0; i < n; i++) SndFrameSamples[start + i] = 0;

    for (u32 c = 0; c < 9; c++) {
        for (u32 o = 0; o < 2; o++) {
            s.ops[c][o].fnumLatch = s.fnumRegs[c];
            s.ops[c][o].ctrlLatch = s.ctrlRegs[c];
        }
        s.vibStep = s.vibStepSaved;
        // The hi-hat and cymbal loops keep this increment for the whole block, while
        // render_operator renews its own on vibrato ticks.
        s.ops[c][0].phaseInc = Ym2413PhaseIncrement(s.ops[c][0], s.voices[c].mod, s.vibStep);
        s.ops[c][1].phaseInc = Ym2413PhaseIncrement(s.ops[c][1], s.voices[c].car, s.vibStep);
    }
    const bool od = SndOverdrive();
    const s32 melody = od ? 4 : 2, rhythm = od ? 8 : 4;
    const bool rhythmMode = (s.rhythmReg & 0x20) != 0;
    for (u32 c = 0; c < (rhythmMode ? 6u : 9u); c++) {
        render_channel(c, s.voiceBuffer, n);
        mix_voice(s.voiceBuffer, start, n, melody);
    }
    if (rhythmMode) render_rhythm(start, n, melody, rhythm);

    // Commit the shared modulators: every voice replayed the same run from the saved values.
    u32 vc = s.vibCounterSaved, vs = s.vibStepSaved, tc = s.tremCounterSaved, tp = s.tremPosSaved;
    for (u32 i = 0; i < n; i++) {
        u32 before = vc;
        vc += Ym2413VibratoStep;
        if (vc < before) vs = (vs + 1) & 7;
        before = tc;
        tc += Ym2413TremoloStep;
        if (tc < before) tp = tp >= 209 ? 0 : tp + 1;
    }
    s.vibCounter = s.vibCounterSaved = vc;
    s.vibStep = s.vibStepSaved = vs;
    s.tremCounter = s.tremCounterSaved = tc;
    s.tremPos = s.tremPosSaved = tp;
    s.samplesRendered = target;
}

void Ym2413Update() { Ym2413RenderTo(Ym2413LineTarget[SndCurrentLine()]); }
