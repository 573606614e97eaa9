// The frame's sample buffer and the end-of-frame steps: resampling, low-pass filters, merge.
#pragma once
#include "common/types.h"

struct SndFilterPair {
    s32 k1, k2;  // 16.16
};

// Stereo pairs, left in the low 16 bits and right in the high 16 bits.
extern u32 SndFrameSamples[2112];
extern u32 SndSamplesPerFrame;                     // output rate / frame rate; set by SndInit
extern SndFilterPair SndFmFilterCoefficients;      // pair 0: native-rate FM
extern SndFilterPair SndOutputFilterCoefficients;  // pair 1: output-rate samples

extern u32 MixFmRate;          // native rate of the active FM chip
extern u32 MixResampleStep;    // (MixFmRate << 16) / output rate
extern u32 MixFmFrameSamples;  // FM samples per frame

// The sound output ring that a machine's power-on makes afresh for its rate, and that the
// recorders silence before a long pause: the shell's SndRelease, SndInit and SndSilence,
// bound at start-up. The defaults make no ring; init only sets SndSamplesPerFrame and
// returns 0 (no sound).
struct SndOutputHostLinks {
    void (*release)();
    int (*init)();
    void (*silence)();
};
extern SndOutputHostLinks SndOutputHost;
// SndSamplesPerFrame for CurrentWaveFormat and SysFrameRate (60 while none is set).
void SndSetSamplesPerFrame();

// Pair 0 for selector 0, pair 1 for any other; the filters' history is kept.
void SndSetFilterCoefficients(u8 pair, float f1, float f2);

// The Mega Drive frame end in the frame routine's order: timer rebase, the rest of the
// YM2612's frame, DAC mix, resampling, the PSG's rest and mix, filter and merge. Called
// with MdLine equal to the frame's line count.
void MixEndFrameMd();

void MixResampleFm();
void MixFilterMerge();
void MixFilterOutput();
void MixClearOutput();
// Forgets both filters' history (the history otherwise lives as long as the process).
void MixResetFilters();

inline s16 SndLeft(u32 pair) { return (s16)(pair & 0xFFFF); }
inline s16 SndRight(u32 pair) { return (s16)(pair >> 16); }
inline u32 SndPair(s32 left, s32 right) { return (u16)left | ((u32)(u16)right << 16); }
