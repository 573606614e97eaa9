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

VidTarget VidScratchTarget() {
    return {reinterpret_cast<u8*>(VidScratchFrame),
            VidScratchFramePitch,
            240,
            VidPixelFormat,
            VidRenderModeNormal,
            false};
}

VidRect VidDrawFrame(const VidTarget& target) {
    return SysMachine != MachineNone ? VidConvertFrame(target) : VidDrawStatic(target);
}

void VidShowPicture(const VidRect& rect) {
    if (!VidRectEmpty(rect)) VidSourceRect = rect;
}

void VidDrawDirectDrawFrame(u8* bits, s32 pitch, s32 lines) {
    const bool plugin = VidDirectDrawPluginPath();
    // The plug-in scales the normal-size frame from the scratch frame.
    if (plugin) VidConvertFrame(VidScratchTarget());
    // The plug-in and the on-screen display draw into the locked target too.
    VidTargetBits = bits;
    VidTargetPitch = pitch;
    VidTargetHeight = lines;
    VidRect rect = {0, 0, 640, 480};  // the plug-in's picture fills the double-size layout
    if (plugin)
        PluginRunOutput();
    else
        rect = VidDrawFrame({bits, pitch, lines, VidPixelFormat, CurrentRenderMode, false});
    if (SysMachine == MachineMegaCd) {
        if (LEDEnabled) OsdDrawMcdLeds();
        // The tray blinks: the main loop counts frames in the low bits while it is open.
        if (CdDiscStatus & CdDiscTrayShown) OsdDrawCdTray();
    }
    OsdDrawFrame();
    VidShowPicture(rect);
}
