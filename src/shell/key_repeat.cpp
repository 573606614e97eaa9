#include "shell/key_repeat.h"

#include "shell/commands.h"

u8 WinKeyRepeat = 0;

// Every command a held key runs once per press: the toggles of the menus and the keys, whose
// second run undoes the first, and the acts a repeat would only do again: a screenshot at
// every repeat, a reset or power cycle, the region, the sound rate or the picture mode chosen
// anew (each choice makes the machine, its sound or the display again).
static const u16 kOncePerPress[] = {
    CmdAutoRegion,         CmdPerfectSync,     CmdShowFps,       CmdShowLeds,       CmdSleep,
    CmdPriority,           CmdMessenger,       CmdFastForward,   CmdNoFrameSkip,    CmdDisableShortcuts,
    CmdLowPassFilter,      CmdAlternateTiming, CmdMute,          CmdHighQuality,    CmdSoundBoost,
    CmdWavRecord,          CmdVgmRecord,       CmdAviRecord,     CmdPause,          CmdMouseCapture,
    CmdFullScreen,         CmdDdrawVsync,      CmdD3dVsync,      CmdD3dFixedAspect, CmdD3dFixedZoom,
    CmdD3dNearestMultiple, CmdD3dFiltered,     CmdD3dNtscAspect, CmdD3dBrighten,    CmdScreenshot,
    CmdHardReset,          CmdSoftReset,       CmdPowerOff,      CmdRegionUsa,      CmdRegionJapan,
    CmdRegionEurope,       CmdRate22050,       CmdRate44100,     CmdDdrawNormal,    CmdDdrawDouble,
    CmdDdrawScanlines,     CmdDdrawTv,         CmdD3dScan100,    CmdD3dScan75,      CmdD3dScan50,
    CmdD3dScan25,          CmdD3dScan0,        CmdD3dNormal,     CmdD3dTvRf,        CmdD3dTvCvbs,
};

bool CmdActsOncePerPress(u32 id) {
    for (u16 s : kOncePerPress)
        if (s == id) return true;
    return false;
}

bool WinShortcutRuns(u32 id) {
    bool repeat = WinKeyRepeat != 0;
    WinKeyRepeat = 0;
    return !repeat || !CmdActsOncePerPress(id);
}
