// YM2612 set-up: synthesis tables scaled to the synthesis rate, line targets, timer
// periods, and the per-channel refresh of increments and envelope step words.
#include <cmath>
#include "sound/mixer.h"
#include "sound/ym2612_internal.h"

// Turns chip settings into numbers a synthesis loop can use directly: lookup tables, timer
// periods, phase increments and envelope step words. Initialisation scales the rate-dependent
// tables by the ratio of MixFmRate to the table rate, then marks the six channels stale. Staleness
// lives in the top two bits of a channel's keyCode, 0x80 for pitch and 0x40 for envelope rates;
// the channel refresh recomputes what is marked and clears both. The tables and incrementMask must
// therefore be set before a channel is refreshed.
s16 Ym2612LevelTable[Ym2612LevelStorage];
u16 Ym2612SineTable[1024];
u32 Ym2612FreqTable[4096];
s32 Ym2612DetuneTable[8][32];
u32 Ym2612LfoStepTable[8];
s16 Ym2612PmTable[128 * 8 * 32];
u16 Ym2612EgStepTable[128];
s32 Ym2612TimerAPeriods[1024];
s32 Ym2612TimerBPeriods[256];
u32 Ym2612LineTarget[314];
u32 Ym2612LineOffset[488];

// Nineteen rows of eight increments. The low byte of a step word is the offset of its row, so
// offset 40 is row 5 (1, 1, 1, 2 twice).
const u8 Ym2612EgIncTable[19 * 8] = {
    0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1,  1,  0,  1,  0,  1,  1,  1,  0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2,  1,  1,  1,  2,  1,  2,  1,  2, 1, 2, 1, 2, 1, 2, 2, 2, 1, 2,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  4,  2,  2,  2,  4,  2,  4,  2, 4, 2, 4, 2, 4, 2, 4, 4, 4, 2,
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  4,  8,  4,  4,  4,  8,  4,  8, 4, 8, 4, 8, 4, 8, 4, 8, 8, 8,
    4, 8, 8, 8, 4, 8, 8, 8, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16, 0, 0, 0, 0, 0, 0, 0, 0,
};

const u8 Ym2612NoteBits[16] = {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3};

const s32 Ym2612SustainTable[16] = {
    0 * 32, 1 * 32, 2 * 32,  3 * 32,  4 * 32,  5 * 32,  6 * 32,  7 * 32,
    8 * 32, 9 * 32, 10 * 32, 11 * 32, 12 * 32, 13 * 32, 14 * 32, 0x3FF,
};

static const u8 detune_bytes[4][32] = {
    {0},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8},
    {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 16, 16, 16},
    {2, 2, 2, 2,  2,  3,  3,  3,  4,  4,  4,  5,  5,  6,  6,  7,
     8, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 22, 22, 22},
};

static const u32 lfo_periods[8] = {108, 77, 71, 67, 62, 44, 8, 5};

// Phase-modulation bytes by PMS (1-7), F-number bit (4-10 as 0-6) and LFO step 0-7.
static const u8 pm_bytes[8][7][8] = {
    {},
    {{0}, {0}, {0}, {0}, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 2, 2, 2, 2}, {0, 0, 0, 0, 4, 4, 4, 4}},
    {{0},
     {0},
     {0},
     {0, 0, 0, 0, 0, 0, 1, 1},
     {0, 0, 0, 1, 1, 1, 2, 2},
     {0, 0, 0, 2, 2, 2, 4, 4},
     {0, 0, 0, 4, 4, 4, 8, 8}},
    {{0},
     {0},
     {0},
     {0, 0, 0, 0, 1, 1, 1, 1},
     {0, 0, 1, 1, 2, 2, 3, 3},
     {0, 0, 2, 2, 4, 4, 6, 6},
     {0, 0, 4, 4, 8, 8, 12, 12}},
    {{0},
     {0},
     {0, 0, 0, 0, 0, 0, 0, 1},
     {0, 0, 0, 1, 1, 1, 1, 2},
     {0, 0, 1, 2, 2, 2, 3, 4},
     {0, 0, 2, 4, 4, 4, 6, 8},
     {0, 0, 4, 8, 8, 8, 12, 16}},
    {{0},
     {0},
     {0, 0, 0, 0, 1, 1, 1, 1},
     {0, 0, 1, 1, 2, 2, 2, 3},
     {0, 0, 2, 3, 4, 4, 5, 6},
     {0, 0, 4, 6, 8, 8, 10, 12},
     {0, 0, 8, 12, 16, 16, 20, 24}},
    {{0},
     {0, 0, 0, 0, 1, 1, 1, 1},
     {0, 0, 1, 1, 2, 2, 2, 3},
     {0, 0, 2, 3, 4, 4, 5, 6},
     {0, 0, 4, 6, 8, 8, 10, 12},
     {0, 0, 8, 12, 16, 16, 20, 24},
     {0, 0, 16, 24, 32, 32, 40, 48}},
    {{0, 0, 0, 0, 1, 1, 1, 1},
     {0, 0, 1, 1, 2, 2, 2, 3},
     {0, 0, 2, 3, 4, 4, 5, 6},
     {0, 0, 4, 6, 8, 8, 10, 12},
     {0, 0, 8, 12, 16, 16, 20, 24},
     {0, 0, 16, 24, 32, 32, 40, 48},
     {0, 0, 32, 48, 64, 64, 80, 96}},
};

void Ym2612BuildTables(double g) {
    for (u32 a = 0; a < 256; a++) {
        double n = std::floor(65536.0 / std::pow(10.0, (a + 1) * 0.0234375 / 20.0));
        s32 ni = (s32)n;
        // Rounds to nearest with the bit just below the cut. For a = 0, n is 65359 and h is 2042 *
        // 4 = 8168; each further block of 256 entries halves it.
        s32 h = ((ni >> 5) + ((ni >> 4) & 1)) * 4;
        for (u32 j = 0; j < 13; j++) {
            Ym2612LevelTable[(j * 256 + a) * 2] = (s16)(h >> j);
            Ym2612LevelTable[(j * 256 + a) * 2 + 1] = (s16) - (h >> j);
        }
    }
    for (u32 k = 0; k < 512; k++) {
        double v = 20.0 * std::log10(1.0 / std::sin((2 * k + 1) * 3.141592654 / 1024.0)) / 0.0234375;
        // One extra fractional bit is kept for rounding: k = 0 gives r = 4289 and e = 4290. Bit 0
        // of an entry is the sign, which selects the negated twin in the level table, so e has to
        // stay even.
        s32 r = (s32)(2.0 * v);
        s32 e = 2 * ((r >> 1) + (r & 1));
        Ym2612SineTable[k] = (u16)e;
        Ym2612SineTable[k + 512] = (u16)(e + 1);
    }
    for (u32 i = 0; i < 4096; i++) Ym2612FreqTable[i] = (u32)(i * 2048.0 * g);
    for (u32 d = 0; d < 4; d++) {
        for (u32 k = 0; k < 32; k++) {
            // Truncation comes before the negation, so rows d and d + 4 are exact opposites. With
            // g = 1, row 3 ends at 22 * 64 = 1408.
            s32 v = (s32)(detune_bytes[d][k] * 64.0 * g);
            Ym2612DetuneTable[d][k] = v;
            Ym2612DetuneTable[d + 4][k] = -v;
        }
    }
    for (u32 f = 0; f < 8; f++) Ym2612LfoStepTable[f] = (u32)(16777216.0 * g / lfo_periods[f]);
    for (u32 f7 = 0; f7 < 128; f7++) {
        for (u32 p = 0; p < 8; p++) {
            s32 v[8];
            for (u32 s = 0; s < 8; s++) {
                u32 sum = 0;
                for (u32 b = 0; b < 7; b++)
                    if (f7 & (1u << b)) sum += pm_bytes[p][b][s];
                // The largest sum, for p = 7 with seven bits set at s = 7, is 190, so the cast
                // loses nothing.
                v[s] = (u8)sum;
            }
            s16* row = &Ym2612PmTable[f7 * 256 + p * 32];
            for (u32 step = 0; step < 32; step++) {
                s32 o;
                if (step < 8)
                    o = v[step];
                else if (step < 16)
                    o = v[15 - step];
                else if (step < 24)
                    o = -v[step - 16];
                else
                    o = -v[31 - step];
                row[step] = (s16)o;
            }
        }
    }
    for (u32 i = 0; i < 128; i++) {
        u16 w;
        if (i < 32) {
            w = Ym2612EgStepNever;
        } else {
            u32 r = i - 32;
            // The high byte is a shift that falls by one every four rates, the low byte a row
            // offset: i = 33 gives r = 1 and the word 0x0B08. From r = 48 the shift stays 0 and
            // the row climbs instead, settling on row 16 at r = 60.
            if (r < 48)
                w = (u16)(((11 - r / 4) << 8) | ((r % 4) * 8));
            else if (r < 60)
                w = (u16)((4 + (r - 48)) * 8);
            else
                w = 16 * 8;
        }
        Ym2612EgStepTable[i] = w;
    }
}

static void Ym2612RefreshAll();

int Ym2612Init(u32 outputRate, u32 clock, u32 frameRate) {
    SndFmRates rates = SndSetupFmRates(outputRate, clock, 144, frameRate, SndMaxFrameSamples / 2);
    const u32 spf = rates.frameSamples, tableRate = rates.tableRate;
    Ym2612State.samplesToDo = spf;
    double g = (double)MixFmRate / (double)tableRate;
    Ym2612BuildTables(g);
    Ym2612State.egCounter = 0;
    Ym2612State.egTimer = 0;
    Ym2612State.egTimerStep = (u32)(65536.0 * g);

    u32 lines = rates.fps == 60 ? 262 : 313;
    SndBuildLineTargets(Ym2612LineTarget, rates.fps, spf);
    // Positions 486 and 487 get 0 explicitly, because 485 - p would wrap in unsigned arithmetic.
    for (u32 p = 0; p < 488; p++) Ym2612LineOffset[p] = p <= 485 ? (485 - p) * spf / (lines * 486) : 0;
    for (u32 v = 0; v < 1024; v++) Ym2612TimerAPeriods[v] = (s32)(144 * (1024 - v));
    for (u32 v = 0; v < 256; v++) Ym2612TimerBPeriods[v] = (s32)(2304 * (256 - v));
    // At equal rates the largest frequency entry, 4095 * 2048, fits in 23 bits. Scaled increments
    // may not, so the mask widens to 31.
    Ym2612State.incrementMask = tableRate == MixFmRate ? 0x7FFFFF : 0x7FFFFFFF;
    Ym2612RefreshAll();
    return 1;
}

void Ym2612RefreshRates(Ym2612Operator* op, u32 keyCode) {
    u32 ks = (keyCode & 0x1F) >> op->ksShift;
    // A zero rate gets no 32 added and ks is at most 31, so its index stays below 32, the part of
    // the table that never steps, however high the key.
    u32 ai = (op->attackRate ? op->attackRate + 32u : 0u) + ks;
    op->attackStep = ai >= 94 ? Ym2612EgStepInstant : Ym2612EgStepTable[ai & 127];
    u32 di = (op->decayRate ? op->decayRate + 32u : 0u) + ks;
    op->decayStep = Ym2612EgStepTable[di & 127];
    u32 si = (op->sustainRate ? op->sustainRate + 32u : 0u) + ks;
    op->sustainStep = Ym2612EgStepTable[si & 127];
    // The 33 is unconditional, so a releaseRate of 0 still moves the envelope.
    u32 ri = op->releaseRate + 33u + ks;
    op->releaseStep = Ym2612EgStepTable[ri & 127];
}

static void refresh_operator(Ym2612Operator& op, u32 fnum, u32 block, u32 kc, u8 stale) {
    if (stale & 0x80) {
        op.detuneIncrement = Ym2612DetuneTable[op.detune & 7][kc & 31];
        u32 base = Ym2612FreqTable[(2 * fnum) & 0xFFF] >> (7 - (block & 7));
        // A negative detune is added as a wrapped unsigned value, and the mask folds the sum back
        // into range before the multiple is applied. The product is halved, so a multiple of 1
        // means half the frequency.
        op.phaseIncrement = ((base + (u32)op.detuneIncrement) & Ym2612State.incrementMask) * op.multiple >> 1;
    }
    if (stale & 0x40) Ym2612RefreshRates(&op, kc);
}

// Stale bits are read from ch.keyCode alone, even in special mode, so a change to extraFnum,
// extraBlock or extraKeyCode has no effect until the channel itself is marked.
void Ym2612RefreshChannel(u32 index) {
    Ym2612Channel& ch = Ym2612State.channels[index];
    u8 stale = ch.keyCode & 0xC0;
    if (!stale) return;
    u32 kc = ch.keyCode & 0x1F;
    if (index == 2 && (Ym2612State.regsPart1[0x27] & 0xC0)) {
        // Special mode: S1, S3, S2 take the sets of 0xA9, 0xA8, 0xAA; S4 the channel's own.
        static const u8 set_of_record[3] = {1, 0, 2};
        for (u32 r = 0; r < 3; r++) {
            u32 n = set_of_record[r];
            refresh_operator(ch.ops[r], ch.extraFnum[n], ch.extraBlock[n], ch.extraKeyCode[n], stale);
        }
        refresh_operator(ch.ops[3], ch.fnum, ch.block, kc, stale);
    } else {
        for (u32 r = 0; r < 4; r++) refresh_operator(ch.ops[r], ch.fnum, ch.block, kc, stale);
    }
    ch.keyCode &= 0x1F;
}

static void Ym2612RefreshAll() {
    for (u32 c = 0; c < 6; c++) Ym2612State.channels[c].keyCode |= 0xC0;
}
