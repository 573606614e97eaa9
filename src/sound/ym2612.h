// YM2612 FM synthesiser: ports, register decode, timers, DAC and the lazy renderer.
// One chip exists; all of its state is the static record Ym2612State.
#pragma once
#include "common/types.h"

struct StateCursor;

struct Ym2612Operator {
    s32 envOut;        // attenuation the operator uses (after SSG-EG inversion), 0..0x3FF
    s32 envLevel;      // the envelope generator's own attenuation
    s32 totalLevel;    // TL * 8
    s32 sustainLevel;  // SL * 32, or 0x3FF for SL 15
    s32 detuneIncrement;
    u32 phase;
    u32 phaseIncrement;
    u8 egPhase;  // Ym2612EgOff .. Ym2612EgRelease
    u8 keyOn;
    u8 ksShift;  // 3 - KS
    u8 amOn;
    u8 attackRate, decayRate, sustainRate;  // rate * 2
    u8 releaseRate;                         // RR * 4 + 1
    u8 multiple;                            // MUL * 2, or 1 for MUL 0
    u8 ssgRegister;
    u8 ssgState;  // bit 2 active, bit 1 inverted, bit 0 hold reached
    u8 detune;
    u16 attackStep, decayStep, sustainStep, releaseStep;  // shift << 8 | row * 8
};

enum Ym2612EgPhase : u8 {
    Ym2612EgOff = 0,
    Ym2612EgAttack = 1,
    Ym2612EgDecay = 2,
    Ym2612EgSustain = 3,
    Ym2612EgRelease = 4,
};

struct Ym2612Channel {
    s32 memValue;
    s32* memConnect;
    s32 op1Out[2];
    s32* connect1;  // null for algorithm 5 (operator 1 feeds three slots)
    s32* connect2;
    s32* connect3;
    s32* connect4;
    u8 feedbackShift;  // FB + 6, or 0 when FB is 0
    u8 algorithm;
    u8 leftOn, rightOn;
    u8 pmsIndex;  // PMS * 32
    u8 amsShift;
    u8 extraFnumHighLatch[3];
    u8 fnumHighLatch;
    u8 extraBlock[3];
    u8 block;
    u8 extraKeyCode[3];
    u8 keyCode;  // bits 0-4 key code; bit 6 rates stale; bit 7 increments stale
    u16 extraFnum[3];
    u16 fnum;
    Ym2612Operator ops[4];  // register order: S1, S3, S2, S4
};

struct Ym2612Chip {
    u32 samplesDone;  // FM samples produced this frame
    u32 dacPos;       // FM samples of this frame already filled in Ym2612DacBuffer
    s8 dacLeft, dacRight;
    u32 samplesToDo;
    Ym2612Channel channels[6];
    s32 slotC1, slotM2, slotC2, slotMem, slotOut;
    u32 incrementMask;
    s32 outLeft, outRight;
    u32 lfoStep;
    u32 lfoCounter;
    u32 lfoAm;
    u32 lfoAmChannel;
    u32 lfoPmStep;
    u32 timerAValue, timerBValue;
    s32 timerAPeriod, timerBPeriod;
    s32 timerAExpiry, timerBExpiry;  // 68000 cycles from the start of the current frame
    u32 egCounter;
    u32 egTimer;  // 16.16 chip samples
    u32 egTimerStep;
    u8 status;
    u32 updateTarget;
    u8 portLatch[4];  // bytes 0 and 2 are the register-address latches of the two parts
    u8 regsPart1[256];
    u8 regsPart2[256];
};

struct Ym2612WriteLatchRecord {
    u32 port;  // 0..3
    u8 data;
};

extern Ym2612Chip Ym2612State;
extern u32& Ym2612SamplesDone;  // Ym2612State.samplesDone
extern u32& Ym2612DacPos;       // Ym2612State.dacPos
extern Ym2612WriteLatchRecord Ym2612WriteLatch;
// 68000 cycles left in the current line (0..486); set by the caller before every access.
extern u32 Ym2612LinePos;
extern s32 Ym2612TimerAPeriods[1024];
extern s32 Ym2612TimerBPeriods[256];
// Per-line sample targets (313 lines plus one) and the in-line offsets by cycles left.
extern u32 Ym2612LineTarget[314];
extern u32 Ym2612LineOffset[488];

// What the chip reads of its machine, linked by the machine as the VDP's VdpHost is: the
// line that holds it in reset together with the Z80 (bit 0 clear: held; the Mega Drive's
// Z80 glue links MdZ80BusState.reset). Default: never held, as when a player drives the
// chip on its own.
struct Ym2612HostLinks {
    const u8* resetLine;
};
extern Ym2612HostLinks Ym2612Host;

// Output rate and frame rate fix the synthesis rate and the tables; returns 1.
int Ym2612Init(u32 outputRate, u32 clock, u32 frameRate);
void Ym2612Reset();
void Ym2612WritePort(u32 port, u8 value);
u8 Ym2612ReadStatus();
void Ym2612WriteLatched();
void Ym2612ReloadTimers();
void Ym2612RebaseTimers();
// The range an expiry is kept in, however long a game runs or whatever a saved state holds.
// A status read treats every expiry more than four periods behind the frame start alike,
// so the floor is just below four of the longest period; no expiry is set later than the
// longest period after a frame's last cycle. Both ends keep expiry - now far from overflow.
enum : s32 {
    Ym2612TimerLongestPeriod = 2304 * 256,
    Ym2612ExpiryFloor = -4 * Ym2612TimerLongestPeriod - 1,
    Ym2612ExpiryCeiling = 487 * 314 + Ym2612TimerLongestPeriod,
};
inline s32 Ym2612BoundExpiry(s32 expiry) {
    if (expiry < Ym2612ExpiryFloor) return Ym2612ExpiryFloor;
    return expiry > Ym2612ExpiryCeiling ? Ym2612ExpiryCeiling : expiry;
}
// Renders up to Ym2612LineTarget[MdLine] into SndFrameSamples.
void Ym2612Update();
// Renders up to an explicit sample target (the line-driven form above uses it).
void Ym2612RenderTo(u32 target);
// End of frame: DAC hold and decay, DAC mix into SndFrameSamples.
void Ym2612MixDac();
// One register of a part (0 or 1) written through the ports' latches, as a program does.
void Ym2612WriteRegister(u8 part, u8 reg, u8 value);

// ---- save states ----
// The two parts' register files, 256 bytes each, in either direction.
void Ym2612StateWalk(StateCursor& k);
// After a load, with the timers reloaded: every channel keyed off and the loaded registers
// written again in an order that lets each take effect; the register files stay as loaded.
void Ym2612StateReplay();
