// The display modes offered for the full-screen resolution menu, the modes a full-screen
// set-up falls back to, and the composition state the presentation reads.
#include "video/d3d.h"

VidDisplayMode VidModeList[VidModeListMax];
u8 VidModeCount = 0;
u8 VidDwmActive = 0;
s32 VidDwmLastRate = 0;

void VidModeListClear() { VidModeCount = 0; }

bool VidModeListAdd(u32 width, u32 height, u32 bitsPerPixel, bool rgb) {
    if (VidModeCount >= VidModeListMax) return false;
    bool depth = bitsPerPixel == 16 || bitsPerPixel == 32;
    bool size = (width == 320 && height == 240) || (width >= 640 && height >= 480);
    if (rgb && depth && size && width <= 0xFFFF && height <= 0xFFFF) {
        // The first depth seen of a size is the one kept.
        bool known = false;
        for (int i = 0; i < VidModeCount && !known; i++)
            known = VidModeList[i].width == width && VidModeList[i].height == height;
        if (!known) VidModeList[VidModeCount++] = VidDisplayMode{(u16)width, (u16)height, (u8)bitsPerPixel};
    }
    return VidModeCount < VidModeListMax;
}

void VidModeListSort() {
    // Bubble sort that moves only strictly smaller widths forward: equal widths keep their
    // enumeration order.
    for (int pass = 0; pass < VidModeCount; pass++) {
        bool swapped = false;
        for (int i = 0; i + 1 < VidModeCount - pass; i++) {
            if (VidModeList[i + 1].width < VidModeList[i].width) {
                VidDisplayMode t = VidModeList[i];
                VidModeList[i] = VidModeList[i + 1];
                VidModeList[i + 1] = t;
                swapped = true;
            }
        }
        if (!swapped) break;
    }
}

namespace {

bool Usable(const VidDisplayMode& m) {
    return (m.bitsPerPixel == 16 || m.bitsPerPixel == 32) && m.width >= 320 && m.height >= 240;
}

bool Same(const VidDisplayMode& a, s32 width, s32 height, u8 bitsPerPixel) {
    return a.width == width && a.height == height && a.bitsPerPixel == bitsPerPixel;
}

// Whether size a is nearer to W x H than size b. A mode that holds the wanted size shows
// the picture at least as large as asked, so the smallest of those is nearest; a display
// with none that large comes nearest with its largest.
bool Nearer(const VidDisplayMode& a, const VidDisplayMode& b, s32 W, s32 H) {
    const bool holdsA = a.width >= W && a.height >= H, holdsB = b.width >= W && b.height >= H;
    if (holdsA != holdsB) return holdsA;
    const s64 areaA = (s64)a.width * a.height, areaB = (s64)b.width * b.height;
    if (areaA != areaB) return holdsA ? areaA < areaB : areaA > areaB;
    // Equal areas: the shape nearer W:H, by the cross products of the two ratios.
    s64 missA = (s64)a.width * H - (s64)a.height * W, missB = (s64)b.width * H - (s64)b.height * W;
    if (missA < 0) missA = -missA;
    if (missB < 0) missB = -missB;
    return missA < missB;
}

// The listed mode nearest to W x H at bitsPerPixel, leaving out that mode itself; -1 none.
int Nearest(s32 W, s32 H, u8 bitsPerPixel, const VidDisplayMode* listed, int count) {
    int size = -1;
    for (int i = 0; i < count; i++) {
        if (!Usable(listed[i]) || Same(listed[i], W, H, bitsPerPixel)) continue;
        if (size < 0 || Nearer(listed[i], listed[size], W, H)) size = i;
    }
    if (size < 0) return -1;
    for (int i = 0; i < count; i++) {
        if (Usable(listed[i]) && !Same(listed[i], W, H, bitsPerPixel) &&
            Same(listed[i], listed[size].width, listed[size].height, bitsPerPixel))
            return i;
    }
    return size;
}

}  // namespace

int VidFullscreenFallbacks(s32 width, s32 height, u8 bitsPerPixel, const VidDisplayMode* listed, int count,
                           VidDisplayMode* out) {
    int n = 0;
    auto add = [&](s32 w, s32 h, u8 bpp) {
        if (Same(VidDisplayMode{(u16)w, (u16)h, bpp}, width, height, bitsPerPixel)) return;
        for (int i = 0; i < n; i++)
            if (Same(out[i], w, h, bpp)) return;
        out[n++] = VidDisplayMode{(u16)w, (u16)h, bpp};
    };
    int nearest = Nearest(width, height, bitsPerPixel, listed, count);
    if (nearest >= 0) add(listed[nearest].width, listed[nearest].height, listed[nearest].bitsPerPixel);
    // The fixed fall-backs stay for a display that lists nothing, or lists wrongly.
    add(640, 480, bitsPerPixel);
    add(640, 480, 16);
    return n;
}
