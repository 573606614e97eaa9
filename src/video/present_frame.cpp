#include "video/present.h"

#include "mcd/mcd.h"
#include "shell/config.h"
#include "shell/sys.h"
#include "video/noise.h"
#include "video/video.h"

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
