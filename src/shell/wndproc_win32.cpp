// The window procedure: window events, dropped files and the menu and accelerator
// commands (commands_win32.cpp and the portable CmdRun).
#include <windows.h>
#include <shellapi.h>

#include "media/cheat.h"
#include "media/vgm.h"
#include "net/net.h"
#include "play/config.h"
#include "play/machine.h"
#include "play/sram_files.h"
#include "shell/alt_key.h"
#include "shell/commands.h"
#include "shell/input_devices.h"
#include "shell/key_repeat.h"
#include "shell/missing_subsystems.h"
#include "shell/pad_map.h"
#include "shell/sound_ring.h"
#include "shell/sys.h"
#include "shell/winmain.h"
#include "video/d3d.h"
#include "video/display.h"
#include "video/present.h"
#include "video/video.h"

void WinCommand(HWND hwnd, u32 id);

static u8 WinInPaint = 0;

static void ReleaseMouse() {
    if (InpMouseCaptured) InpToggleMouseCapture();
}

// The game's cheat codes are written and the other players told before the window goes.
static void CloseHandling() {
    CheatLeaveGame();
    if (NetActive) {
        if (NetIsClient) NetClientClose();
        if (NetIsServer) NetServerClose();
    }
}

// Logging off or shutting down ends the process without the shutdown sequence: keep what
// closing the window and the shutdown would have kept.
static void SaveForSessionEnd() {
    CloseHandling();
    u8 running = FullScreen;
    if (WinCmdLineFullScreen || WinFullScreenTemporary) FullScreen = WinStartFullScreen;
    CfgSave();
    FullScreen = running;
    SramSave();
}

static bool SwallowedSystemCommand(WPARAM command) {
    switch (command) {
        case 0xF000:  // size
        case 0xF010:  // move from the system menu (dragging the caption, 0xF012, still moves)
        case 0xF030:  // maximise
        case 0xF140:  // screen saver
        case 0xF170:  // monitor power
            return true;
        default: return false;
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
                ReleaseMouse();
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
                ReleaseMouse();
                ShowWindow(hwnd, SW_MINIMIZE);
            }
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            WinInPaint = 1;
            VidRepaintPresent = 1;
            DdrawPresent();
            // A repaint comes from the loop of a box as well, which goes on to change windows.
            DdrawFinishPresents();
            VidRepaintPresent = 0;
            WinInPaint = 0;
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_CLOSE:
            CloseHandling();
            DestroyWindow(hwnd);
            return 0;
        case WM_ENDSESSION:
            if (wParam) SaveForSessionEnd();
            return 0;
        case WM_CONTEXTMENU:
            if (FullScreen == 1 && WinPopupMenu && WinBeginModal()) {
                TrackPopupMenu((HMENU)WinPopupMenu, TPM_RIGHTBUTTON, (short)LOWORD(lParam),
                               (short)HIWORD(lParam), 0, hwnd, nullptr);
                WinEndModal();
            }
            break;
        case WM_CHAR:
            if (NetActive && NetGameRunning) {
                NetChatKey((u32)wParam);
                return 0;
            }
            break;
        case WM_COMMAND:
            // 1 in the high word: from the shortcut table, perhaps a held key's repeat.
            if (HIWORD(wParam) == 1 && !WinShortcutRuns(LOWORD(wParam))) return 0;
            WinCommand(hwnd, LOWORD(wParam));
            return 0;
        case WM_SYSCOMMAND:
            if (SwallowedSystemCommand(wParam)) return 1;
            // The release of Alt after ALT+1 and the like is no menu key: the menu bar would
            // hold the keyboard and stop the game.
            if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 0 && WinAltEndsShortcut) return 0;
            break;
        case WM_ENTERMENULOOP:
        case WM_ENTERSIZEMOVE:
            // The main loop does not run meanwhile: the ring must not repeat stale sound.
            SndSilence();
            ReleaseMouse();
            return 0;
        case WM_EXITMENULOOP:
            // The Enter that chose an item is no press of the game's, as after a dialog.
            InpRequireRelease();
            break;
        case WM_DROPFILES: {
            HDROP drop = (HDROP)wParam;
            SndSilence();
            char path[MAX_PATH];
            path[0] = 0;
            // A longer path would be cut into the name of another file: it opens nothing.
            UINT length = DragQueryFileA(drop, 0, nullptr, 0);
            if (length == 0 || length >= MAX_PATH || !DragQueryFileA(drop, 0, path, MAX_PATH)) path[0] = 0;
            DragFinish(drop);
            if (path[0]) WinOpenFile(path, 0);
            return 0;
        }
        case 0x031E:  // desktop composition changed
            VidDwmResetRate();
            return 0;
        default: break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
