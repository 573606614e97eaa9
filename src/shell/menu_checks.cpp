/*
 * Turns the settings and session state into lists of menu marks without touching a menu, so the
 * results can be examined without a window. Each function wraps the caller's array in Marks,
 * appends entries and returns their number. In the display list, groups of exclusive items are
 * first unchecked as a whole and then the chosen one is checked, which relies on marks being
 * applied in order. MenuMarksSound also writes a setting; the others only read.
 */
#include "shell/menu_checks.h"

#include "common/strfmt.h"
#include "play/config.h"
#include "shell/commands.h"
#include "shell/missing_subsystems.h"
#include "shell/sound_ring.h"
#include "shell/sys.h"
#include "shell/window_geometry.h"
#include "video/d3d.h"
#include "video/plugin.h"

namespace {
struct Marks {
    MenuMark* out;
    int n;
    void Set(u32 id, bool checked) {
        // Marks beyond MenuMarksMax are dropped silently, so the caller's array cannot overflow.
        // The 2 leaves the item's greying alone.
        if (n < MenuMarksMax) out[n++] = {(u16)id, (u8)(checked ? 1 : 0), 2};
    }
    void Gray(u32 id, bool checked, bool grayed) {
        if (n < MenuMarksMax) out[n++] = {(u16)id, (u8)(checked ? 1 : 0), (u8)(grayed ? 1 : 0)};
    }
};
}  // namespace

int MenuMarksSlot(MenuMark* out) {
    Marks m{out, 0};
    for (u32 i = 0; i < CmdSlotCount; i++) m.Set(CmdSlotFirst + i, i == StateSlot);
    return m.n;
}

int MenuMarksRegion(MenuMark* out) {
    Marks m{out, 0};
    // With a country above CountryEurope the three region items get no mark and keep the state
    // they had.
    if (CurrentCountry <= CountryEurope)
        for (u32 i = 0; i < 3; i++) m.Set(CmdRegionUsa + i, i == CurrentCountry);
    m.Set(CmdAutoRegion, CountryAutoDetect != 0);
    for (u32 i = 0; i < CmdCountryOrderCount; i++) m.Set(CmdCountryOrderFirst + i, i == CountryOrder);
    return m.n;
}

int MenuMarksSound(MenuMark* out) {
    Marks m{out, 0};
    if (CurrentWaveFormat == 0) CurrentWaveFormat = 1;
    m.Set(CmdRate22050, CurrentWaveFormat == 1);
    m.Set(CmdRate44100, CurrentWaveFormat == 2);
    m.Set(CmdSoundBoost, SoundOverdrive != 0);
    m.Set(CmdLowPassFilter, SoundFilter != 0);
    m.Set(CmdHighQuality, SoundSuperHQ != 0);
    m.Set(CmdMute, SndMuted());
    return m.n;
}

int MenuMarksDrive(MenuMark* out, const char (*driveNames)[48], int driveCount) {
    Marks m{out, 0};
    // Every drive item gets a mark: with a null list, or past driveCount, it is unchecked before a
    // name is read.
    for (int i = 0; i < CmdDriveCount; i++)
        m.Set(CmdDriveFirst + i,
              driveNames && i < driveCount && StrCaseCompare(driveNames[i], DefaultDrive) == 0);
    return m.n;
}

int MenuMarksMisc(MenuMark* out) {
    Marks m{out, 0};
    // Settings masked with 1 count only their lowest bit: a value of 2 shows as unchecked here,
    // while FPSEnabled at 2 shows as checked.
    m.Set(CmdPerfectSync, PerfectSync & 1);
    m.Set(CmdShowFps, FPSEnabled != 0);
    m.Set(CmdShowLeds, LEDEnabled != 0);
    // The player's choice, as the file keeps it; without sound the timer paces anyway.
    m.Set(CmdAlternateTiming, AlternateTiming & 1);
    m.Set(CmdSleep, AllowSleeping & 1);
    m.Set(CmdDisableShortcuts, DisableShortcuts & 1);
    m.Set(CmdPriority, ThreadPriority & 1);
    m.Set(CmdPause, WinPauseState != 0);
    m.Set(CmdFastForward, WinFastForward & 1);
    m.Set(CmdNoFrameSkip, WinNoFrameSkip & 1);
    m.Set(CmdMessenger, MSNStatusEnabled & 1);
    return m.n;
}

// The plug-in item of a plug-in mode; none when no plug-in is chosen (40328 would be the
// last resolution item).
static void CheckPlugin(Marks& m) {
    // Plug-in numbers start at 1, so number 1 marks CmdPluginFirst itself and number 3 the item
    // two after it.
    if (CurrentRenderPlugin >= 1 && CurrentRenderPlugin <= CmdPluginCount)
        m.Set(CmdPluginFirst - 1 + CurrentRenderPlugin, true);
}

int MenuMarksDisplay(MenuMark* out) {
    Marks m{out, 0};
    // Loaded plug-ins are unchecked first; CheckPlugin may check one further down, and being
    // later, that mark wins.
    for (int s = 0; s < PluginSlotCount; s++)
        if (PluginSlotLoaded(s)) m.Set(CmdPluginFirst + s, false);
    if (!D3dActive) {
        static const u16 kModes[4] = {CmdDdrawNormal, CmdDdrawDouble, CmdDdrawScanlines, CmdDdrawTv};
        for (u16 id : kModes) m.Set(id, false);
        // Modes 0 to 3 index the table and 4 means a plug-in. A higher value leaves the whole
        // group unchecked.
        if (CurrentRenderMode < 4)
            m.Set(kModes[CurrentRenderMode], true);
        else if (CurrentRenderMode == 4)
            CheckPlugin(m);
        m.Set(CmdFullScreen, FullScreen == 1);
        m.Set(CmdDdrawVsync, VSyncEnabled == 1);
        return m.n;
    }
    static const u16 kModes[3] = {CmdD3dNormal, CmdD3dTvRf, CmdD3dTvCvbs};
    static const u16 kScan[5] = {CmdD3dScan100, CmdD3dScan75, CmdD3dScan50, CmdD3dScan25, CmdD3dScan0};
    for (u16 id : kModes) m.Set(id, false);
    for (u16 id : kScan) m.Set(id, false);
    // Here 3 is the plug-in mode, as the Direct3D table has only three entries.
    if (DRenderMode < 3)
        m.Set(kModes[DRenderMode], true);
    else if (DRenderMode == 3)
        CheckPlugin(m);
    if (DScanlines < 5) m.Set(kScan[DScanlines], true);
    m.Set(CmdD3dFixedAspect, DFixedAspect != 0);
    m.Set(CmdD3dFixedZoom, DFixedZoom != 0);
    m.Set(CmdD3dFiltered, DFiltered != 0);
    m.Set(CmdD3dNtscAspect, DNTSCAspect != 0);
    m.Set(CmdD3dNearestMultiple, DNearestMultiple != 0);
    m.Set(CmdFullScreen, FullScreen == 1);
    m.Set(CmdD3dVsync, VSyncEnabled == 1);
    // Under automatic switching no resolution is checked, but each still gets a mark, which clears
    // an earlier choice.
    for (int k = 0; k < VidModeCount && k < CmdResolutionCount; k++)
        m.Set(CmdResolutionFirst + k,
              !UseAutoSwitching && WinSizeEquals(DResolution, VidModeList[k].width, VidModeList[k].height));
    for (int k = 0; k < WinSizeCount; k++)
        m.Set(CmdWindowSizeFirst + k,
              WinSizeEquals(DWindowSize, WinSizeList[k].width, WinSizeList[k].height));
    m.Set(CmdD3dBrighten, Brighten != 0);
    // Automatic switching can be chosen only with UseExpertModes on; its check mark shows even
    // while the item is grey.
    m.Gray(CmdAutoSwitching, UseAutoSwitching != 0, UseExpertModes == 0);
    return m.n;
}

int MenuMarkFinal(const MenuMark* marks, int count, u16 id) {
    int state = -1;
    // The scan runs to the end so that the last mark wins: an item unchecked at index 4 and
    // checked at index 9 gives 1.
    for (int i = 0; i < count; i++)
        if (marks[i].id == id) state = marks[i].checked;
    return state;
}
