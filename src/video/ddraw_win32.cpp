// The DirectDraw display: a 16-bit back surface blitted into the window or flipped in full
// screen, the vertical-blank wait, lost-surface recovery and the desktop depth switch.
#include "video/ddraw_win32.h"

#include <cstdio>

#include "session/session.h"
#include "session/settings.h"
#include "session/messages.h"
#include "video/d3d.h"
#include "video/display.h"
#include "video/present.h"
#include "video/video.h"
#include "video/display_settings.h"

// Keeps one set of DirectDraw objects in globals, which the Direct3D display shares. An init
// function shows the window, opens DirectDraw, builds the surfaces and ends in DdrawDisplayUp,
// which sets the VidDisplayReady flag that presenting depends on; a failing step shows a box,
// releases what exists and returns 0. For each frame VidPresentFrame writes the picture into the
// locked back surface, and DdrawPresent then copies or flips it to the screen. A present that
// finds its surface lost goes through VidRecreateDisplay, which restores the surfaces or shuts
// down and sets up again in the same window state.
static void* const no_menu = nullptr;
DdrawWindowLinks DdrawWindow = {nullptr, nullptr, nullptr, &no_menu};
LPDIRECTDRAW7 DdrawObject = nullptr;
LPDIRECTDRAWSURFACE7 DdrawPrimary = nullptr;
LPDIRECTDRAWSURFACE7 DdrawBack = nullptr;
LPDIRECTDRAWCLIPPER DdrawClipper = nullptr;
s32 DdrawPictureX = 0, DdrawPictureY = 0;

void VidWarningBox(const char* text, const char* caption) {
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

// The message and the error's text share 256 bytes; snprintf cuts a longer text short and still
// ends it with a null.
void VidErrorBox(const char* text, const char* caption, long result) {
    char buffer[256];
    snprintf(buffer, sizeof buffer, "%s\n%s", text, DdrawErrorText((u32)result));
    VidWarningBox(buffer, caption);
}

// In a flip chain the back buffer belongs to the primary, so only a separately created back
// surface is released here. Surfaces and clipper go before the object that made them. Every
// pointer is nulled, so the function copes with a half-finished set-up and with being called
// twice.
void DdrawReleaseAll(bool flipChain) {
    if (DdrawBack && !flipChain) DdrawBack->Release();
    DdrawBack = nullptr;
    if (DdrawClipper) DdrawClipper->Release();
    DdrawClipper = nullptr;
    if (DdrawPrimary) DdrawPrimary->Release();
    DdrawPrimary = nullptr;
    if (DdrawObject) DdrawObject->Release();
    DdrawObject = nullptr;
    DdrawPictureX = DdrawPictureY = 0;
}

// The flag test tells real RGB layouts from other kinds of pixel format, whose masks have a
// different meaning.
static u8 FormatOf(const DDPIXELFORMAT& pf) {
    return VidPixelFormatOf((pf.dwFlags & DDPF_RGB) != 0, pf.dwRGBBitCount, pf.dwRBitMask, pf.dwGBitMask,
                            pf.dwBBitMask);
}

static const DdrawCaptions kCaptions = {
    "DirectDraw Init Error #0:", "DirectDraw Init Error: #1", "DirectDraw Init Error: #2",
    "DirectDraw Init Error: #3", "DirectDraw Init Error: #4", "DirectDraw Init Error: #5",
    "DirectDraw Init Error: #6", "DirectDraw Init Error: #7",
};

void DdrawShowWindow(bool fullScreen, s32 width, s32 height) {
    HWND hwnd = (HWND)WinMainWindow;
    // Style and menu first: the client size is worked out with the menu bar in place.
    if (fullScreen) {
        SetWindowLongA(hwnd, GWL_STYLE, WS_POPUP);
        SetMenu(hwnd, nullptr);
        DdrawWindow.setFullScreen(width, height);
    } else {
        SetWindowLongA(hwnd, GWL_STYLE, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
        SetMenu(hwnd, (HMENU)*DdrawWindow.menu);
        DdrawWindow.sizeForClient(width, height);
    }
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
}

// On a refused cooperative level DdrawObject stays set, so the caller must still call
// DdrawReleaseAll.
int DdrawOpen(bool fullScreen, const DdrawCaptions captions) {
    if (FAILED(DirectDrawCreateEx(nullptr, (void**)&DdrawObject, IID_IDirectDraw7, nullptr))) {
        DdrawObject = nullptr;
        VidWarningBox("DirectX 7.0 or higher required.", captions[0]);
        return 0;
    }
    // DDSCL_NOWINDOWCHANGES keeps DirectDraw from minimizing or restoring the window on its own,
    // and DDSCL_MULTITHREADED makes it guard its calls for use from several threads.
    DWORD level = fullScreen ? DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN : DDSCL_NORMAL;
    if (FAILED(DdrawObject->SetCooperativeLevel((HWND)WinMainWindow,
                                                level | DDSCL_NOWINDOWCHANGES | DDSCL_MULTITHREADED))) {
        VidWarningBox("Unable to set DirectDraw Cooperative Level.", captions[1]);
        return 0;
    }
    return 1;
}

// Needs DdrawOpen to have succeeded. The primary here is the desktop's own surface, so its pixel
// format is whatever depth the desktop has, and the caller has to check VidPixelFormat afterwards.
int DdrawCreateWindowedPrimary(const DdrawCaptions captions) {
    DDSURFACEDESC2 sd = {};
    sd.dwSize = sizeof sd;
    sd.dwFlags = DDSD_CAPS;
    sd.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    HRESULT hr = DdrawObject->CreateSurface(&sd, &DdrawPrimary, nullptr);
    if (FAILED(hr)) {
        DdrawPrimary = nullptr;
        VidErrorBox("Unable to create Primary Surface:", captions[2], hr);
        return 0;
    }
    DDPIXELFORMAT pf = {};
    pf.dwSize = sizeof pf;
    hr = DdrawPrimary->GetPixelFormat(&pf);
    if (FAILED(hr)) {
        VidErrorBox("Unable to get Primary Surface Pixel Format:", captions[3], hr);
        return 0;
    }
    VidPixelFormat = FormatOf(pf);
    return 1;
}

int DdrawCreateWindowedBack(s32 width, s32 height, DWORD caps, DWORD retryCaps,
                            const DdrawCaptions captions) {
    DDSURFACEDESC2 bd = {};
    bd.dwSize = sizeof bd;
    bd.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    bd.dwWidth = (DWORD)width;
    bd.dwHeight = (DWORD)height;
    bd.ddsCaps.dwCaps = caps;
    HRESULT hr = DdrawObject->CreateSurface(&bd, &DdrawBack, nullptr);
    // The second attempt changes only the memory request; size and flags stay. With retryCaps 0
    // the first result stands.
    if (FAILED(hr) && retryCaps) {
        bd.ddsCaps.dwCaps = retryCaps;
        hr = DdrawObject->CreateSurface(&bd, &DdrawBack, nullptr);
    }
    if (FAILED(hr)) {
        DdrawBack = nullptr;
        VidErrorBox("Unable to create Back Surface :o(", captions[7], hr);
        return 0;
    }
    return 1;
}

void DdrawDisplayUp(u8 surfaceFormat, bool fullScreen) {
    VidSurfaceFormat = surfaceFormat;
    FullScreen = fullScreen ? 1 : 0;
    D3dFilterScale = 2;
    // Set last, once the surfaces and formats are in place, because DdrawPresent and
    // VidPresentFrame do nothing while it is 0.
    VidDisplayReady = 1;
}

// Needs both DdrawObject and DdrawPrimary. With the clipper tied to the window, blits to the
// primary stay inside its visible part and do not paint over windows lying on top of it.
int DdrawAttachClipper(const DdrawCaptions captions) {
    HRESULT hr = DdrawObject->CreateClipper(0, &DdrawClipper, nullptr);
    if (FAILED(hr)) {
        DdrawClipper = nullptr;
        VidErrorBox("Unable to create clipper:", captions[4], hr);
        return 0;
    }
    hr = DdrawClipper->SetHWnd(0, (HWND)WinMainWindow);
    if (FAILED(hr)) {
        VidErrorBox("Unable to set clipper hwnd:", captions[5], hr);
        return 0;
    }
    hr = DdrawPrimary->SetClipper(DdrawClipper);
    if (FAILED(hr)) {
        VidErrorBox("Unable to associate clipper:", captions[6], hr);
        return 0;
    }
    return 1;
}

HRESULT DdrawSetMode(s32 width, s32 height, DWORD bitsPerPixel) {
    // Starting from a failure code makes the default-rate call below run both when vertical sync
    // is off and when the chosen rate was refused.
    HRESULT hr = DDERR_GENERIC;
    if (VSyncEnabled)
        hr = DdrawObject->SetDisplayMode((DWORD)width, (DWORD)height, bitsPerPixel,
                                         CurrentCountry == CountryEurope ? RefreshRate50Hz : RefreshRate60Hz,
                                         0);
    if (FAILED(hr)) hr = DdrawObject->SetDisplayMode((DWORD)width, (DWORD)height, bitsPerPixel, 0, 0);
    return hr;
}

HRESULT DdrawCreateFlipChain(DWORD extraCaps) {
    DDSURFACEDESC2 sd = {};
    sd.dwSize = sizeof sd;
    sd.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    sd.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | extraCaps;
    sd.dwBackBufferCount = 2;
    HRESULT hr = DdrawObject->CreateSurface(&sd, &DdrawPrimary, nullptr);
    if (FAILED(hr)) {
        sd.dwBackBufferCount = 1;
        hr = DdrawObject->CreateSurface(&sd, &DdrawPrimary, nullptr);
    }
    if (FAILED(hr)) DdrawPrimary = nullptr;
    return hr;
}

// Only the depth is named in dmFields, so no resolution is requested. CDS_FULLSCREEN makes the
// change temporary: it is not saved in the registry, which lets DdrawRestoreDesktop go back by
// asking for the stored settings.
static void DdrawSetDesktop16() {
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    mode.dmBitsPerPel = 16;
    mode.dmFields = DM_BITSPERPEL;
    ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
    VidDesktopChanged = 1;
}

void DdrawRestoreDesktop() {
    // A null mode with no flags returns to the settings in the registry. The flag limits this to a
    // desktop that DdrawSetDesktop16 was asked to change.
    if (VidDesktopChanged) ChangeDisplaySettingsA(nullptr, 0);
    VidDesktopChanged = 0;
}

int DdrawInitWindowed() {
    DdrawObject = nullptr;
    DdrawPrimary = DdrawBack = nullptr;
    DdrawClipper = nullptr;
    OsdClearMessages();
    DdrawSetDesktop16();
    s32 w = CurrentRenderMode == 0 ? 320 : 640, h = CurrentRenderMode == 0 ? 240 : 480;
    DdrawShowWindow(false, w, h);

    if (!DdrawOpen(false, kCaptions) || !DdrawCreateWindowedPrimary(kCaptions)) {
        DdrawReleaseAll(false);
        return 0;
    }
    // The depth switch may have been refused, so the real layout is checked. Values up to
    // VidPixelFormatRgb555 are the accepted 16-bit ones; anything above ends the windowed set-up
    // and sets WinFullScreenTemporary.
    if (VidPixelFormat > VidPixelFormatRgb555) {
        VidWarningBox(
            "Your Desktop must be set to HICOLOR (16-BIT)\nfor Dravik to run in Compatible Windowed mode.",
            "Quor System Requirement");
        WinFullScreenTemporary = 1;
        DdrawReleaseAll(false);
        return 0;
    }
    // The back surface goes to system or video memory by CompatibleGFXOpt; if that is refused, the
    // retry names no memory and leaves the choice to DirectDraw.
    if (!DdrawAttachClipper(kCaptions) ||
        !DdrawCreateWindowedBack(
            w, h, DDSCAPS_OFFSCREENPLAIN | (CompatibleGFXOpt ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY),
            DDSCAPS_OFFSCREENPLAIN, kCaptions)) {
        DdrawReleaseAll(false);
        return 0;
    }
    DdrawDisplayUp(VidPixelFormat, false);
    return 1;
}

int DdrawInitFullscreen() {
    HWND hwnd = (HWND)WinMainWindow;
    DdrawObject = nullptr;
    DdrawPrimary = DdrawBack = nullptr;
    DdrawClipper = nullptr;
    OsdClearMessages();
    s32 w = CurrentRenderMode == 0 ? 320 : 640, h = CurrentRenderMode == 0 ? 240 : 480;
    DdrawShowWindow(true, w, h);

    if (!DdrawOpen(true, kCaptions)) {
        DdrawReleaseAll(true);
        return 0;
    }
    HRESULT hr = DdrawSetMode(w, h, 16);
    s32 modeWidth = w, modeHeight = h;
    if (FAILED(hr)) {
        // A display without the mode offers the nearest it has that holds the picture, which
        // is not scaled here: it sits in the middle of the larger screen.
        VidDisplayMode listed[256], tries[VidModeFallbacksMax];
        int count = VidEnumAllDisplayModes(listed, 256);
        int n = VidFullscreenFallbacks(w, h, 16, listed, count, tries);
        for (int i = 0; i < n && FAILED(hr); i++) {
            // The fallback list can hold smaller or 32-bit modes. They are skipped because the
            // picture is drawn unscaled in 16-bit pixels.
            if (tries[i].width < w || tries[i].height < h || tries[i].bitsPerPixel != 16) continue;
            hr = DdrawSetMode(tries[i].width, tries[i].height, 16);
            if (SUCCEEDED(hr)) modeWidth = tries[i].width, modeHeight = tries[i].height;
        }
    }
    if (FAILED(hr)) {
        // Exclusive mode is given up before the box opens, since an ordinary window may not show
        // over an exclusive full-screen display. The later failures here do the same.
        DdrawObject->SetCooperativeLevel(hwnd, DDSCL_NORMAL);
        VidWarningBox("Unable to set Display Mode.", "DirectDraw Init Error: #2");
        DdrawReleaseAll(true);
        return 0;
    }
    // DdrawShowWindow sized the window for the picture, so a larger mode needs it resized to cover
    // the screen.
    if (modeWidth != w || modeHeight != h) DdrawWindow.setFullScreen(modeWidth, modeHeight);
    // Half of the spare space goes on each side. A 320 x 240 picture in a 640 x 480 mode starts at
    // (160, 120); in a mode of its own size both offsets are 0.
    DdrawPictureX = (modeWidth - w) / 2;
    DdrawPictureY = (modeHeight - h) / 2;
    hr = DdrawCreateFlipChain(0);
    if (FAILED(hr)) {
        DdrawObject->SetCooperativeLevel(hwnd, DDSCL_NORMAL);
        VidErrorBox("Unable to create Primary Surface:", "DirectDraw Init Error: #3", hr);
        DdrawReleaseAll(true);
        return 0;
    }
    DDPIXELFORMAT pf = {};
    pf.dwSize = sizeof pf;
    hr = DdrawPrimary->GetPixelFormat(&pf);
    if (FAILED(hr)) {
        DdrawObject->SetCooperativeLevel(hwnd, DDSCL_NORMAL);
        VidErrorBox("Unable to get Primary Surface Pixel Format.", "DirectDraw Init Error: #4", hr);
        DdrawReleaseAll(true);
        return 0;
    }
    u8 format = FormatOf(pf);
    // A layout outside the accepted 16-bit ones leaves VidPixelFormat at its earlier value, and
    // that value is what DdrawDisplayUp receives.
    if (format <= VidPixelFormatRgb555) VidPixelFormat = format;
    DDSCAPS2 caps = {};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    hr = DdrawPrimary->GetAttachedSurface(&caps, &DdrawBack);
    if (FAILED(hr)) {
        DdrawBack = nullptr;
        DdrawObject->SetCooperativeLevel(hwnd, DDSCL_NORMAL);
        VidErrorBox("Unable to get Attached Surface.", "DirectDraw Init Error: #5", hr);
        DdrawReleaseAll(true);
        return 0;
    }
    // The frames draw only the picture: the border of a larger mode is cleared once in every
    // buffer of the chain (three at most).
    if (DdrawPictureX || DdrawPictureY) {
        // Flip exchanges the memory behind the surfaces while DdrawBack stays the same pointer, so
        // each round clears another buffer. Three rounds cover the front buffer and two back
        // buffers; a shorter chain just has one cleared again.
        for (int i = 0; i < 3; i++) {
            WinClearScreen();
            DdrawPrimary->Flip(nullptr, DDFLIP_WAIT);
        }
    }
    DdrawDisplayUp(VidPixelFormat, true);
    return 1;
}

void DdrawShutdown() {
    // Cleared first, so that a present arriving during the teardown returns at once.
    VidDisplayReady = 0;
    if (DdrawPrimary) {
        // Let pending blits and flips finish (bounded: a hung driver must not hang the exit).
        for (int i = 0; i < 1000 && DdrawPrimary->GetBltStatus(DDGBS_ISBLTDONE) == DDERR_WASSTILLDRAWING; i++)
            Sleep(1);
    }
    if (DdrawObject) {
        Sleep(50);
        if (FullScreen) {
            // Restoring the mode needs exclusive access, so it comes before the return to the
            // normal cooperative level.
            DdrawObject->RestoreDisplayMode();
            Sleep(50);
        }
        DdrawObject->SetCooperativeLevel((HWND)WinMainWindow, DDSCL_NORMAL);
    }
    DdrawReleaseAll(FullScreen != 0);
}

void DdrawWaitVblank() {
    if (!DdrawObject) return;
    // Bounded by time: a display that never reports its blank must not stop the loop.
    DWORD start = GetTickCount();
    for (;;) {
        BOOL inBlank = FALSE;
        if (FAILED(DdrawObject->GetVerticalBlankStatus(&inBlank)) || inBlank) return;
        // Unsigned subtraction keeps the elapsed time right even when the tick counter wraps past
        // zero. The wait ends after about 50 ms.
        if (GetTickCount() - start > 50) return;
        Sleep(0);
    }
}

// Restoring is tried first because it keeps the objects; the surfaces' contents are not brought
// back, so the next frame has to fill them. Only when it fails is the display rebuilt.
long VidRecreateDisplay() {
    if (!DdrawObject) return 0;
    if (SUCCEEDED(DdrawObject->RestoreAllSurfaces())) return 0;
    // Read before the shutdown, so the choice of init function rests on the state the display was
    // lost in.
    bool full = FullScreen != 0;
    if (D3dActive) {
        D3dShutdown();
        return full ? D3dInitFullscreen() : D3dInitWindowed();
    }
    DdrawShutdown();
    return full ? DdrawInitFullscreen() : DdrawInitWindowed();
}

// Fast forward drops the sync so that it can outrun the refresh rate, unless WinNoFrameSkip is 1.
static bool VsyncWanted() { return VSyncEnabled && (!WinFastForward || WinNoFrameSkip == 1); }

// Windowed, it copies the back surface to the window's place on the desktop; in full screen it
// flips the chain. When VidRepaintPresent is set, full screen does nothing, as a flip would bring
// up another buffer instead of the same picture.
long DdrawPresent() {
    if (!VidDisplayReady || !DdrawObject || !DdrawPrimary || !DdrawBack) return 0;
    HWND hwnd = (HWND)WinMainWindow;
    HRESULT hr = DD_OK;
    if (!FullScreen) {
        RECT outer;
        if (GetWindowRect(hwnd, &outer)) DdrawWindow.storePosition(outer.left, outer.top);
        RECT client;
        GetClientRect(hwnd, &client);
        POINT tl = {client.left, client.top}, br = {client.right, client.bottom};
        // The primary surface spans the desktop, so the blit needs screen coordinates, not client
        // ones.
        ClientToScreen(hwnd, &tl);
        ClientToScreen(hwnd, &br);
        VidRect to = {tl.x, tl.y, br.x, br.y};
        // Direct3D draws the whole back surface; DirectDraw the picture's part of it.
        VidRect from = D3dActive ? VidRect{0, 0, D3dDisplayWidth, D3dDisplayHeight} : VidSourceRect;
        // The virtual screen covers all monitors, and its left or top is negative when a monitor
        // lies left of or above the main one.
        const s32 left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        const VidRect desktop = {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                                 top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
        // The wait sits right before the blit, so that the copy starts near the blank.
        if (VidWindowedWaitsForVblank()) DdrawWaitVblank();
        // Both rectangles are passed by address and read back only after the call. When it returns
        // false nothing is drawn, and hr stays DD_OK.
        if (VidClipBlit(&to, &from, desktop)) {
            RECT dst = {to.left, to.top, to.right, to.bottom};
            RECT src = {from.left, from.top, from.right, from.bottom};
            hr = DdrawPrimary->Blt(&dst, DdrawBack, &src, DDBLT_WAIT | DDBLT_ASYNC, nullptr);
        }
    } else if (!VidRepaintPresent) {
        // The first flip does not wait, so it fails if an earlier one is still pending or the
        // driver refuses the flag. The second then waits its turn. A lost surface skips the retry,
        // since only recovery helps there.
        hr = DdrawPrimary->Flip(nullptr, VsyncWanted() ? DDFLIP_DONOTWAIT : DDFLIP_NOVSYNC);
        if (FAILED(hr) && hr != DDERR_SURFACELOST) hr = DdrawPrimary->Flip(nullptr, DDFLIP_WAIT);
    }
    if (hr == DDERR_SURFACELOST) return VidRecreateDisplay();
    return hr;
}

// Wine carries out presents on a thread of its own; one still running while this thread
// opens a box or dialog can deadlock the two in Xlib (an X error in the swap meets the window
// code's display lock). A device context taken and given back waits for that thread to finish.
void DdrawFinishPresents() {
    if (!VidDisplayReady || !DdrawBack) return;
    HDC dc = nullptr;
    if (SUCCEEDED(DdrawBack->GetDC(&dc))) DdrawBack->ReleaseDC(dc);
}

bool DdrawExclusiveModeLost() {
    return DdrawObject && DdrawObject->TestCooperativeLevel() == DDERR_NOEXCLUSIVEMODE;
}

// Null rectangles make the fill cover the entire surface, including the border around a centred
// picture.
void WinClearScreen() {
    if (!DdrawBack) return;
    DDBLTFX fx = {};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = 0;
    DdrawBack->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// Direct3D takes its own path after the shot is prepared. For DirectDraw the order matters: the
// picture is written and the surface unlocked, then the shot is taken, and only then is it
// presented, because a flip puts a different buffer behind DdrawBack.
void VidPresentFrame() {
    VidHost.shotPrepare();
    if (D3dActive) {
        D3dDisplayPresentFrame();
        return;
    }
    if (!VidDisplayReady || !DdrawBack) return;
    if (VidFrameToConvert()) {
        DDSURFACEDESC2 sd = {};
        sd.dwSize = sizeof sd;
        if (SUCCEEDED(DdrawBack->Lock(nullptr, &sd, DDLOCK_WAIT | DDLOCK_SURFACEMEMORYPTR, nullptr))) {
            // Rows are lPitch bytes apart, which can be more than the width needs, and a pixel
            // takes 2 bytes. With a 640 x 480 picture in an 800 x 600 mode and a pitch of 1600,
            // the start is 60 * 1600 + 80 * 2 = 96160 bytes in, and 600 - 60 = 540 rows remain
            // below it.
            u8* picture = (u8*)sd.lpSurface + DdrawPictureY * (s32)sd.lPitch + DdrawPictureX * 2;
            VidDrawDirectDrawFrame(picture, (s32)sd.lPitch, (s32)sd.dwHeight - DdrawPictureY);
            DdrawBack->Unlock(nullptr);
        }
    }
    // A plug-in drew the 640 x 480 picture; the shot takes what is then presented.
    if (VidDirectDrawPluginPath()) VidShowPicture({0, 0, 640, 480});
    VidHost.shotTake();
    DdrawPresent();
    VidAdvancePause();
}

// The Direct3D display, as the shell and the display commands call it.
int D3dInitWindowed() { return D3dDisplayInitWindowed(); }
int D3dInitFullscreen() { return D3dDisplayInitFullscreen(); }
void D3dShutdown() { D3dDisplayShutdown(); }
