// YM2413 tables and the per-operator block steps, shared by its register, table and
// render files.
#pragma once
#include "sound/sound_internal.h"
#include "sound/ym2413.h"

constexpr u32 Ym2413LevelEntries = 37 * 256 * 2;
constexpr u32 Ym2413SilentPosition = 11 * 256;  // first attenuation of the zero rows
constexpr s32 Ym2413EnvSilent = 382;
constexpr u32 Ym2413CounterEnd = 0x40000000;
constexpr u32 Ym2413MaxBlock = 1056;

extern s32 Ym2413LevelTable[Ym2413LevelEntries];
extern u16 Ym2413SinePosition[512];
// Level-table index (2 * attenuation + sign) by waveform (0 full, 1 half) and index.
extern u16 Ym2413Waves[2][1024];
extern u32 Ym2413FreqTable[1024];
extern u32 Ym2413VibratoStep;
extern u32 Ym2413TremoloStep;
extern u8 Ym2413AttackCurve[256];
extern u8 Ym2413KslTable[8][16];
extern u8 Ym2413KsrTable[32];
extern u32 Ym2413AttackSteps[64];
extern u32 Ym2413DecaySteps[64];
extern u8 Ym2413TremoloTable[210];
extern const s8 Ym2413VibratoTable[8][8];
extern const u8 Ym2413RomPatches[18][8];

void Ym2413BuildTables(u32 tableRate, u32 clock);
void Ym2413LoadPatch(u32 channel, u32 instrument);
void Ym2413KeyOnOp(Ym2413Operator& op);
void Ym2413KeyOffOp(Ym2413Operator& op);

// Envelope of one operator over the block into envelope values, tremolo included.
// releases: 0 for the modulator of a two-operator channel (it never releases).
void Ym2413FillEnvelope(Ym2413Operator& op, const Ym2413VoiceOp& v, u32 channel, bool releases, s32* env,
                        u32 n);

inline u32 Ym2413PhaseIncrement(const Ym2413Operator& op, const Ym2413VoiceOp& v, u32 vibStep) {
    s32 x = (s32)((((u32)op.ctrlLatch << 8) | op.fnumLatch) * 2);
    if (v.vib)
        x += Ym2413VibratoTable[(((((u32)op.ctrlLatch & 1) << 8) | op.fnumLatch) >> 6) & 7][vibStep & 7];
    u32 f = Ym2413FreqTable[(u32)x & 0x3FF];
    u32 block = ((u32)x >> 10) & 7;
    u32 mult = v.mult & 15;
    f = mult == 0 ? f >> 1 : f * Ym2413State.multTable[mult];
    return f >> (7 - block);
}
