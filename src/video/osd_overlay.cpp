// The OSD's pictures: the Mega-CD LEDs, the CD tray and the light-gun cursor on the
// DirectDraw target, and the copies into the Direct3D icon texture.
#include <cstring>

#include "mcd/mcd.h"
#include "session/session.h"
#include "video/osd_internal.h"
#include "video/display_settings.h"

namespace {

struct LedColors {
    u32 greenLit, greenDim, redLit, redDim;
};

// Format 0 dims differently in the Normal layout than in the 640-pixel ones.
const LedColors kLed565Normal = {0x0700, 0x0240, 0xE000, 0x4800};
const LedColors kLed565Large = {0x0700, 0x01C0, 0xE000, 0x3800};
const LedColors kLed555 = {0x0380, 0x0120, 0x7000, 0x2400};
const LedColors kLed4444 = {0xF0E0, 0xF040, 0xFE00, 0xF400};
const LedColors kLed8888 = {0xFF00FF00, 0xFF005500, 0xFFFF0000, 0xFF550000};

const LedColors& OsdLedColors(u8 format, bool large) {
    switch (format) {
        case OsdPixelFormatRgb555: return kLed555;
        case OsdPixelFormatArgb4444: return kLed4444;
        case OsdPixelFormatArgb8888: return kLed8888;
        default: return large ? kLed565Large : kLed565Normal;
    }
}

inline void OsdStore(u8 format, u8* dst, s32 x, u32 v) {
    if (format == OsdPixelFormatArgb8888)
        reinterpret_cast<u32*>(dst)[x] = v;
    else
        reinterpret_cast<u16*>(dst)[x] = static_cast<u16>(v);
}

// A picture byte's grey level (stored inverted) in the format; the cursor's alpha
// follows its grey level so that stored 31 is fully transparent.
inline u32 OsdGrey(u8 format, u8 stored, bool cursor) {
    const u32 v = (31u - stored) & 31u;
    switch (format) {
        case OsdPixelFormatRgb555: return (v << 10) | (v << 5) | v;
        case OsdPixelFormatArgb4444: {
            const u32 w = v >> 1;
            return (cursor ? (w << 12) : 0xF000u) | (w << 8) | (w << 4) | w;
        }
        case OsdPixelFormatArgb8888: {
            const u32 u = v << 3;
            return (cursor ? (u << 24) : 0xFF000000u) | (u << 16) | (u << 8) | u;
        }
        default: return (v << 11) | (v << 6) | v;
    }
}

// The part of the locked target a picture at (x, y) of w x h may touch, or false.
bool OsdTargetFits(s32 x, s32 y, s32 w, s32 h) {
    if (!VidTargetBits || VidTargetPitch < 2 || x < 0 || y < 0) return false;
    if ((x + w) * 2 > VidTargetPitch) return false;
    if (VidTargetHeight > 0 && y + h > VidTargetHeight) return false;
    return true;
}

inline u8* OsdTargetAt(s32 x, s32 y) { return VidTargetBits + y * VidTargetPitch + x * 2; }

u8 OsdCurrentLeds() { return McdLedByte ? static_cast<u8>(*McdLedByte & 3) : 0; }

// One lamp row of the large layouts: a span from x0 to x1 inclusive of the lamp's 10 columns.
void OsdLampRow(u8* line, s32 x0, s32 x1, u16 color) {
    u16* p = reinterpret_cast<u16*>(line);
    for (s32 x = x0; x <= x1; x++) p[x] = color;
}

}  // namespace

void OsdDrawMcdLedsFmt(u8 format, u8* dst, s32 pitch, u8 leds) {
    if (!dst) return;
    const LedColors& c = OsdLedColors(format, false);
    const u32 green = (leds & 2) ? c.greenLit : c.greenDim;
    const u32 red = (leds & 1) ? c.redLit : c.redDim;
    for (s32 y = 0; y < 5; y++) {
        u8* line = dst + y * pitch;
        for (s32 x = 0; x < 5; x++) OsdStore(format, line, x, green);
        for (s32 x = 5; x < 10; x++) OsdStore(format, line, x, red);
    }
}

void OsdDrawMcdLeds() {
    const u8 leds = OsdCurrentLeds();
    const int layout = OsdLayoutOf(CurrentRenderMode);
    if (layout == OsdLayoutNormal) {
        if (OsdTargetFits(4, 226, 10, 5))
            OsdDrawMcdLedsFmt(VidPixelFormat, OsdTargetAt(4, 226), VidTargetPitch, leds);
        return;
    }
    if (!OsdTargetFits(8, 452, 20, 10)) return;
    const LedColors& c = OsdLedColors(VidPixelFormat, true);
    const u16 green = static_cast<u16>((leds & 2) ? c.greenLit : c.greenDim);
    const u16 red = static_cast<u16>((leds & 1) ? c.redLit : c.redDim);
    // Lamps with cut corners: the first and last rows are two pixels shorter.
    const s32 rows = layout == OsdLayoutDouble ? 10 : 5;
    for (s32 r = 0; r < rows; r++) {
        const s32 y = layout == OsdLayoutDouble ? 452 + r : 452 + 2 * r;
        const bool edge = r == 0 || r == rows - 1;
        u8* line = OsdTargetAt(0, y);
        OsdLampRow(line, edge ? 9 : 8, edge ? 16 : 17, green);
        OsdLampRow(line, edge ? 19 : 18, edge ? 26 : 27, red);
    }
}

static void OsdDrawCdTrayFmt(u8 format, u8* dst, s32 pitch) {
    if (!dst || !OsdTrayPicture) return;
    for (s32 y = 0; y < OsdTrayHeight; y++)
        for (s32 x = 0; x < OsdTrayWidth; x++)
            OsdStore(format, dst + y * pitch, x,
                     OsdGrey(format, OsdTrayPicture[y * OsdTrayWidth + x], false));
}

void OsdDrawCdTray() {
    if (!OsdTrayPicture) return;
    switch (OsdLayoutOf(CurrentRenderMode)) {
        case OsdLayoutNormal:
            if (OsdTargetFits(4, 185, OsdTrayWidth, OsdTrayHeight))
                OsdDrawCdTrayFmt(VidPixelFormat, OsdTargetAt(4, 185), VidTargetPitch);
            break;
        case OsdLayoutDouble:
            if (OsdTargetFits(12, 408, OsdTrayWidth, OsdTrayHeight))
                OsdDrawCdTrayFmt(VidPixelFormat, OsdTargetAt(12, 408), VidTargetPitch);
            break;
        default:
            // Every other source row on every other line.
            if (!OsdTargetFits(12, 408, OsdTrayWidth, 33)) break;
            for (s32 r = 0; r < OsdTrayHeight; r += 2) {
                u8* line = OsdTargetAt(12, 408 + r);
                for (s32 x = 0; x < OsdTrayWidth; x++)
                    OsdStore(VidPixelFormat, line, x,
                             OsdGrey(VidPixelFormat, OsdTrayPicture[r * OsdTrayWidth + x], false));
            }
            break;
    }
}

static void OsdDrawCursorFmt(u8 format, u8* dst, s32 pitch) {
    if (!dst || !OsdCursorPicture) return;
    for (s32 y = 0; y < OsdCursorSize; y++)
        for (s32 x = 0; x < OsdCursorSize; x++)
            OsdStore(format, dst + y * pitch, x,
                     OsdGrey(format, OsdCursorPicture[y * OsdCursorSize + x], true));
}

// ---- The Direct3D icon texture (256 texels a row, locked at VidTargetBits) ----

namespace {

u8 OsdIconFormat() { return D3dIconTex32 ? OsdPixelFormatArgb8888 : OsdPixelFormatArgb4444; }

s32 OsdIconTexel() { return D3dIconTex32 ? 4 : 2; }

// True when rows [0, rows) of 256 texels lie inside the locked region.
bool OsdTexFits(s32 rows) {
    if (!VidTargetBits || VidTargetPitch < 256 * OsdIconTexel()) return false;
    return VidTargetHeight <= 0 || rows <= VidTargetHeight;
}

// Copies 256 columns of a bitmap row into a texture row: every texel written.
void OsdTexRow(const u8* src, s32 textureRow) {
    if (!OsdTexFits(textureRow + 1)) return;
    const u8 format = OsdIconFormat();
    u8* line = VidTargetBits + textureRow * VidTargetPitch;
    const u32 text = format == OsdPixelFormatArgb8888 ? 0xFFFFFFFFu : 0xFFFFu;
    const u32 shadow = format == OsdPixelFormatArgb8888 ? 0xFF000000u : 0xF000u;
    for (s32 x = 0; x < 256; x++) OsdStore(format, line, x, src[x] == 1 ? text : src[x] == 2 ? shadow : 0);
}

void OsdTexRows(const u8* bitmap, s32 rows, s32 col0, s32 row0) {
    for (s32 r = 0; r < rows; r++) OsdTexRow(bitmap + r * OsdMessageWidth + col0, row0 + r);
}

}  // namespace

void OsdBlitStatusTex() {
    OsdTexRows(reinterpret_cast<u8*>(OsdStatusBitmap), OsdStatusRows, 0, 0);
    OsdTexRows(reinterpret_cast<u8*>(OsdStatusBitmap), OsdStatusRows, 256, 9);
}

void OsdBlitStatusTexNarrow() { OsdTexRows(reinterpret_cast<u8*>(OsdStatusBitmap), OsdStatusRows, 256, 1); }

void OsdBlitMessageTex() {
    OsdTexRows(reinterpret_cast<u8*>(OsdMessageBitmap), 63, 0, 0);
    OsdTexRows(reinterpret_cast<u8*>(OsdMessageBitmap), 63, 256, 64);
}

void OsdBlitMessageTexNarrow() { OsdTexRows(reinterpret_cast<u8*>(OsdMessageBitmap), 63, 256, 1); }

void OsdBuildIconTexture() {
    const u8 format = OsdIconFormat();
    const s32 texel = OsdIconTexel();
    OsdClearMessages();
    OsdDrawText8(" 0123456789.", reinterpret_cast<u8*>(OsdMessageBitmap), OsdMessageWidth, 63, 0);
    OsdBlitMessageTexNarrow();
    OsdClearMessages();
    // Rows relative to texture row 152; the lowest picture ends at row 80.
    if (!OsdTexFits(80)) return;
    OsdDrawCdTrayFmt(format, VidTargetBits + 17 * VidTargetPitch + 160 * texel, VidTargetPitch);
    for (u8 state = 0; state < 4; state++)
        OsdDrawMcdLedsFmt(format, VidTargetBits + 64 * VidTargetPitch + (192 + 16 * state) * texel,
                          VidTargetPitch, state);
    OsdDrawCursorFmt(format, VidTargetBits + 64 * VidTargetPitch + 176 * texel, VidTargetPitch);
}
