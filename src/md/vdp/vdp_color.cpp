// CRAM entries to host colours: straight into the colour tables outside the
// active display, into the current line's change record during it.
#include "common/endian.h"
#include "md/vdp/vdp_internal.h"

static inline u32 host_color(u16 w, bool rgb555) {
    u32 r = (w >> 1) & 7, g = (w >> 5) & 7, b = (w >> 9) & 7;
    return rgb555 ? (r << 12) | (g << 7) | (b << 2) : (r << 13) | (g << 8) | (b << 2);
}

void VdpUpdateColor(u32 o) {
    o &= 0x7E;
    u32 k = o >> 1;
    u16 w = ReadBe16(VdpCram + o);
    if (w == VdpCramConverted[k]) return;
    VdpCramConverted[k] = w;
    if (k == 0 && (VdpRegs[7] & 0x3F)) return;  // entry 0 shows only as the backdrop

    bool rgb555 = *VdpHost.pixelFormat == 1;
    u32 c = host_color(w, rgb555);
    bool backdrop = k == VdpRegs[7];

    if (VdpDisplayLine != 255 && !(*VdpHost.skipRender & 1)) {
        u32* record = VdpLineColorPtr;
        // Past the last display record (the tail of the last line) the write
        // counts as outside the active display.
        if (record >= &VdpLineColors[0][0] && record < VdpLineColorsEnd()) {
            record[0] |= 0x02000000;
            record[k] = c | 0x01000000;
            if (backdrop) record[0] = c | 0x03000000;
            return;
        }
    }

    u32 d = c | (c << 16);
    u32 shadow = d >> 1;
    u32 highlight = shadow + (rgb555 ? 0x42104210u : 0x84108410u);
    u32* normal = VdpColorTables[0];
    u32* sh = VdpColorTables[1];
    for (u32 j = 0; j < 4; ++j) normal[k + 64 * j] = d;
    sh[k] = shadow;
    sh[k + 64] = d;
    sh[k + 128] = d;
    sh[k + 192] = highlight;
    if (backdrop) {
        for (u32 j = 0; j < 4; ++j) normal[64 * j] = d;
        sh[0] = shadow;
        sh[64] = d;
        sh[128] = d;
        sh[192] = highlight;
    }
}
