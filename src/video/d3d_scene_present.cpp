// The Direct3D path of the frame presentation: the frame is converted at normal size into
// the main texture (or through a render plug-in into the filter texture), the OSD rows of
// the icon texture are refreshed, and the scene is drawn and shown. While paused the
// scene is still drawn every call, so messages keep expiring.
#include "md/vdp/vdp.h"
#include "session/session.h"
#include "video/d3d.h"
#include "video/noise.h"
#include "video/video.h"
#include "video/display_settings.h"

D3dPresentBackend D3dBackend = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

namespace {

// Locks a texture rectangle as the target of the plug-in and the on-screen display (and
// gives it to the conversion when asked); false when refused.
bool LockTarget(u8 texture, s32 left, s32 top, s32 right, s32 bottom, VidTarget* target = nullptr) {
    s32 pitch = 0;
    u8* bits = D3dBackend.lock ? D3dBackend.lock(texture, left, top, right, bottom, &pitch) : nullptr;
    if (!bits) return false;
    VidTargetBits = bits;
    VidTargetPitch = pitch;
    VidTargetHeight = bottom - top;
    if (target) *target = {bits, pitch, bottom - top, VidPixelFormat, CurrentRenderMode, true};
    return true;
}

void UnlockTarget(u8 texture, s32 left, s32 top, s32 right, s32 bottom) {
    if (D3dBackend.unlock) D3dBackend.unlock(texture, left, top, right, bottom);
}

// A plug-in mode that cannot be served falls back to the normal mode.
void LeavePluginMode() {
    DRenderMode = D3dRenderModeNormal;
    if (D3dPresentHook.checkDisplayMenu) D3dPresentHook.checkDisplayMenu();
}

// Returns false when the frame is not to be shown at all.
bool FillPluginFrame(bool convert) {
    D3dPluginFrame = 1;
    u8 wanted = D3dPresentHook.pluginScale();
    if (D3dFilterScale != wanted) D3dCreateFilterTexture(wanted);
    if (D3dFilterScale != wanted || wanted == 0) {
        LeavePluginMode();
        return false;
    }
    const s32 s = D3dFilterScale;
    // A frame not converted shows the columns of the last one.
    VidRect rect = {VidSourceRect.left, 0, VidSourceRect.right, 240 * s};
    if (convert) {
        // The plug-in reads the normal-size frame of the DirectDraw display.
        VidConvertFrame(VidScratchTarget());
        // Read after the conversion: a composited 32X frame is 320 pixels wide.
        rect.left = VdpFrameWidth == 0x20 ? 32 * s : 0;
        rect.right = VdpFrameWidth == 0x20 ? 288 * s : 320 * s;
    }
    if (convert && LockTarget(D3dTextureFilter, 0, 0, 320 * s, 240 * s)) {
        // A full-width plug-in stretches the picture over the whole line.
        const s32 fullWidth = D3dPresentHook.pluginOutput();
        if (fullWidth > 0) rect.left = 0, rect.right = fullWidth;
        UnlockTarget(D3dTextureFilter, 0, 0, 320 * s, 240 * s);
    }
    VidShowPicture(rect);
    return true;
}

void FillMainFrame(bool convert) {
    D3dPluginFrame = 0;
    if (!convert) return;
    const s32 lines = VdpInterlace ? 480 : 240;
    VidTarget target;
    if (!LockTarget(D3dTextureMain, 0, 0, 320, lines, &target)) return;
    VidShowPicture(VidDrawFrame(target));
    UnlockTarget(D3dTextureMain, 0, 0, 320, lines);
}

void UpdateOsdRows() {
    // The message rows are copied only when the bitmap changed; a refused lock leaves the
    // changed bit, so the next frame tries again.
    if (OsdMessageTimer & 0x80) {
        if (LockTarget(D3dTextureIcon, 0, 24, 256, 152)) {
            OsdDrawFrame();
            UnlockTarget(D3dTextureIcon, 0, 24, 256, 152);
        }
    } else {
        VidTargetBits = nullptr;
        OsdDrawFrame();
    }
    if (NetChatOpen && LockTarget(D3dTextureIcon, 0, 0, 256, 18)) {
        if (D3dDisplayWidth < 640)
            OsdBlitStatusTexNarrow();
        else
            OsdBlitStatusTex();
        UnlockTarget(D3dTextureIcon, 0, 0, 256, 18);
    }
}

}  // namespace

void D3dDisplayPresentFrame() {
    if (!VidDisplayReady) return;
    const bool convert = VidFrameToConvert();
    bool plugin = DRenderMode >= D3dRenderModePlugin && VdpInterlace == 0 && SysMachine != MachineNone;
    if (plugin) {
        if (!D3dPresentHook.pluginScale || !D3dPresentHook.pluginOutput) {
            // No plug-in host: the mode cannot be served.
            LeavePluginMode();
            return;
        }
        if (!FillPluginFrame(convert)) return;
    } else {
        FillMainFrame(convert);
    }
    UpdateOsdRows();
    // The NTSC aspect cuts the shown part, not the picture.
    const s32 crop = D3dNtscCrop(plugin);
    VidRect shown = VidSourceRect;
    shown.top += crop;
    shown.bottom -= crop;
    if (D3dBackend.renderFrame && D3dBackend.renderFrame(shown)) {
        VidHost.shotTake();
        if (D3dBackend.present) D3dBackend.present();
    }
    VidAdvancePause();
}
