// The menu commands: their identifiers, the part of the dispatch that needs no window
// (toggles, region, slots, pause, resets, sound, recording, netplay), and the window-side
// services the commands call. The window procedure (commands_win32.cpp) runs the display,
// file-dialog and box commands itself and hands every other identifier to CmdRun.
#pragma once
#include "common/types.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"

enum CmdId : u16 {
    CmdRate22050 = 40001,
    CmdLoadStateFrom = 40002,
    CmdSaveStateAs = 40003,
    CmdOpenGenesis = 40004,
    CmdExit = 40005,
    CmdRegionUsa = 40006,
    CmdRegionJapan = 40007,
    CmdRegionEurope = 40008,
    CmdCdFromDrive = 40009,
    CmdSoftReset = 40010,
    CmdDdrawDouble = 40011,
    CmdDdrawScanlines = 40012,
    CmdDdrawNormal = 40013,
    CmdRate44100 = 40015,
    CmdDriveFirst = 40016,  // 16 entries of the CD drive list
    CmdPerfectSync = 40032,
    CmdSettings = 40033,
    CmdAutoRegion = 40034,
    CmdRamCartLoad = 40035,
    CmdRamCartCreate = 40036,
    CmdAbout = 40037,
    CmdSoundBoost = 40038,
    CmdPowerOff = 40039,
    CmdCountryOrderFirst = 40040,  // 6 orders
    CmdHighQuality = 40046,
    CmdFullScreen = 40047,
    CmdDdrawVsync = 40048,
    CmdOpenCdImage = 40049,
    CmdLoadState = 40050,
    CmdSaveState = 40051,
    CmdSlotFirst = 40052,  // slots 0..9
    CmdDdrawTv = 40062,
    CmdShowFps = 40063,
    CmdShowLeds = 40064,
    CmdCheats = 40065,
    CmdWavRecord = 40067,
    CmdNextSlot = 40085,
    CmdPreviousSlot = 40086,
    CmdOpenGameGear = 40088,
    CmdOpenMasterSystem = 40089,
    CmdAlternateTiming = 40091,
    CmdHardReset = 40092,
    CmdVgmRecord = 40095,
    CmdD3dScan75 = 40098,
    CmdD3dScan50 = 40099,
    CmdD3dScan25 = 40100,
    CmdD3dFiltered = 40102,
    CmdWindowSizeFirst = 40110,  // 16 placeholders, WinSizeCount used
    CmdD3dNormal = 40176,
    CmdD3dScan100 = 40177,
    CmdD3dTvRf = 40178,
    CmdD3dVsync = 40179,
    CmdExpertSwitch = 40180,
    CmdD3dFixedAspect = 40181,
    CmdMute = 40182,
    CmdMouseCapture = 40183,
    CmdD3dScan0 = 40223,
    CmdSleep = 40225,
    CmdFastForward = 40233,
    CmdDisableShortcuts = 40234,
    CmdPriority = 40235,
    CmdD3dFixedZoom = 40236,
    CmdD3dTvCvbs = 40237,
    CmdScreenshot = 40238,
    CmdAutoSwitching = 40239,
    CmdHistoryFirst = 40241,  // 16 entries
    CmdHistoryClear = 40257,
    CmdNetJoin = 40258,
    CmdNetCreate = 40259,
    CmdNetClose = 40260,
    CmdD3dBrighten = 40261,
    CmdLowPassFilter = 40265,
    CmdPause = 40267,
    CmdNextFrame = 40271,
    CmdD3dNtscAspect = 40273,
    CmdD3dNearestMultiple = 40277,
    CmdAviRecord = 40278,
    CmdNoFrameSkip = 40280,
    CmdResolutionFirst = 40281,  // 48 placeholders, VidModeCount used
    CmdPluginFirst = 40329,      // plug-in slot s is CmdPluginFirst + s
    CmdMessenger = 40382,
};
enum {
    CmdDriveCount = 16,
    CmdCountryOrderCount = 6,
    CmdSlotCount = 10,
    CmdWindowSizeCount = 16,
    CmdHistoryCount = 16,
    CmdResolutionCount = 48,
    CmdPluginCount = 48,
};

// id - first when first <= id < first + count, else -1. Any program can post any
// identifier, so every identifier used as an index goes through this against the number
// of entries that exist now.
int CmdRangeIndex(u32 id, u32 first, u32 count);

// Runs a command that needs no window of its own; false when id is not one of them.
bool CmdRun(u32 id);
// The last on-screen message a command showed (Windows-1251), or null.
// CmdMessage and CmdLastMessage, the last message a command or recorder showed:
// session/messages.h.

// The DirectDraw picture modes: the display must be made again when the target size
// changes (mode 0 uses 320 x 240, every other mode 640 x 480).
bool CmdDdrawModeNeedsRecreate(u8 currentMode, u8 newMode);

// ---- Window-side services (menus_win32.cpp, title_win32.cpp; silent stand-ins natively)
void WinCheckSlotMenu();
void WinCheckRegionMenu();
void WinCheckDisplayMenu();
void WinCheckSoundMenu();
void WinCheckDriveMenu();
// The drive submenu from CdDriveList.
void WinBuildDriveMenu();
// The title, the miscellaneous menu's check marks and the messenger status; the machine
// operations reach them through SysHost (play/machine.h).
void WinUpdateTitle();
void WinCheckMiscMenu();
void WinSendMessengerStatus(int kind);
void WinRebuildHistoryMenu();
void WinApplyPriority();
// 1 when a dialog may be shown now (sound silenced, desktop surface shown in full screen).
int WinBeginModal();
// After the dialog: the display back in full screen, and every key held now acts only once
// pressed again (InpRequireRelease), natively too.
void WinEndModal();
// A box owned by the main window with an OK button (Windows-1251 texts).
void WinMessageBox(const char* text, const char* caption);
// The power-off command's last step: the back surface cleared and shown.
void WinClearAndPresent();
// Start-up: the menus completed for the display (the Direct3D graphics menu from resource
// 114's popup, window sizes for the desktop, resolutions, plug-ins, history), the
// full-screen context menu, and every group of check marks.
void WinCompleteMenus(void* d3dGraphicsMenu, s32 desktopWidth, s32 desktopHeight);
void WinBuildPopupMenu();
void WinCheckAllMenus();

// ---- Texts (commands_texts.cpp)
extern const char CmdTextSlot[];
extern const char CmdTextSlotUsed[];
extern const char CmdTextRegionUsa[];
extern const char CmdTextRegionJapan[];
extern const char CmdTextRegionEurope[];
extern const char CmdTextAutoRegionOn[];
extern const char CmdTextAutoRegionOff[];
extern const char CmdTextPerfectSyncOn[];
extern const char CmdTextPerfectSyncOff[];
extern const char CmdTextFpsOn[];
extern const char CmdTextFpsOff[];
extern const char CmdTextLedOn[];
extern const char CmdTextLedOff[];
extern const char CmdTextTimerOn[];
extern const char CmdTextTimerOff[];
extern const char CmdTextSleepOn[];
extern const char CmdTextSleepOff[];
extern const char CmdTextPriorityHigh[];
extern const char CmdTextPriorityNormal[];
extern const char CmdTextMsnOn[];
extern const char CmdTextMsnOff[];
extern const char CmdTextResumed[];
extern const char CmdTextPaused[];
extern const char CmdTextFastForwardOn[];
extern const char CmdTextFastForwardOff[];
extern const char CmdTextNoSkipOn[];
extern const char CmdTextNoSkipOff[];
extern const char CmdTextShortcutsOff[];
extern const char CmdTextShortcutsOn[];
extern const char CmdTextMouseReleased[];
extern const char CmdTextMouseCaptured[];
extern const char CmdTextStartGame[];
extern const char CmdTextCheatNeedsGame[];
extern const char CmdTextCheatNotOnMcd[];
extern const char CmdTextRamCartNeedsMcd[];
extern const char CmdTextRamCartCaption[];
extern const char CmdTextModeNormal[];
extern const char CmdTextModeDouble[];
extern const char CmdTextModeScanlines[];
extern const char CmdTextModeTv[];
extern const char CmdTextVsyncOn[];
extern const char CmdTextVsyncOff[];
extern const char CmdTextBrightMonitor[];
extern const char CmdTextBrightTv[];
extern const char CmdTextSoundOff[];
extern const char CmdTextSoundOn[];
extern const char CmdTextRate22050[];
extern const char CmdTextRate44100[];
extern const char CmdTextHqOn[];
extern const char CmdTextHqOff[];
extern const char CmdTextFilterOn[];
extern const char CmdTextFilterOff[];
extern const char CmdTextBoostOn[];
extern const char CmdTextBoostOff[];
extern const char CmdTextWavStarted[];
extern const char CmdTextVgmStarted[];
extern const char CmdTextAviStarted[];
