// Desktop composition: the window manager is told the emulated frame rate, so that a window
// is presented smoothly; a refused call is tried again on the next pass.
#include "video/d3d.h"

#include "session/session.h"
#include "video/display_settings.h"

VidDwmHooks VidDwmApi = {nullptr, nullptr, nullptr, nullptr};
bool VidDwmLoaded = false;

// True when the rate need not be tried again until it changes or is reset.
static bool VidDwmSetPresentRate() {
    VidDwmActive = 0;
    if (!VidDwmLoaded) return true;
    int on = 0;
    if (!VidDwmApi.compositionEnabled || !VidDwmApi.compositionEnabled(&on) || !on) return true;
    if (!VidDwmApi.setPresentRate || !VidDwmApi.setPresentRate(SysFrameRate)) return false;
    VidDwmActive = 1;
    return true;
}

void VidDwmInit() {
    VidDwmActive = 0;
    VidDwmShutdown();
    if (VistaAeroIgnore) return;
    VidDwmLoaded = VidDwmApi.open && VidDwmApi.open();
    VidDwmResetRate();
}

void VidDwmUpdate() {
    if (VidDwmLoaded && (s32)SysFrameRate != VidDwmLastRate && VidDwmSetPresentRate())
        VidDwmLastRate = (s32)SysFrameRate;
}

void VidDwmResetRate() { VidDwmLastRate = 0; }

bool VidWindowedWaitsForVblank() {
    if (!VSyncEnabled || (WinFastForward && WinNoFrameSkip != 1)) return false;
    // The window manager already paces a composed desktop.
    return !(VidDwmActive && VistaNoWndVSync);
}

void VidDwmShutdown() {
    if (!VidDwmLoaded) return;
    if (VidDwmApi.close) VidDwmApi.close();
    VidDwmLoaded = false;
}
