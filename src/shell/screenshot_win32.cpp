// The displayed picture for screenshots, read from the back surface through GDI.
#include <windows.h>
#include <cstdlib>

#include "media/screenshot.h"
#include "shell/links.h"
#include "video/video.h"
#include "video/ddraw_win32.h"

// Copies the displayed picture out of the back surface as 24-bit rows. The pixels go by BitBlt
// into a memory bitmap, by GetDIBits into a malloc'd buffer, and ShotCompactRows then works on the
// padded rows in place. On success the buffer is handed over through picture; on failure it is
// freed and picture stays untouched.
bool ShotWin32CaptureDisplay(ShotPicture* picture) {
    if (!DdrawBack) return false;
    s32 w, h;
    ShotDisplaySize(&w, &h);
    if (w <= 0 || h <= 0) return false;
    // Device-independent rows are padded to 4 bytes.
    const size_t stride = ((size_t)w * 3 + 3) & ~(size_t)3;
    // A width of 5 needs 15 bytes a row, padded to a stride of 16.
    u8* pixels = (u8*)malloc(stride * (size_t)h);
    if (!pixels) return false;
    bool ok = false;
    HDC surface = nullptr;
    if (SUCCEEDED(DdrawBack->GetDC(&surface))) {
        HDC memory = CreateCompatibleDC(surface);
        HBITMAP bitmap = memory ? CreateCompatibleBitmap(surface, w, h) : nullptr;
        if (bitmap) {
            HGDIOBJ old = SelectObject(memory, bitmap);
            ok = BitBlt(memory, 0, 0, w, h, surface, DdrawPictureX, DdrawPictureY, SRCCOPY) != 0;
            // GetDIBits requires a bitmap that is not selected into a device context.
            SelectObject(memory, old);
            BITMAPINFO info = {};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = w;
            info.bmiHeader.biHeight = h;  // bottom-up
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 24;
            info.bmiHeader.biCompression = BI_RGB;
            // The result is the number of rows copied, so a partial copy fails too.
            ok = ok && GetDIBits(memory, bitmap, 0, (UINT)h, pixels, &info, DIB_RGB_COLORS) == h;
            DeleteObject(bitmap);
        }
        if (memory) DeleteDC(memory);
        DdrawBack->ReleaseDC(surface);
    }
    if (!ok) {
        free(pixels);
        return false;
    }
    ShotCompactRows(pixels, w, h, stride);
    picture->pixels = pixels;
    picture->width = w;
    picture->height = h;
    return true;
}
