// Expert full-screen modes: the Direct3D full-screen display follows the game's frame
// shape (256 or 320 wide, progressive or interlaced) with a stored mode per shape. A shape
// must be seen twice in a row before it switches, and switches are spaced by a delay.
#include "video/d3d.h"

#include <chrono>

#include "md/vdp/vdp.h"
#include "video/display_settings.h"

VidExpertState VidExpert = {};
VidExpertHooks VidExpertModeHooks = {nullptr, nullptr, nullptr};

static u64 SteadyCounter() {
    return (u64)std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
static u64 SteadyFrequency() { return 1000000000ull; }

// Counts are divided by the frequency in the tick, so both hooks must describe the same clock; the
// built-in pair counts nanoseconds at 1,000,000,000 a second.
static u64 ReadCounter() {
    return VidExpertModeHooks.counter ? VidExpertModeHooks.counter() : SteadyCounter();
}
static u64 ReadFrequency() {
    return VidExpertModeHooks.frequency ? VidExpertModeHooks.frequency() : SteadyFrequency();
}

bool VidExpertAutoSwitching() { return (UseExpertModes & UseAutoSwitching) != 0; }

// Bit 1 of the index picks the 320-wide shapes and bit 0 the interlaced ones, so 3 gives
// Mode320x480. Higher bits are masked off to stay inside the table.
VidExpertMode VidExpertModeEntry(u8 index) {
    static u16* const entries[4] = {Mode256x240, Mode256x480, Mode320x240, Mode320x480};
    const u16* e = entries[index & 3];
    return VidExpertMode{e[0], e[1], e[2], e[3], e[4], e[5]};
}

// Switching turned on after start-up finds no entry chosen yet: the 320 x 240 one, as at
// start-up, rather than a 0 x 0 mode and an invisible picture.
static void EnsureActive() {
    if (VidExpert.active.displayWidth == 0 || VidExpert.active.displayHeight == 0)
        VidExpert.active = VidExpertModeEntry(2);
}

// Entry 2, width code 0x28 and interlace 0 describe the same shape and must agree, or the first
// tick would see a change that never happened.
void VidExpertModeInit() {
    if (!D3dActive || !VidExpertAutoSwitching()) return;
    VidExpert.active = VidExpertModeEntry(2);
    VidExpert.pendingIndex = 2;
    VidExpert.widthCode = 0x28;
    VidExpert.interlace = 0;
    VidExpert.countdownMs = 1000;
    VidExpert.stamp = 0;
    VidExpert.frequency = 0;
}

// Restarts only the timing; the active entry and the pending shape stay.
void VidExpertModeResetDelay() {
    VidExpert.countdownMs = 1000;
    VidExpert.stamp = 0;
    VidExpert.frequency = 0;
}

// While the countdown runs, a tick only measures time and returns, so shape changes are not looked
// at until it reaches zero.
void VidExpertModeTick() {
    if (!D3dActive || !VidExpertAutoSwitching() || !VidDisplayReady) return;
    VidExpertState& s = VidExpert;
    if (s.countdownMs > 0) {
        if (s.frequency == 0) s.frequency = ReadFrequency();
        u64 now = ReadCounter();
        // After a reset the stamp is 0, and the first reading only sets the starting point. A
        // counter that runs backwards takes nothing off.
        if (s.stamp != 0 && s.frequency != 0 && now >= s.stamp) {
            u64 counts = now - s.stamp;
            // Whole seconds and remainder are scaled apart so that a large count times 1000 cannot
            // overflow: 2,500,000,000 counts at 1,000,000,000 a second give 2000 + 500 ms.
            u64 ms = counts / s.frequency * 1000 + counts % s.frequency * 1000 / s.frequency;
            s.countdownMs = ms >= (u64)s.countdownMs ? 0 : s.countdownMs - (s32)ms;
        }
        s.stamp = now;
        return;
    }
    bool interlaceChanged = (VdpInterlace & 1) ? s.interlace == 0 : s.interlace != 0;
    // Widths other than 0x20 and 0x28 do not count as a change.
    bool widthChanged = (VdpFrameWidth == 0x20 || VdpFrameWidth == 0x28) && VdpFrameWidth != s.widthCode;
    if (!interlaceChanged && !widthChanged) return;
    u8 wanted = (u8)((VdpFrameWidth == 0x20 ? 0 : 2) + (VdpInterlace ? 1 : 0));
    if (wanted != s.pendingIndex) {
        s.pendingIndex = wanted;
        return;
    }
    s.active = VidExpertModeEntry(wanted);
    s.widthCode = (u8)VdpFrameWidth;
    s.interlace = VdpInterlace;
    // The new entry is recorded in a window too, but the command is posted only in full screen.
    if (FullScreen == 1 && VidExpertModeHooks.postCommand) VidExpertModeHooks.postCommand(VidExpertCommand);
    // The setting counts in steps of 20 ms, so 50 means 1000 ms. A longer countdown already set is
    // kept.
    s32 delay = (s32)MinSwitchDelay * 20;
    if (s.countdownMs < delay) s.countdownMs = delay;
    s.stamp = 0;
}

// The refresh rates are saved before they are overwritten, so a second call without
// VidExpertModeRestore between would save the mode's own rates. Height goes first, low byte first:
// 480 is stored as 0xE0, 0x01.
void VidExpertModeApply() {
    if (!VidExpertAutoSwitching()) return;
    EnsureActive();
    VidExpert.saved60 = RefreshRate60Hz;
    VidExpert.saved50 = RefreshRate50Hz;
    const VidExpertMode& m = VidExpert.active;
    DResolution[0] = (u8)m.displayHeight;
    DResolution[1] = (u8)(m.displayHeight >> 8);
    DResolution[2] = (u8)m.displayWidth;
    DResolution[3] = (u8)(m.displayWidth >> 8);
    RefreshRate60Hz = m.refresh60;
    RefreshRate50Hz = m.refresh50;
}

void VidExpertModeRestore() {
    if (!VidExpertAutoSwitching()) return;
    RefreshRate60Hz = VidExpert.saved60;
    RefreshRate50Hz = VidExpert.saved50;
}
