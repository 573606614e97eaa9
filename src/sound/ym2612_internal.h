// YM2612 tables and the envelope step, shared by the register, table and render files.
#pragma once
#include "sound/sound_internal.h"
#include "sound/ym2612.h"

constexpr u32 Ym2612LevelEntries = 13 * 256 * 2;  // 6656
// Zeros past the table up to the largest index an operator can form (8 x (0x3FF + 127 x 8
// + 126) + 4291): every attenuation of 0x340 or more reads silence there, so the renderer
// needs neither the quiet test nor a bounds test.
constexpr u32 Ym2612LevelStorage = 21632;
constexpr s32 Ym2612EnvQuiet = 0x340;  // 78 dB: operator not evaluated

// 16-bit entries keep the two tables of the operator inner loop in the first-level cache.
extern s16 Ym2612LevelTable[Ym2612LevelStorage];
extern u16 Ym2612SineTable[1024];
extern u32 Ym2612FreqTable[4096];
extern s32 Ym2612DetuneTable[8][32];
extern u32 Ym2612LfoStepTable[8];
// Index (F-number >> 4) * 256 + PMS * 32 + LFO step.
extern s16 Ym2612PmTable[128 * 8 * 32];
extern const u8 Ym2612EgIncTable[19 * 8];
extern u16 Ym2612EgStepTable[128];
constexpr u16 Ym2612EgStepNever = 18 * 8;    // row 18, shift 0
constexpr u16 Ym2612EgStepInstant = 17 * 8;  // row 17, shift 0
extern const u8 Ym2612NoteBits[16];
extern const s32 Ym2612SustainTable[16];

void Ym2612BuildTables(double g);
// Routing of an algorithm into the channel's slot references.
void Ym2612SetAlgorithm(Ym2612Channel* ch, u32 algorithm);
// Recomputes a stale channel's increments and step words (channel 3 aware).
void Ym2612RefreshChannel(u32 index);
void Ym2612RefreshRates(Ym2612Operator* op, u32 keyCode);

// Whether a step with a zero increment would leave the operator as it is: no phase
// boundary reached and the heard level already derived from the generator's level.
inline bool Ym2612EnvSettled(const Ym2612Operator& op) {
    s32 level = op.envLevel;
    u8 s = op.ssgState;
    switch (op.egPhase) {
        case Ym2612EgAttack: return level > 0 && op.envOut == ((s & 6) == 6 ? (level ^ 0x1FF) : level);
        case Ym2612EgDecay:
            return level < op.sustainLevel && op.envOut == ((s & 6) == 6 ? (level ^ 0x1FF) : level);
        case Ym2612EgSustain: return !(s & 4) && op.envOut == ((s & 6) == 6 ? (level ^ 0x1FF) : level);
        case Ym2612EgRelease: return level < 0x3FF && op.envOut == level;
        default: return level == 0x3FF && op.envOut == 0x3FF;
    }
}

// One envelope step of one operator at envelope counter value counter.
inline void Ym2612EnvStep(Ym2612Operator& op, u32 counter) {
    u32 word;
    switch (op.egPhase) {
        case Ym2612EgOff:
            op.envLevel = op.envOut = 0x3FF;  // (an off operator stays there: callers may skip it)
            return;
        case Ym2612EgAttack: word = op.attackStep; break;
        case Ym2612EgDecay: word = op.decayStep; break;
        case Ym2612EgSustain: word = op.sustainStep; break;
        default: word = op.releaseStep; break;
    }
    u32 shift = word >> 8;
    if (counter & ((1u << shift) - 1)) return;
    s32 inc = Ym2612EgIncTable[(word & 0xFF) + ((counter >> shift) & 7)];
    s32 level = op.envLevel;
    u8 s = op.ssgState;
    if (inc == 0 && Ym2612EnvSettled(op)) return;
    switch (op.egPhase) {
        case Ym2612EgAttack:
            level += ((-level - 1) * inc) >> 4;
            if (level <= 0) {
                level = 0;
                op.egPhase = op.sustainLevel == 0 ? Ym2612EgSustain : Ym2612EgDecay;
            }
            op.envLevel = level;
            op.envOut = (s & 6) == 6 ? (level ^ 0x1FF) : level;
            return;
        case Ym2612EgDecay:
            if (s & 4) inc *= 4;
            level += inc;
            if (level >= op.sustainLevel) {
                level = op.sustainLevel;
                op.egPhase = Ym2612EgSustain;
            }
            op.envLevel = level;
            op.envOut = (s & 6) == 6 ? (level ^ 0x1FF) : level;
            return;
        case Ym2612EgSustain:
            if (s & 4) {
                level += 4 * inc;
                if (level >= 0x1FF) {
                    if (op.ssgRegister & 1) {
                        if (!(s & 1)) op.ssgState ^= op.ssgRegister & 3;
                        level = (s & 2) ? 0x1FF : 0x3FF;
                    } else {
                        level = 0x1FF;
                        op.egPhase = Ym2612EgAttack;
                        if (!(s & 2)) op.phase = 0;
                        op.ssgState ^= op.ssgRegister & 2;
                    }
                }
            } else {
                level += inc;
                if (level > 0x3FF) level = 0x3FF;
            }
            op.envLevel = level;
            op.envOut = (s & 6) == 6 ? (level ^ 0x1FF) : level;
            return;
        default:
            if (s & 4) inc *= 4;
            level += inc;
            if (level >= 0x3FF) {
                level = 0x3FF;
                op.egPhase = Ym2612EgOff;
            }
            op.envLevel = level;
            op.envOut = level;
            return;
    }
}
