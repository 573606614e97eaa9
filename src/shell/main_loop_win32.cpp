// The main loop: one pacing pass, then the message pump through the active accelerators.
#include <windows.h>

#include "media/avi.h"
#include "media/cheat.h"
#include "media/wav.h"
#include "net/net.h"
#include "play/config.h"
#include "play/machine.h"
#include "shell/alt_key.h"
#include "shell/input_devices.h"
#include "shell/key_repeat.h"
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

// A sample takes four bytes, so AviAddAudio gets a byte count, the same size pacing.cpp clears for
// silence.
static void RecordAudio() {
    WavWriteFrame();
    AviAddAudio(SndFrameSamples, SndSamplesPerFrame * 4);
}
static bool AviRecording() { return AviFile != nullptr; }

// The entries are matched to PacingHooks by position alone: PollInputs and Present have the same
// signature, so swapping them would still compile.
static const PacingHooks kHooks = {
    ReadCounter,  SleepMs,        DdrawWaitVblank, VidDwmUpdate,       PollInputs,
    SysRunFrame,  Present,        SetFps,          CheatApplyRamFrame, RecordAudio,
    AviRecording, AviRecordFrame, NetPoll,         NetExchangeInputs,
};

// A running net game takes precedence over DisableShortcuts. A null table is allowed: the loop
// then translates nothing.
static HACCEL ActiveAccelerators() {
    if (NetGameRunning) return (HACCEL)WinAccelNetplay;
    if (DisableShortcuts) return (HACCEL)WinAccelEscOnly;
    return (HACCEL)WinAccelMain;
}

static bool IsAlt(WPARAM key) { return key == VK_MENU || key == VK_LMENU || key == VK_RMENU; }

// A press of a key that was down already: the keyboard's repeat.
static bool IsKeyRepeat(const MSG& msg) {
    // Bit 30 of lParam is the key's previous state, set when it was already down.
    return (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && (msg.lParam & (1 << 30));
}

// What a key message is to the menu key (-1: nothing).
static int AltKeyEventOf(const MSG& msg, bool taken) {
    bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
    if (!down && !up) return -1;
    if (IsAlt(msg.wParam)) {
        if (up) return AltKeyRelease;
        return IsKeyRepeat(msg) ? AltKeyRepeat : AltKeyPress;
    }
    if (down && taken && (GetKeyState(VK_MENU) & 0x8000)) return AltKeyShortcut;
    return -1;
}

void WinMainLoop() {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    WinPerfFrequency = f.QuadPart > 0 ? (u64)f.QuadPart : 1;
    // A zero stamp makes PacingMeasureFps start a new measuring window instead of computing a
    // rate.
    WinFpsStamp = 0;
    WinFpsFrames = 0;
    MSG msg;
    for (;;) {
        PacingPass(&kHooks);
        Sleep(0);
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // The peek keeps the loop from blocking and leaves the message queued, so that
            // GetMessageA takes it and returns 0 on WM_QUIT, which ends the program's loop.
            if (!GetMessageA(&msg, nullptr, 0, 0)) return;
            HACCEL accel = ActiveAccelerators();
            // The table sends the key's command at once: the window procedure sees the mark.
            WinKeyRepeat = IsKeyRepeat(msg);
            bool taken = accel && TranslateAcceleratorA((HWND)WinMainWindow, accel, &msg);
            WinKeyRepeat = 0;
            int event = AltKeyEventOf(msg, taken);
            // This step comes before the test of taken, because a key used up by an accelerator
            // must still reach the Alt key's state.
            bool endsShortcut = event >= 0 && WinAltKeyStep((u8)event);
            if (taken) continue;
            TranslateMessage(&msg);
            // The mark holds only while this one message is dispatched; the window procedure must
            // read it during that call.
            WinAltEndsShortcut = endsShortcut;
            DispatchMessageA(&msg);
            WinAltEndsShortcut = 0;
        }
        // Minimised or exclusive mode lost: nothing runs until the window is back.
        while (WinBlocked) {
            // GetMessageA sleeps until a message comes, so a blocked program uses no processor
            // time. Both WM_QUIT (0) and an error (-1) leave the loop.
            if (GetMessageA(&msg, nullptr, 0, 0) <= 0) return;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            // The blocked time must not count as frame time, so the rate measurement starts
            // afresh.
            if (!WinBlocked) WinFpsStamp = 0;
        }
    }
}
