// On-screen display: the scrolling message lines, the status line, the frame rate and
// their per-frame time-out and blits.
#include <cstdarg>
#include <cstring>

#include "common/strfmt.h"
#include "session/session.h"
#include "session/settings.h"
#include "session/messages.h"
#include "video/osd_internal.h"
#include "video/display_settings.h"

u8 OsdMessageBitmap[OsdMessageRows][OsdMessageWidth];
u8 OsdStatusBitmap[OsdStatusRows][OsdMessageWidth];
u8 OsdFpsBitmap[OsdFpsRows][OsdFpsWidth];
char OsdFpsText[16];
u8 OsdMessageTimer = 0;

int OsdLayoutOf(u8 renderMode) {
    switch (renderMode) {
        case VidRenderModeDouble:
        case VidRenderModePlugin: return OsdLayoutDouble;
        case VidRenderModeScanlines:
        case VidRenderModeTv: return OsdLayoutWide;
        default: return OsdLayoutNormal;
    }
}

bool OsdUseNarrowFont() {
    return D3dActive ? D3dDisplayWidth < 640 : CurrentRenderMode == VidRenderModeNormal;
}

// ---- Text into byte bitmaps ----

// A set pixel becomes text; the pixels right, below and below-right become shadow unless
// they are text already (text drawn later over a shadow wins).
static void OsdPlot(u8* bitmap, s32 w, s32 rows, s32 x, s32 y) {
    if (x < 0 || x >= w || y < 0 || y >= rows) return;
    bitmap[y * w + x] = 1;
    const s32 sx[3] = {x + 1, x, x + 1}, sy[3] = {y, y + 1, y + 1};
    for (int i = 0; i < 3; i++) {
        if (sx[i] >= w || sy[i] >= rows) continue;
        u8& p = bitmap[sy[i] * w + sx[i]];
        if (p != 1) p = 2;
    }
}

static s32 OsdTextCount(const char* text, s32 w) {
    s32 n = 0;
    const s32 max = w / 8;
    while (n < max && text[n]) n++;
    return n;
}

void OsdDrawText8(const char* text, u8* bitmap, s32 w, s32 rows, s32 y) {
    const s32 n = OsdTextCount(text, w);
    s32 x = w - 8 * n;
    for (s32 i = 0; i < n; i++, x += 8) {
        u8 c = static_cast<u8>(text[i]);
        if (c < 0x20) c = '-';
        const u8* g = OsdFont[c - 0x20];
        for (s32 r = 0; r < 8; r++)
            for (s32 b = 0; b < 8; b++)
                if (g[r] & (0x80 >> b)) OsdPlot(bitmap, w, rows, x + b, y + r);
    }
}

// The narrow font has capitals, digits and punctuation only: small letters are shown as
// capitals, Cyrillic letters by their own narrow capitals, anything else as '-'.
static const u8* OsdNarrowGlyph(u8 c) {
    if (c >= 'a' && c <= 'z') c = static_cast<u8>(c - 0x20);
    if (c >= 0xC0) return OsdNarrowCyrillic[(c - 0xC0) & 31];
    if (c < 0x20 || c > 0x5E) c = '-';
    return OsdNarrowFont[c - 0x20];
}

void OsdDrawTextNarrow(const char* text, u8* bitmap, s32 w, s32 rows, s32 y) {
    const s32 n = OsdTextCount(text, w);
    s32 x = w - 4 * n;
    for (s32 i = 0; i < n; i++, x += 4) {
        const u8* g = OsdNarrowGlyph(static_cast<u8>(text[i]));
        for (s32 r = 0; r < 8; r++)
            for (s32 b = 0; b < 4; b++)
                if (g[r] & (0x80 >> b)) OsdPlot(bitmap, w, rows, x + b, y + r);
    }
}

static void OsdDrawTextAuto(const char* text, u8* bitmap, s32 w, s32 rows, s32 y) {
    if (OsdUseNarrowFont())
        OsdDrawTextNarrow(text, bitmap, w, rows, y);
    else
        OsdDrawText8(text, bitmap, w, rows, y);
}

// ---- Messages, status and frame rate ----

void OsdClearMessages() {
    memset(OsdMessageBitmap, 0, sizeof OsdMessageBitmap);
    OsdMessageTimer = 0x80;
}

static void OsdScrollMessages() {
    memmove(OsdMessageBitmap[0], OsdMessageBitmap[9], 54 * OsdMessageWidth);
    memset(OsdMessageBitmap[54], 0, 10 * OsdMessageWidth);
}

void OsdShowMessage(const char* text) {
    OsdScrollMessages();
    OsdDrawTextAuto(text, reinterpret_cast<u8*>(OsdMessageBitmap), OsdMessageWidth, 63, 54);
    OsdMessageTimer = static_cast<u8>(0x80 | (CurrentCountry == CountryEurope ? 100 : 120));
}

static void OsdRenderStatus(const char* text) {
    memset(OsdStatusBitmap, 0, sizeof OsdStatusBitmap);
    OsdDrawTextAuto(text, reinterpret_cast<u8*>(OsdStatusBitmap), OsdMessageWidth, OsdStatusRows, 0);
}

void OsdStatus(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    OsdFormat(text, format, args);
    va_end(args);
    OsdRenderStatus(text);
}

void OsdSetFps(u32 rate) {
    if (rate / 320 > 999) rate = 999 * 320;
    StrFormat(OsdFpsText, sizeof OsdFpsText, "%3d.%d", static_cast<int>(rate / 320),
              static_cast<int>((rate / 32) % 10));
    // The Direct3D scene draws OsdFpsText itself.
    if (D3dActive) return;
    memset(OsdFpsBitmap, 0, sizeof OsdFpsBitmap);
    OsdDrawText8(OsdFpsText, reinterpret_cast<u8*>(OsdFpsBitmap), OsdFpsWidth, OsdFpsRows, 0);
}

// ---- Blits onto the locked DirectDraw target ----

namespace {

// One placement of a byte bitmap: source columns [col0, col0 + cols), each pixel
// xScale wide; source row r on target lines y + r * rowStep ... + rowRepeat - 1.
struct Placement {
    s32 col0, cols, x, xScale, y, rowStep, rowRepeat;
};

// True when a bitmap row holds nothing to draw (rows are multiples of 8 bytes long).
bool OsdRowEmpty(const u8* src, s32 cols) {
    u64 any = 0;
    for (s32 c = 0; c < cols; c += 8) {
        u64 v;
        memcpy(&v, src + c, 8);
        any |= v;
    }
    return any == 0;
}

void OsdBlitBitmap(const u8* bitmap, s32 w, s32 rows, const Placement& p) {
    if (!VidTargetBits || VidTargetPitch < 2) return;
    const s32 maxX = VidTargetPitch / 2;
    // Columns that land inside the target's pitch.
    s32 cols = p.cols;
    if (p.x + cols * p.xScale > maxX) cols = (maxX - p.x) / p.xScale;
    if (p.x < 0 || cols <= 0) return;
    for (s32 r = 0; r < rows; r++) {
        const u8* src = bitmap + r * w + p.col0;
        if (OsdRowEmpty(src, p.cols)) continue;
        for (s32 k = 0; k < p.rowRepeat; k++) {
            const s32 y = p.y + r * p.rowStep + k;
            if (y < 0 || (VidTargetHeight > 0 && y >= VidTargetHeight)) continue;
            u16* line = reinterpret_cast<u16*>(VidTargetBits + y * VidTargetPitch) + p.x;
            // Branch-free: 1 stores white, 2 black, 0 keeps the picture.
            if (p.xScale == 1) {
                for (s32 c = 0; c < cols; c++) {
                    const u16 keep = static_cast<u16>(-(src[c] == 0)),
                              white = static_cast<u16>(-(src[c] == 1));
                    line[c] = static_cast<u16>((line[c] & keep) | white);
                }
            } else {
                for (s32 c = 0; c < cols; c++) {
                    const u16 keep = static_cast<u16>(-(src[c] == 0)),
                              white = static_cast<u16>(-(src[c] == 1));
                    line[2 * c] = static_cast<u16>((line[2 * c] & keep) | white);
                    line[2 * c + 1] = static_cast<u16>((line[2 * c + 1] & keep) | white);
                }
            }
        }
    }
}

// Normal, Double, Wide.
const Placement kFps[3] = {{0, 40, 12, 1, 223, 1, 1}, {0, 40, 32, 2, 446, 2, 2}, {0, 40, 32, 2, 446, 2, 1}};
const Placement kStatus[3] = {
    {256, 256, 56, 1, 8, 1, 1}, {0, 512, 112, 1, 16, 2, 2}, {0, 512, 112, 1, 16, 2, 1}};
const Placement kMessages[3] = {
    {256, 256, 56, 1, 169, 1, 1}, {0, 512, 112, 1, 338, 2, 2}, {0, 512, 112, 1, 338, 2, 1}};

// Counts the message time down; true while there is a message bitmap to show.
bool OsdMessageCountDown() {
    const u8 time = OsdMessageTimer & 0x7F;
    if (time == 0) {
        OsdMessageTimer = 0;
        return false;
    }
    OsdMessageTimer = static_cast<u8>(time - 1);
    if (OsdMessageTimer == 0) OsdClearMessages();
    return true;
}

}  // namespace

void OsdDrawFrame() {
    if (D3dActive) {
        // With bit 7 set the caller has locked the message rows of the icon texture.
        const bool refresh = OsdMessageTimer & 0x80;
        if (OsdMessageCountDown() && refresh) {
            if (D3dDisplayWidth < 640)
                OsdBlitMessageTexNarrow();
            else
                OsdBlitMessageTex();
        }
        return;
    }
    const int layout = OsdLayoutOf(CurrentRenderMode);
    if (FPSEnabled && SysMachine != MachineNone)
        OsdBlitBitmap(reinterpret_cast<u8*>(OsdFpsBitmap), OsdFpsWidth, OsdFpsRows, kFps[layout]);
    if (NetChatOpen && !ShotRequest)
        OsdBlitBitmap(reinterpret_cast<u8*>(OsdStatusBitmap), OsdMessageWidth, OsdStatusRows,
                      kStatus[layout]);
    if (OsdMessageCountDown() && !ShotRequest)
        OsdBlitBitmap(reinterpret_cast<u8*>(OsdMessageBitmap), OsdMessageWidth, 63, kMessages[layout]);
}
