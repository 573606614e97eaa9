// The commands that need no window of their own. Every command that changes a setting
// refreshes the check marks of its group and confirms the change on screen.
#include "shell/commands.h"

#include <cstdio>
#include <cstring>

#include "mars/mars.h"
#include "media/avi.h"
#include "media/cheat.h"
#include "media/vgm.h"
#include "media/wav.h"
#include "net/net.h"
#include "play/cart_load.h"
#include "play/config.h"
#include "play/machine.h"
#include "play/open_file.h"
#include "shell/cheat_dialog.h"
#include "shell/history.h"
#include "shell/input_devices.h"
#include "shell/missing_subsystems.h"
#include "shell/pacing.h"
#include "shell/ram_cart.h"
#include "shell/settings.h"
#include "shell/sound_ring.h"
#include "shell/sys.h"
#include "shell/title.h"
#include "shell/winmain.h"
#include "video/video.h"

int CmdRangeIndex(u32 id, u32 first, u32 count) {
    if (id < first || id - first >= count) return -1;
    return (int)(id - first);
}

bool CmdDdrawModeNeedsRecreate(u8 currentMode, u8 newMode) { return (currentMode == 0) != (newMode == 0); }

// The slot message after a slot change.
static void CmdAnnounceSlot() {
    WinCheckSlotMenu();
    char text[64];
    snprintf(text, sizeof text, StateSlotUsed(StateSlot) ? CmdTextSlotUsed : CmdTextSlot, StateSlot);
    OsdMessage("%s", text);
    CmdLastMessage = StateSlotUsed(StateSlot) ? CmdTextSlotUsed : CmdTextSlot;
}

// ---- Toggles: one setting, two messages, the check marks of the group

static void AfterPriority() { WinApplyPriority(); }
static void AfterMessenger() { WinSendMessengerStatus(WinMessengerKind); }
static void AfterRegion() { WinCheckRegionMenu(); }
static void AfterSound() { WinCheckSoundMenu(); }

struct Toggle {
    u16 id;
    u8* variable;
    bool bit0;  // only bit 0 toggles (the others keep their meaning)
    const char* on;
    const char* off;
    void (*after)();
};

static const Toggle kToggles[] = {
    {CmdAutoRegion, &CountryAutoDetect, false, CmdTextAutoRegionOn, CmdTextAutoRegionOff, AfterRegion},
    {CmdPerfectSync, &PerfectSync, true, CmdTextPerfectSyncOn, CmdTextPerfectSyncOff, nullptr},
    {CmdShowFps, &FPSEnabled, false, CmdTextFpsOn, CmdTextFpsOff, nullptr},
    {CmdShowLeds, &LEDEnabled, false, CmdTextLedOn, CmdTextLedOff, nullptr},
    {CmdSleep, &AllowSleeping, true, CmdTextSleepOn, CmdTextSleepOff, nullptr},
    {CmdPriority, &ThreadPriority, true, CmdTextPriorityHigh, CmdTextPriorityNormal, AfterPriority},
    {CmdMessenger, &MSNStatusEnabled, true, CmdTextMsnOn, CmdTextMsnOff, AfterMessenger},
    {CmdFastForward, &WinFastForward, true, CmdTextFastForwardOn, CmdTextFastForwardOff, nullptr},
    {CmdNoFrameSkip, &WinNoFrameSkip, true, CmdTextNoSkipOn, CmdTextNoSkipOff, nullptr},
    {CmdDisableShortcuts, &DisableShortcuts, false, CmdTextShortcutsOff, CmdTextShortcutsOn, nullptr},
    {CmdLowPassFilter, &SoundFilter, false, CmdTextFilterOn, CmdTextFilterOff, AfterSound},
};

static bool RunToggle(u32 id) {
    for (const Toggle& t : kToggles) {
        if (t.id != id) continue;
        bool on;
        if (t.bit0) {
            *t.variable ^= 1;
            on = *t.variable & 1;
        } else {
            *t.variable = *t.variable ? 0 : 1;
            on = *t.variable != 0;
        }
        CmdMessage(on ? t.on : t.off);
        if (t.after) t.after();
        WinCheckMiscMenu();
        return true;
    }
    return false;
}

// ---- Sound output

// The sound ring made again. Without one the run stays muted and timer-paced (SndMuted); the
// settings keep what the player chose.
static void RemakeRing() {
    SndSilence();
    SndRelease();
    if (!SoundDisabled) SndInit();
}

// The player's choice is recorded in both bits, whether or not a ring can start now. The
// message tells that choice: without sound the timer paces whatever was chosen, and a message
// of that would say the same at every press while the file keeps each press's choice.
static void ToggleAlternateTiming() {
    AlternateTiming = (AlternateTiming & 1) ? 0 : 3;
    RemakeRing();
    CmdMessage((AlternateTiming & 1) ? CmdTextTimerOn : CmdTextTimerOff);
    WinCheckMiscMenu();
    WinCheckSoundMenu();
    SndSilence();
}

// The tick shows the sound off in effect: unticking asks for sound, also when it was off for
// want of a device.
static void ToggleMute() {
    if (SndMuted()) {
        // Earlier versions kept the timing choice in bit 1 while muted, bit 0 forced on.
        if (SoundDisabled) AlternateTiming = (u8)((AlternateTiming & ~1) | ((AlternateTiming >> 1) & 1));
        SoundDisabled = 0;
    } else {
        SoundDisabled = 1;
    }
    RemakeRing();
    CmdMessage(SndMuted() ? CmdTextSoundOff : CmdTextSoundOn);
    WinCheckSoundMenu();
    WinCheckMiscMenu();
    SndSilence();
}

static bool Recording() { return WavFile || AviFile; }

static void SelectRate(u8 index, const char* text) {
    // A recording's files carry one rate.
    if (Recording()) return;
    SoundSuperHQ = 0;
    SysSelectMachine(SysMachine, CurrentCountry, index, 0);
    WinCheckSoundMenu();
    CmdMessage(text);
}

static void ToggleHighQuality() {
    if (Recording()) return;
    SoundSuperHQ = SoundSuperHQ ? 0 : 1;
    SysSelectMachine(SysMachine, CurrentCountry, 2, 0);
    WinCheckSoundMenu();
    CmdMessage(SoundSuperHQ ? CmdTextHqOn : CmdTextHqOff);
}

static void ToggleBoost() {
    SoundOverdrive = SoundOverdrive ? 0 : 1;
    if (MarsState) PwmSetup();
    WinCheckSoundMenu();
    CmdMessage(SoundOverdrive ? CmdTextBoostOn : CmdTextBoostOff);
}

// ---- Recording

static void WavCommand() {
    if (WavFile) {
        CmdMessage(WavStop() ? WavTextStopped : WavTextWriteError);
        return;
    }
    if (!WinBeginModal()) return;
    bool started = WavStart() != 0;
    WinEndModal();
    if (started) CmdMessage(CmdTextWavStarted);
}

static void VgmCommand() {
    if (VgmFile) {
        CmdMessage(VgmStop() ? VgmTextStopped : VgmTextWriteError);
        return;
    }
    if (!WinBeginModal()) return;
    bool started = VgmStart() != 0;
    WinEndModal();
    if (started) CmdMessage(CmdTextVgmStarted);
}

static void AviCommand() {
    if (AviFile) {
        CmdMessage(AviClose() ? AviTextStopped : AviTextWriteError);
        WinNoFrameSkip &= (u8)~2;
        return;
    }
    if (!WinBeginModal()) return;
    bool started = AviStart() != 0;
    WinEndModal();
    if (started) {
        CmdMessage(CmdTextAviStarted);
        WinNoFrameSkip |= 2;
    }
}

// ---- Game and session

static void Region(u8 country, const char* text) {
    SysSelectMachine(SysMachine, country, CurrentWaveFormat, 0);
    WinCheckRegionMenu();
    CmdMessage(text);
}

static void State(bool save, u8 slot) {
    switch (SysMachine) {
        case MachineMegaDrive:
        case MachineMegaCd: save ? StateSaveGenesis(slot) : StateLoadGenesis(slot); break;
        case MachineMasterSystem: save ? StateSaveSms(slot) : StateLoadSms(slot); break;
        default: break;
    }
}

static void StateAs(bool save) {
    if (!WinBeginModal()) return;
    State(save, 255);
    WinEndModal();
}

static void Reset(bool hard) {
    if (SysMachine == MachineMegaCd)
        OpenPowerCycleMegaCd();
    else if (hard)
        SysHardReset();
    else
        SysSoftReset();
}

static void CloseSession() {
    if (!NetActive) return;
    if (NetIsClient) NetClientClose();
    if (NetIsServer) NetServerClose();
}

static void NetDialog(int (*show)()) {
    if (SysMachine == MachineNone) {
        CmdMessage(CmdTextStartGame);
        return;
    }
    if (!WinBeginModal()) return;
    show();
    WinEndModal();
}

// The codes patch the cartridge and work RAM of the two cartridge families; a running
// Mega-CD has neither, and is told so rather than asked for a game. The Master System over
// an empty cartridge space has no game whose code file they could go to.
static void Cheats() {
    if (!WinBeginModal()) return;
    const bool cartridge = SysMachine == MachineMegaDrive || SysMachine == MachineMasterSystem;
    if (cartridge && RomFilePath[0])
        CheatShowDialog();
    else
        WinMessageBox(SysMachine == MachineMegaCd ? CmdTextCheatNotOnMcd : CmdTextCheatNeedsGame,
                      "Game Genie");
    WinEndModal();
}

static void RamCart(int (*action)()) {
    if (!WinBeginModal()) return;
    if (SysMachine == MachineMegaCd)
        action();
    else
        WinMessageBox(CmdTextRamCartNeedsMcd, CmdTextRamCartCaption);
    WinEndModal();
}

static void Screenshot() {
    if (ShotRequest) return;
    if (ScreenshotMode == 0) {
        ShotRequest = 4;
    } else {
        ShotRequest = 1;
        // A paused game presents one more frame so the shot is taken.
        if (WinPauseState >= WinPausePaused) WinStepFrame = 1;
    }
}

static void MouseCapture() {
    if (InpMouseCaptured) {
        InpToggleMouseCapture();
        if (!InpMouseCaptured) CmdMessage(CmdTextMouseReleased);
    } else {
        InpToggleMouseCapture();
        if (InpMouseCaptured && (Joystick1Using == 1 || Joystick2Using == 1 || PicoPresence == 3))
            CmdMessage(CmdTextMouseCaptured);
    }
}

// The game is left whole (codes, battery RAM) before its names are forgotten.
static void PowerOff() {
    CheatLeaveGame();
    SysSelectMachine(MachineNone, CurrentCountry, CurrentWaveFormat, 0);
    RomForgetGame();
    WinClearAndPresent();
}

bool CmdRun(u32 id) {
    if (RunToggle(id)) return true;
    int i;
    if ((i = CmdRangeIndex(id, CmdSlotFirst, CmdSlotCount)) >= 0) {
        StateSlot = (u8)i;
        CmdAnnounceSlot();
        return true;
    }
    if ((i = CmdRangeIndex(id, CmdCountryOrderFirst, CmdCountryOrderCount)) >= 0) {
        CountryOrder = (u8)i;
        WinCheckRegionMenu();
        return true;
    }
    if ((i = CmdRangeIndex(id, CmdDriveFirst, CmdDriveCount)) >= 0) {
        // Only entries of the drive list exist; the placeholders beyond it name nothing.
        if (i < CdDriveCount) {
            memcpy(DefaultDrive, CdDriveList[i], sizeof DefaultDrive);
            DefaultDrive[sizeof DefaultDrive - 1] = 0;
            WinCheckDriveMenu();
        }
        return true;
    }
    switch (id) {
        case CmdRegionUsa: Region(0, CmdTextRegionUsa); return true;
        case CmdRegionJapan: Region(1, CmdTextRegionJapan); return true;
        case CmdRegionEurope: Region(2, CmdTextRegionEurope); return true;
        case CmdNextSlot:
            StateSlot = (u8)(StateSlot >= 9 ? 0 : StateSlot + 1);
            CmdAnnounceSlot();
            return true;
        case CmdPreviousSlot:
            StateSlot = (u8)(StateSlot == 0 || StateSlot > 9 ? 9 : StateSlot - 1);
            CmdAnnounceSlot();
            return true;
        case CmdSaveState: State(true, StateSlot); return true;
        case CmdLoadState: State(false, StateSlot); return true;
        case CmdSaveStateAs: StateAs(true); return true;
        case CmdLoadStateFrom: StateAs(false); return true;
        case CmdHardReset: Reset(true); return true;
        case CmdSoftReset: Reset(false); return true;
        case CmdPowerOff: PowerOff(); return true;
        case CmdCdFromDrive: WinOpenFile(nullptr, OpenKindDrive); return true;
        case CmdPause:
            if (SysMachine != MachineNone && !NetActive) {
                WinPauseState = WinPauseState ? WinPauseRunning : WinPauseRequested;
                CmdMessage(WinPauseState ? CmdTextPaused : CmdTextResumed);
                WinCheckMiscMenu();
            }
            return true;
        case CmdNextFrame:
            if (SysMachine != MachineNone && WinPauseState) WinStepFrame = 1;
            return true;
        case CmdAlternateTiming: ToggleAlternateTiming(); return true;
        case CmdMute: ToggleMute(); return true;
        case CmdRate22050: SelectRate(1, CmdTextRate22050); return true;
        case CmdRate44100: SelectRate(2, CmdTextRate44100); return true;
        case CmdHighQuality: ToggleHighQuality(); return true;
        case CmdSoundBoost: ToggleBoost(); return true;
        case CmdWavRecord: WavCommand(); return true;
        case CmdVgmRecord: VgmCommand(); return true;
        case CmdAviRecord: AviCommand(); return true;
        case CmdScreenshot: Screenshot(); return true;
        case CmdMouseCapture: MouseCapture(); return true;
        case CmdCheats: Cheats(); return true;
        case CmdRamCartLoad: RamCart(RamCartLoad); return true;
        case CmdRamCartCreate: RamCart(RamCartCreate); return true;
        case CmdNetCreate: NetDialog(NetCreateShow); return true;
        case CmdNetJoin: NetDialog(NetJoinShow); return true;
        case CmdNetClose: CloseSession(); return true;
        case CmdSettings:
            if (WinBeginModal()) {
                DlgShowSettings();
                WinEndModal();
            }
            return true;
        case CmdHistoryClear:
            HistoryClear();
            WinRebuildHistoryMenu();
            return true;
        default: return false;
    }
}
