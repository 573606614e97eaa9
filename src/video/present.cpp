#include "video/present.h"

#include "video/video.h"

#include "mcd/mcd.h"
#include "shell/config.h"
#include "shell/sys.h"
#include "video/noise.h"

u8 VidPixelFormat = VidPixelFormatRgb565;
u8 VidSurfaceFormat = VidPixelFormatRgb565;
u8 D3dActive = 0;
u8 D3dPluginFrame = 0;
u8* VidTargetBits = nullptr;
s32 VidTargetPitch = 0;
VidRect VidSourceRect = {0, 0, 640, 480};
u16 VidScratchFrame[VidScratchFrameLines * VidScratchFrameWidth];
u8 VidDisplayReady = 0;
u8 VidRepaintPresent = 0;
u8 VidDesktopChanged = 0;

bool VidFrameToConvert() { return WinPauseState < 3 || WinStepFrame != 0; }

void VidAdvancePause() {
    if (WinPauseState == 1 || WinPauseState == 2) WinPauseState++;
}

void VidDrawDirectDrawFrame(u8* bits, s32 pitch, s32 lines) {
    VidTargetBits = bits;
    VidTargetPitch = pitch;
    VidTargetHeight = lines;
    if (SysMachine != MachineNone)
        VidConvertFrame();
    else
        VidDrawStatic();
    if (SysMachine == MachineMegaCd) {
        if (LEDEnabled) OsdDrawMcdLeds();
        // The tray blinks: the main loop counts frames in the low bits while it is open.
        if (CdDiscStatus & 0x10) OsdDrawCdTray();
    }
    OsdDrawFrame();
}
