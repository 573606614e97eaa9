// The main loop: one pacing pass, then the message pump through the active accelerators.
#include <windows.h>

#include "media/avi.h"
#include "media/cheat.h"
#include "media/wav.h"
#include "net/net.h"
#include "play/config.h"
#include "play/machine.h"
#include "shell/input_devices.h"
#include "shell/pacing.h"
#include "shell/pad_map.h"
#include "shell/sys.h"
#include "shell/winmain.h"
#include "sound/mixer.h"
#include "video/d3d.h"
#include "video/display.h"
#include "video/video.h"

static u64 ReadCounter() {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return (u64)c.QuadPart;
}

static void SleepMs(u32 ms) { Sleep(ms); }

static void PollInputs() {
    InpPollKeyboard();
    InpPollMouse();
    InpPollJoysticks();
    InpMapPads();
}

static void Present() {
    VidPresentFrame();
    VidExpertModeTick();
}

static void SetFps(u32 v) { OsdSetFps(v); }

static void RecordAudio() {
    WavWriteFrame();
    AviAddAudio(SndFrameSamples, SndSamplesPerFrame * 4);
}
static bool AviRecording() { return AviFile != nullptr; }

static const PacingHooks kHooks = {
    ReadCounter,  SleepMs,        DdrawWaitVblank, VidDwmUpdate,       PollInputs,
    SysRunFrame,  Present,        SetFps,          CheatApplyRamFrame, RecordAudio,
    AviRecording, AviRecordFrame, NetPoll,         NetExchangeInputs,
};

static HACCEL ActiveAccelerators() {
    if (NetGameRunning) return (HACCEL)WinAccelNetplay;
    if (DisableShortcuts) return (HACCEL)WinAccelEscOnly;
    return (HACCEL)WinAccelMain;
}

void WinMainLoop() {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    WinPerfFrequency = f.QuadPart > 0 ? (u64)f.QuadPart : 1;
    WinFpsStamp = 0;
    WinFpsFrames = 0;
    MSG msg;
    for (;;) {
        PacingPass(&kHooks);
        Sleep(0);
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!GetMessageA(&msg, nullptr, 0, 0)) return;
            HACCEL accel = ActiveAccelerators();
            if (!accel || !TranslateAcceleratorA((HWND)WinMainWindow, accel, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        // Minimised or exclusive mode lost: nothing runs until the window is back.
        while (WinBlocked) {
            if (GetMessageA(&msg, nullptr, 0, 0) <= 0) return;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            if (!WinBlocked) WinFpsStamp = 0;
        }
    }
}
