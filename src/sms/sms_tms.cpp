// The legacy TMS9918 modes of the VDP (SG-1000, SC-3000 and some Master System
// software): text, Graphics I and Graphics II with up to four sprites a line and the
// fixed 16-colour palette. Multicolour has no renderer of its own and draws Graphics I.
#include <cstring>

#include "md/vdp/vdp.h"
#include "sms/sms_vdp.h"

// Draws the picture one line at a time as bytes of palette indices, read from VRAM through the
// table offsets held in SmsVdp. TmsBuildTables has to run first, since the renderers index its
// masks, colours and sprite merge table. TmsWriteRegister turns register values into those
// offsets, and TmsReapplyRegisters runs it again over the stored registers. TmsRenderLine then
// picks a background routine by SmsVdp.mode and, except in text, lays the sprites over it, which
// also raises the overflow and collision flags in VdpStatus.
static const u8 TmsPalette[16][3] = {
    {0, 0, 0},     {0, 0, 0},      {33, 200, 66},   {94, 220, 120},  {84, 85, 237},  {125, 118, 252},
    {212, 82, 77}, {66, 235, 245}, {252, 85, 84},   {255, 121, 120}, {212, 193, 84}, {230, 206, 128},
    {33, 176, 59}, {201, 91, 186}, {204, 204, 204}, {255, 255, 255},
};
// One 0xFF byte for each set bit, with bit 7 in the lowest byte so that a little-endian copy puts
// it leftmost: 0x81 gives 0xFF000000000000FF.
static u64 TmsBitMasks[256];
static const u32 TmsPatternColours[16] = {
    0x00000000, 0x01010101, 0x02020202, 0x03030303, 0x04040404, 0x05050505, 0x06060606, 0x07070707,
    0x08080808, 0x09090909, 0x0A0A0A0A, 0x0B0B0B0B, 0x0C0C0C0C, 0x0D0D0D0D, 0x0E0E0E0E, 0x0F0F0F0F,
};
// The 0x40 in each byte keeps a sprite pixel distinct from a background one, whose index stays
// below 16.
static const u32 TmsSpriteColours[16] = {
    0x00000000, 0x41414141, 0x42424242, 0x43434343, 0x44444444, 0x45454545, 0x46464646, 0x47474747,
    0x48484848, 0x49494949, 0x4A4A4A4A, 0x4B4B4B4B, 0x4C4C4C4C, 0x4D4D4D4D, 0x4E4E4E4E, 0x4F4F4F4F,
};

namespace {

inline u64 colour8(u32 n) { return (u64)TmsPatternColours[n & 15] * 0x100000001ull; }

// 8 pixels: set bits take fg, clear bits bg.
inline void pattern_pixels(u8* out, u8 pattern, u32 fg, u32 bg) {
    const u64 m = TmsBitMasks[pattern];
    const u64 p = (colour8(fg) & m) | (colour8(bg) & ~m);
    memcpy(out, &p, 8);
}

// Sprites are taken in table order and a pixel already owned by one is not replaced, so the
// lower-numbered sprite stays in front.
void draw_sprites(u8* pixels) {
    const u8* vram = VdpVram;
    const u8* table = vram + SmsVdp.spriteTableBase;
    const s32 line = (s32)VdpLine;
    const bool magnify = VdpRegs[1] & 1;
    const bool large = VdpRegs[1] & 2;
    const s32 size = (large ? 16 : 8) << (magnify ? 1 : 0);
    const bool unlimited = *SmsVdpHost.spriteLimitDisable != 0;
    const u8* merge = SmsSpriteMergeTable;
    u32 drawn = 0;
    for (u32 i = 0; i < 32; i++) {
        const u8* e = table + i * 4;
        s32 y = e[0];
        if (y == 0xD0) break;
        if (y >= 0xF0) y -= 256;
        const s32 top = y + 1;
        if (line < top || line >= top + size) continue;
        // The fifth sprite on the line sets the overflow flag, unless the frame flag is already
        // up. With the limit disabled, drawing simply goes on.
        if (drawn == 4) {
            if (!(VdpStatus & SmsStatusFrame)) VdpStatus |= SmsStatusOverflow;
            if (!unlimited) break;
        }
        drawn++;
        const s32 x = e[1] - (e[3] & 0x80 ? 32 : 0);
        s32 row = line - top;
        if (magnify) row >>= 1;
        // A 16x16 sprite uses four consecutive patterns, hence the cleared low bits. Rows 0 to 15
        // run down the left half, and the right half lies 16 bytes further on.
        const u32 pattern = large ? e[2] & 0xFC : e[2];
        const u32 colour = e[3] & 0x0F;
        const u32 at = SmsVdp.spritePatternBase + pattern * 8 + (u32)row;
        u8 sprite[16];
        const u64 spriteColour = (u64)TmsSpriteColours[colour] * 0x100000001ull;
        u64 left = TmsBitMasks[vram[at & 0x3FFF]] & spriteColour;
        memcpy(sprite, &left, 8);
        u32 width = 8;
        if (large) {
            u64 right = TmsBitMasks[vram[(at + 16) & 0x3FFF]] & spriteColour;
            memcpy(sprite + 8, &right, 8);
            width = 16;
        }
        const u32 repeat = magnify ? 2 : 1;
        for (u32 k = 0; k < width; k++) {
            const u8 s = sprite[k];
            for (u32 w = 0; w < repeat; w++) {
                const s32 px = x + (s32)(k * repeat + w);
                if (px < 0) continue;  // the early clock can push pixels left of pixel 0
                u8& l = pixels[px];
                // Bit 0x80 means an earlier sprite drew here. Colour 0 is transparent, so it
                // neither collides nor takes the pixel.
                if (l & 0x80) {
                    if ((s & 0x0F) && !(VdpStatus & SmsStatusFrame)) VdpStatus |= SmsStatusCollision;
                } else {
                    l = merge[s * 256u + l];
                }
            }
        }
    }
}

}  // namespace

void TmsBuildTables() {
    u32* normal = VdpColorTables[0];
    const u8 format = *SmsVdpHost.pixelFormat;
    for (u32 n = 0; n < 16; n++) {
        const u32 c = SmsRgbToHost(TmsPalette[n][0], TmsPalette[n][1], TmsPalette[n][2], format);
        const u32 d = c | (c << 16);
        // The 16 colours repeat in all four 64-entry banks, so a sprite pixel such as 0xC5 (192 +
        // 5) finds the same colour as a background 5.
        normal[n] = normal[n + 64] = normal[n + 128] = normal[n + 192] = d;
    }
    for (u32 b = 0; b < 256; b++) {
        u64 m = 0;
        for (u32 k = 0; k < 8; k++)
            if (b & (0x80 >> k)) m |= 0xFFull << (8 * k);
        TmsBitMasks[b] = m;
    }
    // Rows are the sprite pixel, columns the line's byte. Sprite 0x45 over background 3 gives
    // 0xC5, while a sprite pixel with a zero low nibble leaves the 3.
    for (u32 s = 0; s < 256; s++) {
        for (u32 l = 0; l < 256; l++) {
            u8 v;
            if ((l & 0x0F) && (l & 0x40))
                v = (u8)((l & 0x0F) | 0xC0);
            else if (s & 0x0F)
                v = (u8)((s & 0x0F) | 0xC0);
            else
                v = (u8)(l & 0x0F);
            SmsSpriteMergeTable[s * 256 + l] = v;
        }
    }
    SmsBuildHCounterTable();
}

// Only the derived state changes here; the caller stores the value in VdpRegs.
void TmsWriteRegister(u32 index, u8 v) {
    const u8 mode = SmsVdp.mode;
    switch (index) {
        case 2: SmsVdp.nameTableBase = (u32)(v & 0x0F) * 0x400; break;
        case 3:
            SmsVdp.colourTableBase = mode == SmsVdpModeText        ? 0
                                     : mode == SmsVdpModeGraphics2 ? (u32)(v & 0x80) * 0x40
                                                                   : (u32)v * 0x40;
            break;
        case 4:
            SmsVdp.patternTableBase =
                mode == SmsVdpModeGraphics2 ? (u32)(v & 4) * 0x800 : (u32)(v & 7) * 0x800;
            break;
        case 5: SmsVdp.spriteTableBase = (u32)(v & 0x7F) * 0x80; break;
        case 6: SmsVdp.spritePatternBase = (u32)(v & 7) * 0x800; break;
        case 7: {
            u32 c = v & 0x0F;
            // Index 0 shows the backdrop, with colour 0 replaced by 1. TmsBuildTables overwrites
            // these entries, so register 7 must be applied again after it.
            if (c == 0) c = 1;
            u32* normal = VdpColorTables[0];
            normal[0] = normal[64] = normal[128] = normal[192] = normal[c];
            break;
        }
        default: break;
    }
}

// Registers 3 and 4 decode differently by mode, so the offsets are stale after SmsVdp.mode changes
// until this runs.
void TmsReapplyRegisters() {
    for (u32 i = 0; i < 8; i++) {
        const u8 value = VdpRegs[i];
        VdpRegs[i] = (u8)~value;
        TmsWriteRegister(i, value);
        VdpRegs[i] = value;
    }
}

static void TmsRenderTextLine(u8* out) {
    const u8* vram = VdpVram;
    const u32 line = VdpLine;
    const u32 fine = line & 7;
    u32 fg = VdpRegs[7] >> 4, bg = VdpRegs[7] & 0x0F;
    if (!fg) fg = 1;
    if (!bg) bg = 1;
    memset(out, 0, 8);
    const u32 row = SmsVdp.nameTableBase + (line >> 3) * 40;
    u8* o = out + 8;
    // 40 cells of 6 pixels make 240, and the 8-pixel borders on both sides fill the 256. Only the
    // top six pattern bits show.
    for (u32 c = 0; c < 40; c++) {
        const u8 ch = vram[(row + c) & 0x3FFF];
        const u8 pattern = vram[(SmsVdp.patternTableBase + ch * 8u + fine) & 0x3FFF];
        for (u32 k = 0; k < 6; k++) *o++ = (u8)(pattern & (0x80 >> k) ? fg : bg);
    }
    memset(o, 0, 8);
}

static void TmsRenderGraphics1Line(u8* out) {
    const u8* vram = VdpVram;
    const u32 line = VdpLine;
    const u32 fine = line & 7;
    const u32 row = SmsVdp.nameTableBase + (line >> 3) * 32;
    for (u32 t = 0; t < 32; t++) {
        const u32 ch = vram[(row + t) & 0x3FFF];
        // One colour byte serves eight consecutive characters, its high nibble for set bits and
        // its low nibble for clear ones.
        const u8 colour = vram[(SmsVdp.colourTableBase + (ch >> 3)) & 0x3FFF];
        const u8 pattern = vram[(SmsVdp.patternTableBase + ch * 8 + fine) & 0x3FFF];
        pattern_pixels(out + t * 8, pattern, colour >> 4, colour & 15);
    }
}

static void TmsRenderGraphics2Line(u8* out) {
    const u8* vram = VdpVram;
    const u32 line = VdpLine;
    const u32 fine = line & 7;
    const u32 third = (line >> 6) & 3;
    const u32 colourMask = ((VdpRegs[3] & 0x7Fu) << 3) | 7;
    const u32 row = SmsVdp.nameTableBase + (line >> 3) * 32;
    for (u32 t = 0; t < 32; t++) {
        const u32 ch = vram[(row + t) & 0x3FFF];
        const u32 colourIndex = ((third << 8) | ch) & colourMask;
        const u8 colour = vram[(SmsVdp.colourTableBase + colourIndex * 8 + fine) & 0x3FFF];
        const u32 patternIndex = ((third & VdpRegs[4]) << 8) | ch;
        const u8 pattern = vram[(SmsVdp.patternTableBase + patternIndex * 8 + fine) & 0x3FFF];
        pattern_pixels(out + t * 8, pattern, colour >> 4, colour & 15);
    }
}

void TmsRenderLine() {
    // With the display off the line buffer is left untouched and no sprite flags are raised.
    if (!(VdpRegs[1] & 0x40)) {
        SmsVdp.displayState = 1;
        return;
    }
    // The first line after the display comes on gets 2, and the next one 0.
    SmsVdp.displayState = SmsVdp.displayState == 1 ? 2 : 0;
    u8* pixels = VdpLinePtr + VdpLinePixels;
    switch (SmsVdp.mode) {
        case SmsVdpModeText: TmsRenderTextLine(pixels); break;
        case SmsVdpModeGraphics2:
            TmsRenderGraphics2Line(pixels);
            draw_sprites(pixels);
            break;
        default:
            TmsRenderGraphics1Line(pixels);
            draw_sprites(pixels);
            break;
    }
    // This comes after the sprites so that it covers their pixels in the left eight columns too.
    if (VdpRegs[0] & 0x20) memset(pixels, 0x10 | (VdpRegs[7] & 0x0F), 8);
    const u32 w = 0x20;
    memcpy(VdpLinePtr, &w, 4);
}
