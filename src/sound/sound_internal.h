// Shared by the sound chip files only: what the chips read of the machines and the
// configuration, and small arithmetic helpers.
#pragma once
#include "common/types.h"
#include "session/session.h"
#include "session/settings.h"
#include "session/input.h"
#include "session/messages.h"
#include "sound/sound.h"  // SndHost, SndLog

// Line index for the per-line target tables; a line past the table reads the frame's end.
inline u32 SndCurrentLine() {
    const u32 line = *SndHost.frameLine;
    return line < 313 ? line : 313;
}

inline s32 SndClamp(s32 v, s32 lo, s32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

inline bool SndSuperHQ() { return (SoundSuperHQ & 1) != 0; }
inline bool SndFilterOn() { return (SoundFilter & 1) != 0; }
inline bool SndOverdrive() { return (SoundOverdrive & 1) != 0; }

// Largest number of samples any chip renders in one frame (the frame buffer's size).
constexpr u32 SndMaxFrameSamples = 2112;

// The rate set-up both FM chips' initialisations share: MixFmRate (clock / divider, rounded
// to whole samples per frame), MixResampleStep, and the samples per frame (at the native
// rate with SoundSuperHQ, else SndSamplesPerFrame; at most maxFrameSamples) in
// MixFmFrameSamples.
struct SndFmRates {
    u32 fps;           // the frame rate, 60 for 0
    u32 frameSamples;  // MixFmFrameSamples
    u32 tableRate;     // the rate the chip's tables are built for: native or output
};
SndFmRates SndSetupFmRates(u32 outputRate, u32 clock, u32 divider, u32 frameRate, u32 maxFrameSamples);
// Per-line sample targets of a chip rendering frameSamples a frame: line i of the frame's
// lines (262 at 60 fps, else 313) is due i * frameSamples / lines, the lines after them all.
void SndBuildLineTargets(u32 (&targets)[314], u32 fps, u32 frameSamples);
