// The window procedure: window events and the commands the running program needs now
// (exit, power, resets, region, pause, single step, fast forward, frame skip, frame rate,
// sleeping, timing, full screen). The full menus come with the command set.
#include <windows.h>

#include "shell/config.h"
#include "shell/input_devices.h"
#include "shell/machine.h"
#include "shell/sound_ring.h"
#include "shell/sys.h"
#include "shell/winmain.h"
#include "video/display.h"
#include "video/present.h"
#include "video/video.h"

// "Эмуляция на паузе"
static const char kPaused[] = "\xDD\xEC\xF3\xEB\xFF\xF6\xE8\xFF \xED\xE0 \xEF\xE0\xF3\xE7\xE5";
// "Эмуляция Начата"
static const char kResumed[] = "\xDD\xEC\xF3\xEB\xFF\xF6\xE8\xFF \xCD\xE0\xF7\xE0\xF2\xE0";
// "Перемотка ВКЛ"
static const char kFfOn[] = "\xCF\xE5\xF0\xE5\xEC\xEE\xF2\xEA\xE0 \xC2\xCA\xCB";
// "Перемотка ОТКЛ"
static const char kFfOff[] = "\xCF\xE5\xF0\xE5\xEC\xEE\xF2\xEA\xE0 \xCE\xD2\xCA\xCB";
// "Без Пропуска Кадро^"
static const char kNoSkipOn[] = "\xC1\xE5\xE7 \xCF\xF0\xEE\xEF\xF3\xF1\xEA\xE0 \xCA\xE0\xE4\xF0\xEE^";
// "А^топропуск Кадро^"
static const char kNoSkipOff[] = "\xC0^\xF2\xEE\xEF\xF0\xEE\xEF\xF3\xF1\xEA \xCA\xE0\xE4\xF0\xEE^";
// "Показ FPS Включен"
static const char kFpsOn[] = "\xCF\xEE\xEA\xE0\xE7 FPS \xC2\xEA\xEB\xFE\xF7\xE5\xED";
// "Показ FPS Отключен"
static const char kFpsOff[] = "\xCF\xEE\xEA\xE0\xE7 FPS \xCE\xF2\xEA\xEB\xFE\xF7\xE5\xED";
// "Сон Включен"
static const char kSleepOn[] = "\xD1\xEE\xED \xC2\xEA\xEB\xFE\xF7\xE5\xED";
// "Сон Отключен"
static const char kSleepOff[] = "\xD1\xEE\xED \xCE\xF2\xEA\xEB\xFE\xF7\xE5\xED";
// "Включен Альтернат. Тайминг"
static const char kTimerOn[] = "\xC2\xEA\xEB\xFE\xF7\xE5\xED \xC0\xEB\xFC\xF2\xE5\xF0\xED\xE0\xF2. \xD2\xE0\xE9\xEC\xE8\xED\xE3";
// "Включен Обычный Тайминг"
static const char kTimerOff[] = "\xC2\xEA\xEB\xFE\xF7\xE5\xED \xCE\xE1\xFB\xF7\xED\xFB\xE9 \xD2\xE0\xE9\xEC\xE8\xED\xE3";
// "Регион - США"
static const char kRegionUsa[] = "\xD0\xE5\xE3\xE8\xEE\xED - \xD1\xD8\xC0";
// "Регион - Япония"
static const char kRegionJapan[] = "\xD0\xE5\xE3\xE8\xEE\xED - \xDF\xEF\xEE\xED\xE8\xFF";
// "Регион - Е^ропа"
static const char kRegionEurope[] = "\xD0\xE5\xE3\xE8\xEE\xED - \xC5^\xF0\xEE\xEF\xE0";

// "Мышь Отпущена - F12 Для Зах^ата"
static const char kMouseReleased[] = "\xCC\xFB\xF8\xFC \xCE\xF2\xEF\xF3\xF9\xE5\xED\xE0 - F12 \xC4\xEB\xFF \xC7\xE0\xF5^\xE0\xF2\xE0";
// "Мышь Зах^ачена. F12 - Отпустить"
static const char kMouseCaptured[] = "\xCC\xFB\xF8\xFC \xC7\xE0\xF5^\xE0\xF7\xE5\xED\xE0. F12 - \xCE\xF2\xEF\xF3\xF1\xF2\xE8\xF2\xFC";

u8 WinInPaint = 0;

static void ToggleMouseCapture() {
    if (InpMouseCaptured) {
        InpToggleMouseCapture();
        if (!InpMouseCaptured) OsdMessage("%s", kMouseReleased);
    } else {
        InpToggleMouseCapture();
        if (InpMouseCaptured && (Joystick1Using == 1 || Joystick2Using == 1 || PicoPresence == 3))
            OsdMessage("%s", kMouseCaptured);
    }
}

static void SwitchRegion(u8 country, const char* message) {
    SysSelectMachine(SysMachine, country, CurrentWaveFormat, 0);
    OsdMessage("%s", message);
}

static void ToggleAlternateTiming() {
    AlternateTiming ^= 1;
    SndSilence();
    SndRelease();
    if (!SoundDisabled) SndInit();
    if (!SndRingPresent())
        AlternateTiming = (u8)((AlternateTiming & 2) + 1);
    else
        AlternateTiming = (u8)((AlternateTiming & 1) * 3);
    if (!SndRingPresent()) SoundDisabled = 1;
    OsdMessage("%s", (AlternateTiming & 1) ? kTimerOn : kTimerOff);
    WinCheckMiscMenu();
    SndSilence();
}

// Full screen and back; without any display the program ends.
static void ToggleFullScreen() {
    if (!VidDisplayReady) return;
    SndSilence();
    if (!WinSwitchDisplay(!FullScreen)) PostQuitMessage(0);
}

static void Command(HWND hwnd, u32 id) {
    switch (id) {
    case 40005: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
    case 40039:
        SysSelectMachine(MachineNone, CurrentCountry, CurrentWaveFormat, 0);
        WinClearScreen();
        DdrawPresent();
        break;
    case 40092:
    case 40010:
        if (SysMachine == MachineMegaCd) {
            SysPowerOff();
            SysSelectMachine(MachineMegaCd, CurrentCountry, CurrentWaveFormat, 1);
        } else if (id == 40092) {
            SysHardReset();
        } else {
            SysSoftReset();
        }
        break;
    case 40006: SwitchRegion(0, kRegionUsa); break;
    case 40007: SwitchRegion(1, kRegionJapan); break;
    case 40008: SwitchRegion(2, kRegionEurope); break;
    case 40267:
        if (SysMachine != MachineNone && !NetActive) {
            WinPauseState = WinPauseState ? 0 : 1;
            OsdMessage("%s", WinPauseState ? kPaused : kResumed);
            WinCheckMiscMenu();
        }
        break;
    case 40271:
        if (SysMachine != MachineNone && WinPauseState) WinStepFrame = 1;
        break;
    case 40233:
        WinFastForward ^= 1;
        OsdMessage("%s", (WinFastForward & 1) ? kFfOn : kFfOff);
        WinCheckMiscMenu();
        break;
    case 40280:
        WinNoFrameSkip ^= 1;
        OsdMessage("%s", (WinNoFrameSkip & 1) ? kNoSkipOn : kNoSkipOff);
        WinCheckMiscMenu();
        break;
    case 40063:
        FPSEnabled = !FPSEnabled;
        OsdMessage("%s", FPSEnabled ? kFpsOn : kFpsOff);
        WinCheckMiscMenu();
        break;
    case 40225:
        AllowSleeping ^= 1;
        OsdMessage("%s", (AllowSleeping & 1) ? kSleepOn : kSleepOff);
        WinCheckMiscMenu();
        break;
    case 40091: ToggleAlternateTiming(); break;
    case 40047: ToggleFullScreen(); break;
    case 40183: ToggleMouseCapture(); break;
    default: break;
    }
}

LRESULT CALLBACK WinWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: WinBlocked = 0; return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_MOVE:
    case WM_ACTIVATE: return 0;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) {
            WinBlocked = 1;
            SndSilence();
            if (InpMouseCaptured) InpToggleMouseCapture();
        } else if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
            WinBlocked = 0;
            VidRecreateDisplay();
            SndRestoreLost();
            InpReacquireKeyboard();
        }
        return 0;
    case WM_ACTIVATEAPP:
        // Another program took exclusive full screen: wait minimised until restored.
        if (!wParam && FullScreen && DdrawExclusiveModeLost()) {
            WinBlocked = 1;
            SndSilence();
            if (InpMouseCaptured) InpToggleMouseCapture();
            ShowWindow(hwnd, SW_MINIMIZE);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        WinInPaint = 1;
        VidRepaintPresent = 1;
        DdrawPresent();
        VidRepaintPresent = 0;
        WinInPaint = 0;
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_CLOSE:
        // Cheat codes and the netplay session are closed here once they exist.
        DestroyWindow(hwnd);
        return 0;
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
        // The main loop does not run meanwhile: the ring must not repeat stale sound.
        SndSilence();
        break;
    case WM_COMMAND:
        Command(hwnd, LOWORD(wParam));
        return 0;
    default: break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
