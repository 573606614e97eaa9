// Window geometry: the outer size for a client area, the Direct3D window-size list built
// from the desktop, and the packed sizes of the settings.
#pragma once
#include "common/types.h"

struct WinSize {
    u16 width, height;
};
enum { WinSizeListMax = 6 };
extern WinSize WinSizeList[WinSizeListMax];
extern u8 WinSizeCount;

// Fills WinSizeList with 320 x 240 multiples strictly smaller than the desktop (at most 6);
// empty for a desktop 320 pixels wide or less. Returns WinSizeCount.
int WinBuildSizeList(s32 desktopWidth, s32 desktopHeight);

// The system metrics the outer size needs.
struct WinFrameMetrics {
    s32 dialogFrameX, dialogFrameY, caption, menuBar;
};
void WinOuterSize(s32 clientWidth, s32 clientHeight, const WinFrameMetrics& metrics, bool menu,
                  s32* outerWidth, s32* outerHeight);

// A rectangle of the screen, right and bottom exclusive.
struct WinRect {
    s32 left, top, right, bottom;
};
// A window of the outer size at (*x, *y) with no part on the work area is moved onto it: to
// the nearest position inside, its top-left corner first when it is larger. A window with any
// part on it stays where it is.
void WinFitOnWorkArea(s32* x, s32* y, s32 width, s32 height, const WinRect& work);

// DWindowSize and DResolution: width in the high 16 bits, height in the low 16 bits, least
// significant byte first.
void WinReadSize(const u8* setting, s32* width, s32* height);
void WinWriteSize(u8* setting, s32 width, s32 height);
bool WinSizeEquals(const u8* setting, s32 width, s32 height);
