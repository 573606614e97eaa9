// YM2413 FM unit: nine two-operator channels or six plus five rhythm voices.
#pragma once
#include "common/types.h"

struct StateCursor;

// Decoded instrument parameters of one operator of a channel.
struct Ym2413VoiceOp {
    u8 mult, ksr, sustained, vib, am;
    u8 tl;  // modulator: total level * 2; carrier: volume * 8 (units of 0.375 dB)
    u8 ksl, halfWave, ar, dr, sl, rr;
};

struct Ym2413Voice {
    Ym2413VoiceOp mod, car;
    u8 feedback;
};

struct Ym2413Operator {
    u32 egCounter;
    u8 egState;  // Ym2413EgOff .. Ym2413EgRelease
    u32 phase;   // sine index in bits 16-25
    u32 phaseInc;
    u8 fnumLatch;  // channel registers latched at the start of each render
    u8 ctrlLatch;
};

enum Ym2413EgState : u8 {
    Ym2413EgOff = 0,
    Ym2413EgDamp = 1,
    Ym2413EgAttack = 2,
    Ym2413EgDecay = 3,
    Ym2413EgSustain = 4,
    Ym2413EgRelease = 5,
};

struct Ym2413Chip {
    u8 userPatch[8];
    u8 romPatches[18][8];  // instruments 1-15, rhythm patches 16-18
    u8 multTable[16];
    u8 regAddress;
    u8 regData;
    u8 rhythmReg;
    u8 fnumRegs[9];
    u8 ctrlRegs[9];
    u8 instVolRegs[9];
    u32 samplesRendered;
    u32 samplesPending;
    s32 voiceBuffer[1056];
    Ym2413Voice voices[9];
    Ym2413Operator ops[9][2];  // modulator, carrier
    s32 feedback[9][2];
    u32 vibStep, vibCounter, vibStepSaved, vibCounterSaved;
    u32 tremPos, tremCounter, tremPosSaved, tremCounterSaved;
    u32 noise, noiseWork;
};

struct Ym2413WriteLatchRecord {
    u8 reg;
    u8 data;
};

extern Ym2413Chip Ym2413State;
extern u32& Ym2413SamplesRendered;  // Ym2413State.samplesRendered
extern Ym2413WriteLatchRecord Ym2413WriteLatch;
extern u32 Ym2413LineTarget[314];
extern u32 Ym2413FrameSamples;

int Ym2413Init(u32 outputRate, u32 clock, u32 frameRate);
void Ym2413Reset();
void Ym2413ReloadPatches();
// Data write to the register in Ym2413State.regAddress.
void Ym2413Write(u8 value);
// Renders up to Ym2413LineTarget[MdLine] into SndFrameSamples (first writer).
void Ym2413Update();
void Ym2413RenderTo(u32 target);

// ---- save states ----
// The user instrument and the rhythm, frequency, control and instrument registers, in
// either direction; a load then wants Ym2413ReloadPatches.
void Ym2413StateWalk(StateCursor& k);
