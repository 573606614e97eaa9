// Frame conversion: the dispatcher, the rules all layouts share (change records, the
// clear-on-change, bounded target writes) and the Normal, Double and Scanlines layouts.
#include <cstring>

#include "session/session.h"
#include "video/convert_internal.h"
#include "video/display_settings.h"

// Converts the line records of a rendered frame into 16-bit pixels in a target surface. The
// dispatcher picks a layout from the target and the interlace bit; the layout works through a
// bounded view of the surface and converts pixels through the colour tables. Starting a frame
// rewinds the change pointer, and colour changes must be applied before a line is converted, even
// if that line is then skipped, or later lines would get the wrong colours. Lines too wide for the
// target share one clip buffer, so each must be committed before the next is built.
typedef u32 __attribute__((may_alias)) VidWord;

bool VidEqualLineCopy = true;

u16 VidScratchLine[640];
// Lines that do not fit the target are built here and clipped on the copy.
static u16 VidClipLine[640];

// Pitch is in bytes, two per pixel. A null surface or a pitch under 2 gives a view with no lines,
// and a height of zero or less sets no limit. With pitch 600 and w = 320 the view is 300 wide,
// which sends its lines through the clip buffer.
VidTargetView VidOpenTarget(const VidTarget& target, s32 w, s32 h) {
    VidTargetView t = {target.bits, target.pitch, 0, 0, w, target.format};
    if (!t.bits || t.pitch < 2) return t;
    t.lines = h;
    if (target.height > 0 && target.height < h) t.lines = target.height;
    t.width = t.pitch / 2 < w ? t.pitch / 2 : w;
    return t;
}

u16* VidLineBuffer(const VidTargetView& t, s32 y) {
    u16* line = VidTargetLine(t, y);
    if (!line) return nullptr;
    return t.width >= t.layoutWidth ? line : VidClipLine;
}

// When built is the target line itself there is nothing to copy, and memcpy must not be given
// overlapping ranges.
void VidCommitLine(const VidTargetView& t, s32 y, const u16* built) {
    u16* line = VidTargetLine(t, y);
    if (line && line != built) memcpy(line, built, static_cast<size_t>(t.width) * 2);
}

void VidPutLine(const VidTargetView& t, s32 y, const u16* src) {
    u16* line = VidTargetLine(t, y);
    if (line) memcpy(line, src, static_cast<size_t>(t.width) * 2);
}

void VidBlackLine(const VidTargetView& t, s32 y) {
    u16* line = VidTargetLine(t, y);
    if (line) memset(line, 0, static_cast<size_t>(t.width) * 2);
}

void VidFrameStart(const VidTargetView& t, u8 clearCode, s32 clearLines) {
    VdpLineColorPtr = VidLineColorsBegin();
    if (VidClearMode == clearCode) return;
    for (s32 y = 0; y < clearLines; y++) VidBlackLine(t, y);
    VidClearCount++;
    // The new mode is recorded only when the counter reaches a multiple of four, so the clear
    // repeats for up to four frames: a counter starting at 0 clears four times and then stops.
    if ((VidClearCount & 3) == 0) VidClearMode = clearCode;
}

bool VidApplyLineColors(u8 format) {
    u32* r = VdpLineColorPtr;
    // A pointer already past the last record has nothing more to give.
    if (r < VidLineColorsBegin() || r >= VidLineColorsEnd()) return false;
    VdpLineColorPtr = r + VdpLineColorWords;
    // Word 0 also speaks for the whole record: with bits 24 and 25 both clear, the other 63 words
    // are not looked at.
    if (!(r[0] & 0x03000000)) return false;
    u32* normal = VdpColorTables[0];
    u32* sh = VdpColorTables[1];
    const u32 highlight = format == VidPixelFormatRgb565 ? 0x84108410u : 0x42104210u;
    for (u32 i = 0; i < 64; i++) {
        if (!(r[i] & 0x01000000)) continue;
        u32 c = r[i] & 0xFFFF;
        u32 d = c | (c << 16);
        // Clearing the flag consumes the change, so going over the same record again does not
        // reapply it.
        r[i] &= 0x00FFFFFF;
        normal[i] = normal[64 + i] = normal[128 + i] = normal[192 + i] = d;
        sh[64 + i] = sh[128 + i] = d;
        // Bank 0 of this table is shadow, banks 1 and 2 are plain and bank 3 is highlight, which
        // is the half value plus a constant. In RGB565, 0xE71C becomes 0x738E in shadow and 0x738E
        // + 0x8410 = 0xF79E in highlight.
        sh[i] = d >> 1;
        sh[192 + i] = (d >> 1) + highlight;
    }
    return true;
}

void VidWriteNormalLine(u16* dst, const u8* record) {
    const u8 header = record[0];
    const u32* t = VidLineTable(header);
    const u8* p = record + VdpLinePixels;
    switch (VidLineKind(header)) {
        case VidLineBlank: memset(dst, 0, 320 * 2); break;
        case VidLine256: {
            memset(dst, 0, 32 * 2);
            VidWriteColours(dst + 32, p, t, 256);
            memset(dst + 288, 0, 32 * 2);
            break;
        }
        default: VidWriteColours(dst, p, t, 320); break;
    }
}

void VidWriteDoubleLine(u16* dst, const u8* record) {
    const u8 header = record[0];
    const u32* t = VidLineTable(header);
    const u8* p = record + VdpLinePixels;
    switch (VidLineKind(header)) {
        case VidLineBlank: memset(dst, 0, 640 * 2); break;
        case VidLine256:
            // Five output pixels per source pair: a, a, their mean, b, b.
            for (u32 i = 0; i < 128; i++) {
                const u32 a = t[p[2 * i]], b = t[p[2 * i + 1]];
                u16* o = dst + 5 * i;
                o[0] = o[1] = static_cast<u16>(a);
                o[2] = static_cast<u16>((a + b) >> 1);
                o[3] = o[4] = static_cast<u16>(b);
            }
            break;
        default: {
            VidWord* d = reinterpret_cast<VidWord*>(dst);
            // Each table word holds its colour twice, so one store writes both output pixels.
            // VidWord is declared may_alias so that it can write into a u16 line.
            for (u32 x = 0; x < 320; x++) d[x] = t[p[x]];
            break;
        }
    }
}

// Two line records that convert alike: the same header and pixels.
static bool VidSameLine(const u8* a, const u8* b) {
    // On a 256-pixel line the bytes past its pixels are compared too. A difference there costs a
    // repeated conversion, never a wrong copy.
    if (a[0] != b[0]) return false;
    a += VdpLinePixels;
    b += VdpLinePixels;
#if defined(__SSE2__)
    for (u32 x = 0; x < 320; x += 16) {
        const __m128i e = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x)));
        if (_mm_movemask_epi8(e) != 0xFFFF) return false;
    }
    return true;
#else
    return memcmp(a, b, 320) == 0;
#endif
}

static VidRect VidRenderNormal(const VidTarget& target) {
    if (Vid32xShown()) return Vid32xComposeNormal(target);
    VidTargetView t = VidOpenTarget(target, 320, 240);
    VidFrameStart(t, 0, 240);
    // For Direct3D, the rectangle of a narrow frame leaves out the 32 pixels on each side, which a
    // 256-pixel line fills with black.
    const VidRect rect =
        (VdpFrameWidth == 0x20 && target.direct3d) ? VidRect{32, 0, 288, 240} : VidRect{0, 0, 320, 240};
    bool fixed = VidFixedFrameStart();
    // A run of equal lines (borders, a plain backdrop) is converted once into the scratch
    // line and copied from there: the target may be video memory, never read back.
    const bool equal = VidEqualLineCopy;
    const u8* held = nullptr;  // the record VidScratchLine holds, in the colours now in use
    for (s32 y = 0; y < 240; y++) {
        if (VidApplyLineColors(t.format)) {
            // The scratch line was built with the old colours and must not be reused. Once fixed
            // turns false it stays false for the rest of the frame.
            held = nullptr;
            if (fixed) fixed = VidFixedColoursHold();
        }
        u16* d = VidLineBuffer(t, y);
        if (!d) continue;
        const u8* record = VidLineRecord(static_cast<u32>(y));
        if (fixed) {
            VidWriteFixedLine(d, record, static_cast<u32>(y));
        } else if (held && VidSameLine(record, held)) {
            memcpy(d, VidScratchLine, 320 * 2);
        } else if (equal && y + 1 < 240 && VidSameLine(record, VidLineRecord(static_cast<u32>(y) + 1))) {
            VidWriteNormalLine(VidScratchLine, record);
            memcpy(d, VidScratchLine, 320 * 2);
            held = record;
        } else {
            VidWriteNormalLine(d, record);
            held = nullptr;
        }
        VidCommitLine(t, y, d);
    }
    return rect;
}

static VidRect VidRenderNormalInterlace(const VidTarget& target) {
    if (!target.direct3d) {
        // The window shows one field: the first line of every pair.
        VidTargetView t = VidOpenTarget(target, 320, 240);
        VidFrameStart(t, 0, 240);
        for (s32 y = 0; y < 240; y++) {
            VidApplyLineColors(t.format);
            u16* d = VidLineBuffer(t, y);
            if (!d) continue;
            // A change record covers a pair of lines, so one is consumed per output line while the
            // line index moves by two.
            VidWriteNormalLine(d, VidLineRecord(2 * static_cast<u32>(y)));
            VidCommitLine(t, y, d);
        }
        return {0, 0, 320, 240};
    }
    VidTargetView t = VidOpenTarget(target, 320, 480);
    VidFrameStart(t, 0, 240);
    const VidRect rect = VdpFrameWidth == 0x20 ? VidRect{32, 0, 288, 480} : VidRect{0, 0, 320, 480};
    for (s32 y = 0; y < 480; y++) {
        if (!(y & 1)) VidApplyLineColors(t.format);
        u16* d = VidLineBuffer(t, y);
        if (!d) continue;
        VidWriteNormalLine(d, VidLineRecord(static_cast<u32>(y)));
        VidCommitLine(t, y, d);
    }
    return rect;
}

static VidRect VidRenderDouble(const VidTarget& target) {
    if (Vid32xShown()) return Vid32xComposeDouble(target);
    VidTargetView t = VidOpenTarget(target, 640, 480);
    VidFrameStart(t, 1, 480);
    for (s32 y = 0; y < 240; y++) {
        VidApplyLineColors(t.format);
        if (!VidTargetLine(t, 2 * y)) continue;
        // Built away from the target because the result is written twice; each VidPutLine makes
        // its own bounds check, so the second line may be missing.
        VidWriteDoubleLine(VidScratchLine, VidLineRecord(static_cast<u32>(y)));
        VidPutLine(t, 2 * y, VidScratchLine);
        VidPutLine(t, 2 * y + 1, VidScratchLine);
    }
    return {0, 0, 640, 480};
}

static VidRect VidRenderDoubleInterlace(const VidTarget& target) {
    VidTargetView t = VidOpenTarget(target, 640, 480);
    VidFrameStart(t, 0x81, 480);
    for (s32 y = 0; y < 480; y++) {
        if (!(y & 1)) VidApplyLineColors(t.format);
        u16* d = VidLineBuffer(t, y);
        if (!d) continue;
        VidWriteDoubleLine(d, VidLineRecord(static_cast<u32>(y)));
        VidCommitLine(t, y, d);
    }
    return {0, 0, 640, 480};
}

static VidRect VidRenderScanlinesMd(const VidTarget& target);

static VidRect VidRenderScanlines(const VidTarget& target) {
    VidTargetView t = VidOpenTarget(target, 640, 480);
    // The frame has to be started here: neither path below does it, and both need the rewound
    // change pointer and the cleared odd lines.
    VidFrameStart(t, 2, 480);
    if (Vid32xShown()) return Vid32xComposeScanlines(target);
    return VidRenderScanlinesMd(target);
}

static VidRect VidRenderScanlinesMd(const VidTarget& target) {
    VidTargetView t = VidOpenTarget(target, 640, 480);
    // The odd lines are never written: they keep the black of the last clear.
    for (s32 y = 0; y < 240; y++) {
        VidApplyLineColors(t.format);
        u16* d = VidLineBuffer(t, 2 * y);
        if (!d) continue;
        VidWriteDoubleLine(d, VidLineRecord(static_cast<u32>(y)));
        VidCommitLine(t, 2 * y, d);
    }
    return {0, 0, 640, 480};
}

static VidRect VidRenderScanlinesInterlace(const VidTarget& target) {
    VidTargetView t = VidOpenTarget(target, 640, 480);
    VidInterlaceParity ^= 1;
    VidFrameStart(t, 0x82, 480);
    for (s32 y = 0; y < 480; y++) {
        VidInterlaceParity ^= 1;
        if (!(y & 1)) VidApplyLineColors(t.format);
        const u8* record = VidLineRecord(static_cast<u32>(y));
        if (VidLineKind(record[0]) == VidLineBlank || (VidInterlaceParity & 1)) {
            VidBlackLine(t, y);
            continue;
        }
        u16* d = VidLineBuffer(t, y);
        if (!d) continue;
        VidWriteDoubleLine(d, record);
        VidCommitLine(t, y, d);
    }
    return {0, 0, 640, 480};
}

// Returns the rectangle of the target that holds the picture. An empty one means nothing was drawn
// here, as for a progressive plug-in frame or an unknown mode.
VidRect VidConvertFrame(const VidTarget& target) {
    const bool interlace = VdpInterlace & 1;
    if (target.direct3d) {
        // Direct3D scales a normal-size frame itself.
        return interlace ? VidRenderNormalInterlace(target) : VidRenderNormal(target);
    }
    switch (target.mode) {
        case VidRenderModeNormal:
            return interlace ? VidRenderNormalInterlace(target) : VidRenderNormal(target);
        case VidRenderModeDouble:
            return interlace ? VidRenderDoubleInterlace(target) : VidRenderDouble(target);
        case VidRenderModeScanlines:
            return interlace ? VidRenderScanlinesInterlace(target) : VidRenderScanlines(target);
        case VidRenderModeTv: return interlace ? VidRenderTvInterlace(target) : VidRenderTv(target);
        case VidRenderModePlugin:
            // Progressive plug-in frames are rendered by the plug-in path; interlaced ones bypass it.
            if (interlace) return VidRenderDoubleInterlace(target);
            break;
        default: break;
    }
    return {0, 0, 0, 0};
}
