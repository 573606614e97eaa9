/*
 * Works out window sizes and positions from plain numbers, with no window calls, so the caller
 * passes in the metrics and the work area. WinSizeList and WinSizeCount are rebuilt together, and
 * only the first WinSizeCount entries are current.
 */
#include "shell/window_geometry.h"

WinSize WinSizeList[WinSizeListMax];
u8 WinSizeCount = 0;

int WinBuildSizeList(s32 desktopWidth, s32 desktopHeight) {
    int count = 0;
    if (desktopWidth > 320) {
        for (int k = 0; count < WinSizeListMax; k++) {
            // A 1920 x 1080 desktop gets four sizes, 320 x 240 to 1280 x 960, since the fifth
            // would be 1200 high.
            if (240 * (k + 1) >= desktopHeight) break;
            WinSizeList[count].width = (u16)(320 * (k + 1));
            WinSizeList[count].height = (u16)(240 * (k + 1));
            count++;
            // Tests the width of the next entry; the first one's was checked before the loop.
            if (320 * (k + 2) >= desktopWidth) break;
        }
    }
    WinSizeCount = (u8)count;
    return count;
}

void WinOuterSize(s32 clientWidth, s32 clientHeight, const WinFrameMetrics& metrics, bool menu,
                  s32* outerWidth, s32* outerHeight) {
    *outerWidth = clientWidth + 2 * metrics.dialogFrameX;
    *outerHeight = clientHeight + 2 * metrics.dialogFrameY + metrics.caption + (menu ? metrics.menuBar : 0);
}

// One axis: the start that puts [start, start + size) inside [low, high) as near as it can.
static s32 FitAxis(s64 start, s64 size, s64 low, s64 high) {
    // The low edge is applied last so that it wins when the window is too large. In [0, 1920),
    // size 640 at 2000 moves to 1280, while size 2000 goes to -80 and then 0.
    if (start + size > high) start = high - size;
    if (start < low) start = low;
    return (s32)start;
}

void WinFitOnWorkArea(s32* x, s32* y, s32 width, s32 height, const WinRect& work) {
    // 64 bits: a position from the settings may sit near the end of the 32-bit range.
    s64 right = (s64)*x + width, bottom = (s64)*y + height;
    // Edges are exclusive: a window whose right edge equals work.left only touches the area and is
    // moved.
    bool onIt = *x < work.right && right > work.left && *y < work.bottom && bottom > work.top;
    if (onIt) return;
    *x = FitAxis(*x, width, work.left, work.right);
    *y = FitAxis(*y, height, work.top, work.bottom);
}

void WinReadSize(const u8* setting, s32* width, s32* height) {
    *height = setting[0] | (setting[1] << 8);
    *width = setting[2] | (setting[3] << 8);
}

void WinWriteSize(u8* setting, s32 width, s32 height) {
    // 640 x 480 is stored as E0 01 80 02; bits above the low 16 of either size are dropped.
    setting[0] = (u8)height;
    setting[1] = (u8)(height >> 8);
    setting[2] = (u8)width;
    setting[3] = (u8)(width >> 8);
}

bool WinSizeEquals(const u8* setting, s32 width, s32 height) {
    s32 w, h;
    WinReadSize(setting, &w, &h);
    return w == width && h == height;
}
