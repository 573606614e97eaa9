// SN76489 PSG: three square-wave tones and a noise channel, rendered lazily per line.
#pragma once
#include "common/types.h"

struct StateCursor;

struct PsgChip {
    u8 psgRegs[8];        // by register number: tone periods low bits, attenuations, noise control
    u8 psgPeriodHigh[8];  // entries 0, 2, 4: period bits 4-9 of tones 0, 1, 2
    u32 psgCounters[4];
    u32 psgNoiseShift;
    u8 psgLatchedReg;
    u32 psgSamplesDone;
    u32 psgSamplesToDo;
    u8 psgSides;  // bit 0 left, bit 1 right
};

extern PsgChip PsgState;
extern u32& PsgSamplesDone;  // PsgState.psgSamplesDone
extern s32 PsgAccum[1056][2];
extern u8 PsgWriteLatch;
extern s32 PsgVolumeTable[16];
extern u32 PsgStepTable[1024];
extern u32 PsgLineTarget[314];
// Game Gear stereo register (bit n right, bit n + 4 left for channel n), read while
// SmsModel is 1. The Master System machine points it at its port 0x06 byte.
extern const u8* PsgStereoRegister;

void PsgInit(u32 outputRate, u32 clock, u32 frameRate);
void PsgReset();
void PsgWrite(u8 value);
// Renders up to PsgLineTarget[MdLine] into PsgAccum.
void PsgUpdate();
void PsgMixOutput();

// ---- save states ----
// The eight register words both families' state files hold, in either direction.
void PsgStateWalk(StateCursor& k);
// For a file that holds no PSG words: the periods and the noise control zero, every
// channel at full attenuation.
void PsgStateSilence();
