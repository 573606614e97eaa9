// The 32X picture over the Mega Drive's: the displayed frame buffer decoded line by line
// in its bitmap mode and merged with each Mega Drive line by the through bit and PRI.
#include <cstring>

#include "common/endian.h"
#include "mars/mars.h"
#include "session/session.h"
#include "session/settings.h"
#include "video/convert_internal.h"

// Merges the displayed 32X frame buffer with the Mega Drive line records, in the Normal, Double
// and Scanlines layouts. An entry point opens the target, and a template instance is chosen once
// per frame by width, bitmap mode and priority, so the pixel loops need not test them. Each of the
// 240 lines is either a border or a picture line found through the line table at the start of the
// frame buffer. Both kinds consume one change record, which keeps colours in step with lines.
// Narrow Mega Drive lines are first stretched into static arrays, so two frames cannot be composed
// at once.
u16 Vid32xMdLine[320];
u8 Vid32xMdIndex[320];
u16 Vid32xHalfMask = 0xF7DE;
u16 Vid32xQuarterMask = 0xE79C;
bool Vid32xSkipTransparentLines = true;

namespace {

enum Layout { kNormal, kDouble, kScanlines };
enum Mode { kPacked = 1, kDirect = 2, kRunLength = 3 };
constexpr u32 kBufferMask = 0x1FFFF;  // one frame buffer: every read stays inside it

// The masks clear the low bits of each colour field so that the shift cannot push them into the
// field below: 0xF7DE drops one bit per RGB565 field, 0xE79C drops two.
inline u32 half(u32 c) { return (c & Vid32xHalfMask) >> 1; }
inline u32 quarter(u32 c) { return (c & Vid32xQuarterMask) >> 2; }

// Stretches 256 pixels to 320, four source pixels to five. The outer two are copied; output 1 is a
// quarter of c0 and three quarters of c1, output 2 an even mix of c1 and c2, and output 3 mirrors
// output 1.
void prepare(const u8* record, const u32* table) {
    const u8* p = record + VdpLinePixels;
    for (u32 g = 0; g < 64; g++, p += 4) {
        const u32 c0 = table[p[0]] & 0xFFFF, c1 = table[p[1]] & 0xFFFF;
        const u32 c2 = table[p[2]] & 0xFFFF, c3 = table[p[3]] & 0xFFFF;
        u16* c = Vid32xMdLine + 5 * g;
        u8* m = Vid32xMdIndex + 5 * g;
        c[0] = (u16)c0;
        c[1] = (u16)(quarter(c0) + half(c1) + quarter(c1));
        c[2] = (u16)(half(c1) + half(c2));
        c[3] = (u16)(quarter(c2) + half(c2) + quarter(c3));
        c[4] = (u16)c3;
        m[0] = p[0];
        // The combined index serves just to test for a non-zero low nibble. 0x10 | 0x23 gives
        // 0x33, which shows, but it is not a colour to look up.
        m[1] = p[0] | p[1];
        m[2] = p[1] | p[2];
        m[3] = p[2] | p[3];
        m[4] = p[3];
    }
}

// Whether a Mega Drive pixel of the line can show (one of its n indices has a colour
// other than 0 of its palette line): a narrow line's five-of-four pixels show only where
// one of their own does.
bool md_shows(const u8* md, u32 n) {
    u64 any = 0;
    for (u32 x = 0; x < n; x += 8) {
        u64 w;
        memcpy(&w, md + x, 8);
        any |= w;
    }
    return (any & 0x0F0F0F0F0F0F0F0Full) != 0;
}

// n (a multiple of 8) big-endian colour words at w as MarsColourTable gives them, in the
// pixel layout the table was built for.
void direct_colours(u16* out, const u8* w, u32 n) {
#if defined(__SSE2__)
    // Red in bits 0-4 of the word, green 5-9, blue 10-14: a few shifts and masks.
    const bool rgb565 = MarsColourTable[0x0100] == 0x0800;
    // The probe index 0x0100 is the byte pair 00 01, the big-endian word 0x0001 with red at 1. A
    // result of 0x0800 puts red at bit 11, which means RGB565.
    const __m128i five = _mm_set1_epi16(0x1F);
    const __m128i green = _mm_set1_epi16(rgb565 ? 0x07C0 : 0x03E0);
    const __m128i red = _mm_set1_epi16(rgb565 ? (short)0xF800 : 0x7C00);
    for (u32 x = 0; x < n; x += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 2 * x));
        v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        const __m128i b = _mm_and_si128(_mm_srli_epi16(v, 10), five);
        __m128i r, g;
        if (rgb565) {
            r = _mm_slli_epi16(v, 11);
            // Five-bit green moves up one place and leaves the low bit of the six-bit field clear,
            // so the word 0x7FFF becomes 0xFFDF.
            g = _mm_and_si128(_mm_slli_epi16(v, 1), green);
        } else {
            r = _mm_and_si128(_mm_slli_epi16(v, 10), red);
            g = _mm_and_si128(v, green);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(_mm_or_si128(r, g), b));
    }
#else
    for (u32 x = 0; x < n; x++, w += 2) out[x] = MarsColourTable[(u32)w[0] | (u32)w[1] << 8];
#endif
}

// A line that shows the 32X's pixels alone.
template <int M>
void plain_line(u16* out, const u8* fb, u32 entry) {
    if (M == kPacked) {
        // Entries count words, and the shift bit moves the start by one pixel. Entry 0xFF60 gives
        // 130752, and 320 more ends exactly at the end of the buffer, so it is read in one piece;
        // with the shift bit set it takes the wrapping loop.
        const u32 start = 2 * entry + (MarsRegs.shift & 1);
        if (start + 320 <= kBufferMask + 1) {
            VidWriteColours(out, fb + start, MarsPaletteHost, 320);
        } else {
            for (u32 x = 0; x < 320; x++) out[x] = (u16)MarsPaletteHost[fb[(start + x) & kBufferMask]];
        }
    } else if (M == kDirect) {
        const u32 start = 2 * entry;
        if (start + 640 <= kBufferMask + 1) {
            direct_colours(out, fb + start, 320);
        } else {
            for (u32 x = 0; x < 320; x++) {
                // The start is even, so the mask wraps between words and never splits one.
                const u8* w = fb + ((start + 2 * x) & kBufferMask);
                out[x] = MarsColourTable[(u32)w[0] | (u32)w[1] << 8];
            }
        }
    } else {
        u32 o = entry;
        u32 x = 0;
        while (x < 320) {
            const u8* w = fb + 2 * (o & 0xFFFF);
            o = (o + 1) & 0xFFFF;
            const u16 colour = (u16)MarsPaletteHost[w[1]];
            // The first byte is the run length less one, so 9 covers ten pixels. Each word yields
            // at least one pixel, which guarantees the loop ends, and the last run is cut at 320.
            const u32 end = x + w[0] + 1 < 320 ? x + w[0] + 1 : 320;
            for (; x < end; x++) out[x] = colour;
        }
    }
}

// One line of 320 composited pixels into out.
template <int M, bool Pri, bool Narrow>
void compose_line(u16* out, const u8* record, const u8* fb, u32 entry, bool blankAlone) {
    const u8 header = record[0];
    // Run-length lines use the plain table whatever the header says; the other modes follow header
    // bit 7 to the shadow and highlight table.
    const u32* table = VdpColorTables[(M != kRunLength && (header & 0x80)) ? 1 : 0];
    // Most lines show no Mega Drive pixel: the pixel rule needs no look at them.
    if (blankAlone || (Vid32xSkipTransparentLines && !md_shows(record + VdpLinePixels, Narrow ? 256 : 320)))
        return plain_line<M>(out, fb, entry);
    if (Narrow) prepare(record, table);
    const u8* md = record + VdpLinePixels;
    auto pick = [&](u32 x, u32 colour, bool through) -> u16 {
        const u32 index = Narrow ? Vid32xMdIndex[x] : md[x];
        // The Mega Drive pixel wins when the through bit equals PRI and its index has a non-zero
        // low nibble. With PRI clear, a set through bit keeps the 32X pixel in front; with PRI
        // set, the same bit lets an opaque Mega Drive pixel cover it.
        if (through != Pri || !(index & 0x0F)) return (u16)colour;
        return Narrow ? Vid32xMdLine[x] : (u16)table[index];
    };
    // Viewed as bytes because the through bit is tested in byte 2 * p, the first byte of entry p,
    // whatever the host's byte order.
    const u8* palette = reinterpret_cast<const u8*>(MarsPalette);
    if (M == kPacked) {
        const u32 start = 2 * entry + (MarsRegs.shift & 1);
        if (start + 320 <= kBufferMask + 1) {
            // The usual line: in one piece, read straight.
            const u8* src = fb + start;
            for (u32 x = 0; x < 320; x++) {
                const u8 p = src[x];
                out[x] = pick(x, MarsPaletteHost[p], (palette[2 * p] & 0x80) != 0);
            }
        } else {
            for (u32 x = 0; x < 320; x++) {
                const u8 p = fb[(start + x) & kBufferMask];
                out[x] = pick(x, MarsPaletteHost[p], (palette[2 * p] & 0x80) != 0);
            }
        }
    } else if (M == kDirect) {
        const u32 start = 2 * entry;
        if (start + 640 <= kBufferMask + 1) {
            const u8* w = fb + start;
            for (u32 x = 0; x < 320; x++, w += 2)
                out[x] = pick(x, MarsColourTable[(u32)w[0] | (u32)w[1] << 8], (w[0] & 0x80) != 0);
        } else {
            for (u32 x = 0; x < 320; x++) {
                const u8* w = fb + ((start + 2 * x) & kBufferMask);
                const u32 key = (u32)w[0] | (u32)w[1] << 8;  // the word read as a host value
                out[x] = pick(x, MarsColourTable[key], (w[0] & 0x80) != 0);
            }
        }
    } else {
        u32 o = entry;
        u32 x = 0;
        while (x < 320) {
            const u8* w = fb + 2 * (o & 0xFFFF);
            o = (o + 1) & 0xFFFF;
            const u8 p = w[1];
            const u32 colour = MarsPaletteHost[p];
            const bool through = (palette[2 * p] & 0x80) != 0;
            for (u32 n = (u32)w[0] + 1; n && x < 320; n--, x++) out[x] = pick(x, colour, through);
        }
    }
}

// Fills a line outside the 32X picture with the colour of the record's first pixel, or black when
// bit 0 of GenBorderDisable is set. The change pointer still has to advance, or the first picture
// line would apply a border line's record.
void border_line(const VidTargetView& t, Layout layout, u32 n) {
    const u8* record = VidLineRecord(n);
    // The change record is skipped unapplied.
    if (VdpLineColorPtr >= VidLineColorsBegin() && VdpLineColorPtr < VidLineColorsEnd())
        VdpLineColorPtr += VdpLineColorWords;
    const u16 colour = (GenBorderDisable & 1) ? 0 : (u16)VdpColorTables[0][record[VdpLinePixels]];
    const s32 width = layout == kNormal ? 320 : 640;
    for (s32 x = 0; x < width; x++) VidScratchLine[x] = colour;
    if (layout == kNormal) {
        VidPutLine(t, (s32)n, VidScratchLine);
    } else {
        VidPutLine(t, 2 * (s32)n, VidScratchLine);
        if (layout == kDouble)
            VidPutLine(t, 2 * (s32)n + 1, VidScratchLine);
        else
            VidBlackLine(t, 2 * (s32)n + 1);
    }
}

template <int M, bool Pri, bool Narrow>
void compose_frame(const VidTargetView& t, Layout layout) {
    const u8* fb = MarsFrameBuffer + ((MarsRegs.fbControl & 1) ? 0x20000 : 0);
    const bool tall = (MarsRegs.bitmapMode & 0x40) != 0;
    const u32 first = tall ? 0 : 8, count = tall ? 240 : 224;
    u16 line[320];
    for (u32 n = 0; n < 240; n++) {
        if (n < first || n >= first + count) {
            border_line(t, layout, n);
            continue;
        }
        const u32 entry = ReadBe16(fb + 2 * (n - first));
        VidApplyLineColors(t.format);
        const u8* record = VidLineRecord(n);
        const bool blankAlone = layout == kNormal && M == kPacked && VidLineKind(record[0]) == VidLineBlank;
        if (layout == kNormal) {
            // Composed in place when the target line holds the whole line.
            u16* d = VidLineBuffer(t, (s32)n);
            if (!d) continue;
            compose_line<M, Pri, Narrow>(d, record, fb, entry, blankAlone);
            VidCommitLine(t, (s32)n, d);
            continue;
        }
        compose_line<M, Pri, Narrow>(line, record, fb, entry, blankAlone);
        for (u32 x = 0; x < 320; x++) VidScratchLine[2 * x] = VidScratchLine[2 * x + 1] = line[x];
        VidPutLine(t, 2 * (s32)n, VidScratchLine);
        // In Scanlines the odd line is left alone here and keeps whatever the last clear put
        // there.
        if (layout == kDouble) VidPutLine(t, 2 * (s32)n + 1, VidScratchLine);
    }
}

template <bool Narrow>
void compose_width(const VidTargetView& t, Layout layout) {
    const int mode = MarsRegs.bitmapMode & 3;
    const bool pri = (MarsRegs.bitmapMode & 0x80) != 0;
    // The key is twice the mode plus PRI, so 5 is direct colour with PRI set. Mode 0 matches no
    // case and draws nothing.
    switch (mode * 2 + (pri ? 1 : 0)) {
        case 2: compose_frame<kPacked, false, Narrow>(t, layout); break;
        case 3: compose_frame<kPacked, true, Narrow>(t, layout); break;
        case 4: compose_frame<kDirect, false, Narrow>(t, layout); break;
        case 5: compose_frame<kDirect, true, Narrow>(t, layout); break;
        case 6: compose_frame<kRunLength, false, Narrow>(t, layout); break;
        case 7: compose_frame<kRunLength, true, Narrow>(t, layout); break;
    }
}

void compose(const VidTargetView& t, Layout layout) {
    if (VdpFrameWidth == 0x20) {
        const bool rgb565 = t.format == VidPixelFormatRgb565;
        // The masks are set on the narrow path alone because just the stretch in prepare reads
        // them. They must match the target's format before the first line is composed.
        Vid32xHalfMask = rgb565 ? 0xF7DE : 0x7BDE;
        Vid32xQuarterMask = rgb565 ? 0xE79C : 0x739C;
        // Later readers of the width in this frame see the 320 pixels composed here.
        VdpFrameWidth = 0x28;
        compose_width<true>(t, layout);
    } else {
        compose_width<false>(t, layout);
    }
}

}  // namespace

// Check this before composing: compose_frame reads MarsFrameBuffer without a null test.
bool Vid32xShown() { return MarsState == MarsStateRunning && MarsFrameBuffer && (MarsRegs.bitmapMode & 3); }

VidRect Vid32xComposeNormal(const VidTarget& target) {
    VidTargetView t = VidOpenTarget(target, 320, 240);
    VidFrameStart(t, 0, 240);
    compose(t, kNormal);
    return {0, 0, 320, 240};
}

VidRect Vid32xComposeDouble(const VidTarget& target) {
    VidTargetView t = VidOpenTarget(target, 640, 480);
    VidFrameStart(t, 1, 480);
    compose(t, kDouble);
    return {0, 0, 640, 480};
}

// Unlike the other two entry points, this one does not start the frame. The caller must already
// have done so, or the change pointer would still be where the previous frame left it.
VidRect Vid32xComposeScanlines(const VidTarget& target) {
    VidTargetView t = VidOpenTarget(target, 640, 480);
    compose(t, kScanlines);
    return {0, 0, 640, 480};
}
