// One pass of the main loop's pacing: how many frames are due by the clock (the sound
// ring's play position or the performance counter), which of them are heard and drawn,
// fast forward, pause and single step, and the frame-rate measurement. The Windows main
// loop runs a pass, then pumps messages.
#pragma once
#include "common/types.h"

// What a pass calls outside the pacing itself. The Windows program binds the real
// operations; the tests bind recorders. Null entries are subsystems not bound yet
// (cheats, recorders, netplay) and are skipped in their places.
struct PacingHooks {
    u64 (*readCounter)();  // the performance counter
    void (*sleepMs)(u32 ms);
    void (*waitVblank)();        // DdrawWaitVblank
    void (*dwmUpdate)();         // VidDwmUpdate, once per pass
    void (*pollInputs)();        // keyboard, mouse, joysticks, then the pad mapping
    void (*runFrame)();          // SysRunFrame
    void (*present)();           // VidPresentFrame, then VidExpertModeTick
    void (*setFps)(u32 v);       // OsdSetFps: frames per second x 320, plus 8
    void (*applyCheats)();       // CheatApplyRamFrame
    void (*recordAudio)();       // WAV and AVI audio of the frame just run
    bool (*aviRecording)();      // an AVI recording runs
    void (*recordVideo)();       // AVI video chunk of the frame about to be presented
    void (*netPoll)();           // NetPoll, once per pass
    int (*netExchangeInputs)();  // non-zero when every player's input for the frame is present
};

extern u64 WinPerfFrequency;  // counts per second, read once before the loop
extern u64 WinFrameStamp;     // start of the current frame period (timer pacing); 0 not set
extern u64 WinFpsStamp;       // start of the frame-rate measurement; 0 not set
extern u32 WinFpsFrames;      // frames counted since WinFpsStamp
extern u64 WinElapsed;        // counter time not yet consumed by frames

// Timer pacing never owes more than this many periods: after a stall (a suspended machine)
// the lost time is given up instead of emulated without pumping messages.
constexpr u32 PacingMaxOwedPeriods = 8;

// Timer pacing in effect: the player's choice (AlternateTiming bit 0), or while the sound is
// off, when no ring gives a clock.
bool PacingByTimer();
// One pass: runs the mode chosen by PacingByTimer and NetActive.
void PacingPass(const PacingHooks* hooks);
// After every drawn frame: every half second of counter time hands the rate to setFps.
void PacingMeasureFps(const PacingHooks* hooks);
