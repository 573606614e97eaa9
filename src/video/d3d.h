// The Direct3D display: picture geometry, the scanline overlay, the TV passes and the OSD
// quads as plain vertex arrays; the filter-texture sizes; the expert full-screen modes,
// the display-mode list and the desktop-composition state. The Direct3D calls themselves
// live in d3d_win32.cpp (Windows program only).
#pragma once
#include "common/types.h"
#include "video/present.h"

enum D3dRenderModeValue : u8 {
    D3dRenderModeNormal = 0,
    D3dRenderModeTvRf = 1,
    D3dRenderModeTvCvbs = 2,
    D3dRenderModePlugin = 3,
};

enum D3dTexFormatValue : u8 {
    D3dTexFormatRgb565 = 0,
    D3dTexFormatRgb555 = 1,
    D3dTexFormatArgb1555 = 2,
    D3dTexFormatArgb4444 = 3,
    D3dTexFormatArgb8888 = 4,
    D3dTexFormatAny16 = 255,
};

// A pre-transformed vertex: x, y, z, rhw, diffuse, tu, tv (the XYZRHW | DIFFUSE | TEX1 layout).
struct D3dVertex {
    float x, y, z, rhw;
    u32 diffuse;
    float tu, tv;
};
enum { D3dQuadVertices = 6, D3dMaxOverlayQuads = 64, D3dFpsDigits = 5 };
// One quad: two triangles of a triangle list.
struct D3dQuad {
    D3dVertex v[D3dQuadVertices];
};

enum : u32 {
    D3dDiffuseNormal = 0x80808080u,    // texture x diffuse x 2 is neutral at 0x80
    D3dDiffuseBrighten = 0x0E0E0E0Eu,  // XORed in: 0x8E8E8E8E is about 11 % brighter
    D3dDiffuseWhite = 0xFFFFFFFFu,
};

// Texture sizes and state of the display (set by the texture set-up).
extern u16 D3dMainTexWidth;    // 320 or 512
extern u16 D3dFilterTexWidth;  // 0 (none), 320, 512, 640, 960, 1024, 1280 or 2048
extern u8 D3dFilterScale;      // scale the filter texture was made for, 1..4, 0 none
extern u8 D3dScanlineTex32;    // the scanline mask is ARGB8888 (else ARGB4444)
extern u8 D3dMainTexFormat;    // format of the main texture; the TV and filter textures follow it

// The texture height that goes with a width (0 for a width that is not made).
s32 D3dMainTexHeight(s32 width);
s32 D3dFilterTexHeight(s32 width);

// The sizes D3dCreateFilterTexture tries for a scale, in order; returns how many (at most 8).
struct D3dFilterCandidate {
    s32 width, height;
    u8 scale;
};
int D3dFilterCandidates(u8 scale, bool main320, D3dFilterCandidate* out);

// ---- Picture geometry

struct D3dPictureRect {
    s32 x, y, width, height;
};
struct D3dGeometryOptions {
    bool fixedAspect, fixedZoom, nearestMultiple;
    bool expert;  // expert auto-switching in full screen
    s32 expertWidth, expertHeight;
};
// Where the picture quad lies in a W x H display. For the overlay the expert picture and
// the plain stretch both take the whole display.
D3dPictureRect D3dComputePicture(s32 W, s32 H, const D3dGeometryOptions& options, bool forOverlay);

// The picture quad (its diffuse carries the brightness boost) and where it lies.
extern D3dQuad D3dPictureQuad;
extern D3dPictureRect D3dPicture;
// Places the picture quad for a W x H display, keeping its colour.
void D3dPlacePicture(s32 W, s32 H);
// Texture coordinates of the picture quad: the source rectangle over the texture size.
void D3dSetPictureTexCoords(const VidRect& source, s32 texWidth, s32 texHeight);
// Toggles the brightness boost on the picture vertices; 1 when it is now on.
int D3dToggleBrighten();

// ---- Scanline overlay

// A column of quads p rows high over the picture; the mask rows repeat the pattern.
extern D3dQuad D3dOverlayQuads[D3dMaxOverlayQuads];
extern s32 D3dOverlayQuadCount;
extern s32 D3dOverlayPeriod;     // p, the rows of the mask the quads show
extern u32 D3dScanlineRows[64];  // texel of each mask row (ARGB4444 or ARGB8888 by D3dScanlineTex32)
// Computes the overlay for a W x H display and the mask rows by DScanlines.
void D3dComputeScanlineOverlay(s32 W, s32 H);
// The dark and half texels for a DScanlines level (0..3), 16- or 32-bit; false above 3.
bool D3dScanlineTexels(u8 level, bool tex32, u32* dark, u32* half);

// ---- TV passes (into the TV texture, viewport 320 x bottom)

extern D3dQuad D3dTvPasses[3];
// Fills the passes for DRenderMode 1 (RF, three passes) or 2 (CVBS, two); returns the count.
int D3dPlaceTvPasses(u8 renderMode, s32 bottom, s32 texWidth, s32 texHeight);

// ---- OSD quads from the icon texture

enum { D3dMaxOsdQuads = 2 + 2 + 1 + D3dFpsDigits + 1 + 1 };
extern D3dQuad D3dOsdQuads[D3dMaxOsdQuads];
// Index into " 0123456789." of each of the five digit quads.
extern u8 D3dFpsDigitIndex[D3dFpsDigits];
// Maps up to five characters of the frame-rate text to the digit quads.
void D3dSetFpsText(const char* text);
// Places the OSD quads due this frame for a W x H display from the OSD, machine and
// settings state, in drawing order; returns the number of quads.
int D3dPrepareOsdQuads(s32 W, s32 H);
// Whether the light-gun cursor is drawn now, and its rectangle (left, top, width, height).
bool D3dCursorDue();

// Sets one quad: positions x0..x1, y0..y1 as given, texture u0..u1, v0..v1.
void D3dSetQuad(D3dQuad* q, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                u32 diffuse);

// ---- Presentation

// Services of neighbours the Direct3D present reaches through pointers (null: absent).
struct D3dPresentHooks {
    u8 (*pluginScale)();         // the scale the selected render plug-in wants
    s32 (*pluginOutput)();       // PluginRunOutput into VidTargetBits
    void (*checkDisplayMenu)();  // WinCheckDisplayMenu
};
extern D3dPresentHooks D3dPresentHook;
// The textures the present locks, and the Direct3D steps it drives (the Windows program
// binds them; tests bind fakes).
enum D3dTextureId : u8 {
    D3dTextureMain = 0,
    D3dTextureFilter = 1,
    D3dTextureIcon = 2,
    D3dTextureTv = 3,
    D3dTextureScanline = 4,
};
struct D3dPresentBackend {
    u8* (*lock)(u8 texture, s32 left, s32 top, s32 right, s32 bottom, s32* pitch);  // null: refused
    void (*unlock)(u8 texture, s32 left, s32 top, s32 right, s32 bottom);
    // Makes a texture filled black (a managed one, or a render target); format 255 tries
    // RGB565, RGB555, ARGB1555 and leaves the one made in VidPixelFormat. 1 on success.
    int (*create)(u8 texture, s32 width, s32 height, u8 format, bool managed);
    void (*release)(u8 texture);
    // Draws the scene with the part `picture` of the picture texture; 1 when it was drawn.
    int (*renderFrame)(const VidRect& picture);
    long (*present)();          // shows the back surface
    void (*failStep)(u8 code);  // a silent set-up failure's code, ORed into DebugFlags[0]
};
extern D3dPresentBackend D3dBackend;
extern const D3dPresentBackend D3dWin32Backend;  // the Windows program's (d3d_win32.cpp)
// The Direct3D path of VidPresentFrame: fill the textures, draw the scene, present.
void D3dDisplayPresentFrame();
// Lines cut at the top and at the bottom of a 60 Hz picture with DNTSCAspect (0: none);
// never while expert auto-switching runs in full screen.
s32 D3dNtscCrop(bool pluginFrame);

// ---- Set-up decisions

// The windowed size from DWindowSize (u16 height, u16 width): a 4:3 size 320..2560 wide in
// steps of 320; anything else is replaced by 640 x 480, also in the setting.
void D3dCheckWindowSize(s32* width, s32* height);
// Status bytes of a successful windowed init in DebugFlags[1..3].
void D3dRecordDebugStatus();
// A Direct3D windowed display that failed at start-up: the DirectDraw one takes over and
// the choice is kept in the settings (saved at exit).
void D3dRecordFallback();

// ---- Expert full-screen modes

struct VidExpertMode {
    u16 displayWidth, displayHeight, refresh60, refresh50, pictureWidth, pictureHeight;
};
struct VidExpertState {
    VidExpertMode active;
    u8 pendingIndex;
    u8 widthCode;
    u8 interlace;
    s32 countdownMs;
    u64 stamp;
    u64 frequency;
    u16 saved60, saved50;
};
extern VidExpertState VidExpert;
enum { VidExpertCommand = 40180 };
// Injected services: the performance counter, its frequency and the command poster.
struct VidExpertHooks {
    u64 (*counter)();
    u64 (*frequency)();
    void (*postCommand)(u32 command);
};
extern VidExpertHooks VidExpertModeHooks;
extern const VidExpertHooks VidWin32ExpertHooks;  // the Windows program's (d3d_modes_win32.cpp)
// Expert auto-switching in effect (UseExpertModes & UseAutoSwitching).
bool VidExpertAutoSwitching();
// The stored entry of an index 0..3 (Mode256x240, Mode256x480, Mode320x240, Mode320x480).
VidExpertMode VidExpertModeEntry(u8 index);
void VidExpertModeInit();
void VidExpertModeTick();
void VidExpertModeResetDelay();
void VidExpertModeApply();
void VidExpertModeRestore();

// ---- Display-mode list

struct VidDisplayMode {
    u16 width, height;
    u8 bitsPerPixel;
};
enum { VidModeListMax = 48 };
extern VidDisplayMode VidModeList[VidModeListMax];
extern u8 VidModeCount;
void VidModeListClear();
// One enumerated mode; returns false once the list is full (enumeration stops).
bool VidModeListAdd(u32 width, u32 height, u32 bitsPerPixel, bool rgb);
// Ascending width; equal widths keep their enumeration order.
void VidModeListSort();
void VidEnumDisplayModes();  // Windows program
// The modes tried, in order, once the full-screen mode wanted (width x height at
// bitsPerPixel) is refused: the listed mode nearest to it, then 640 x 480 at that depth and
// at 16 bits; none twice, and never the mode refused. `listed` holds the modes the display
// reports, of any size and depth (0 for one that is not RGB): only RGB modes of 16 and 32
// bits from 320 x 240 up are taken. The nearest is the smallest mode that holds the wanted
// size, else the largest of the rest (equal areas: the closer shape); at its size, the
// wanted depth before the other. Returns the count (at most VidModeFallbacksMax).
enum { VidModeFallbacksMax = 3 };
int VidFullscreenFallbacks(s32 width, s32 height, u8 bitsPerPixel, const VidDisplayMode* listed, int count,
                           VidDisplayMode* out);
// Every mode the display reports into out (at most max; Windows program): the count.
int VidEnumAllDisplayModes(VidDisplayMode* out, int max);

// ---- Desktop composition

extern u8 VidDwmActive;     // the last DwmSetPresentParameters call succeeded
extern s32 VidDwmLastRate;  // frame rate last given to the window manager, 0 none
extern bool VidDwmLoaded;   // dwmapi.dll is loaded with all three entry points
// The window manager as the Windows program reaches it (null entries: not there).
struct VidDwmHooks {
    int (*open)();                       // load the library, DwmEnableMMCSS(TRUE); 1 when usable
    void (*close)();                     // DwmEnableMMCSS(FALSE), unload
    int (*compositionEnabled)(int* on);  // DwmIsCompositionEnabled; 0 when the call fails
    int (*setPresentRate)(u32 rate);     // DwmSetPresentParameters for the main window; 0 on failure
};
extern VidDwmHooks VidDwmApi;
extern const VidDwmHooks VidWin32DwmHooks;  // the Windows program's (d3d_modes_win32.cpp)
// At start-up (not with VistaAeroIgnore), once per main-loop pass (sends the frame rate when
// it changed), when composition changed (forget the rate), at exit.
void VidDwmInit();
void VidDwmUpdate();
void VidDwmResetRate();
void VidDwmShutdown();
// Whether the windowed DirectDraw present waits for the vertical blank itself: with
// VSyncEnabled, unless fast forward skips frames, and not under an active composition
// when VistaNoWndVSync is set.
bool VidWindowedWaitsForVblank();

// ---- The Direct3D display (Windows program). The shell's D3dInitWindowed,
// D3dInitFullscreen and D3dShutdown call these.
int D3dDisplayInitWindowed();
int D3dDisplayInitFullscreen();
void D3dDisplayShutdown();
int D3dSetFullscreenMode(s32 width, s32 height);

// ---- Textures (through D3dBackend)

// The five textures afresh and the icon texture built; 0 with the step code on failure.
int D3dCreateTextures();
// The filter texture for a scale, or the largest smaller one that can be made.
void D3dCreateFilterTexture(u8 scale);
// Places the picture and rebuilds the scanline overlay and its mask.
void D3dSetPictureGeometry(s32 width, s32 height);
void D3dBuildScanlineOverlay(s32 width, s32 height);
