// The display modes offered for the full-screen resolution menu, and the composition
// state the presentation reads.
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
