// YM2413 envelope generator: the envelope of one operator over a render block.
#include "sound/ym2413_internal.h"

// Turns one operator's envelope into a per-sample attenuation array, larger values being quieter.
// The rates, sustain threshold and base attenuation are worked out once per call from the voice
// and the latched channel registers, then a state machine fills the block in runs. Counter and
// state are loaded from the operator and stored back, so consecutive blocks join up. Tremolo is
// added last, over the finished array.
static u32 rate_index(u32 x, u32 ks) {
    if (x == 0) return 0;
    u32 r = 4 * x + ks;
    return r > 63 ? 63 : r;
}

// Keying must already be reflected in op.egState, since this moves only forward through the
// states. Without releases, the release step is 0 and an operator in release holds its level.
void Ym2413FillEnvelope(Ym2413Operator& op, const Ym2413VoiceOp& v, u32 channel, bool releases, s32* env,
                        u32 n) {
    Ym2413Chip& s = Ym2413State;
    u32 kv = op.ctrlLatch & 0x0F;
    u32 ks = Ym2413KsrTable[kv + (v.ksr ? 16 : 0)];
    u32 attackStep = Ym2413AttackSteps[rate_index(v.ar, ks)];
    u32 decayStep = Ym2413DecaySteps[rate_index(v.dr, ks)];
    u32 sustainStep = Ym2413DecaySteps[v.sustained ? 0 : rate_index(v.rr, ks)];
    u32 releaseStep = 0;
    if (releases) {
        // Reads the live control register, while pitch and key scaling use the latched copy.
        u32 x = (s.ctrlRegs[channel] & 0x20) ? 5 : (v.sustained ? v.rr : 7);
        releaseStep = Ym2413DecaySteps[rate_index(x, ks)];
    }
    // The level sits above 22 fraction bits: sl 3 gives 24 << 22, so decay ends once c >> 22
    // reaches 24.
    u32 threshold = ((u32)v.sl * 8) << 22;
    u32 block = (op.ctrlLatch >> 1) & 7;
    u32 fnum = (((u32)op.ctrlLatch & 1) << 8) | op.fnumLatch;
    // ksl 3 adds the whole table value, 2 half and 1 a quarter; 0 must skip the lookup.
    s32 tlk = v.tl + (v.ksl ? (Ym2413KslTable[block][fnum >> 5] >> (3 - v.ksl)) : 0);
    if (tlk > 127) tlk = 127;
    const u32 dampStep = Ym2413DecaySteps[52];

    u32 c = op.egCounter;
    u8 state = op.egState;
    // Runs of samples in one state; a state that ends within a sample hands the same sample
    // on to the next state (at most damp, attack, decay, sustain in one sample).
    u32 i = 0;
    while (i < n) {
        switch (state) {
            case Ym2413EgDamp:
                for (; i < n; i++) {
                    c += dampStep;
                    if (c >= Ym2413CounterEnd) break;
                    env[i] = (s32)(c >> 22) + tlk;
                }
                // Leaving the loop early means sample i is still unwritten, so the next state must
                // fill it.
                if (i < n) {
                    state = Ym2413EgAttack;
                    c = 0;
                    op.phase = 0;
                    goto attack_same_sample;
                }
                break;
            case Ym2413EgAttack:
            attack_same_sample:
                if (attackStep == 0) {
                    // A zero rate never leaves attack; the operator stays silent in this state.
                    c = Ym2413CounterEnd;
                    for (; i < n; i++) env[i] = Ym2413EnvSilent;
                    break;
                }
                for (; i < n; i++) {
                    c += attackStep;
                    if (c >= Ym2413CounterEnd) break;
                    env[i] = Ym2413AttackCurve[c >> 22] + tlk;
                }
                if (i < n) {
                    state = Ym2413EgDecay;
                    c = 0;
                    goto decay_same_sample;
                }
                break;
            case Ym2413EgDecay:
            decay_same_sample:
                for (; i < n; i++) {
                    c += decayStep;
                    if (c >= threshold) break;
                    env[i] = (s32)(c >> 22) + tlk;
                }
                if (i < n) {
                    state = Ym2413EgSustain;
                    // Drops the overshoot, so sustain starts exactly at the threshold; with sl 0
                    // that happens on decay's first sample.
                    c = threshold;
                    goto sustain_same_sample;
                }
                break;
            case Ym2413EgSustain:
            sustain_same_sample:
                for (; i < n; i++) {
                    if (c >= Ym2413CounterEnd) {
                        for (; i < n; i++) env[i] = Ym2413EnvSilent;
                        break;
                    }
                    c += sustainStep;
                    if (c < Ym2413CounterEnd) {
                        env[i] = (s32)(c >> 22) + tlk;
                    } else {
                        // Pinning the counter keeps it from running on and wrapping back to
                        // audible levels.
                        c = Ym2413CounterEnd;
                        env[i] = Ym2413EnvSilent;
                    }
                }
                break;
            case Ym2413EgRelease:
                for (; i < n; i++) {
                    c += releaseStep;
                    if (c >= Ym2413CounterEnd) break;
                    env[i] = (s32)(c >> 22) + tlk;
                }
                if (i < n) {
                    state = Ym2413EgOff;
                    c = Ym2413CounterEnd;
                    env[i++] = Ym2413EnvSilent;
                }
                break;
            default:
                for (; i < n; i++) env[i] = Ym2413EnvSilent;
                break;
        }
    }
    op.egCounter = c;
    op.egState = state;

    if (v.am) {
        // Works on local copies, so each operator given the same saved values gets the same
        // tremolo.
        u32 pos = s.tremPosSaved, counter = s.tremCounterSaved;
        for (u32 k = 0; k < n; k++) {
            env[k] += Ym2413TremoloTable[pos] >> 1;
            u32 before = counter;
            counter += Ym2413TremoloStep;
            // A smaller sum means the 32-bit counter wrapped, which moves the table on one of its
            // 210 positions.
            if (counter < before) pos = pos >= 209 ? 0 : pos + 1;
        }
    }
}
