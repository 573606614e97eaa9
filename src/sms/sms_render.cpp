// Mode 4 lines: the scrolled background of 8x8 tiles, up to eight sprites a line with
// their flags, the blanked left column and the Game Gear window in its border picture;
// the end-of-line step that draws what the line's start left blank; the tables.
#include <cstring>

#include "md/vdp/vdp.h"
#include "sms/sms_vdp.h"

// Draws Mode 4 lines into VdpLinePtr's slot, one byte a pixel: bits 0-3 colour, bit 4 palette, bit
// 6 background priority, bit 7 already taken by a sprite. SmsVdpRenderLine lays down the
// background, merges the sprites into it and leaves its outcome in SmsVdp.displayState.
// SmsVdpEndLine reads that state, fills lines that must not show a picture and moves the line,
// colour and border pointers on. SmsBuildTables has to run before the first line, as tiles,
// sprites and merging all go through its tables.
static u64 SmsPlanarTable[256];
static u64 SmsPlanarTableFlipped[256];
// Indexed by bits 11-12 of a name table entry: bit 11 sets the palette bit and bit 12 the priority
// bit in all eight pixels at once.
static const u64 SmsTileAttrMasks[4] = {0, 0x1010101010101010ull, 0x4040404040404040ull,
                                        0x5050505050505050ull};
// The Mega Drive's normal sprite-merge table lends its storage.
u8* const SmsSpriteMergeTable = VdpMixTables.spriteNormal;

namespace {

constexpr u32 ggWindowColumns = 160;

inline bool is_gg() { return *SmsVdpHost.model == 1; }
inline bool gg_wide() { return is_gg() && *SmsVdpHost.ggWideLayout; }
inline u8 backdrop() { return (u8)(0x10 | (VdpRegs[7] & 0x0F)); }
inline u8* line_pixels() { return VdpLinePtr + VdpLinePixels; }
inline void set_width(u8 code) {
    const u32 w = code;
    memcpy(VdpLinePtr, &w, 4);
}

// Table bytes are 0 or 1, so shifts of up to 3 never spill into the next pixel. Planes 0x80, 0,
// 0x80, 0 give colour 5 in the first pixel and 0 in the others.
inline u64 expand(const u64* table, const u8* planes) {
    return table[planes[0]] | (table[planes[1]] << 1) | (table[planes[2]] << 2) | (table[planes[3]] << 3);
}

// The border picture over everything outside the window's 160 columns.
void gg_border(u8* pixels, const u8* art, bool wide) {
    if (wide) {
        memcpy(pixels, art, 80);
        memcpy(pixels + 240, art + 240, 80);
    } else {
        memcpy(pixels, art + 32, 48);
        memcpy(pixels + 208, art + 240, 48);
    }
}

void draw_sprites(u8* vdpPixels) {
    const u8* vram = VdpVram;
    const u8* table = vram + SmsVdp.spriteTableBase;
    const u32 line = VdpLine;
    const bool zoom = VdpRegs[1] & 1;
    const u32 height = (VdpRegs[1] & 2 ? 16u : 8u) << (zoom ? 1 : 0);
    const bool endMarker = *SmsVdpHost.activeLines == 192;
    const bool unlimited = *SmsVdpHost.spriteLimitDisable != 0;
    const s32 shift = VdpRegs[0] & 8 ? 8 : 0;
    const u8* patterns = vram + SmsVdp.spritePatternBase;
    const u8* merge = SmsSpriteMergeTable;
    u32 drawn = 0;
    for (u32 i = 0; i < 64; i++) {
        s32 y = table[i];
        // Y 0xD0 ends the sprite list in 192-line mode only; with more lines it is an ordinary
        // position.
        if (endMarker && y == 0xD0) break;
        if (y >= 0xF0) y -= 256;
        const s32 top = y + 1;
        if ((s32)line < top || (s32)line >= top + (s32)height) continue;
        // True for the ninth sprite on the line only. Without the limit the loop goes on, but the
        // overflow flag is still raised at the same point.
        if (drawn == 8) {
            if (!(VdpStatus & SmsStatusFrame)) VdpStatus |= SmsStatusOverflow;
            if (!unlimited) break;
        }
        drawn++;
        const s32 x = table[0x80 + 2 * i] - shift;
        u32 pattern = table[0x81 + 2 * i];
        // Tall sprites use an even pattern and the one after it: pattern 6, row 9 reads offset
        // 228, which is row 1 of pattern 7.
        if (VdpRegs[1] & 2) pattern &= 0xFE;
        u32 row = line - (u32)top;
        if (zoom) row >>= 1;
        u8 pixels[8];
        const u64 expanded = expand(SmsPlanarTable, patterns + pattern * 32 + row * 4);
        memcpy(pixels, &expanded, 8);
        const u32 width = zoom ? 2 : 1;
        for (u32 k = 0; k < 8; k++) {
            const u8 s = pixels[k];
            for (u32 w = 0; w < width; w++) {
                // Can reach 270 (x 255 plus 15 when zoomed), so the line needs room beyond its 256
                // visible columns.
                const s32 px = x + (s32)(k * width + w);
                if (px < 0) continue;  // left of pixel 0: not shown
                u8& l = vdpPixels[px];
                // An earlier sprite keeps the pixel, so lower table entries lie in front; a solid
                // pixel arriving here counts as a collision.
                if (l & 0x80) {
                    if ((s & 0x0F) && !(VdpStatus & SmsStatusFrame)) VdpStatus |= SmsStatusCollision;
                } else {
                    l = merge[s * 256u + l];
                }
            }
        }
    }
}

void draw_backdrop_line(u8* pixels, u32 count) { memset(pixels, backdrop(), count); }

}  // namespace

static void SmsVdpRenderBackground(u32 rowAddress, u32 fineRow, u32 firstColumn, u32 tileCount, u8* out) {
    const u8* vram = VdpVram;
    for (u32 t = 0; t < tileCount; t++) {
        const u32 column = (firstColumn + t) & 31;
        const u8* e = vram + ((rowAddress + column * 2) & 0x3FFF);
        const u32 entry = e[0] | (e[1] << 8);
        // Bit 10 flips the tile vertically, bit 9 picks the mirrored table, and bits 0-8 are the
        // tile number.
        const u32 tileRow = entry & 0x400 ? 7 - fineRow : fineRow;
        const u8* planes = vram + (((entry & 0x1FF) * 32 + tileRow * 4) & 0x3FFF);
        const u64 p = expand(entry & 0x200 ? SmsPlanarTableFlipped : SmsPlanarTable, planes) |
                      SmsTileAttrMasks[(entry >> 11) & 3];
        memcpy(out + t * 8, &p, 8);
    }
}

static void SmsRecordScrollBand(u32 h) {
    const u32 band = (VdpLine >> 6) & 3;
    u32 v = SmsVdp.vScrollLatch;
    if (*SmsVdpHost.activeLines == 192 && VdpLine + v >= 224) v = VdpLine + v - 224;
    u32* r = VdpScrollBands[0][band];
    r[0] = h;
    r[1] = v;
    r[2] = 255;
    r[3] = 255;
}

void SmsVdpRenderLine() {
    if (SmsVdp.mode != SmsVdpMode4) {
        TmsRenderLine();
        return;
    }
    const bool gg = is_gg();
    const u32 line = VdpLine;
    if (gg) {
        // Drops only the outside-window bit, so a blanked state of 1 survives the lines above the
        // window.
        SmsVdp.displayState &= 3;
        const u32 first = *SmsVdpHost.ggFirstLine;
        if (line < first || line >= first + 144) {
            SmsVdp.displayState |= 4;
            return;
        }
    }
    if (!(VdpRegs[1] & 0x40)) {
        SmsVdp.displayState = 1;
        return;
    }
    // The first line after a blanked one gets 2: it is still drawn, so its sprite flags count, but
    // SmsVdpEndLine then covers it with the backdrop.
    SmsVdp.displayState = SmsVdp.displayState == 1 ? 2 : 0;

    const bool wide = gg && *SmsVdpHost.ggWideLayout;
    u8* const record = line_pixels();
    u8* const pixels = record + (wide ? 32 : 0);
    const bool lines192 = *SmsVdpHost.activeLines == 192;

    // Background.
    u32 y = SmsVdp.vScrollLatch + line;
    if (lines192 && y >= 224) y -= 224;
    y &= 0xFF;
    const bool mask = *SmsVdpHost.nameTableMask == 1 && !(VdpRegs[2] & 1);
    u32 row = SmsVdp.nameTableBase + (y >> 3) * 64;
    // A row takes 64 bytes, so with bit 10 cleared row 16 (offset 0x400) reads row 0 again.
    if (mask) row &= ~0x400u;
    // Register 0 bit 6 keeps the top two tile rows free of horizontal scroll.
    const u32 h = line < 16 && (VdpRegs[0] & 0x40) ? 0 : VdpRegs[8];
    if ((line & 63) == 0) SmsRecordScrollBand(h);
    const u32 fine = h & 7;
    // Scroll 20 gives fine 4 and column 30: four backdrop pixels, then tiles from column 30,
    // wrapping after 31.
    const u32 column = (32 - (h >> 3)) & 31;
    memset(pixels, backdrop(), fine);
    // Register 0 bit 7 holds the right eight columns still vertically, so they use the line itself
    // instead of y.
    if (VdpRegs[0] & 0x80) {
        SmsVdpRenderBackground(row, y & 7, column, 24, pixels + fine);
        u32 fixedRow = SmsVdp.nameTableBase + (line >> 3) * 64;
        if (mask) fixedRow &= ~0x400u;
        SmsVdpRenderBackground(fixedRow, line & 7, column + 24, 8, pixels + fine + 24 * 8);
    } else {
        SmsVdpRenderBackground(row, y & 7, column, 32, pixels + fine);
    }

    // Must follow the background, whose colour and priority bits decide the merge, and precede the
    // blanked column and the border, which cover sprites too.
    draw_sprites(pixels);

    if (!gg && (VdpRegs[0] & 0x20)) memset(pixels, backdrop(), 8);
    if (gg) gg_border(record, *SmsVdpHost.ggArtCursor, wide);
    set_width(wide ? 0x28 : 0x20);
}

void SmsVdpEndLine() {
    // A line stays as drawn only if the display is still on at its end and the state is 0.
    const bool skip = (VdpRegs[1] & 0x40) && (SmsVdp.displayState & 7) == 0;
    if (!skip) {
        u8* const pixels = line_pixels();
        if (!is_gg()) {
            set_width(0x20);
            draw_backdrop_line(pixels, 320);
        } else {
            const bool wide = gg_wide();
            const u8* art = *SmsVdpHost.ggArtCursor;
            const bool outside = SmsVdp.displayState & 4;
            set_width(wide ? 0x28 : 0x20);
            if (wide) {
                if (outside) {
                    memcpy(pixels, art, 320);
                } else {
                    memcpy(pixels, art, 80);
                    draw_backdrop_line(pixels + 80, ggWindowColumns);
                    memcpy(pixels + 240, art + 240, 80);
                }
            } else {
                if (outside) {
                    memcpy(pixels, art + 32, 256);
                } else {
                    memcpy(pixels, art + 32, 48);
                    draw_backdrop_line(pixels + 48, ggWindowColumns);
                    memcpy(pixels + 208, art + 240, 48);
                }
            }
        }
    }
    u8* const end = VdpLineBuffer + 240 * VdpLineSlotBytes;
    // Neither pointer moves once it reaches the end of its buffer, however many lines the frame
    // has.
    if (VdpLinePtr < end) VdpLinePtr += VdpLineSlotBytes;
    u32* const colorsEnd = &VdpLineColors[0][0] + VdpLineColorRecords * VdpLineColorWords;
    if (VdpLineColorPtr < colorsEnd) VdpLineColorPtr += VdpLineColorWords;
    if (*SmsVdpHost.ggArtCursor) *SmsVdpHost.ggArtCursor += 320;
}

void SmsBuildHCounterTable() {
    float v = 132.9f;
    const float step = 0.7543859481811523f;
    // The flags allow each jump once: the values run from 132 down to 0, from 255 down to 232,
    // then on from 147.
    bool wrapped = false, jumped = false;
    for (u32 i = 0; i < SmsHCounterEntries; i++) {
        SmsHCounterTable[i] = (u8)((s32)v & 0xFF);
        v -= step;
        if (!wrapped && v < 0.0f) {
            v = 255.99f;
            wrapped = true;
        } else if (wrapped && !jumped && v < 232.0f) {
            v = 147.5f;
            jumped = true;
        }
    }
}

void SmsBuildTables() {
    for (u32 b = 0; b < 256; b++) {
        u64 n = 0, f = 0;
        for (u32 k = 0; k < 8; k++) {
            // Byte 0 is the leftmost pixel, so 0x80 sets byte 0 here and byte 7 in the flipped
            // table.
            n |= (u64)((b >> (7 - k)) & 1) << (8 * k);
            f |= (u64)((b >> k) & 1) << (8 * k);
        }
        SmsPlanarTable[b] = n;
        SmsPlanarTableFlipped[b] = f;
    }
    for (u32 s = 0; s < 256; s++) {
        for (u32 l = 0; l < 256; l++) {
            u8 v;
            // A solid background pixel with priority stays in front: 0x53 under sprite colour 5
            // gives 0xD3, while 0x03 gives 0xD5, the sprite's colour in the second palette.
            if ((l & 0x0F) && (l & 0x40))
                v = (u8)((l & 0x1F) | 0xC0);
            else if (s & 0x0F)
                v = (u8)((s & 0x0F) | 0xD0);
            else
                v = (u8)(l & 0x1F);
            SmsSpriteMergeTable[s * 256 + l] = v;
        }
    }
    SmsBuildHCounterTable();
}
