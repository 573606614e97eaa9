#include "shell/key_repeat.h"

#include "shell/commands.h"

u8 WinKeyRepeat = 0;

// Every command a second run of which undoes the first: the menus' toggles and the keys'.
static const u16 kSwitches[] = {
    CmdAutoRegion,         CmdPerfectSync,     CmdShowFps,       CmdShowLeds,       CmdSleep,
    CmdPriority,           CmdMessenger,       CmdFastForward,   CmdNoFrameSkip,    CmdDisableShortcuts,
    CmdLowPassFilter,      CmdAlternateTiming, CmdMute,          CmdHighQuality,    CmdSoundBoost,
    CmdWavRecord,          CmdVgmRecord,       CmdAviRecord,     CmdPause,          CmdMouseCapture,
    CmdFullScreen,         CmdDdrawVsync,      CmdD3dVsync,      CmdD3dFixedAspect, CmdD3dFixedZoom,
    CmdD3dNearestMultiple, CmdD3dFiltered,     CmdD3dNtscAspect, CmdD3dBrighten,
};

bool CmdSwitchesOnOff(u32 id) {
    for (u16 s : kSwitches)
        if (s == id) return true;
    return false;
}

bool WinShortcutRuns(u32 id) {
    bool repeat = WinKeyRepeat != 0;
    WinKeyRepeat = 0;
    return !repeat || !CmdSwitchesOnOff(id);
}
