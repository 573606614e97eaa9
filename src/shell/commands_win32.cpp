// The commands that need the window: the open dialogs, the file history, the about box,
// exit, and the display commands of both back ends. Everything else is CmdRun's.
#include <windows.h>

#include <cstring>

#include "common/strfmt.h"
#include "play/cart_load.h"
#include "play/config.h"
#include "play/machine.h"
#include "play/open_file.h"
#include "shell/commands.h"
#include "shell/missing_subsystems.h"
#include "shell/resources/resource_ids.h"
#include "shell/sound_ring.h"
#include "shell/sys.h"
#include "shell/window_geometry.h"
#include "shell/winmain.h"
#include "sms/sms.h"
#include "video/d3d.h"
#include "video/display.h"
#include "video/plugin.h"
#include "video/video.h"

// Carries out the menu commands that change the display, open games or show a box, and hands the
// rest to CmdRun. WinCommand offers each identifier to DisplayCommand first, then tries the
// history entries and its own switch. The display commands share the settings CurrentRenderMode,
// DRenderMode, DResolution and FullScreen, and the flag VidDisplayReady, without which the mode,
// size and switching commands do nothing. When full screen cannot be set again after such a
// change, WindowIfNoFullScreen brings back the window.
INT_PTR CALLBACK WinAboutDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- Games from the open dialogs

// The dialog of the kind's family; the chosen file opens as that kind, as every file opens.
static void OpenWithDialog(u8 kind) {
    if (!WinBeginModal()) return;
    char path[RomPathSize];
    // Master System and Game Gear share one chooser; its first argument tells them apart.
    int chosen = kind == OpenKindMegaDrive ? RomChooseGenesisFile(path, sizeof path)
                 : kind == OpenKindDisc    ? RomChooseCdImage(path, sizeof path)
                                           : RomChooseSmsFile(kind == OpenKindGameGear, path, sizeof path);
    // The modal bracket closes before the file opens, because WinOpenFile may start a bracket of
    // its own for a refusal box.
    WinEndModal();
    if (chosen) WinOpenFile(path, kind);
}

static void OpenHistoryEntry(int i) {
    SndSilence();
    // The entry moves when the file is added to the history again: open a copy.
    char path[CfgPathSize];
    memcpy(path, FileHistory[i], sizeof path - 1);
    path[sizeof path - 1] = 0;
    // An empty entry opens nothing. Kind 0 leaves the kind to be decided from the file, as the
    // history keeps only paths.
    if (path[0]) WinOpenFile(path, 0);
}

static void About(HWND hwnd) {
    if (!WinBeginModal()) return;
    DialogBoxParamW((HINSTANCE)WinInstance, MAKEINTRESOURCEW(ResDialogAbout), hwnd, WinAboutDlgProc, 0);
    WinEndModal();
}

// ---- Display commands

static void RestartClear() {
    // Flipping bit 0 gives a value that always differs from the current mode: 0 gives 1, 3 gives
    // 2, and the plug-in mode 4 gives 5.
    VidClearMode = CurrentRenderMode ^ 1;
    VidClearCount = 0;
}

static void AfterDisplaySwitch() {
    RestartClear();
    WinCheckDisplayMenu();
    SmsLoadGgArt();
    WinShowCursorForDisplay();
}

// A full-screen mode that could not be set leaves no picture and no menu: back to the
// window, where the player can go on or quit.
static void WindowIfNoFullScreen(bool up) {
    // Both must hold: the result the caller reports and the ready flag. A Direct3D caller
    // therefore stores VidDisplayReady before it calls this.
    if (up && VidDisplayReady) return;
    WinSwitchDisplay(false);
    AfterDisplaySwitch();
}

static void RecreateDdraw() {
    // The old display is released first, then made again in the form FullScreen asks for. Only the
    // full-screen branch has the window to fall back on.
    DdrawShutdown();
    if (FullScreen == 1)
        WindowIfNoFullScreen(DdrawInitFullscreen() != 0);
    else
        DdrawInitWindowed();
}

static void DdrawMode(u8 mode, const char* text) {
    if (D3dActive || !VidDisplayReady) return;
    SndSilence();
    // Decided while CurrentRenderMode still holds the old mode. Going from 0 to 2 changes the
    // target from 320 x 240 to 640 x 480 and needs a new display; going from 1 to 3 does not.
    bool recreate = CmdDdrawModeNeedsRecreate(CurrentRenderMode, mode);
    // Stored before the display is made again, since the target size depends on the mode.
    CurrentRenderMode = mode;
    if (recreate) RecreateDdraw();
    VidClearMode = mode ^ 1;
    VidClearCount = 0;
    WinCheckDisplayMenu();
    CmdMessage(text);
    SmsLoadGgArt();
}

static void SelectPlugin(int slot) {
    // An empty slot has no entry point.
    if (!VidDisplayReady || !PluginSlotLoaded(slot)) return;
    // The setting counts from one: slot 0 is stored as 1.
    u8 n = (u8)(slot + 1);
    // Under Direct3D a plug-in is just another render mode, so neither the display nor the
    // clearing has to start again.
    if (D3dActive) {
        DRenderMode = D3dRenderModePlugin;
        CurrentRenderPlugin = n;
        WinCheckDisplayMenu();
        return;
    }
    SndSilence();
    // Of the DirectDraw modes only mode 0 has the 320 x 240 target; from any other mode the
    // display already has the size a plug-in gets.
    bool recreate = CurrentRenderMode == 0;
    CurrentRenderMode = VidRenderModePlugin;
    if (recreate) RecreateDdraw();
    VidClearMode = 5;
    VidClearCount = 0;
    CurrentRenderPlugin = n;
    WinCheckDisplayMenu();
    SmsLoadGgArt();
}

static void ResolutionSize(s32* w, s32* h) { WinReadSize(DResolution, w, h); }

static void ToggleVsync(bool direct3d) {
    // Each back end has its own vsync command, and the one for the back end that is not presenting
    // is ignored.
    if (!VidDisplayReady || (D3dActive != 0) != direct3d) return;
    SndSilence();
    VSyncEnabled = VSyncEnabled ? 0 : 1;
    // In a window only the setting changes; full screen has to be set up again with the new value.
    if (FullScreen == 1) {
        if (direct3d) {
            s32 w, h;
            ResolutionSize(&w, &h);
            // The display counts as not ready while the mode and its textures are replaced, and
            // becomes ready again only if both steps succeed.
            VidDisplayReady = 0;
            bool up = D3dSetFullscreenMode(w, h) && D3dCreateTextures();
            VidDisplayReady = up ? 1 : 0;
            VidExpertModeResetDelay();
            WindowIfNoFullScreen(up);
        } else {
            DdrawShutdown();
            WindowIfNoFullScreen(DdrawInitFullscreen() != 0);
        }
    }
    RestartClear();
    WinCheckDisplayMenu();
    CmdMessage(VSyncEnabled ? CmdTextVsyncOn : CmdTextVsyncOff);
    SmsLoadGgArt();
    WinShowCursorForDisplay();
}

static void ToggleFullScreen(HWND hwnd) {
    if (!VidDisplayReady) return;
    // Full screen forced by the command line: ESC ends the program, through the ordinary
    // close so the cheat codes are written and netplay peers are told.
    if (WinCmdLineFullScreen) {
        SendMessageA(hwnd, WM_CLOSE, 0, 0);
        return;
    }
    bool toFull = FullScreen != 1;
    SndSilence();
    if (!D3dActive) {
        // DirectDraw goes back to the form it came from when the new one cannot be made.
        DdrawShutdown();
        if (toFull) {
            if (!DdrawInitFullscreen()) DdrawInitWindowed();
        } else if (!DdrawInitWindowed()) {
            DdrawInitFullscreen();
        }
    } else {
        D3dShutdown();
        VidExpertModeResetDelay();
        if (toFull) {
            // The Direct3D branch writes FullScreen itself before each attempt, and puts the other
            // value back before falling back.
            FullScreen = 1;
            if (!D3dInitFullscreen()) {
                FullScreen = 0;
                D3dInitWindowed();
            }
        } else {
            FullScreen = 0;
            if (!D3dInitWindowed()) {
                FullScreen = 1;
                DdrawInitFullscreen();
            }
        }
    }
    // Every way failed: the DirectDraw window is the last one left, rather than no display.
    if (!VidDisplayReady) {
        D3dActive = 0;
        DdrawInitWindowed();
    }
    AfterDisplaySwitch();
}

static void D3dPictureCommand(u32 id) {
    s32 w, h;
    // The scanline overlay is built for the size now in use: the full-screen resolution, or the
    // window size.
    if (FullScreen == 1)
        ResolutionSize(&w, &h);
    else
        WinReadSize(DWindowSize, &w, &h);
    // Applies a changed aspect, zoom or multiple setting at once in full screen; in a window it
    // does nothing.
    auto placeAgain = [] {
        if (FullScreen != 1) return;
        s32 rw, rh;
        ResolutionSize(&rw, &rh);
        D3dSetPictureGeometry(rw, rh);
    };
    switch (id) {
        case CmdD3dNormal: DRenderMode = 0; break;
        case CmdD3dTvRf:
            DRenderMode = 1;
            D3dBuildScanlineOverlay(w, h);
            break;
        case CmdD3dTvCvbs:
            DRenderMode = 2;
            D3dBuildScanlineOverlay(w, h);
            break;
        case CmdD3dScan100:
            // DScanlines is an index that runs against the percentage: 100 is 0, 75 is 1, 50 is 2,
            // 25 is 3 and 0 is 4.
            DScanlines = 0;
            D3dBuildScanlineOverlay(w, h);
            break;
        case CmdD3dScan75:
            DScanlines = 1;
            D3dBuildScanlineOverlay(w, h);
            break;
        case CmdD3dScan50:
            DScanlines = 2;
            D3dBuildScanlineOverlay(w, h);
            break;
        case CmdD3dScan25:
            DScanlines = 3;
            D3dBuildScanlineOverlay(w, h);
            break;
        case CmdD3dScan0:
            DScanlines = 4;
            D3dBuildScanlineOverlay(w, h);
            break;
        case CmdD3dFixedAspect:
            DFixedAspect = DFixedAspect ? 0 : 1;
            // Fixed aspect and fixed zoom exclude each other: switching one on clears the other,
            // while switching it off leaves both off.
            if (DFixedAspect) DFixedZoom = 0;
            placeAgain();
            break;
        case CmdD3dFixedZoom:
            DFixedZoom = DFixedZoom ? 0 : 1;
            if (DFixedZoom) DFixedAspect = 0;
            placeAgain();
            break;
        case CmdD3dNearestMultiple:
            DNearestMultiple = DNearestMultiple ? 0 : 1;
            placeAgain();
            break;
        case CmdD3dFiltered: DFiltered = DFiltered ? 0 : 1; break;
        case CmdD3dNtscAspect: DNTSCAspect = DNTSCAspect ? 0 : 1; break;
        case CmdD3dBrighten:
            if (D3dToggleBrighten()) {
                Brighten = 1;
                CmdMessage(CmdTextBrightMonitor);
            } else {
                Brighten = 0;
                CmdMessage(CmdTextBrightTv);
            }
            break;
        default: return;
    }
    WinCheckDisplayMenu();
}

static void SelectWindowSize(int k) {
    if (!D3dActive || !VidDisplayReady) return;
    // Stored in full screen too, but the display is made again only when the window is showing.
    WinWriteSize(DWindowSize, WinSizeList[k].width, WinSizeList[k].height);
    if (FullScreen != 1) {
        D3dShutdown();
        D3dInitWindowed();
    }
    WinCheckDisplayMenu();
}

static bool FullScreenModeFor(s32 w, s32 h) {
    // The textures are created only after the mode was set; a failure of either leaves geometry
    // and window untouched.
    if (!D3dSetFullscreenMode(w, h) || !D3dCreateTextures()) return false;
    // The mode set may be another one when the display refused this one.
    D3dSetPictureGeometry(D3dDisplayWidth, D3dDisplayHeight);
    WinSetFullscreenWindow(D3dDisplayWidth, D3dDisplayHeight);
    return true;
}

static void SelectResolution(int k) {
    if (!D3dActive || !VidDisplayReady) return;
    WinWriteSize(DResolution, VidModeList[k].width, VidModeList[k].height);
    // Picking a resolution by hand ends automatic switching, even when the pick is made in a
    // window.
    UseAutoSwitching = 0;
    if (FullScreen == 1) {
        SndSilence();
        VidDisplayReady = 0;
        bool up = FullScreenModeFor(VidModeList[k].width, VidModeList[k].height);
        VidDisplayReady = up ? 1 : 0;
        VidExpertModeResetDelay();
        WindowIfNoFullScreen(up);
    }
    WinCheckDisplayMenu();
}

static void ExpertSwitch() {
    if (!D3dActive || !VidDisplayReady || FullScreen != 1) return;
    s32 w, h;
    ResolutionSize(&w, &h);
    // The active expert mode already has this display size, so placing the picture again is enough
    // and no mode switch is needed.
    if (VidExpert.active.displayWidth == w && VidExpert.active.displayHeight == h) {
        D3dSetPictureGeometry(w, h);
        WinCheckDisplayMenu();
        return;
    }
    SndSilence();
    VidDisplayReady = 0;
    VidExpertModeApply();
    // Read again after VidExpertModeApply, so that a size it puts into DResolution is the one set.
    ResolutionSize(&w, &h);
    bool up = FullScreenModeFor(w, h);
    // Runs whether or not the mode could be set, and before any fallback to the window.
    VidExpertModeRestore();
    VidDisplayReady = up ? 1 : 0;
    WindowIfNoFullScreen(up);
    WinCheckDisplayMenu();
}

static bool DisplayCommand(HWND hwnd, u32 id) {
    int i;
    if ((i = CmdRangeIndex(id, CmdPluginFirst, CmdPluginCount)) >= 0) {
        SelectPlugin(i);
        return true;
    }
    if ((i = CmdRangeIndex(id, CmdWindowSizeFirst, CmdWindowSizeCount)) >= 0) {
        // Two limits apply: the identifier belongs to the block of 16, but only entries that exist
        // are used as an index. With 5 sizes in the list, 40116 gives i = 6, which is consumed
        // without effect.
        if (CmdRangeIndex(id, CmdWindowSizeFirst, WinSizeCount) >= 0) SelectWindowSize(i);
        return true;
    }
    if ((i = CmdRangeIndex(id, CmdResolutionFirst, CmdResolutionCount)) >= 0) {
        // As with the window sizes, a placeholder beyond VidModeCount is consumed and does
        // nothing.
        if (CmdRangeIndex(id, CmdResolutionFirst, VidModeCount) >= 0) SelectResolution(i);
        return true;
    }
    switch (id) {
        case CmdDdrawNormal: DdrawMode(0, CmdTextModeNormal); return true;
        case CmdDdrawDouble: DdrawMode(1, CmdTextModeDouble); return true;
        case CmdDdrawScanlines: DdrawMode(2, CmdTextModeScanlines); return true;
        case CmdDdrawTv: DdrawMode(3, CmdTextModeTv); return true;
        case CmdDdrawVsync: ToggleVsync(false); return true;
        case CmdD3dVsync: ToggleVsync(true); return true;
        case CmdFullScreen: ToggleFullScreen(hwnd); return true;
        case CmdAutoSwitching:
            if (D3dActive && VidDisplayReady) {
                // This does not toggle: choosing it switches on when expert modes are in use and
                // off otherwise. SelectResolution is what turns it off.
                UseAutoSwitching = UseExpertModes ? 1 : 0;
                WinCheckDisplayMenu();
            }
            return true;
        case CmdExpertSwitch: ExpertSwitch(); return true;
        case CmdD3dNormal:
        case CmdD3dTvRf:
        case CmdD3dTvCvbs:
        case CmdD3dScan100:
        case CmdD3dScan75:
        case CmdD3dScan50:
        case CmdD3dScan25:
        case CmdD3dScan0:
        case CmdD3dFixedAspect:
        case CmdD3dFixedZoom:
        case CmdD3dNearestMultiple:
        case CmdD3dFiltered:
        case CmdD3dNtscAspect:
        case CmdD3dBrighten:
            // Without Direct3D these identifiers are still reported as handled, so they never
            // reach CmdRun.
            if (D3dActive) D3dPictureCommand(id);
            return true;
        default: return false;
    }
}

void WinCommand(HWND hwnd, u32 id) {
    // Display commands come first; a true result means the identifier is used up, even if nothing
    // was changed.
    if (DisplayCommand(hwnd, id)) return;
    int i;
    if ((i = CmdRangeIndex(id, CmdHistoryFirst, CmdHistoryCount)) >= 0) {
        OpenHistoryEntry(i);
        return;
    }
    switch (id) {
        case CmdOpenGenesis: OpenWithDialog(OpenKindMegaDrive); return;
        case CmdOpenMasterSystem: OpenWithDialog(OpenKindMasterSystem); return;
        case CmdOpenGameGear: OpenWithDialog(OpenKindGameGear); return;
        case CmdOpenCdImage: OpenWithDialog(OpenKindDisc); return;
        case CmdAbout: About(hwnd); return;
        // Goes through the window's ordinary close, the same way out that ToggleFullScreen takes
        // when full screen was forced.
        case CmdExit: SendMessageA(hwnd, WM_CLOSE, 0, 0); return;
        // The result is dropped, so an identifier that CmdRun does not know either is silently
        // ignored.
        default: CmdRun(id); return;
    }
}
