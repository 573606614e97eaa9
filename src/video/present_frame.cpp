#include "mcd/mcd.h"
#include "md/vdp/vdp.h"
#include "session/session.h"
#include "video/noise.h"
#include "video/plugin.h"
#include "video/present.h"
#include "video/video.h"
#include "video/display_settings.h"

bool VidDirectDrawPluginPath() {
    return CurrentRenderMode >= VidRenderModePlugin && VdpInterlace == 0 && SysMachine != MachineNone;
}

void VidDrawDirectDrawFrame(u8* bits, s32 pitch, s32 lines) {
    const bool plugin = VidDirectDrawPluginPath();
    if (plugin) {
        // The plug-in scales the normal-size frame from the scratch frame.
        VidTargetBits = reinterpret_cast<u8*>(VidScratchFrame);
        VidTargetPitch = VidScratchFramePitch;
        VidTargetHeight = 240;
        const u8 mode = CurrentRenderMode;
        CurrentRenderMode = VidRenderModeNormal;
        VidConvertFrame();
        CurrentRenderMode = mode;
    }
    VidTargetBits = bits;
    VidTargetPitch = pitch;
    VidTargetHeight = lines;
    if (plugin)
        PluginRunOutput();
    else if (SysMachine != MachineNone)
        VidConvertFrame();
    else
        VidDrawStatic();
    if (SysMachine == MachineMegaCd) {
        if (LEDEnabled) OsdDrawMcdLeds();
        // The tray blinks: the main loop counts frames in the low bits while it is open.
        if (CdDiscStatus & CdDiscTrayShown) OsdDrawCdTray();
    }
    OsdDrawFrame();
    if (plugin) VidSourceRect = {0, 0, 640, 480};
}
