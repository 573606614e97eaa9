// The Direct3D 7 display: set-up and shutdown in a window or full screen, the five
// textures, the per-frame present and the scene. Geometry, overlay rows and OSD quads come
// ready-made from the portable code (d3d_geometry.cpp, d3d_scene.cpp).
#include "video/ddraw_win32.h"

#include <d3d.h>

#include <cstring>

#include "md/vdp/vdp.h"
#include "session/session.h"
#include "video/d3d.h"
#include "video/display.h"
#include "video/noise.h"
#include "video/present.h"
#include "video/video.h"
#include "video/display_settings.h"

// Each of these pointers owns one reference, and null means not made. ReleaseAll gives them up
// together, while the back end replaces single textures through SlotOf.
LPDIRECT3D7 D3dObject = nullptr;
LPDIRECT3DDEVICE7 D3dDevice = nullptr;
LPDIRECTDRAWSURFACE7 D3dMainTexture = nullptr;
LPDIRECTDRAWSURFACE7 D3dTvTexture = nullptr;
LPDIRECTDRAWSURFACE7 D3dFilterTexture = nullptr;
LPDIRECTDRAWSURFACE7 D3dScanlineTexture = nullptr;
LPDIRECTDRAWSURFACE7 D3dIconTexture = nullptr;

namespace {

// How the display now up was built: a windowed back surface is ours to release, a flip
// chain's back buffer goes with the primary.
bool built_fullscreen = false;

const DdrawCaptions kCaptions = {
    "Direct3D Init Error #0:", "Direct3D Init Error: #1", "Direct3D Init Error: #2",
    "Direct3D Init Error: #3", "Direct3D Init Error: #4", "Direct3D Init Error: #5",
    "Direct3d Init Error: #6", "Direct3D Init Error: #7",
};

// XYZRHW vertices are already in screen pixels, so no transform matrices need setting up anywhere
// in the scene.
const DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// Four position floats, a 32-bit colour and two texture floats make 16 + 4 + 8 = 28 bytes; the
// device steps through the quads by this size.
static_assert(sizeof(D3dVertex) == 28, "the vertex layout of XYZRHW | DIFFUSE | TEX1");

// Takes the pointer by reference and leaves it null, so releasing the same slot twice does no
// harm.
template <typename T>
void Release(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

void ReleaseTextures() {
    Release(D3dMainTexture);
    Release(D3dTvTexture);
    Release(D3dFilterTexture);
    Release(D3dScanlineTexture);
    Release(D3dIconTexture);
}

// Goes from the dependents down: textures, device, the Direct3D interface, and last the DirectDraw
// objects they were made from. It copes with a half-built display because null pointers are
// skipped.
void ReleaseAll() {
    ReleaseTextures();
    Release(D3dDevice);
    Release(D3dObject);
    DdrawReleaseAll(built_fullscreen);
}

// Polls both blits and flips on the primary. An answer other than "still drawing", a lost surface
// included, ends the wait.
void WaitPrimaryIdle() {
    if (!DdrawPrimary) return;
    // Bounded: a hung driver must not hang a mode switch or the exit.
    for (int i = 0; i < 1000; i++) {
        bool busy = DdrawPrimary->GetBltStatus(DDGBS_ISBLTDONE) == DDERR_WASSTILLDRAWING ||
                    DdrawPrimary->GetFlipStatus(DDGFS_ISFLIPDONE) == DDERR_WASSTILLDRAWING;
        if (!busy) return;
        Sleep(1);
    }
}

// The full-screen failure paths call this before their message boxes, so that exclusive mode is
// given up before the box appears.
void SetNormalLevel() {
    if (DdrawObject) DdrawObject->SetCooperativeLevel((HWND)WinMainWindow, DDSCL_NORMAL);
}

// Starts from a 16-bit RGB description, to which the cases add masks and, where needed, alpha.
void SetFormat(DDPIXELFORMAT* pf, u8 format) {
    std::memset(pf, 0, sizeof *pf);
    pf->dwSize = sizeof *pf;
    pf->dwFlags = DDPF_RGB;
    pf->dwRGBBitCount = 16;
    switch (format) {
        case D3dTexFormatRgb565:
            pf->dwRBitMask = 0xF800, pf->dwGBitMask = 0x07E0, pf->dwBBitMask = 0x001F;
            break;
        case D3dTexFormatRgb555:
            pf->dwRBitMask = 0x7C00, pf->dwGBitMask = 0x03E0, pf->dwBBitMask = 0x001F;
            break;
        case D3dTexFormatArgb1555:
            pf->dwFlags |= DDPF_ALPHAPIXELS;
            pf->dwRBitMask = 0x7C00, pf->dwGBitMask = 0x03E0, pf->dwBBitMask = 0x001F;
            pf->dwRGBAlphaBitMask = 0x8000;
            break;
        case D3dTexFormatArgb4444:
            pf->dwFlags |= DDPF_ALPHAPIXELS;
            pf->dwRBitMask = 0x0F00, pf->dwGBitMask = 0x00F0, pf->dwBBitMask = 0x000F;
            pf->dwRGBAlphaBitMask = 0xF000;
            break;
        // Any other format value is described as 32-bit ARGB8888.
        default:
            pf->dwFlags |= DDPF_ALPHAPIXELS;
            pf->dwRGBBitCount = 32;
            pf->dwRBitMask = 0x00FF0000, pf->dwGBitMask = 0x0000FF00, pf->dwBBitMask = 0x000000FF;
            pf->dwRGBAlphaBitMask = 0xFF000000;
            break;
    }
}

// Locks a rectangle of a texture for writing; null when the lock fails.
u8* LockRect(LPDIRECTDRAWSURFACE7 s, s32 left, s32 top, s32 right, s32 bottom, s32* pitch) {
    // A texture that was not made is reported like a refused lock, so callers need a single check.
    if (!s) return nullptr;
    RECT r = {left, top, right, bottom};
    DDSURFACEDESC2 sd = {};
    sd.dwSize = sizeof sd;
    // DDLOCK_WAIT retries while the surface is busy. The returned pointer is the rectangle's top
    // left corner, not the surface's.
    if (FAILED(s->Lock(&r, &sd, DDLOCK_WAIT | DDLOCK_SURFACEMEMORYPTR, nullptr))) return nullptr;
    *pitch = (s32)sd.lPitch;
    return (u8*)sd.lpSurface;
}

// The rectangle must be the one given to the lock, because DirectDraw matches the two.
void Unlock(LPDIRECTDRAWSURFACE7 s, s32 left, s32 top, s32 right, s32 bottom) {
    RECT r = {left, top, right, bottom};
    s->Unlock(&r);
}

// New surface memory has undefined contents. In the formats with alpha, zero is also fully
// transparent.
void FillBlack(LPDIRECTDRAWSURFACE7 s) {
    DDSURFACEDESC2 sd = {};
    sd.dwSize = sizeof sd;
    if (SUCCEEDED(s->Lock(nullptr, &sd, DDLOCK_WAIT | DDLOCK_SURFACEMEMORYPTR, nullptr))) {
        // Clears just the visible bytes of each row and steps by the pitch, which can be larger:
        // 320 pixels at 16 bits are 640 bytes.
        u32 bytes = (sd.ddpfPixelFormat.dwRGBBitCount / 8) * sd.dwWidth;
        for (DWORD y = 0; y < sd.dwHeight; y++) std::memset((u8*)sd.lpSurface + y * sd.lPitch, 0, bytes);
        s->Unlock(nullptr);
        return;
    }
    // A surface that refuses the lock is cleared by a blit; the zeroed effects structure supplies
    // fill colour 0.
    DDBLTFX fx = {};
    fx.dwSize = sizeof fx;
    s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// The init functions zero the flags and give up at the first failed step, so the code of one
// attempt is not mixed with that of another.
void SetDebugStep(u8 code) { DebugFlags[0] |= code; }

// Gives the address of the pointer, so the back end can fill or clear the slot itself. An id
// without a case of its own lands on the scanline texture.
LPDIRECTDRAWSURFACE7* SlotOf(u8 id) {
    switch (id) {
        case D3dTextureMain: return &D3dMainTexture;
        case D3dTextureFilter: return &D3dFilterTexture;
        case D3dTextureIcon: return &D3dIconTexture;
        case D3dTextureTv: return &D3dTvTexture;
        default: return &D3dScanlineTexture;
    }
}

}  // namespace

// Makes one cleared texture and returns 1, or returns 0 with *out null. A previous surface in *out
// is not released here; BackendCreate does that first.
int D3dCreateSurface(s32 width, s32 height, u8 format, bool managed, LPDIRECTDRAWSURFACE7* out) {
    *out = nullptr;
    if (!DdrawObject) return 0;
    // Any16 calls this function again for each format from Rgb565 up to Argb1555, and the first
    // one the device accepts wins.
    if (format == D3dTexFormatAny16) {
        for (u8 f = D3dTexFormatRgb565; f <= D3dTexFormatArgb1555; f++)
            if (D3dCreateSurface(width, height, f, managed, out)) return 1;
        return 0;
    }
    DDSURFACEDESC2 sd = {};
    sd.dwSize = sizeof sd;
    sd.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    sd.dwWidth = (DWORD)width;
    sd.dwHeight = (DWORD)height;
    sd.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    // Managed textures are moved in and out of video memory by Direct3D and survive its loss. A
    // render target cannot be managed, so the TV texture is placed in video memory with the 3D
    // device capability.
    if (managed)
        sd.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
    else
        sd.ddsCaps.dwCaps |= DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY;
    SetFormat(&sd.ddpfPixelFormat, format);
    if (FAILED(DdrawObject->CreateSurface(&sd, out, nullptr))) {
        *out = nullptr;
        return 0;
    }
    FillBlack(*out);
    // D3dCreateTextures reads this to learn which format Any16 ended up with. Formats numbered
    // above Argb1555 leave it unchanged.
    if (format <= D3dTexFormatArgb1555) VidPixelFormat = format;
    return 1;
}

// Runs after the textures exist, since setting the picture geometry also writes the scanline mask
// into its texture.
static void InitSucceeded(bool fullScreen) {
    D3dActive = 1;
    // The colour masks of 1555 and 555 are the same, so the frame conversion can treat both as
    // 555. D3dMainTexFormat keeps the real format for textures made later.
    if (VidPixelFormat == D3dTexFormatArgb1555) VidPixelFormat = VidPixelFormatRgb555;
    DdrawDisplayUp(D3dMainTexFormat, fullScreen);
    D3dRecordDebugStatus();
    D3dSetPictureGeometry(D3dDisplayWidth, D3dDisplayHeight);
}

// Forgets the pointers without releasing them, so a display that is still up must be shut down
// before an init function is called.
static void ClearPointers() {
    DdrawObject = nullptr;
    DdrawPrimary = DdrawBack = nullptr;
    DdrawClipper = nullptr;
    D3dObject = nullptr;
    D3dDevice = nullptr;
    D3dMainTexture = D3dTvTexture = D3dFilterTexture = D3dScanlineTexture = D3dIconTexture = nullptr;
}

// Undoes a partly built display and supplies the 0 that the init function returns.
static int FailWindowed() {
    ReleaseAll();
    return 0;
}

// Builds the windowed display in order of dependence: DirectDraw, primary, clipper, back surface,
// Direct3D, device, viewport, textures. A failure at any of these steps releases what was made
// before it.
int D3dDisplayInitWindowed() {
    s32 W, H;
    // Corrects the stored size first, because the window, the back surface and the viewport all
    // use W and H.
    D3dCheckWindowSize(&W, &H);
    D3dActive = 0;
    std::memset(DebugFlags, 0, sizeof DebugFlags);
    ClearPointers();
    // Must be set before the first step that can fail, as ReleaseAll passes it on to decide how
    // the back surface is released.
    built_fullscreen = false;
    D3dDisplayWidth = (u16)W;
    D3dDisplayHeight = (u16)H;
    OsdClearMessages();
    DdrawShowWindow(false, W, H);

    if (!DdrawOpen(false, kCaptions) || !DdrawCreateWindowedPrimary(kCaptions)) return FailWindowed();
    if (VidPixelFormat == VidPixelFormatUnsupported) {
        VidWarningBox(
            "Your Desktop must be set to either\nHICOLOR (16-BIT) or TRUECOLOR (32-BIT)\nfor this program to "
            "run.",
            "Quor System Requirement");
        return FailWindowed();
    }
    // The back surface needs the 3D device capability because the device is created to render into
    // it.
    if (!DdrawAttachClipper(kCaptions) ||
        !DdrawCreateWindowedBack(W, H, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, 0, kCaptions))
        return FailWindowed();
    // From here on failures are silent: the shell falls back to the DirectDraw display.
    if (FAILED(DdrawObject->QueryInterface(IID_IDirect3D7, (void**)&D3dObject))) {
        // Leaves nothing for ReleaseAll to release through a pointer that a failed call may have
        // written.
        D3dObject = nullptr;
        SetDebugStep(1);
        return FailWindowed();
    }
    if (FAILED(D3dObject->CreateDevice(IID_IDirect3DHALDevice, DdrawBack, &D3dDevice))) {
        D3dDevice = nullptr;
        SetDebugStep(2);
        return FailWindowed();
    }
    D3DDEVICEDESC7 caps = {};
    // The filter texture can be as large as 1024 x 1024, so a smaller limit rules the device out.
    // If the limits cannot be read, set-up carries on and texture creation decides.
    if (SUCCEEDED(D3dDevice->GetCaps(&caps)) &&
        (caps.dwMaxTextureWidth < 1024 || caps.dwMaxTextureHeight < 1024)) {
        SetDebugStep(9);
        return FailWindowed();
    }
    D3DVIEWPORT7 vp = {0, 0, (DWORD)W, (DWORD)H, 0.0f, 1.0f};
    if (FAILED(D3dDevice->SetViewport(&vp))) {
        SetDebugStep(3);
        return FailWindowed();
    }
    if (!D3dCreateTextures()) return FailWindowed();
    InitSucceeded(false);
    return 1;
}

// Sets the mode and builds the flip chain, device and viewport, both at start and on a resolution
// change. On failure it returns 0 and leaves what was made so far for the caller to shut down.
int D3dSetFullscreenMode(s32 W, s32 H) {
    // On a resolution change the old chain goes first. The device and Direct3D interface are
    // released before the primary because the device renders into its back buffer; the textures
    // are not touched here.
    if (DdrawPrimary) {
        WaitPrimaryIdle();
        Release(D3dDevice);
        Release(D3dObject);
        DdrawBack = nullptr;  // part of the flip chain
        Release(DdrawPrimary);
    }
    OsdClearMessages();
    if (!DdrawObject) return 0;
    DWORD bpp = ForceFullScreen32 ? 32 : 16;
    HRESULT hr = DdrawSetMode(W, H, bpp);
    if (FAILED(hr)) {
        // A display without the mode asked for offers the nearest it has.
        VidDisplayMode listed[256], tries[VidModeFallbacksMax];
        // The list holds at most 256 modes; the fallbacks are chosen from it for the requested
        // size and depth.
        int count = VidEnumAllDisplayModes(listed, 256);
        int n = VidFullscreenFallbacks(W, H, (u8)bpp, listed, count, tries);
        // Stops at the first mode accepted. W and H then take its size, so the viewport and
        // display size below match the real screen.
        for (int i = 0; i < n && FAILED(hr); i++) {
            hr = DdrawObject->SetDisplayMode(tries[i].width, tries[i].height, tries[i].bitsPerPixel, 0, 0);
            if (SUCCEEDED(hr)) W = tries[i].width, H = tries[i].height;
        }
        if (FAILED(hr)) {
            SetNormalLevel();
            VidWarningBox("Unable to set Display Mode.", "Direct3D Init Error: #2");
            return 0;
        }
        // A substitute size is written back to the setting, low byte first with the height
        // leading: 1024 x 768 is stored as 00 03 00 04.
        DResolution[0] = (u8)H, DResolution[1] = (u8)(H >> 8);
        DResolution[2] = (u8)W, DResolution[3] = (u8)(W >> 8);
        D3dDisplayWidth = (u16)W;
        D3dDisplayHeight = (u16)H;
        // The window was sized for the mode first asked for, so it has to follow the substitute.
        DdrawWindow.setFullScreen(W, H);
    }
    hr = DdrawCreateFlipChain(DDSCAPS_3DDEVICE);
    if (FAILED(hr)) {
        SetNormalLevel();
        VidErrorBox("Unable to create Primary Surface:", "Direct3D Init Error: #3", hr);
        return 0;
    }
    DDSCAPS2 caps = {};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    hr = DdrawPrimary->GetAttachedSurface(&caps, &DdrawBack);
    if (FAILED(hr)) {
        DdrawBack = nullptr;
        SetNormalLevel();
        VidErrorBox("Unable to get Attached Surface.", "Direct3D Init Error: #4", hr);
        return 0;
    }
    // The attached surface is counted by the chain; our pointer holds no reference of its own.
    DdrawBack->Release();
    hr = DdrawObject->QueryInterface(IID_IDirect3D7, (void**)&D3dObject);
    if (FAILED(hr)) {
        D3dObject = nullptr;
        SetNormalLevel();
        VidErrorBox("Unable to query Direct3D Interface:", "Direct3D Init Error: #5", hr);
        return 0;
    }
    // The device draws into the back buffer, so the chain must be complete before this call.
    hr = D3dObject->CreateDevice(IID_IDirect3DHALDevice, DdrawBack, &D3dDevice);
    if (FAILED(hr)) {
        D3dDevice = nullptr;
        SetNormalLevel();
        VidErrorBox("Unable to Create Direct3D Device:", "Direct3D Init Error: #6", hr);
        return 0;
    }
    D3DVIEWPORT7 vp = {0, 0, (DWORD)W, (DWORD)H, 0.0f, 1.0f};
    hr = D3dDevice->SetViewport(&vp);
    if (FAILED(hr)) {
        SetNormalLevel();
        VidErrorBox("Unable to Set Viewport:", "Direct3D Init Error: #7", hr);
        return 0;
    }
    // A resolution change from the menu comes here directly: the display size follows.
    D3dDisplayWidth = (u16)W;
    D3dDisplayHeight = (u16)H;
    return 1;
}

// Brings the display up full screen and returns 1, or takes everything down again and returns 0.
// The expert mode is applied before the resolution is read, and both ways out restore it.
int D3dDisplayInitFullscreen() {
    VidExpertModeApply();
    // The height is in the first two bytes and the width in the next two, low byte first: 00 03 00
    // 04 is 1024 x 768.
    s32 H = (s32)((u32)DResolution[0] | ((u32)DResolution[1] << 8));
    s32 W = (s32)((u32)DResolution[2] | ((u32)DResolution[3] << 8));
    D3dActive = 0;
    std::memset(DebugFlags, 0, sizeof DebugFlags);
    ClearPointers();
    // Set before anything is opened, because the shutdown after a failure uses it to choose
    // between the two ways of releasing.
    built_fullscreen = true;
    D3dDisplayWidth = (u16)W;
    D3dDisplayHeight = (u16)H;
    DdrawShowWindow(true, W, H);

    bool ok = DdrawOpen(true, kCaptions) != 0;
    if (ok) ok = D3dSetFullscreenMode(W, H) != 0;
    if (ok && !D3dCreateTextures()) {
        SetNormalLevel();
        VidWarningBox("Unable to Create Textures", "Direct3D Init Error: #8");
        ok = false;
    }
    if (!ok) {
        // Shutdown accepts a display stopped at any step, since it tests the DirectDraw pointers
        // and skips null ones.
        D3dDisplayShutdown();
        VidExpertModeRestore();
        return 0;
    }
    InitSucceeded(true);
    VidExpertModeRestore();
    return 1;
}

// Also serves as the clean-up of a failed full-screen start, so it must not assume that a device
// or textures exist.
void D3dDisplayShutdown() {
    // Cleared first, so that a present or render call made from here on returns at once.
    VidDisplayReady = 0;
    WaitPrimaryIdle();
    if (DdrawObject) {
        Sleep(50);
        // The mode is restored before the cooperative level drops to normal, because DirectDraw
        // asks for exclusive access to restore it.
        if (built_fullscreen) {
            DdrawObject->RestoreDisplayMode();
            Sleep(50);
        }
        SetNormalLevel();
    }
    ReleaseAll();
}

// ---- The scene

static void SetSampling(bool linear) {
    D3dDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, linear ? D3DTFG_LINEAR : D3DTFG_POINT);
    D3dDevice->SetTextureStageState(0, D3DTSS_MINFILTER, linear ? D3DTFN_LINEAR : D3DTFN_POINT);
    // The textures are created with a single level, so there are no mip levels to choose from.
    D3dDevice->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_NONE);
}

// Combines the texture with the vertex colour. Without alpha the texture's alpha is left out, as
// for the opaque picture; the OSD and the scanlines pass true.
static void SetStage(DWORD colourOp, bool alpha) {
    D3dDevice->SetTextureStageState(0, D3DTSS_COLOROP, colourOp);
    D3dDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    D3dDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    D3dDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, alpha ? D3DTOP_MODULATE : D3DTOP_DISABLE);
    D3dDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    D3dDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // Clamping keeps linear filtering at the edge from mixing in texels of the opposite side.
    D3dDevice->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
}

// The factors are ignored when blending is off, so callers pass zeros.
static void SetBlend(bool on, DWORD src, DWORD dst) {
    D3dDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, on ? TRUE : FALSE);
    if (on) {
        D3dDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, src);
        D3dDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, dst);
    }
}

// The quads are handed over as one flat run of vertices, so D3dQuad may hold nothing but its
// vertices. A count of zero draws nothing, which DrawTvPasses relies on when there is a single
// pass.
static void Draw(const D3dQuad* quads, int count) {
    if (count > 0)
        D3dDevice->DrawPrimitive(D3DPT_TRIANGLELIST, kFvf, (void*)quads, (DWORD)(count * D3dQuadVertices), 0);
}

// Draws the main texture into the TV texture through the weighted passes.
static bool DrawTvPasses(s32 bottom) {
    s32 texW = D3dMainTexWidth, texH = D3dMainTexHeight(D3dMainTexWidth);
    int passes = D3dPlaceTvPasses(DRenderMode, bottom, texW, texH);
    // A false result makes the caller show the main texture directly, so the picture is still
    // drawn without the effect.
    if (passes == 0 || bottom <= 0) return false;
    // The render target lives in video memory and goes with a mode change; it is drawn
    // afresh every frame, so getting the memory back is enough.
    if (D3dTvTexture->IsLost() == DDERR_SURFACELOST && FAILED(D3dTvTexture->Restore())) return false;
    if (FAILED(D3dDevice->SetRenderTarget(D3dTvTexture, 0))) return false;
    // The target's own viewport is needed here, covering 320 columns and just the rows that will
    // be shown.
    D3DVIEWPORT7 tv = {0, 0, 320, (DWORD)bottom, 0.0f, 1.0f};
    D3dDevice->SetViewport(&tv);
    bool drawn = false;
    if (SUCCEEDED(D3dDevice->BeginScene())) {
        D3dDevice->SetTexture(0, D3dMainTexture);
        SetStage(D3DTOP_MODULATE, false);
        SetSampling(false);
        SetBlend(false, 0, 0);
        // The first pass is drawn opaque and replaces last frame's contents, so the target needs
        // no clear.
        Draw(&D3dTvPasses[0], 1);
        // The remaining passes are added to the first at full strength; their weights come with
        // the quads.
        SetBlend(true, D3DBLEND_ONE, D3DBLEND_ONE);
        Draw(&D3dTvPasses[1], passes - 1);
        D3dDevice->SetTexture(0, nullptr);
        D3dDevice->EndScene();
        drawn = true;
    }
    // Runs even when the scene was refused; otherwise the main scene would be drawn into the TV
    // texture with the wrong viewport.
    D3dDevice->SetRenderTarget(DdrawBack, 0);
    D3DVIEWPORT7 vp = {0, 0, D3dDisplayWidth, D3dDisplayHeight, 0.0f, 1.0f};
    D3dDevice->SetViewport(&vp);
    return drawn;
}

// Draws a whole frame into the back buffer from back to front: picture, OSD, scanlines. A return
// of 1 lets the caller take a screenshot and present; 0 skips both.
static int D3dRenderFrame(const VidRect& shown) {
    // The icon and scanline textures are not required here; their layers are left out further down
    // when missing.
    if (!VidDisplayReady || !D3dDevice || !D3dFilterTexture || !D3dMainTexture || !D3dTvTexture) return 0;
    const s32 W = D3dDisplayWidth, H = D3dDisplayHeight;
    const bool plugin = D3dPluginFrame != 0;
    LPDIRECTDRAWSURFACE7 picture = plugin ? D3dFilterTexture : D3dMainTexture;
    s32 texW = plugin ? D3dFilterTexWidth : D3dMainTexWidth;
    s32 texH = plugin ? D3dFilterTexHeight(D3dFilterTexWidth) : D3dMainTexHeight(D3dMainTexWidth);
    // Taken before the Game Gear zoom narrows the part, so the TV passes still cover the rows down
    // to the full frame's shown bottom.
    const s32 tvBottom = shown.bottom;
    VidRect part = shown;
    if (SysMachine == MachineMasterSystem && SmsModel == SmsModelGameGear && GameGearZoom) {
        s32 s = plugin ? D3dFilterScale : 1;
        // Cuts out the 160 x 144 Game Gear screen from the middle of the frame. At plug-in scale 2
        // the rectangle becomes 160, 96, 480, 384.
        part = VidRect{80 * s, 48 * s, 240 * s, 192 * s};
    }
    int osdQuads = D3dPrepareOsdQuads(W, H);

    // The scene is flat and layered by drawing order alone, so depth testing, culling and lighting
    // are off.
    D3dDevice->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
    D3dDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    D3dDevice->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
    D3dDevice->SetRenderState(D3DRENDERSTATE_DITHERENABLE, FALSE);
    // The TV passes run as a scene of their own into the TV texture first; the result is
    // the same as drawing them inside the frame's scene, and no render target changes
    // within a scene.
    bool tv = !plugin && (DRenderMode == D3dRenderModeTvRf || DRenderMode == D3dRenderModeTvCvbs);
    // The TV texture has the size of the main one, so texW and texH hold for either picture.
    if (tv && DrawTvPasses(tvBottom)) picture = D3dTvTexture;

    // Blackens the area around a picture smaller than the display, which would otherwise keep old
    // contents of the back buffer.
    D3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    HRESULT hr = D3dDevice->BeginScene();
    if (FAILED(hr)) {
        // No present follows a refused scene, so the present's own recovery would never
        // run: lost surfaces are restored (or the display re-created) from here.
        if (hr == DDERR_SURFACELOST) VidRecreateDisplay();
        return 0;
    }
    // Turns the chosen rectangle from texels into coordinates, so the width and height must be
    // those of the texture bound next.
    D3dSetPictureTexCoords(part, texW, texH);
    D3dDevice->SetTexture(0, picture);
    // Doubles the product of texture and vertex colour: a half-bright vertex colour gives 2 * 0.5
    // = 1, the picture unchanged.
    SetStage(D3DTOP_MODULATE2X, false);
    SetSampling(DFiltered != 0);
    SetBlend(false, 0, 0);
    Draw(&D3dPictureQuad, 1);

    if (D3dIconTexture && osdQuads > 0) {
        D3dDevice->SetTexture(0, D3dIconTexture);
        // The texture's alpha lets the picture show through around the letters and symbols.
        SetStage(D3DTOP_MODULATE, true);
        SetSampling(false);
        SetBlend(true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        Draw(D3dOsdQuads, osdQuads);
    }
    // Drawn last, so the scanlines also darken the OSD. A setting of 4 or more, or an overlay
    // without quads, skips them.
    if (DScanlines < 4 && D3dOverlayQuadCount > 0 && D3dScanlineTexture) {
        D3dDevice->SetTexture(0, D3dScanlineTexture);
        SetStage(D3DTOP_MODULATE, true);
        SetSampling(false);
        SetBlend(true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        Draw(D3dOverlayQuads, D3dOverlayQuadCount);
    }
    // A bound texture is referenced by the device; unbinding it lets a later release really free
    // the surface.
    D3dDevice->SetTexture(0, nullptr);
    D3dDevice->EndScene();
    return 1;
}

// ---- The textures and steps the present drives

namespace {

// An empty slot gives null, as a failed lock does.
u8* BackendLock(u8 id, s32 left, s32 top, s32 right, s32 bottom, s32* pitch) {
    return LockRect(*SlotOf(id), left, top, right, bottom, pitch);
}
void BackendUnlock(u8 id, s32 left, s32 top, s32 right, s32 bottom) {
    if (LPDIRECTDRAWSURFACE7 t = *SlotOf(id)) Unlock(t, left, top, right, bottom);
}
// The old texture is released before the new one is made, so its memory is available again and the
// slot does not leak. If creation fails, the slot stays null.
int BackendCreate(u8 id, s32 width, s32 height, u8 format, bool managed) {
    LPDIRECTDRAWSURFACE7* slot = SlotOf(id);
    Release(*slot);
    return D3dCreateSurface(width, height, format, managed, slot);
}
void BackendRelease(u8 id) { Release(*SlotOf(id)); }

}  // namespace

// The Windows program binds it at start-up (shell/links.h).
const D3dPresentBackend D3dWin32Backend = {BackendLock,    BackendUnlock, BackendCreate, BackendRelease,
                                           D3dRenderFrame, DdrawPresent,  SetDebugStep};
