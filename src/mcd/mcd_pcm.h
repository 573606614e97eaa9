// The Mega-CD's PCM chip: eight channels of 8-bit sign-and-magnitude samples from the 64 KB
// wave memory, rendered lazily up to the current line and resampled into the frame's output.
#pragma once
#include "common/types.h"

struct StateCursor;

struct PcmChannel {
    u8 envelope;
    u8 pan;             // low nibble left, high nibble right
    u16 frequencyStep;  // 1/2048 of a byte per sample
    u16 loopStart;
    u8 start;  // start address / 256
    u8 lastSample;
    u32 address;  // 16.16: wave byte address in bits 16-31
    u32 step;     // frequency step x 32
    u32 leftVolume, rightVolume;
};

enum { PcmAccumPairs = 1056, PcmMaxLines = 313 };

struct PcmStateRecord {
    u8 waveBank;  // 0-15: the 4 KB window and the data controller's destination
    u8 selectedChannel;
    u8 onMask;   // bit n: channel n on
    u8 soundOn;  // bit 0
    s16 accum[PcmAccumPairs][2];
    u32 mixStep;    // 16.16 accumulator samples per output sample
    u32 renderPos;  // samples of this frame already rendered
    u32 renderCount;
    PcmChannel channels[8];
};
extern PcmStateRecord PcmState;
extern float PcmFrameCarry;
extern u32 PcmSamplesThisFrame;
extern u32 PcmLineTable[PcmMaxLines + 2];

void PcmReset();
u8 PcmRead(u32 address);
void PcmWrite(u32 address, u8 value);
void PcmBeginFrame(u32 outputRate, u32 frameRate);
void PcmRender();
void PcmMix();

// ---- save states
// The registers and each channel's, in either direction; a load takes the steps and volumes
// from the registers.
void PcmStateWalk(StateCursor& k);
