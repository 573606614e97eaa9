// The program entry: start-up in its fixed order, one function per concern, the main loop,
// and the shutdown.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "mcd/disc/cd_ioctl.h"
#include "mcd/mcd.h"
#include "md/md.h"
#include "media/avi.h"
#include "media/cheat.h"
#include "media/vgm.h"
#include "media/wav.h"
#include "play/cart_load.h"
#include "play/config.h"
#include "play/machine.h"
#include "play/sram_files.h"
#include "shell/commands.h"
#include "shell/input_devices.h"
#include "shell/links.h"
#include "shell/missing_subsystems.h"
#include "shell/pacing.h"
#include "shell/resources/resource_ids.h"
#include "shell/sound_ring.h"
#include "shell/startup.h"
#include "shell/sys.h"
#include "shell/title.h"
#include "shell/window_geometry.h"
#include "shell/winmain.h"
#include "video/d3d.h"
#include "video/ddraw_win32.h"
#include "video/display.h"
#include "video/plugin.h"
#include "video/present.h"
#include "video/video.h"

LRESULT CALLBACK WinWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

void* WinMenu = nullptr;
void* WinPopupMenu = nullptr;
void* WinAccelMain = nullptr;
void* WinAccelNetplay = nullptr;
void* WinAccelEscOnly = nullptr;
static HMENU d3dGraphicsMenu = nullptr;

static const char kClassName[] = "QuorClass";
static const char kTitle[] = "Dravik";
static const DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;  // 0xCA0000
// The exit status: 0 after the main loop; a start that ends before it fails, with 2 when no
// window could be made (no display) and 1 when the display or the input devices could not.
enum { WinExitDone = 0, WinExitStartFailed = 1, WinExitNoWindow = 2 };

// ---- Window geometry ----

static void OuterSize(s32 width, s32 height, s32* outerW, s32* outerH, bool menu) {
    *outerW = width + 2 * GetSystemMetrics(SM_CXDLGFRAME);
    *outerH = height + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION) +
              (menu ? GetSystemMetrics(SM_CYMENU) : 0);
}

// Makes the size the picture's rectangle and gives the window that client area at DWindowXPos,
// DWindowYPos, not topmost.
static void WinSizeForClient(s32 width, s32 height) {
    VidShowPicture({0, 0, width, height});
    HWND hwnd = (HWND)WinMainWindow;
    if (!hwnd) return;
    RECT r = {0, 0, width, height};
    DWORD style = (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
    if (AdjustWindowRectEx(&r, style, GetMenu(hwnd) != nullptr, (DWORD)GetWindowLongA(hwnd, GWL_EXSTYLE))) {
        SetWindowPos(hwnd, HWND_NOTOPMOST, StartupReadS32(DWindowXPos), StartupReadS32(DWindowYPos),
                     r.right - r.left, r.bottom - r.top, SWP_FRAMECHANGED);
    }
}

// A saved position off every screen (another monitor set-up, a hand-edited file) comes back
// onto the work area of the nearest monitor.
static void KeepOnAScreen(s32* x, s32* y, s32 width, s32 height) {
    const s64 most = 0x7FFFFFFF;
    RECT r = {*x, *y, (LONG)std::min<s64>((s64)*x + width, most),
              (LONG)std::min<s64>((s64)*y + height, most)};
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    HMONITOR monitor = MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST);
    if (!monitor || !GetMonitorInfoA(monitor, &info)) return;
    const RECT& w = info.rcWork;
    WinFitOnWorkArea(x, y, width, height, WinRect{w.left, w.top, w.right, w.bottom});
}

void WinSetFullscreenWindow(s32 width, s32 height) {
    HWND hwnd = (HWND)WinMainWindow;
    if (hwnd) SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, width, height, SWP_FRAMECHANGED);
}

// Remembers the window's outer top-left corner in the settings.
static void WinStoreWindowPosition(s32 x, s32 y) {
    StartupWriteS32(DWindowXPos, x);
    StartupWriteS32(DWindowYPos, y);
}

// The displays' links to the main window and its menus, bound at start-up (shell/links.h).
const DdrawWindowLinks WinDisplayWindowLinks = {WinSizeForClient, WinSetFullscreenWindow,
                                                WinStoreWindowPosition, &WinMenu};

void WinShowCursorForDisplay() {
    // Bounded: the display counter moves by one per call.
    if (FullScreen) {
        for (int i = 0; i < 64 && ShowCursor(FALSE) >= 0; i++) {}
    } else {
        for (int i = 0; i < 64 && ShowCursor(TRUE) < 0; i++) {}
    }
}

int WinSwitchDisplay(bool fullScreen) {
    if (D3dActive)
        D3dShutdown();
    else
        DdrawShutdown();
    bool up;
    if (ForceCompatibleGFX) {
        D3dActive = 0;
        up = (fullScreen && DdrawInitFullscreen()) || DdrawInitWindowed();
    } else if ((fullScreen && D3dInitFullscreen()) || D3dInitWindowed()) {
        D3dActive = 1;
        up = true;
    } else {
        D3dActive = 0;
        up = DdrawInitWindowed() != 0;
        if (up) ForceCompatibleGFX = 1;
    }
    VidClearMode = CurrentRenderMode ^ 1;
    VidClearCount = 0;
    WinShowCursorForDisplay();
    return up ? 1 : 0;
}

// At exit an on-screen message would go unseen: a failed write is said in a box, which
// offers to try again (the data is still in memory) until the player gives up.
static bool RetryFailedWrite() {
    return MessageBoxW(nullptr, L"ERROR: Disk Full?", L"Dravik : WARNING",
                       MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDRETRY;
}

static void Shutdown() {
    VidDwmShutdown();
    if (WinCmdLineFullScreen || WinFullScreenTemporary) FullScreen = WinStartFullScreen;
    while (!CfgSave() && RetryFailedWrite()) {}
    if (WavFile) WavStop();
    WavFile = nullptr;
    if (VgmFile) VgmStop();
    if (AviFile) AviClose();
    AviFile = nullptr;
    CdReadAheadShutdown();
    CdIoctlShutdown();
    PluginUnloadAll();
    AspiShutdown();
    SndRelease();
    InpShutdown();
    if (D3dActive)
        D3dShutdown();
    else
        DdrawShutdown();
    DdrawRestoreDesktop();
    while (!SramSave() && RetryFailedWrite()) {}
    SramKind = 0;  // saved, or given up: the power-off does not write it again
    SysPowerOff();
}

// ---- Start-up, in its fixed order: each step leans on those before it ----

// 1-3. Instance, common controls, recording state, source rectangle; the settings.
static void StartSettings(HINSTANCE instance) {
    WinInstance = instance;
    InitCommonControls();
    VidShowPicture({0, 0, 640, 480});
    memset(RomGameName, ' ', sizeof RomGameName);
    RamCartSizeCode = 0xFF;

    char exePath[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, exePath, sizeof exePath);
    if (n > 0 && n < sizeof exePath) CfgSetExecutablePath(exePath);
    CfgSetDefaults();
    // Without a file this window makes one before it asks, so that of several windows
    // started together one asks; the others read its file.
    if (!CfgLoad() && CfgClaimFirstStart()) WinMessageBox(CfgFirstRunText, CfgFirstRunCaption);
    WinApplyPriority();
    WinStartFullScreen = FullScreen;
}

// 4-5. CD drive access and the read-ahead worker.
static void StartCdAccess() {
    CdUseIoctl = 1;
    if (!CdIoctlInit() || ForceASPI == 1) {
        CdUseIoctl = 0;
        if (!AspiInit())
            MessageBoxA(nullptr, "Unable to initialise ASPI driver.\nCD-ROM drives will not be available.",
                        "Dravik : WARNING", MB_OK | MB_ICONEXCLAMATION);
    }
    CdReadAheadStart();
    McdHost.aspiWaitIdle = AspiWaitIdle;
}

// 6-8. Window class, client size, placement, the window; null when there is no display to
// show it on. The client size is the one the display's set-up later keeps or replaces.
static HWND CreateMainWindow(HINSTANCE instance, s32* clientW, s32* clientH) {
    WNDCLASSA wc = {};
    wc.style = 0;
    wc.lpfnWndProc = WinWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(ResIconMain));
    if (!wc.hIcon) wc.hIcon = LoadIconA(nullptr, (LPCSTR)IDI_APPLICATION);
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = kClassName;
    if (!RegisterClassA(&wc)) return nullptr;

    StartupClientSize(clientW, clientH);
    s32 outerW, outerH;
    OuterSize(*clientW, *clientH, &outerW, &outerH, true);
    s32 x = StartupReadS32(DWindowXPos), y = StartupReadS32(DWindowYPos);
    if (x < 0 || y < 0)
        x = y = (s32)CW_USEDEFAULT;
    else
        KeepOnAScreen(&x, &y, outerW, outerH);
    HWND hwnd = CreateWindowExA(WS_EX_ACCEPTFILES, kClassName, kTitle, kWindowStyle, x, y, outerW, outerH,
                                nullptr, nullptr, instance, nullptr);
    if (!hwnd) return nullptr;
    WinMainWindow = hwnd;
    RECT outer;
    if (GetWindowRect(hwnd, &outer)) WinStoreWindowPosition(outer.left, outer.top);
    return hwnd;
}

// 9-10. Frame rate, composition, menus; the CD drive list and its submenu, where a
// DefaultDrive naming no listed drive becomes the no-drive entry.
static void LoadMenusAndDrives(HINSTANCE instance) {
    SysFrameRate = 60;
    VidDwmInit();
    WinMenu = LoadMenuA(instance, MAKEINTRESOURCEA(ResMenuMain));
    HMENU d3dMenu = LoadMenuA(instance, MAKEINTRESOURCEA(ResMenuDirect3d));
    if (d3dMenu) d3dGraphicsMenu = GetSubMenu(d3dMenu, 0);

    if (CdUseIoctl)
        CdIoctlEnumDrives();
    else
        AspiEnumDrives();
    WinBuildDriveMenu();
    CfgCheckDefaultDrive(CdDriveList, CdDriveCount);
}

// 11. The display. When Direct3D cannot be set up the compatible display is used and
// remembered, so the next start goes straight to it. False: no display at all.
static bool StartDisplay() {
    if (ForceCompatibleGFX) {
        D3dActive = 0;
        return DdrawInitWindowed() != 0;
    }
    if (D3dInitWindowed()) {
        D3dActive = 1;
        VidEnumDisplayModes();
        return true;
    }
    D3dActive = 0;
    bool up = DdrawInitWindowed() != 0;
    if (up) ForceCompatibleGFX = 1;
    return up;
}

// Direct3D's stored full-screen resolution and window size, each replaced by 640 x 480 when
// the display's mode list or the size list does not hold it; the client size follows.
static void KeepListedSizes(s32* clientW, s32* clientH) {
    u32 res = (u32)StartupReadS32(DResolution);
    bool listed = false;
    for (u32 i = 0; i < VidModeCount && !listed; i++)
        listed = VidModeList[i].width == (res >> 16) && VidModeList[i].height == (res & 0xFFFF);
    if (!listed) StartupWriteS32(DResolution, (s32)((640u << 16) | 480u));
    bool sized = false;
    for (int k = 0; k < WinSizeCount && !sized; k++)
        sized = WinSizeEquals(DWindowSize, WinSizeList[k].width, WinSizeList[k].height);
    if (!sized) {
        WinWriteSize(DWindowSize, 640, 480);
        *clientW = 640;
        *clientH = 480;
    }
}

// 12-17. Expert modes; render plug-ins, accepted for the display just set up; menus, title,
// messenger status (one an earlier run left is cleared), back surface, context menu, display
// clear.
static void StartPresentation(HWND hwnd, s32 clientW, s32 clientH) {
    VidExpertModeInit();
    PluginBindSystemLoader();
    PluginInit();
    const u64 plugins = PluginLoadedSlots();
    StartupCheckRenderPlugin(D3dActive != 0, (u32)plugins, (u32)(plugins >> 32));

    WinCompleteMenus(d3dGraphicsMenu, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    WinUpdateTitle();
    WinMessengerShown = 1;
    WinSendMessengerStatus(0);
    WinClearScreen();
    WinBuildPopupMenu();
    if (D3dActive) {
        KeepListedSizes(&clientW, &clientH);
        WinSizeForClient(clientW, clientH);
    } else {
        VidClearMode = CurrentRenderMode ^ 1;
        VidClearCount = 0;
        if (CurrentRenderMode == 0) WinSizeForClient(320, 240);
    }
    DrawMenuBar(hwnd);
}

// 18-19. No battery-RAM file yet; the accelerators of the display in use.
static void StartSession(HINSTANCE instance) {
    SramKind = SramKindNone;
    SramFileName[0] = 0;
    RamCartPath[0] = 0;
    CheatInit();
    SramBrmLoadRequest = 0;

    WinAccelEscOnly = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(ResAccelEscOnly));
    WinAccelNetplay = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(ResAccelNetplay));
    WinAccelMain =
        LoadAcceleratorsA(instance, MAKEINTRESOURCEA(D3dActive ? ResAccelDirect3d : ResAccelDirectDraw));
}

// 20-21. Input devices (false: none could be set up); the noise screen and the sound ring,
// whose absence leaves this run muted and timer-paced rather than ending the start.
static bool StartDevices() {
    if (!InpInit()) return false;
    SysMachine = MachineNone;
    SysSelectMachine(MachineNone, CurrentCountry, CurrentWaveFormat, 1);
    WinPauseState = WinPauseRunning;
    WinStepFrame = 0;
    return true;
}

// 22-23. Check marks, the command line, a full-screen start (false: no display for it).
static bool StartFromCommandLine() {
    WinCheckAllMenus();
    if (!WinParseCommandLine() && WinStartFullScreen) {
        if (!WinSwitchDisplay(true)) return false;
        WinCheckDisplayMenu();
    }
    WinShowCursorForDisplay();
    return true;
}

// 24-25. The loop, until the quit message.
static void RunMainLoop() {
    if (D3dActive && Brighten) D3dToggleBrighten();
    WinMainLoop();
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WinBindLinks();
    StartSettings(instance);
    StartCdAccess();
    s32 clientW, clientH;
    HWND hwnd = CreateMainWindow(instance, &clientW, &clientH);
    if (!hwnd) return WinExitNoWindow;
    LoadMenusAndDrives(instance);
    if (!StartDisplay()) {
        Shutdown();
        return WinExitStartFailed;
    }
    StartPresentation(hwnd, clientW, clientH);
    StartSession(instance);
    if (!StartDevices() || !StartFromCommandLine()) {
        Shutdown();
        return WinExitStartFailed;
    }
    RunMainLoop();
    Shutdown();
    return WinExitDone;
}
