// Shared by the sound chip files only: what the chips read of the machines and the
// configuration, and small arithmetic helpers.
#pragma once
#include "common/types.h"
#include "md/md.h"      // MdLine, MdLinesPerFrame
#include "media/vgm.h"  // VgmFile and the loggers
#include "shell/core_services.h"

// Line index for the per-line target tables; a line past the table reads the frame's end.
inline u32 SndCurrentLine() { return MdLine < 313 ? MdLine : 313; }

inline s32 SndClamp(s32 v, s32 lo, s32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

inline bool SndSuperHQ() { return (SoundSuperHQ & 1) != 0; }
inline bool SndFilterOn() { return (SoundFilter & 1) != 0; }
inline bool SndOverdrive() { return (SoundOverdrive & 1) != 0; }

// Largest number of samples any chip renders in one frame (the frame buffer's size).
constexpr u32 SndMaxFrameSamples = 2112;
