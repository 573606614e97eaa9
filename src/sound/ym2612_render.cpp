// YM2612 renderer: operators, algorithms, feedback, LFO and the envelope clock.
// Channels are rendered one after another over the whole block; the shared LFO and
// envelope clock are computed for the block first, so every channel sees exactly the
// per-sample values it would see when the channels were interleaved sample by sample.
#include <cstring>
#include "sound/mixer.h"
#include "sound/ym2612_internal.h"

namespace {

enum : int { C1 = 0, M2 = 1, C2 = 2, MEM = 3, OUT = 4, ALL = 5 };
struct Route {
  int s1, s2, s3, s4, mem;
};
constexpr Route kRoutes[8] = {
    {C1, MEM, C2, OUT, M2}, {MEM, MEM, C2, OUT, M2}, {C2, MEM, C2, OUT, M2}, {C1, MEM, C2, OUT, C2},
    {C1, OUT, C2, OUT, MEM}, {ALL, OUT, OUT, OUT, M2}, {C1, OUT, OUT, OUT, MEM}, {OUT, OUT, OUT, OUT, MEM},
};

struct BlockClock {
  u8 am[SndMaxFrameSamples];        // LFO amplitude value 0..126
  u8 pm[SndMaxFrameSamples];        // LFO phase-modulation step 0..31
  u8 egSteps[SndMaxFrameSamples];   // envelope steps due before this sample
  u32 egFirst[SndMaxFrameSamples];  // envelope counter of the first of them
};

BlockClock clock_;
// Channel sums by where they are heard: both sides, left only, right only, and a sink for
// channels heard nowhere (their state still runs).
s32 mix_both[SndMaxFrameSamples];
s32 mix_left[SndMaxFrameSamples];
s32 mix_right[SndMaxFrameSamples];
s32 mix_nowhere[SndMaxFrameSamples];

inline s32 op_output(u32 phase, s32 e, s32 m) {
  u32 k = (((phase & 0xFFFF0000u) + (u32)m) >> 16) & 0x3FF;
  return Ym2612LevelTable[(u32)(8 * e) + (u32)Ym2612SineTable[k]];
}

// The same with the modulation already divided by 65,536 (floor) and the attenuation
// times 8: (phase & 0xFFFF0000) + m, shifted down, equals (phase >> 16) + (m >> 16).
inline s32 op_fast(u32 phase, s32 e8, s32 d) {
  size_t k = ((phase >> 16) + (u32)d) & 0x3FF;
  // e8 is never negative; indexing in size_t spares the zero extensions.
  return Ym2612LevelTable[(size_t)(u32)e8 + Ym2612SineTable[k]];
}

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

// ALG the algorithm; AM whether any operator takes the LFO's amplitude modulation; PM
// whether the channel's phase is modulated.
// Every third sample or so; kept out of line so that the operator loop keeps its registers.
__attribute__((noinline)) void envelope_steps(Ym2612Operator* op, u32 i) {
  for (u32 k = 0; k < clock_.egSteps[i]; k++) {
    u32 counter = clock_.egFirst[i] + k;
    Ym2612EnvStep(op[0], counter);
    Ym2612EnvStep(op[1], counter);
    Ym2612EnvStep(op[2], counter);
    Ym2612EnvStep(op[3], counter);
  }
}

// Envelope counter values at which some operator of the channel may change are multiples
// of 2^(the smallest counter shift of the operators' current phases); an operator that is
// off and silent, or held by a rate of 0, never changes. Returns 2^shift - 1, all ones when nothing can change.
u32 step_mask(const Ym2612Operator* op) {
  u32 minShift = 32;
  for (u32 r = 0; r < 4; r++) {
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

template <int ALG, bool AM, bool PM>
void render_channel(Ym2612Channel& ch, bool special, bool heard, u32 n) {
  constexpr Route R = kRoutes[ALG];
  Ym2612Operator* op = ch.ops;
  const u32 mask = Ym2612State.incrementMask;
  const u32 amsShift = ch.amsShift;
  const u32 pmsIndex = ch.pmsIndex;
  const u32 fbShift = ch.feedbackShift;
  const bool left = heard && ch.leftOn, right = heard && ch.rightOn;
  s32* const mix = left ? (right ? mix_both : mix_left) : (right ? mix_right : mix_nowhere);
  FreqSet sets[4];
  for (u32 r = 0; r < 4; r++) sets[r] = {ch.fnum, ch.block};
  if (special) {
    sets[0] = {ch.extraFnum[1], ch.extraBlock[1]};
    sets[1] = {ch.extraFnum[0], ch.extraBlock[0]};
    sets[2] = {ch.extraFnum[2], ch.extraBlock[2]};
  }
  u32 ph0 = op[0].phase, ph1 = op[1].phase, ph2 = op[2].phase, ph3 = op[3].phase;
  u32 inc0 = op[0].phaseIncrement, inc1 = op[1].phaseIncrement;
  u32 inc2 = op[2].phaseIncrement, inc3 = op[3].phaseIncrement;
  u32 pmStep = 0xFFFFFFFFu;
  s32 fb0 = ch.op1Out[0], fb1 = ch.op1Out[1];
  s32 memValue = ch.memValue;
  s32 base0 = 8 * (op[0].envOut + op[0].totalLevel), base1 = 8 * (op[1].envOut + op[1].totalLevel);
  s32 base2 = 8 * (op[2].envOut + op[2].totalLevel), base3 = 8 * (op[3].envOut + op[3].totalLevel);
  const u32 fbDown = fbShift ? 16 - fbShift : 0;
  const s32 amMask0 = op[0].amOn ? -1 : 0, amMask1 = op[1].amOn ? -1 : 0;
  const s32 amMask2 = op[2].amOn ? -1 : 0, amMask3 = op[3].amOn ? -1 : 0;

  u32 stepMask = step_mask(op);
  for (u32 i = 0; i < n; i++) {
    if (clock_.egSteps[i] && (clock_.egSteps[i] > 1 || !(clock_.egFirst[i] & stepMask))) {
      op[0].phase = ph0; op[1].phase = ph1; op[2].phase = ph2; op[3].phase = ph3;
      envelope_steps(op, i);
      stepMask = step_mask(op);
      ph0 = op[0].phase; ph1 = op[1].phase; ph2 = op[2].phase; ph3 = op[3].phase;
      base0 = 8 * (op[0].envOut + op[0].totalLevel);
      base1 = 8 * (op[1].envOut + op[1].totalLevel);
      base2 = 8 * (op[2].envOut + op[2].totalLevel);
      base3 = 8 * (op[3].envOut + op[3].totalLevel);
    }
    const s32 am = AM ? (s32)(clock_.am[i] >> amsShift) * 8 : 0;
    s32 slot[5] = {0, 0, 0, 0, 0};
    slot[R.mem] = memValue;

    // S1 with self-feedback; its output reaches the network one sample late.
    s32 x = fb0;
    s32 fbSum = fb0 + fb1;
    fb1 = x;
    if constexpr (R.s1 == ALL) {
      slot[C1] = slot[C2] = slot[MEM] = x;
    } else {
      slot[R.s1] += x;
    }
    s32 e = AM ? base0 + (am & amMask0) : base0;
    fb0 = op_fast(ph0, e, fbShift ? fbSum >> fbDown : 0);
    // S3, S2, S4, modulated by slot << 15, that is slot / 2 in sine steps.
    e = AM ? base1 + (am & amMask1) : base1;
    slot[R.s3] += op_fast(ph1, e, slot[M2] >> 1);
    e = AM ? base2 + (am & amMask2) : base2;
    slot[R.s2] += op_fast(ph2, e, slot[C1] >> 1);
    e = AM ? base3 + (am & amMask3) : base3;
    slot[OUT] += op_fast(ph3, e, slot[C2] >> 1);
    memValue = slot[MEM];

    if (PM && clock_.pm[i] != pmStep) {
      // The LFO step changes every hundred samples or so: increments follow it then.
      pmStep = clock_.pm[i];
      inc0 = pm_increment(op[0], sets[0], pmsIndex, pmStep, mask);
      inc1 = pm_increment(op[1], sets[1], pmsIndex, pmStep, mask);
      inc2 = pm_increment(op[2], sets[2], pmsIndex, pmStep, mask);
      inc3 = pm_increment(op[3], sets[3], pmsIndex, pmStep, mask);
    }
    ph0 += inc0; ph1 += inc1; ph2 += inc2; ph3 += inc3;

    // Algorithms 0-3 output S4 alone, which never exceeds 8168: only sums are clipped.
    s32 out = ALG >= 4 ? SndClamp(slot[OUT], -8191, 8191) : slot[OUT];
    mix[i] += out;
  }
  op[0].phase = ph0; op[1].phase = ph1; op[2].phase = ph2; op[3].phase = ph3;
  ch.op1Out[0] = fb0;
  ch.op1Out[1] = fb1;
  ch.memValue = memValue;
}

typedef void (*RenderFn)(Ym2612Channel&, bool, bool, u32);
#define DRAVIK_YM_RENDERERS(a) \
  {render_channel<a, false, false>, render_channel<a, false, true>, render_channel<a, true, false>, \
   render_channel<a, true, true>}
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
  for (u32 i = 0; i < n; i++) {
    egTimer += egTimerStep;
    clock_.egFirst[i] = egCounter;
    u32 steps = 0;
    while (egTimer >= 0x30000 && steps < 255) {
      egTimer -= 0x30000;
      egCounter++;
      steps++;
    }
    clock_.egSteps[i] = (u8)steps;
  }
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
  for (u32 c = 0; c < 6; c++) {
    Ym2612Channel& ch = s.channels[c];
    if (channel_idle(ch)) continue;
    // With the DAC on, channel 6 is not heard but its envelopes run on.
    bool am = ch.amsShift < 8 && (ch.ops[0].amOn | ch.ops[1].amOn | ch.ops[2].amOn | ch.ops[3].amOn);
    kRenderers[ch.algorithm & 7][(am ? 2 : 0) + (ch.pmsIndex ? 1 : 0)](ch, c == 2 && special, !(c == 5 && dac), n);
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
