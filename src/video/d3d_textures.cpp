// The five textures of the Direct3D display, made through the back end: the main texture
// (320 x 480 or 512 x 512), the TV render target of the same size, the filter texture for
// plug-ins, the scanline mask and the icon texture with the OSD's pictures.
#include "session/session.h"
#include "video/d3d.h"
#include "video/video.h"
#include "video/display_settings.h"

u8 D3dMainTexFormat = D3dTexFormatRgb565;

namespace {

int Create(u8 texture, s32 w, s32 h, u8 format, bool managed) {
    return D3dBackend.create ? D3dBackend.create(texture, w, h, format, managed) : 0;
}

int Fail(u8 code) {
    if (D3dBackend.failStep) D3dBackend.failStep(code);
    return 0;
}

void WriteScanlineMask() {
    s32 pitch = 0;
    u8* bits = D3dBackend.lock ? D3dBackend.lock(D3dTextureScanline, 0, 0, 64, 64, &pitch) : nullptr;
    if (!bits) return;
    for (s32 row = 0; row < 64; row++) {
        u8* line = bits + row * pitch;
        const u32 texel = D3dScanlineRows[row];
        for (s32 x = 0; x < 64; x++) {
            if (D3dScanlineTex32) {
                line[4 * x] = (u8)texel, line[4 * x + 1] = (u8)(texel >> 8);
                line[4 * x + 2] = (u8)(texel >> 16), line[4 * x + 3] = (u8)(texel >> 24);
            } else {
                line[2 * x] = (u8)texel, line[2 * x + 1] = (u8)(texel >> 8);
            }
        }
    }
    D3dBackend.unlock(D3dTextureScanline, 0, 0, 64, 64);
}

// ARGB4444 where the device has it, else ARGB8888 (the flag tells which).
bool CreateAlphaTexture(u8 texture, s32 size, u8* tex32) {
    *tex32 = 0;
    if (Create(texture, size, size, D3dTexFormatArgb4444, true)) return true;
    *tex32 = 1;
    return Create(texture, size, size, D3dTexFormatArgb8888, true) != 0;
}

}  // namespace

void D3dCreateFilterTexture(u8 scale) {
    if (D3dBackend.release) D3dBackend.release(D3dTextureFilter);
    D3dFilterTexWidth = 0;
    D3dFilterScale = 0;
    D3dFilterCandidate tries[8];
    int n = D3dFilterCandidates(scale, D3dMainTexWidth == 320, tries);
    for (int i = 0; i < n; i++) {
        if (Create(D3dTextureFilter, tries[i].width, tries[i].height, D3dMainTexFormat, true)) {
            D3dFilterTexWidth = (u16)tries[i].width;
            D3dFilterScale = tries[i].scale;
            VidPixelFormat = D3dMainTexFormat;
            return;
        }
    }
}

int D3dCreateTextures() {
    if (D3dBackend.release)
        for (u8 t = D3dTextureMain; t <= D3dTextureScanline; t++) D3dBackend.release(t);
    D3dFilterScale = 0;
    D3dFilterTexWidth = 0;
    // 320 x 480 saves upload work where the device takes it; 512 x 512 suits every device.
    bool made = false;
    if (EnhancedGFXOpt == 1) {
        made = Create(D3dTextureMain, 320, 480, D3dTexFormatAny16, true) != 0;
        if (made)
            D3dMainTexWidth = 320;
        else
            EnhancedGFXOpt = 0;
    }
    if (!made) {
        made = Create(D3dTextureMain, 512, 512, D3dTexFormatAny16, true) != 0;
        if (made) D3dMainTexWidth = 512;
    }
    if (!made) return Fail(4);
    D3dMainTexFormat = VidPixelFormat;
    if (!Create(D3dTextureTv, D3dMainTexWidth, D3dMainTexHeight(D3dMainTexWidth), D3dMainTexFormat, false))
        return Fail(D3dMainTexWidth == 320 ? 5 : 6);
    if (D3dMainTexWidth == 320 && Create(D3dTextureFilter, 640, 480, D3dMainTexFormat, true))
        D3dFilterTexWidth = 640;
    else if (Create(D3dTextureFilter, 1024, 1024, D3dMainTexFormat, true))
        D3dFilterTexWidth = 1024;
    else
        return Fail(7);
    VidPixelFormat = D3dMainTexFormat;
    D3dFilterScale = 2;
    if (!CreateAlphaTexture(D3dTextureScanline, 64, &D3dScanlineTex32)) return Fail(8);
    if (!CreateAlphaTexture(D3dTextureIcon, 256, &D3dIconTex32)) return Fail(9);
    WriteScanlineMask();
    // The pictures are needed only while the icon texture is built: freed afterwards with
    // their pointers cleared, so that power-off does not free them a second time.
    OsdFreePictures();
    bool pictures = OsdLoadTrayPicture() && OsdLoadCursorPicture();
    s32 pitch = 0;
    u8* bits =
        pictures && D3dBackend.lock ? D3dBackend.lock(D3dTextureIcon, 0, 152, 256, 256, &pitch) : nullptr;
    if (bits) {
        VidTargetBits = bits;
        VidTargetPitch = pitch;
        VidTargetHeight = 104;
        OsdBuildIconTexture();
        D3dBackend.unlock(D3dTextureIcon, 0, 152, 256, 256);
        VidTargetBits = nullptr;
    }
    OsdFreePictures();
    return bits ? 1 : Fail(9);
}

void D3dBuildScanlineOverlay(s32 width, s32 height) {
    D3dComputeScanlineOverlay(width, height);
    WriteScanlineMask();
}

void D3dSetPictureGeometry(s32 width, s32 height) {
    D3dBuildScanlineOverlay(width, height);
    D3dPlacePicture(width, height);
}
