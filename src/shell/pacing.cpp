#include "shell/pacing.h"

#include <cstring>

#include "mcd/mcd.h"
#include "md/md.h"
#include "play/config.h"
#include "shell/sound_ring.h"
#include "shell/sys.h"
#include "sound/mixer.h"

u64 WinPerfFrequency = 1;
u64 WinFrameStamp = 0;
u64 WinFpsStamp = 0;
u32 WinFpsFrames = 0;
u64 WinElapsed = 0;

static u64 Period() { return WinPerfFrequency / (SysFrameRate ? SysFrameRate : 60); }

static void ClearFrameSamples() { memset(SndFrameSamples, 0, (size_t)SndSamplesPerFrame * 4); }

// The ring was silenced (a dialog, a menu, a move, a display switch, a new machine).
static void RestartRule(const PacingHooks* h, bool timer) {
    if (!SndSilenced) return;
    if (VSyncEnabled && h->waitVblank) h->waitVblank();
    SndRestart();
    WinFpsStamp = 0;
    if (timer) WinFrameStamp = 0;
}

void PacingMeasureFps(const PacingHooks* h) {
    u64 now = h->readCounter();
    if (WinFpsStamp == 0) {
        WinFpsStamp = now;
        WinFpsFrames = 0;
        return;
    }
    u64 e = now - WinFpsStamp;
    if (e < (WinPerfFrequency >> 1)) return;
    WinFpsStamp = now;
    if (FPSEnabled && h->setFps)
        h->setFps(8 + (u32)(320.0 * (double)WinFpsFrames * (double)WinPerfFrequency / (double)e));
    WinFpsFrames = 0;
}

static void StepLineStamps() {
    for (s32& stamp : MdIoLineStamps) stamp -= (s32)MdLinesPerFrame;
}

// The tray picture blinks on a counter in the low six bits while the tray is open.
static void StepTrayBlink() {
    if (CdDiscStatus & CdDiscTrayOpen)
        CdDiscStatus = (u8)((CdDiscStatus & ~CdDiscBlinkCount) | ((CdDiscStatus + 1) & CdDiscBlinkCount));
}

// Paused, the ring hears silence from the next segment on.
static void SilenceIfPaused() {
    if (WinPauseState) ClearFrameSamples();
}

static void FrameSkipOverride() {
    if ((WinNoFrameSkip & 3) && (!WinFastForward || VSyncEnabled)) SysSkipRender = 0;
}

static void RunFrameIfDue(const PacingHooks* h) {
    if (WinPauseState < WinPausePaused || WinStepFrame) {
        if (h->applyCheats) h->applyCheats();
        h->runFrame();
        // The recorders take the frame's own samples as it leaves them, whether or not the
        // ring hears them (fast forward, a dropped timed write, a pause being reached).
        if (h->recordAudio) h->recordAudio();
        StepTrayBlink();
    }
}

static bool DrawIfDue(const PacingHooks* h, bool timer) {
    if (SysSkipRender && !WinStepFrame) return false;
    if (WinPauseState == WinPauseRunning && h->recordVideo && h->aviRecording && h->aviRecording())
        h->recordVideo();
    h->present();
    WinFpsFrames++;
    WinStepFrame = 0;
    if (timer) WinFrameStamp -= WinElapsed;
    PacingMeasureFps(h);
    return true;
}

static void PacingPassSound(const PacingHooks* h) {
    RestartRule(h, false);
    SndReadPlaySegment();
    WinAhead = WinFastForward && SndPlaySegment == SndWriteSegment;
    if ((AllowSleeping && !WinAhead) || SysMachine == MachineNone) {
        if (SndPlaySegment == SndWriteSegment) {
            h->sleepMs(1);
            SndReadPlaySegment();
        }
    }
    if (SndPlaySegment != SndWriteSegment) h->pollInputs();
    // At most 8 iterations: W walks up to P once, the ahead frame runs once.
    for (u32 guard = 0; (SndPlaySegment != SndWriteSegment || WinAhead) && guard < SndRingSegments + 1;
         guard++) {
        SilenceIfPaused();
        if (!WinAhead) {
            SndWriteFrame(SndFrameSamples);
            SndWriteSegment = (u8)((SndWriteSegment + 1) & 7);
            SysSkipRender = SndWriteSegment != SndPlaySegment;
        } else {
            WinFpsFrames++;
            SysSkipRender = 1;
            WinAhead = 0;
        }
        FrameSkipOverride();
        RunFrameIfDue(h);
        DrawIfDue(h, false);
        StepLineStamps();
    }
}

static void PacingPassTimer(const PacingHooks* h) {
    RestartRule(h, true);
    u64 period = Period();
    u64 now = h->readCounter();
    if (WinFrameStamp == 0) WinFrameStamp = now;
    WinElapsed = now - WinFrameStamp;
    WinAhead = WinFastForward && WinElapsed < period;
    if ((AllowSleeping && !WinAhead) || SysMachine == MachineNone) {
        if (WinElapsed < period) {
            h->sleepMs(1);
            now = h->readCounter();
            WinElapsed = now - WinFrameStamp;
        }
    }
    if (WinElapsed < period && !WinAhead) return;
    if (WinElapsed >= period && !WinAhead) {
        WinFrameStamp = now;
        // After a stall the lost time is given up, as the ring gives it up in sound pacing.
        if (period && WinElapsed > period * PacingMaxOwedPeriods) WinElapsed = period * PacingMaxOwedPeriods;
        h->pollInputs();
        SysSkipRender = 1;
    }
    for (u32 guard = 0; guard < PacingMaxOwedPeriods + 2; guard++) {
        if (SysSkipRender == 0) {
            if (!WinAhead) break;
        } else if (!WinAhead) {
            WinElapsed -= period;
            SysSkipRender = WinElapsed >= period;
        }
        SilenceIfPaused();
        if (!WinAhead) {
            SndWriteFrameTimed(SndFrameSamples);
            SndWriteSegment = (u8)((SndWriteSegment + 1) & 7);
        } else {
            WinFpsFrames++;
            SysSkipRender = 1;
        }
        FrameSkipOverride();
        RunFrameIfDue(h);
        DrawIfDue(h, true);
        if (WinAhead) {
            WinAhead = 0;
            SysSkipRender = 0;
        }
        StepLineStamps();
    }
}

// A frame whose inputs are incomplete is not emulated: its sound is silent and, when due
// for drawing, the previous picture is shown again.
static void NetFrame(const PacingHooks* h, bool timer) {
    h->pollInputs();
    int ok = h->netExchangeInputs ? h->netExchangeInputs() : 1;
    if (timer) {
        WinElapsed -= Period();
        SysSkipRender = WinElapsed >= Period();
    }
    if (!ok) ClearFrameSamples();
    if (timer) {
        SndWriteFrameTimed(SndFrameSamples);
        SndWriteSegment = (u8)((SndWriteSegment + 1) & 7);
    } else {
        SndWriteFrame(SndFrameSamples);
        SndWriteSegment = (u8)((SndWriteSegment + 1) & 7);
        SysSkipRender = SndWriteSegment != SndPlaySegment;
    }
    if (ok) {
        h->runFrame();
        StepTrayBlink();
    }
    if (!SysSkipRender) {
        if (!ok) {
            u8 pause = WinPauseState;
            WinPauseState = WinPausePaused;
            h->present();
            WinPauseState = pause == WinPausePaused ? WinPausePaused : WinPauseRunning;
        } else {
            h->present();
            WinFpsFrames++;
        }
        if (timer) WinFrameStamp -= WinElapsed;
        PacingMeasureFps(h);
    }
    StepLineStamps();
}

static void PacingPassNetSound(const PacingHooks* h) {
    RestartRule(h, false);
    if (h->netPoll) h->netPoll();
    SndReadPlaySegment();
    for (u32 guard = 0; SndPlaySegment != SndWriteSegment && guard < SndRingSegments; guard++)
        NetFrame(h, false);
}

static void PacingPassNetTimer(const PacingHooks* h) {
    RestartRule(h, true);
    if (h->netPoll) h->netPoll();
    u64 period = Period();
    u64 now = h->readCounter();
    if (WinFrameStamp == 0) WinFrameStamp = now;
    WinElapsed = now - WinFrameStamp;
    if (WinElapsed < period) return;
    WinFrameStamp = now;
    if (period && WinElapsed > period * PacingMaxOwedPeriods) WinElapsed = period * PacingMaxOwedPeriods;
    SysSkipRender = 1;
    for (u32 guard = 0; SysSkipRender && guard < PacingMaxOwedPeriods + 1; guard++) NetFrame(h, true);
}

bool PacingByTimer() { return (AlternateTiming & 1) || SndMuted(); }

void PacingPass(const PacingHooks* h) {
    if (h->dwmUpdate) h->dwmUpdate();
    // Without a ring (muted, or no sound device this run) the counter paces; the settings
    // keep what the player chose.
    bool timer = PacingByTimer();
    if (NetActive)
        timer ? PacingPassNetTimer(h) : PacingPassNetSound(h);
    else
        timer ? PacingPassTimer(h) : PacingPassSound(h);
}
