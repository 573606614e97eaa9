// The DirectDraw objects and set-up steps the DirectDraw and Direct3D displays share
// (Windows program only). Only one display exists at a time.
#pragma once
#include <windows.h>
#include <ddraw.h>

#include "common/types.h"

extern LPDIRECTDRAW7 DdrawObject;
extern LPDIRECTDRAWSURFACE7 DdrawPrimary;
extern LPDIRECTDRAWSURFACE7 DdrawBack;
extern LPDIRECTDRAWCLIPPER DdrawClipper;
// Where the picture's top left lies on the back surface: not 0 only in a full-screen mode
// larger than the picture.
extern s32 DdrawPictureX, DdrawPictureY;

// What the displays ask of the main window, linked by the shell before WinMain runs.
struct DdrawWindowLinks {
    void (*sizeForClient)(s32 width, s32 height);  // windowed: that client area, where it was
    void (*setFullScreen)(s32 width, s32 height);  // topmost at (0, 0) with that size
    void (*storePosition)(s32 x, s32 y);           // the window's outer corner into the settings
    void* const* menu;                             // the main menu, shown while windowed
};
extern DdrawWindowLinks DdrawWindow;

// Releases the DirectDraw objects; a flip chain's back buffer goes with its primary.
void DdrawReleaseAll(bool flipChain);

// The box captions of a display's windowed set-up, by step (0: the DirectDraw object,
// 1: the cooperative level, ...). Each function below shows the box of its failing step
// and returns 0; the caller releases what was made.
typedef const char* const DdrawCaptions[8];

// Window style, menu and size for the display, then shows the window.
void DdrawShowWindow(bool fullScreen, s32 width, s32 height);
// The DirectDraw object and its cooperative level, normal or exclusive (steps 0 and 1).
int DdrawOpen(bool fullScreen, const DdrawCaptions captions);
// The windowed primary surface; its layout goes to VidPixelFormat (steps 2 and 3).
int DdrawCreateWindowedPrimary(const DdrawCaptions captions);
// A clipper on the main window, attached to the primary surface (steps 4 to 6).
int DdrawAttachClipper(const DdrawCaptions captions);
// The windowed back surface of width x height with caps, or else retryCaps when not 0
// (step 7).
int DdrawCreateWindowedBack(s32 width, s32 height, DWORD caps, DWORD retryCaps, const DdrawCaptions captions);
// The end of every display's successful set-up: the target's layout (VidSurfaceFormat),
// the full-screen state, the filter scale and the display marked ready.
void DdrawDisplayUp(u8 surfaceFormat, bool fullScreen);
// The full-screen display mode: the configured refresh rate when vertical sync is on,
// else (or when refused) the driver's default rate.
HRESULT DdrawSetMode(s32 width, s32 height, DWORD bitsPerPixel);
// A full-screen flip chain of two back buffers, or one when two are refused.
HRESULT DdrawCreateFlipChain(DWORD extraCaps);
