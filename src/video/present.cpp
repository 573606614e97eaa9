/*
 * Holds the display state that the presentation code shares, with its start values, and makes the
 * small decisions around a frame: whether it is converted, how a pause request advances, and which
 * pixel layout a surface's masks describe.
 */
#include "video/present.h"

#include "session/session.h"
#include "video/video.h"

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
u8 ShotRequest = 0;

static void no_shot() {}
VidHostLinks VidHost = {no_shot, no_shot};

bool VidFrameToConvert() { return WinPauseState < WinPausePaused || WinStepFrame != 0; }

void VidAdvancePause() {
    // A pause request takes two presented frames to complete; other states stay as they are.
    if (WinPauseState == WinPauseRequested || WinPauseState == WinPauseLastFrame) WinPauseState++;
}

u8 VidPixelFormatOf(bool rgb, u32 bitsPerPixel, u32 redMask, u32 greenMask, u32 blueMask) {
    if (!rgb) return VidPixelFormatUnsupported;
    if (bitsPerPixel == 32) return VidPixelFormatRgb32;
    // Both 16-bit layouts keep blue in the low five bits, so red and green decide.
    if (bitsPerPixel != 16 || blueMask != 0x001F) return VidPixelFormatUnsupported;
    if (redMask == 0xF800 && greenMask == 0x07E0) return VidPixelFormatRgb565;
    if (redMask == 0x7C00 && greenMask == 0x03E0) return VidPixelFormatRgb555;
    return VidPixelFormatUnsupported;
}
