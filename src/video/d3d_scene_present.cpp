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

// Locks a texture rectangle as the conversion target; false when refused.
bool LockTarget(u8 texture, s32 left, s32 top, s32 right, s32 bottom) {
    s32 pitch = 0;
    u8* bits = D3dBackend.lock ? D3dBackend.lock(texture, left, top, right, bottom, &pitch) : nullptr;
    if (!bits) return false;
    VidTargetBits = bits;
    VidTargetPitch = pitch;
    VidTargetHeight = bottom - top;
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
    // The plug-in reads the normal-size frame of the DirectDraw display.
    VidTargetBits = reinterpret_cast<u8*>(VidScratchFrame);
    VidTargetPitch = VidScratchFramePitch;
    VidTargetHeight = 240;
    const u8 d3d = D3dActive, mode = CurrentRenderMode;
    D3dActive = 0;
    CurrentRenderMode = 0;
    if (convert) {
        VidConvertFrame();
        VidSourceRect.left = VdpFrameWidth == 0x20 ? 32 * s : 0;
        VidSourceRect.right = VdpFrameWidth == 0x20 ? 288 * s : 320 * s;
    }
    VidSourceRect.top = 0;
    VidSourceRect.bottom = 240 * s;
    D3dActive = d3d;
    CurrentRenderMode = mode;
    if (convert && LockTarget(D3dTextureFilter, 0, 0, 320 * s, 240 * s)) {
        D3dPresentHook.pluginOutput();
        UnlockTarget(D3dTextureFilter, 0, 0, 320 * s, 240 * s);
    }
    return true;
}

void FillMainFrame(bool convert) {
    D3dPluginFrame = 0;
    if (!convert) return;
    const s32 lines = VdpInterlace ? 480 : 240;
    if (!LockTarget(D3dTextureMain, 0, 0, 320, lines)) return;
    if (SysMachine != MachineNone)
        VidConvertFrame();
    else
        VidDrawStatic();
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
    const s32 crop = D3dNtscCrop(plugin);
    VidSourceRect.top += crop;
    VidSourceRect.bottom -= crop;
    if (D3dBackend.renderFrame && D3dBackend.renderFrame()) {
        VidHost.shotTake();
        if (D3dBackend.present) D3dBackend.present();
    }
    // The plug-in path sets top and bottom afresh every frame.
    if (!plugin) {
        VidSourceRect.top -= crop;
        VidSourceRect.bottom += crop;
    }
    VidAdvancePause();
}
