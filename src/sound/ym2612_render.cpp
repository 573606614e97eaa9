// YM2612 renderer: operators, algorithms, feedback, LFO and the envelope clock.
// The shared LFO and envelope clock are computed for the block first; then operator 1 of
// every channel (its self-feedback is a chain through the samples) for all channels at
// once, and after it the rest of each channel's network over the whole block. Operators
// step their envelopes independently, so every channel sees exactly the per-sample values
// it would see when everything were interleaved sample by sample. The block is cut where
// an envelope, the LFO's amplitude or its pitch step may change; between the cuts all
// state stays in locals.
#include <cstring>
#include "sound/mixer.h"
#include "sound/ym2612_internal.h"

namespace {

enum : int { C1 = 0, M2 = 1, C2 = 2, MEM = 3, OUT = 4, ALL = 5 };
struct Route {
    int s1, s2, s3, s4, mem;
};
constexpr Route kRoutes[8] = {
    {C1, MEM, C2, OUT, M2},  {MEM, MEM, C2, OUT, M2},  {C2, MEM, C2, OUT, M2},   {C1, MEM, C2, OUT, C2},
    {C1, OUT, C2, OUT, MEM}, {ALL, OUT, OUT, OUT, M2}, {C1, OUT, OUT, OUT, MEM}, {OUT, OUT, OUT, OUT, MEM},
};

struct BlockClock {
    u8 am[SndMaxFrameSamples];  // LFO amplitude value 0..126
    u8 pm[SndMaxFrameSamples];  // LFO phase-modulation step 0..31
    // Samples before which envelope steps are due, with the counter of the first step and
    // the number of steps; evPos[evCount] = the block's length closes the list.
    u32 evPos[SndMaxFrameSamples + 1];
    u32 evFirst[SndMaxFrameSamples];
    u8 evSteps[SndMaxFrameSamples];
    u32 evCount;
    bool evSingle;  // every entry one step: entry k then has counter evFirst[0] + k
    // Samples at which the LFO's phase-modulation step differs from the sample before;
    // pmPos[pmCount] = the block's length.
    u32 pmPos[SndMaxFrameSamples + 1];
    u32 pmCount;
    // The same for the amplitude-modulation value.
    u32 amPos[SndMaxFrameSamples + 1];
};

BlockClock clock_;
// Channel sums by where they are heard: both sides, left only, right only, and a sink for
// channels heard nowhere (their state still runs).
s32 mix_both[SndMaxFrameSamples];
s32 mix_left[SndMaxFrameSamples];
s32 mix_right[SndMaxFrameSamples];
s32 mix_nowhere[SndMaxFrameSamples];

struct FreqSet {
    u32 fnum, block;
};

// Phase advance of one sample under phase modulation for an operator of F-number set f.
inline u32 pm_increment(const Ym2612Operator& op, FreqSet f, u32 pmsIndex, u32 step, u32 mask) {
    s32 o = Ym2612PmTable[(f.fnum >> 4) * 256 + pmsIndex + step];
    if (o == 0) return op.phaseIncrement;
    u32 base = Ym2612FreqTable[(2 * f.fnum + (u32)o) & 0xFFF] >> (7 - f.block);
    return ((base + (u32)op.detuneIncrement) & mask) * op.multiple >> 1;
}

// Envelope counter values at which one of the operators [first, last) may change are
// multiples of 2^(the smallest counter shift of their current phases); an operator that is
// off and silent, or held by a rate of 0, never changes. Returns 2^shift - 1, all ones when
// nothing can change. Operators step independently of each other, so each may be stepped
// at its own clocks.
u32 step_mask(const Ym2612Operator* op, u32 first, u32 last) {
    u32 minShift = 32;
    for (u32 r = first; r < last; r++) {
        const Ym2612Operator& o = op[r];
        u32 word;
        switch (o.egPhase) {
            case Ym2612EgOff:
                if (o.envLevel == 0x3FF && o.envOut == 0x3FF) continue;
                return 0;
            case Ym2612EgAttack: word = o.attackStep; break;
            case Ym2612EgDecay: word = o.decayStep; break;
            case Ym2612EgSustain: word = o.sustainStep; break;
            default: word = o.releaseStep; break;
        }
        if ((word & 0xFF) == Ym2612EgStepNever && Ym2612EnvSettled(o)) continue;  // rate 0: held
        u32 shift = word >> 8;
        if (shift < minShift) minShift = shift;
    }
    return minShift >= 32 ? 0xFFFFFFFFu : (1u << minShift) - 1;
}

// The next envelope clock from list entry k on at which an operator may change.
inline u32 next_event(u32 k, u32 stepMask) {
    const u32 count = clock_.evCount;
    if (k >= count) return count;
    if (clock_.evSingle) {
        // The next counter that is a multiple of stepMask + 1.
        u32 ahead = (0u - (clock_.evFirst[0] + k)) & stepMask;
        return ahead >= count - k ? count : k + ahead;
    }
    while (k < count && clock_.evSteps[k] == 1 && (clock_.evFirst[k] & stepMask)) k++;
    return k;
}

inline const s16* level_at(const Ym2612Operator& o) {
    return Ym2612LevelTable + 8 * (o.envOut + o.totalLevel);
}

// The attenuation the LFO adds to an operator at sample i, in level-table steps (8 per
// envelope unit). It changes only every few samples, so the renderer folds it into the
// operator's level pointer and cuts the block where it changes.
inline u32 am_add(const Ym2612Channel& ch, const Ym2612Operator& o, u32 i) {
    return o.amOn ? (u32)(clock_.am[i] >> ch.amsShift) * 8 : 0;
}

inline bool channel_am(const Ym2612Channel& ch) {
    return ch.amsShift < 8 && (ch.ops[0].amOn | ch.ops[1].amOn | ch.ops[2].amOn | ch.ops[3].amOn);
}

// The operators' frequency sets: channel 3 in special mode gives each its own.
void freq_sets(const Ym2612Channel& ch, bool special, FreqSet* sets) {
    for (u32 r = 0; r < 4; r++) sets[r] = {ch.fnum, ch.block};
    if (special) {
        sets[0] = {ch.extraFnum[1], ch.extraBlock[1]};
        sets[1] = {ch.extraFnum[0], ch.extraBlock[0]};
        sets[2] = {ch.extraFnum[2], ch.extraBlock[2]};
    }
}

// Operator 1 of each channel feeds itself back: its outputs form a chain in which every
// sample waits for the one before. They are computed first, for all six channels at a
// time so that their chains overlap, into one buffer per channel; the rest of each
// channel's network then reads them without waiting.
constexpr u32 kLanes = 6;
s16 s1_out[kLanes][SndMaxFrameSamples];

struct S1Lane {
    Ym2612Channel* ch;
    FreqSet set;
    u32 ph, inc;
    const s16* lv;
    s32 fb0, fb1;
    s32 fbMul;  // 2^(FB + 6), or 0 without feedback
    bool am;    // operator 1 takes amplitude modulation
    u32 stepMask, ev;
    bool pm;
};

template <u32 K>
void s1_run(S1Lane* lane, u32 i, u32 end) {
    const u16* __restrict sine = Ym2612SineTable;
    u32 ph[K], inc[K];
    const s16* lv[K];
    s32 a[K], b[K], mul[K];
#pragma GCC unroll 8
    for (u32 l = 0; l < K; l++) {
        ph[l] = lane[l].ph;
        inc[l] = lane[l].inc;
        lv[l] = lane[l].lv;
        a[l] = lane[l].fb0;
        b[l] = lane[l].fb1;
        mul[l] = lane[l].fbMul;
    }
    for (; i < end; i++) {
#pragma GCC unroll 8
        for (u32 l = 0; l < K; l++) {
            s1_out[l][i] = (s16)a[l];
            // (phase & 0xFFFF0000) + (sum << FB + 6), shifted down: the sum's share is
            // floor(sum x 2^(FB + 6) / 65,536).
            u32 k = ((ph[l] >> 16) + (u32)(((a[l] + b[l]) * mul[l]) >> 16)) & 0x3FF;
            b[l] = a[l];
            a[l] = lv[l][sine[k]];
            ph[l] += inc[l];
        }
    }
#pragma GCC unroll 8
    for (u32 l = 0; l < K; l++) {
        lane[l].ph = ph[l];
        lane[l].fb0 = a[l];
        lane[l].fb1 = b[l];
    }
}

// Operator 1 of up to six channels over the block (three lanes when three will do); unused
// lanes run on a silent dummy.
void render_s1(Ym2612Channel** chans, const bool* special, u32 count, u32 n) {
    S1Lane lane[kLanes];
    bool am = false;
    for (u32 l = 0; l < kLanes; l++) {
        S1Lane& L = lane[l];
        if (l >= count) {
            L = {nullptr,     {0, 0},         0,    0, Ym2612LevelTable + Ym2612LevelEntries, 0, 0, 0, false,
                 0xFFFFFFFFu, clock_.evCount, false};
            continue;
        }
        Ym2612Channel& ch = *chans[l];
        Ym2612Operator& o = ch.ops[0];
        FreqSet sets[4];
        freq_sets(ch, special[l], sets);
        L.ch = &ch;
        L.set = sets[0];
        L.ph = o.phase;
        L.inc = o.phaseIncrement;
        L.lv = level_at(o) + am_add(ch, o, 0);
        L.fb0 = ch.op1Out[0];
        L.fb1 = ch.op1Out[1];
        L.fbMul = ch.feedbackShift ? 1 << ch.feedbackShift : 0;
        L.am = channel_am(ch) && o.amOn;
        L.pm = ch.pmsIndex != 0;
        L.stepMask = step_mask(ch.ops, 0, 1);
        L.ev = next_event(0, L.stepMask);
        am = am || L.am;
    }
    u32 pmk = 0, amk = 1;
    u32 i = 0;
    while (i < n) {
        u32 end = n;
        bool amCut = am && clock_.amPos[amk] == i;
        if (amCut) amk++;
        for (u32 l = 0; l < count; l++) {
            S1Lane& L = lane[l];
            Ym2612Operator& o = L.ch->ops[0];
            bool due = L.ev < clock_.evCount && clock_.evPos[L.ev] == i;
            if (due) {
                o.phase = L.ph;
                for (u32 k = 0; k < clock_.evSteps[L.ev]; k++) Ym2612EnvStep(o, clock_.evFirst[L.ev] + k);
                L.stepMask = step_mask(L.ch->ops, 0, 1);
                L.ev = next_event(L.ev + 1, L.stepMask);
                L.ph = o.phase;
            }
            if (due || (amCut && L.am)) L.lv = level_at(o) + am_add(*L.ch, o, i);
            if (clock_.evPos[L.ev] < end) end = clock_.evPos[L.ev];
        }
        if (clock_.pmPos[pmk] == i) {
            u32 pmStep = clock_.pm[i];
            for (u32 l = 0; l < count; l++) {
                S1Lane& L = lane[l];
                if (L.pm)
                    L.inc =
                        pm_increment(L.ch->ops[0], L.set, L.ch->pmsIndex, pmStep, Ym2612State.incrementMask);
            }
            pmk++;
        }
        if (clock_.pmPos[pmk] < end) end = clock_.pmPos[pmk];
        if (am && clock_.amPos[amk] < end) end = clock_.amPos[amk];
        if (count > kLanes / 2)
            s1_run<kLanes>(lane, i, end);
        else
            s1_run<kLanes / 2>(lane, i, end);
        i = end;
    }
    for (u32 l = 0; l < count; l++) {
        S1Lane& L = lane[l];
        L.ch->ops[0].phase = L.ph;
        L.ch->op1Out[0] = L.fb0;
        L.ch->op1Out[1] = L.fb1;
    }
}

// Operators 2-4 of one channel state held in locals across a run of samples. lv points
// into the level table at the operator's attenuation, so the output is lv[sine entry].
struct OpRun {
    u32 ph[4];
    u32 inc[4];
    const s16* lv[4];
};

// ALG the algorithm. Renders samples [i, end) during which neither the attenuations nor
// the increments change; x holds operator 1's outputs as they enter the network.
template <int ALG>
inline void render_run(OpRun& r, s32& memr, const s16* __restrict x, s32* __restrict mix, u32 i, u32 end) {
    constexpr Route R = kRoutes[ALG];
    const u16* __restrict sine = Ym2612SineTable;
    u32 ph1 = r.ph[1], ph2 = r.ph[2], ph3 = r.ph[3];
    const u32 inc1 = r.inc[1], inc2 = r.inc[2], inc3 = r.inc[3];
    const s16* __restrict lv1 = r.lv[1];
    const s16* __restrict lv2 = r.lv[2];
    const s16* __restrict lv3 = r.lv[3];
    s32 memValue = memr;
    for (; i < end; i++) {
        s32 slot[5] = {0, 0, 0, 0, 0};
        slot[R.mem] = memValue;
        if constexpr (R.s1 == ALL) {
            slot[C1] = slot[C2] = slot[MEM] = x[i];
        } else {
            slot[R.s1] += x[i];
        }
        // S3, S2, S4, modulated by slot << 15, that is slot / 2 in sine steps: (phase &
        // 0xFFFF0000) + m, shifted down, equals (phase >> 16) + (m >> 16).
        u32 k1 = ((ph1 >> 16) + (u32)(slot[M2] >> 1)) & 0x3FF;
        slot[R.s3] += lv1[sine[k1]];
        u32 k2 = ((ph2 >> 16) + (u32)(slot[C1] >> 1)) & 0x3FF;
        slot[R.s2] += lv2[sine[k2]];
        u32 k3 = ((ph3 >> 16) + (u32)(slot[C2] >> 1)) & 0x3FF;
        slot[OUT] += lv3[sine[k3]];
        memValue = slot[MEM];
        ph1 += inc1;
        ph2 += inc2;
        ph3 += inc3;

        // Algorithms 0-3 output S4 alone, which never exceeds 8168: only sums are clipped.
        mix[i] += ALG >= 4 ? SndClamp(slot[OUT], -8191, 8191) : slot[OUT];
    }
    r.ph[1] = ph1;
    r.ph[2] = ph2;
    r.ph[3] = ph3;
    memr = memValue;
}

// Operators 2-4 and the network of one channel, after render_s1 filled x. PM whether the
// channel's phase is modulated. The block is cut where an envelope clock may change an
// operator and, with PM, where the LFO's step changes; each run between the cuts keeps
// everything in locals.
template <int ALG, bool AM, bool PM>
void render_channel(Ym2612Channel& ch, bool special, bool heard, const s16* x, u32 n) {
    Ym2612Operator* op = ch.ops;
    const u32 mask = Ym2612State.incrementMask;
    const u32 pmsIndex = ch.pmsIndex;
    const bool left = heard && ch.leftOn, right = heard && ch.rightOn;
    s32* const mix = left ? (right ? mix_both : mix_left) : (right ? mix_right : mix_nowhere);
    FreqSet sets[4];
    freq_sets(ch, special, sets);
    OpRun run;
    for (u32 r = 1; r < 4; r++) {
        run.ph[r] = op[r].phase;
        run.inc[r] = op[r].phaseIncrement;
        run.lv[r] = level_at(op[r]) + (AM ? am_add(ch, op[r], 0) : 0);
    }
    s32 memValue = ch.memValue;

    u32 stepMask = step_mask(op, 1, 4);
    u32 ev = next_event(0, stepMask);
    u32 pmk = 0, amk = 1;
    u32 i = 0;
    while (i < n) {
        bool due = ev < clock_.evCount && clock_.evPos[ev] == i;
        if (due) {
            for (u32 r = 1; r < 4; r++) op[r].phase = run.ph[r];
            for (u32 k = 0; k < clock_.evSteps[ev]; k++) {
                u32 counter = clock_.evFirst[ev] + k;
                Ym2612EnvStep(op[1], counter);
                Ym2612EnvStep(op[2], counter);
                Ym2612EnvStep(op[3], counter);
            }
            stepMask = step_mask(op, 1, 4);
            ev = next_event(ev + 1, stepMask);
            for (u32 r = 1; r < 4; r++) run.ph[r] = op[r].phase;
        }
        if (AM && clock_.amPos[amk] == i) {
            amk++;
            due = true;
        }
        if (due)
            for (u32 r = 1; r < 4; r++) run.lv[r] = level_at(op[r]) + (AM ? am_add(ch, op[r], i) : 0);
        u32 end = clock_.evPos[ev];
        if (PM) {
            if (clock_.pmPos[pmk] == i) {
                // The LFO step changes every hundred samples or so: increments follow it then.
                u32 pmStep = clock_.pm[i];
                for (u32 r = 1; r < 4; r++) run.inc[r] = pm_increment(op[r], sets[r], pmsIndex, pmStep, mask);
                pmk++;
            }
            if (clock_.pmPos[pmk] < end) end = clock_.pmPos[pmk];
        }
        if (AM && clock_.amPos[amk] < end) end = clock_.amPos[amk];
        render_run<ALG>(run, memValue, x, mix, i, end);
        i = end;
    }
    for (u32 r = 1; r < 4; r++) op[r].phase = run.ph[r];
    ch.memValue = memValue;
}

typedef void (*RenderFn)(Ym2612Channel&, bool, bool, const s16*, u32);
#define DRAVIK_YM_RENDERERS(a)                                                                           \
    {                                                                                                    \
        render_channel<a, false, false>, render_channel<a, false, true>, render_channel<a, true, false>, \
            render_channel<a, true, true>                                                                \
    }
constexpr RenderFn kRenderers[8][4] = {
    DRAVIK_YM_RENDERERS(0), DRAVIK_YM_RENDERERS(1), DRAVIK_YM_RENDERERS(2), DRAVIK_YM_RENDERERS(3),
    DRAVIK_YM_RENDERERS(4), DRAVIK_YM_RENDERERS(5), DRAVIK_YM_RENDERERS(6), DRAVIK_YM_RENDERERS(7),
};
#undef DRAVIK_YM_RENDERERS

// A channel whose operators are all off and whose network holds nothing adds nothing;
// the phases of operators that are off do not matter, as key on restarts them.
bool channel_idle(const Ym2612Channel& ch) {
    for (u32 r = 0; r < 4; r++)
        if (ch.ops[r].egPhase != Ym2612EgOff || ch.ops[r].envOut != 0x3FF) return false;
    return ch.op1Out[0] == 0 && ch.op1Out[1] == 0 && ch.memValue == 0;
}

}  // namespace

void Ym2612RenderTo(u32 target) {
    Ym2612Chip& s = Ym2612State;
    if (target > SndMaxFrameSamples) target = SndMaxFrameSamples;
    if ((s32)(target - s.samplesDone) <= 0) return;
    s.updateTarget = target;
    u32 n = target - s.samplesDone;
    s.samplesToDo = n;
    for (u32 c = 0; c < 6; c++) Ym2612RefreshChannel(c);

    // Shared clocks of the block. Where more than three chip samples fall on one output
    // sample, every envelope step that is due is taken.
    // Locals: the byte stores below could otherwise alias the chip record.
    u32 lfoCounter = s.lfoCounter, egTimer = s.egTimer, egCounter = s.egCounter;
    const u32 lfoStep = s.lfoStep, egTimerStep = s.egTimerStep;
    if (lfoStep == 0) {  // the LFO rests: one position for the whole block
        u32 pos = (lfoCounter >> 24) & 0x7F;
        memset(clock_.am, (u8)(pos < 64 ? 2 * pos : 126 - 2 * (pos & 0x3F)), n);
        memset(clock_.pm, (u8)(pos >> 2), n);
    } else {
        for (u32 i = 0; i < n; i++) {
            lfoCounter += lfoStep;
            u32 pos = (lfoCounter >> 24) & 0x7F;
            clock_.am[i] = (u8)(pos < 64 ? 2 * pos : 126 - 2 * (pos & 0x3F));
            clock_.pm[i] = (u8)(pos >> 2);
        }
    }
    u32 events = 0;
    for (u32 i = 0; i < n; i++) {
        egTimer += egTimerStep;
        if (egTimer < 0x30000) continue;
        u32 steps = 0;
        clock_.evPos[events] = i;
        clock_.evFirst[events] = egCounter;
        while (egTimer >= 0x30000 && steps < 255) {
            egTimer -= 0x30000;
            egCounter++;
            steps++;
        }
        clock_.evSteps[events++] = (u8)steps;
    }
    clock_.evPos[events] = n;
    clock_.evCount = events;
    clock_.evSingle = true;
    for (u32 k = 0; k < events; k++)
        if (clock_.evSteps[k] != 1) clock_.evSingle = false;
    // A channel under phase modulation takes its increments from the first sample's step.
    u32 changes = 0;
    clock_.pmPos[changes++] = 0;
    if (lfoStep != 0)
        for (u32 i = 1; i < n; i++)
            if (clock_.pm[i] != clock_.pm[i - 1]) clock_.pmPos[changes++] = i;
    clock_.pmPos[changes] = n;
    clock_.pmCount = changes;
    changes = 0;
    clock_.amPos[changes++] = 0;
    if (lfoStep != 0)
        for (u32 i = 1; i < n; i++)
            if (clock_.am[i] != clock_.am[i - 1]) clock_.amPos[changes++] = i;
    clock_.amPos[changes] = n;
    memset(mix_both, 0, n * sizeof(s32));
    memset(mix_left, 0, n * sizeof(s32));
    memset(mix_right, 0, n * sizeof(s32));
    memset(mix_nowhere, 0, n * sizeof(s32));
    s.lfoCounter = lfoCounter;
    s.egTimer = egTimer;
    s.egCounter = egCounter;
    s.lfoAm = clock_.am[n - 1];
    s.lfoPmStep = clock_.pm[n - 1];

    const bool dac = (s.regsPart1[0x2B] & 0x80) != 0;
    const bool special = (s.regsPart1[0x27] & 0xC0) != 0;
    const s32 overdrive_shift = SndOverdrive() ? 1 : 0;
    u32 active[6], count = 0;
    for (u32 c = 0; c < 6; c++)
        if (!channel_idle(s.channels[c])) active[count++] = c;
    for (u32 g = 0; g < count; g += kLanes) {
        u32 lanes = count - g < kLanes ? count - g : kLanes;
        Ym2612Channel* chans[kLanes];
        bool specials[kLanes];
        for (u32 l = 0; l < lanes; l++) {
            chans[l] = &s.channels[active[g + l]];
            specials[l] = active[g + l] == 2 && special;
        }
        render_s1(chans, specials, lanes, n);
        for (u32 l = 0; l < lanes; l++) {
            u32 c = active[g + l];
            Ym2612Channel& ch = *chans[l];
            // With the DAC on, channel 6 is not heard but its envelopes run on.
            kRenderers[ch.algorithm & 7][(channel_am(ch) ? 2 : 0) + (ch.pmsIndex ? 1 : 0)](
                ch, specials[l], !(c == 5 && dac), s1_out[l], n);
        }
    }
    u32* out = &SndFrameSamples[s.samplesDone];
    // Overdrive doubles every channel's clipped output; the sum doubles with them.
    for (u32 i = 0; i < n; i++)
        out[i] = SndPair(SndClamp((mix_both[i] + mix_left[i]) << overdrive_shift, -32768, 32767),
                         SndClamp((mix_both[i] + mix_right[i]) << overdrive_shift, -32768, 32767));
    s.outLeft = mix_both[n - 1] + mix_left[n - 1];
    s.outRight = mix_both[n - 1] + mix_right[n - 1];
    s.samplesDone = target;
}

void Ym2612Update() { Ym2612RenderTo(Ym2612LineTarget[SndCurrentLine()]); }
