// The TV layout: every display line blurred horizontally onto the even output line, the
// odd lines black (progressive), or all 480 lines blurred (interlace double resolution).
#include <cstring>

#include "video/convert_internal.h"

namespace {

// Every channel halved and rounded down; M clears each channel's lowest bit so no
// sum of two halves carries into the next channel.
template <u16 M>
inline u16 Half(u32 x) {
    return static_cast<u16>((x & M) >> 1);
}

// Source colours c(0..n-1) into 2n pixels: right pixel c/2 + neighbours/4, left pixel the
// mean of the right pixels around it; black beyond both ends.
template <u16 M>
void TvBlur(u16* out, const u8* p, const u32* t, u32 n) {
    u16 hPrev = 0;
    u16 hCur = Half<M>(t[p[0]]);
    u16 rPrev = 0;
    for (u32 k = 0; k + 1 < n; k++) {
        const u16 hNext = Half<M>(t[p[k + 1]]);
        const u16 r = static_cast<u16>(hCur + Half<M>(static_cast<u32>(hPrev) + hNext));
        out[2 * k] = static_cast<u16>(Half<M>(r) + Half<M>(rPrev));
        out[2 * k + 1] = r;
        rPrev = r;
        hPrev = hCur;
        hCur = hNext;
    }
    const u16 r = static_cast<u16>(hCur + Half<M>(hPrev));
    out[2 * n - 2] = static_cast<u16>(Half<M>(r) + Half<M>(rPrev));
    out[2 * n - 1] = r;
}

// 512 blurred pixels to 640: every four become five with a blend in the middle.
template <u16 M>
void TvStretch(u16* out, const u16* in) {
    for (u32 g = 0; g < 128; g++) {
        const u16* s = in + 4 * g;
        u16* o = out + 5 * g;
        o[0] = s[0];
        o[1] = s[1];
        o[2] = static_cast<u16>(Half<M>(s[1]) + Half<M>(s[2]));
        o[3] = s[2];
        o[4] = s[3];
    }
}

template <u16 M>
void TvLine(const VidTargetView& t, s32 y, const u8* record) {
    const u8 header = record[0];
    const int kind = VidLineKind(header);
    if (kind == VidLineBlank) {
        VidBlackLine(t, y);
        return;
    }
    u16* d = VidLineBuffer(t, y);
    if (!d) return;
    const u32* table = VidLineTable(header);
    if (kind == VidLine256) {
        TvBlur<M>(VidScratchLine, record + VdpLinePixels, table, 256);
        TvStretch<M>(d, VidScratchLine);
    } else {
        TvBlur<M>(d, record + VdpLinePixels, table, 320);
    }
    VidCommitLine(t, y, d);
}

template <u16 M>
VidRect TvProgressive(const VidTarget& target) {
    VidTargetView t = VidOpenTarget(target, 640, 480);
    VidFrameStart(t, 3, 480);
    for (s32 y = 0; y < 240; y++) {
        VidApplyLineColors(t.format);
        TvLine<M>(t, 2 * y, VidLineRecord(static_cast<u32>(y)));
    }
    return {0, 0, 640, 480};
}

template <u16 M>
VidRect TvInterlace(const VidTarget& target) {
    VidTargetView t = VidOpenTarget(target, 640, 480);
    VidFrameStart(t, 0x83, 480);
    for (s32 y = 0; y < 480; y++) {
        if (!(y & 1)) VidApplyLineColors(t.format);
        TvLine<M>(t, y, VidLineRecord(static_cast<u32>(y)));
    }
    return {0, 0, 640, 480};
}

}  // namespace

VidRect VidRenderTv(const VidTarget& target) {
    if (Vid32xShown()) {
        VidTargetView t = VidOpenTarget(target, 640, 480);
        VidFrameStart(t, 3, 480);
        return Vid32xComposeScanlines(target);
    }
    if (target.format == VidPixelFormatRgb565) return TvProgressive<0xF7DE>(target);
    if (target.format == VidPixelFormatRgb555) return TvProgressive<0x7BDE>(target);
    return {0, 0, 0, 0};
}

VidRect VidRenderTvInterlace(const VidTarget& target) {
    if (target.format == VidPixelFormatRgb565) return TvInterlace<0xF7DE>(target);
    if (target.format == VidPixelFormatRgb555) return TvInterlace<0x7BDE>(target);
    return {0, 0, 0, 0};
}
