// YM2413 set-up: tables for the table rate and the clock, line targets, native rate.
#include <cmath>
#include "sound/mixer.h"
#include "sound/ym2413_internal.h"

// Builds the lookup tables that let the renderer work with integer adds, shifts and reads. Levels
// are logarithmic: a sine position and an envelope are added as attenuations, and the level table
// turns the sum into a signed sample. Steps and increments depend on the table rate, so Ym2413Init
// first gets the rates, then builds the tables, and finally sets the line targets that tell
// Ym2413Update how far to render.
s32 Ym2413LevelTable[Ym2413LevelEntries];
u16 Ym2413SinePosition[512];
u16 Ym2413Waves[2][1024];
u32 Ym2413FreqTable[1024];
u32 Ym2413VibratoStep;
u32 Ym2413TremoloStep;
u8 Ym2413AttackCurve[256];
u8 Ym2413KslTable[8][16];
u8 Ym2413KsrTable[32];
u32 Ym2413AttackSteps[64];
u32 Ym2413DecaySteps[64];
u8 Ym2413TremoloTable[210];
u32 Ym2413LineTarget[314];
u32 Ym2413FrameSamples;

// The row is the top three bits of the 9-bit F-number and the column the vibrato step. The entry
// is added to the doubled F-number, so 1 means half an F-number step.
const s8 Ym2413VibratoTable[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},    {1, 0, 0, 0, -1, 0, 0, 0},   {2, 1, 0, -1, -2, -1, 0, 1},
    {3, 1, 0, -1, -3, -1, 0, 1}, {4, 2, 0, -2, -4, -2, 0, 2}, {5, 2, 0, -2, -5, -2, 0, 2},
    {6, 3, 0, -3, -6, -3, 0, 3}, {7, 3, 0, -3, -7, -3, 0, 3},
};

// Rows 0 to 14 are instruments 1 to 15, and rows 15 to 17 the patches rhythm mode loads into
// channels 6 to 8.
const u8 Ym2413RomPatches[18][8] = {
    {0x61, 0x61, 0x1E, 0x17, 0xF0, 0x78, 0x00, 0x17}, {0x13, 0x41, 0x1E, 0x0D, 0xD7, 0xF7, 0x13, 0x13},
    {0x13, 0x01, 0x99, 0x04, 0xF2, 0xF4, 0x11, 0x23}, {0x21, 0x61, 0x1B, 0x07, 0xAF, 0x64, 0x40, 0x27},
    {0x22, 0x21, 0x1E, 0x06, 0xF0, 0x75, 0x08, 0x18}, {0x31, 0x22, 0x16, 0x05, 0x90, 0x71, 0x00, 0x13},
    {0x21, 0x61, 0x1D, 0x07, 0x82, 0x80, 0x10, 0x17}, {0x23, 0x21, 0x2D, 0x16, 0xC0, 0x70, 0x07, 0x07},
    {0x61, 0x61, 0x1B, 0x06, 0x64, 0x65, 0x10, 0x17}, {0x61, 0x61, 0x0C, 0x18, 0x85, 0xF0, 0x70, 0x07},
    {0x23, 0x01, 0x07, 0x11, 0xF0, 0xA4, 0x00, 0x22}, {0x97, 0xC1, 0x24, 0x07, 0xFF, 0xF8, 0x22, 0x12},
    {0x61, 0x10, 0x0C, 0x05, 0xF2, 0xF4, 0x40, 0x44}, {0x01, 0x01, 0x55, 0x03, 0xF3, 0x92, 0xF3, 0xF3},
    {0x61, 0x41, 0x89, 0x03, 0xF1, 0xF4, 0xF0, 0x13}, {0x01, 0x01, 0x16, 0x00, 0xFD, 0xF8, 0x2F, 0x6D},
    {0x01, 0x01, 0x00, 0x00, 0xD8, 0xD8, 0xF9, 0xF8}, {0x05, 0x01, 0x00, 0x00, 0xF8, 0xBA, 0x49, 0x55},
};

// Attack and decay times in milliseconds for rates 4-63 (60-63 attack at once).
static const double attack_ms[60] = {
    1730.15, 1400.6, 1153.43, 988.66, 865.08, 700.3, 576.72, 494.33, 432.54, 350.15, 288.36, 247.16,
    216.27,  175.07, 144.18,  123.58, 108.13, 87.54, 72.09,  61.79,  54.07,  43.77,  36.04,  30.9,
    27.03,   21.88,  18.02,   15.45,  13.52,  10.94, 9.01,   7.72,   6.76,   5.47,   4.51,   3.86,
    3.38,    2.74,   2.25,    1.93,   1.69,   1.37,  1.13,   0.97,   0.84,   0.7,    0.6,    0.54,
    0.5,     0.42,   0.34,    0.3,    0.28,   0.22,  0.18,   0.14,   0,      0,      0,      0,
};
static const double decay_ms[60] = {
    20926.6, 16807.2, 14006,   12028.6, 10463.3, 8403.58, 7002.98, 6014.32, 5231.64, 4201.79,
    3501.49, 3007.16, 2615.82, 2100.89, 1750.75, 1503.58, 1307.91, 1050.45, 875.37,  751.79,
    653.95,  525.22,  437.69,  375.9,   326.98,  262.61,  218.84,  187.95,  163.49,  131.31,
    109.42,  93.97,   81.74,   65.65,   54.71,   46.99,   40.87,   32.83,   27.36,   23.49,
    20.44,   16.41,   13.68,   11.75,   10.22,   8.21,    6.84,    5.87,    5.11,    4.1,
    3.42,    2.94,    2.55,    2.05,    1.71,    1.47,    1.27,    1.27,    1.27,    1.27,
};

void Ym2413BuildTables(u32 tableRate, u32 clock) {
    double R = tableRate ? (double)tableRate : 44100.0;
    for (u32 a = 0; a < 256; a++) {
        // An entry is 0.0234375 dB below the one before, so 256 of them make 6 dB and the next row
        // can simply halve the value.
        s32 n = (s32)std::floor(65536.0 / std::pow(10.0, (a + 1) * 0.0234375 / 20.0));
        // Drops five bits and rounds by the highest bit dropped. The loudest entry is 65359, which
        // becomes 2042.
        s32 m = (n >> 5) + ((n >> 4) & 1);
        for (u32 j = 0; j < 37; j++) {
            // The rows from 11 on are zero so that large sums of attenuation still land in the
            // table and read silence.
            s32 v = j <= 10 ? (m >> j) : 0;
            Ym2413LevelTable[(j * 256 + a) * 2] = v;
            Ym2413LevelTable[(j * 256 + a) * 2 + 1] = -v;
        }
    }
    for (u32 k = 0; k < 512; k++) {
        // Sampling at odd half steps avoids sin(0), whose logarithm would be infinite.
        double v = 20.0 * std::log10(1.0 / std::sin((2 * k + 1) * 3.141592654 / 1024.0)) / 0.0234375;
        // Doubling, then adding the lowest bit back, rounds to the nearest step: 2144.55 becomes
        // 4289, then 2145.
        s32 r = (s32)(2.0 * v);
        Ym2413SinePosition[k] = (u16)((r >> 1) + (r & 1));
    }
    for (u32 k = 0; k < 1024; k++) {
        u16 full = k < 512 ? (u16)(2 * Ym2413SinePosition[k]) : (u16)(2 * Ym2413SinePosition[k - 512] + 1);
        Ym2413Waves[0][k] = full;
        // The muted half of the half wave points at the first zero row, so the renderer needs no
        // separate test.
        Ym2413Waves[1][k] = k < 512 ? full : (u16)(2 * Ym2413SilentPosition);
    }
    double K = (67108864.0 / R) * 6237.79296875 * (double)clock / 3600000.0;
    for (u32 i = 0; i < 1024; i++) Ym2413FreqTable[i] = (u32)((double)i / 1023.0 * K);
    // The cast drops the fraction before the shift: at 44100 Hz, 72.18 becomes 72 << 16.
    Ym2413VibratoStep = (u32)(3183360.0 / R) << 16;
    Ym2413TremoloStep = (u32)(50933760.0 / R) << 16;

    for (u32 i = 0; i < 256; i++) Ym2413AttackCurve[i] = (u8)(256.0 * std::pow((255 - i) / 256.0, 8));
    static const double kl[16] = {0,  9,     12,     13.875, 15,     16.125, 16.875, 17.625,
                                  18, 18.75, 19.125, 19.5,   19.875, 20.25,  20.625, 21};
    for (u32 b = 0; b < 8; b++) {
        for (u32 f = 0; f < 16; f++) {
            // Each block below 7 takes 3 off, and results below zero become 0. With f = 15, block
            // 7 gives 21 / 0.1875 = 112 and block 6 gives 96.
            double v = b == 0 ? 0 : kl[f] - 3.0 * (7 - b);
            Ym2413KslTable[b][f] = (u8)(v > 0 ? v / 0.1875 : 0);
        }
    }
    for (u32 i = 0; i < 32; i++) Ym2413KsrTable[i] = (u8)(i < 16 ? i >> 2 : i - 16);
    for (u32 r = 0; r < 64; r++) {
        // A step of zero means that rates 0 to 3 do not move the envelope at all.
        if (r < 4) {
            Ym2413AttackSteps[r] = 0;
            Ym2413DecaySteps[r] = 0;
            continue;
        }
        // Rates from 60 cross the whole counter range in one step, which also avoids dividing by
        // the zero times at the end of attack_ms. Rate 4 at 44100 Hz takes 76299.6 samples, a step
        // of 14072.
        Ym2413AttackSteps[r] =
            r >= 60 ? Ym2413CounterEnd : (u32)(1073741824.0 * 1000.0 / (attack_ms[r - 4] * R));
        // The factor is 500, not 1000, so the listed time covers half the counter range.
        Ym2413DecaySteps[r] = (u32)(1073741824.0 * 500.0 / (decay_ms[r - 4] * R));
    }
    // A triangle from 0 up to 26 and back: 7 + 100 + 3 + 100 entries fill the 210 exactly.
    u32 t = 0;
    for (u32 i = 0; i < 7; i++) Ym2413TremoloTable[t++] = 0;
    for (u32 v = 1; v <= 25; v++)
        for (u32 i = 0; i < 4; i++) Ym2413TremoloTable[t++] = (u8)v;
    for (u32 i = 0; i < 3; i++) Ym2413TremoloTable[t++] = 26;
    for (u32 v = 25; v >= 1; v--)
        for (u32 i = 0; i < 4; i++) Ym2413TremoloTable[t++] = (u8)v;
}

int Ym2413Init(u32 outputRate, u32 clock, u32 frameRate) {
    SndFmRates rates = SndSetupFmRates(outputRate, clock, 72, frameRate, Ym2413MaxBlock);
    Ym2413FrameSamples = rates.frameSamples;
    Ym2413BuildTables(rates.tableRate, clock);
    // Register values 11, 13 and 14 repeat a neighbour's multiple. Entry 0 is not read for pitch,
    // as Ym2413PhaseIncrement halves the frequency instead.
    static const u8 mult[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 12, 12, 15, 15};
    for (u32 i = 0; i < 16; i++) Ym2413State.multTable[i] = mult[i];
    // Ym2413LoadPatch reads this copy in the chip state, so it must be filled before an instrument
    // is loaded.
    for (u32 p = 0; p < 18; p++)
        for (u32 b = 0; b < 8; b++) Ym2413State.romPatches[p][b] = Ym2413RomPatches[p][b];
    SndBuildLineTargets(Ym2413LineTarget, rates.fps, rates.frameSamples);
    return 1;
}
