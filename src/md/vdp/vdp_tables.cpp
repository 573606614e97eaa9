// The static tables of the renderer, the H counter and the 68000/Z80 timing.
// All are pure functions of their index, rebuilt at every machine init.
#include "md/vdp/vdp_internal.h"

// Precomputes pattern decoding, pixel priority, the H counter and clock conversion, so that each
// becomes an array lookup. VdpBuildTables fills everything; its steps are independent, but it must
// run before any table is read.
alignas(8) u8 VdpPatternTable[65536][8];

static void build_pattern_table() {
    for (u32 i = 0; i < 65536; ++i) {
        u8 b0 = (u8)i, b1 = (u8)(i >> 8);
        u8 p[4] = {(u8)(b0 >> 4), (u8)(b0 & 15), (u8)(b1 >> 4), (u8)(b1 & 15)};
        for (u32 j = 0; j < 4; ++j) {
            // Low byte first, then the mirror image: 0x3412 gives F1 F2 F3 F4 F4 F3 F2 F1. The set
            // high nibble leaves room for an attribute mask.
            VdpPatternTable[i][j] = (u8)(p[j] | 0xF0);
            VdpPatternTable[i][7 - j] = (u8)(p[j] | 0xF0);
        }
    }
}

// Bits 0-3 are the colour (0 is transparent), 4-5 the palette, 6 the priority. In the result 0x80
// marks a high-priority winner and 0x40 a low pixel showing through a transparent high one: a=0x15
// with b=0x63 gives 0xA3, with b=0x60 gives 0x55.
static u8 plane_merge(u8 a, u8 b) {
    bool aOpaque = a & 15, bOpaque = b & 15;
    bool aHigh = a & 0x40, bHigh = b & 0x40;
    u8 r;
    if (bHigh && !aHigh)
        r = bOpaque ? (u8)((b & 0x3F) | 0x80) : (u8)((a & 0x3F) | 0x40);
    else if (bHigh)
        r = aOpaque ? (u8)((a & 0x3F) | 0x80) : (u8)((b & 0x3F) | 0x80);
    else if (aHigh)
        r = aOpaque ? (u8)((a & 0x3F) | 0x80) : (u8)((b & 0x3F) | 0x40);
    else
        r = aOpaque ? (u8)(a & 0x3F) : (u8)(b & 0x3F);
    if (!(r & 15)) r &= 0xC0;
    return r;
}

static u8 sprite_merge_normal(u8 s, u8 l) {
    u8 r = (s & 15) ? s : l;
    // An opaque high-priority plane pixel covers a low-priority sprite: s=0x25 over l=0x93 gives
    // 0x93, but s=0x65 stays.
    if ((l & 0x80) && (l & 15) && !(s & 0xC0)) r = l;
    if (!(r & 15)) r = 0;
    return r;
}

// The top two bits carry brightness: 00 shadow, 01 or 10 normal, 11 highlight. Sprite colours 0x3F
// and 0x3E are not drawn but darken or brighten the pixel below.
static u8 sprite_merge_shadow(u8 sp, u8 l) {
    u8 s = sp & 0x3F;
    bool sOpaque = sp & 15, sHigh = sp & 0x40, lOpaque = l & 15;
    u8 r;
    if (l & 0x80) {
        if ((sHigh && sOpaque) || (!sHigh && !lOpaque)) {
            if (s == 0x3F)
                r = l & 0x3F;
            else if (s == 0x3E)
                r = l | 0xC0;
            else
                r = s | 0x80;
        } else {
            r = (u8)((l & 0x3F) | 0x80);
        }
    } else if (!sOpaque) {
        r = l;
    } else if (s == 0x3F) {
        r = l & 0x3F;
    } else if (s == 0x3E) {
        r = l | 0x80;
    } else if (sHigh || (sp & 15) == 14) {
        r = s | 0x80;
    } else {
        // A low-priority sprite inherits the plane's shading: 0x25 over 0x41 gives 0x65.
        r = (u8)(s | (l & 0xC0));
    }
    if (!(r & 15)) r &= 0xC0;
    return r;
}

static void build_mix_tables() {
    for (u32 hi = 0; hi < 256; ++hi)
        for (u32 lo = 0; lo < 256; ++lo) {
            u32 i = (hi << 8) | lo;
            VdpMixTables.plane[i] = plane_merge((u8)hi, (u8)lo);
            VdpMixTables.spriteNormal[i] = sprite_merge_normal((u8)hi, (u8)lo);
            VdpMixTables.spriteShadow[i] = sprite_merge_shadow((u8)hi, (u8)lo);
        }
}

// The counter falls from s0 by a fixed step per 68000 cycle, wrapping to w1
// below 0 and jumping to w2 at the start of horizontal blanking.
static void build_hcounter(u8* table, float s0, double step, float w1, float t, float w2) {
    u8 raw[487];
    float b = s0;
    int phase = 0;
    for (u32 i = 0; i < 487; ++i) {
        raw[i] = (u8)(s32)b;
        b = (float)((double)b - step);
        // Each jump happens once per line; in h40 the wrap lands on entry 380.
        if (phase == 0 && b < 0.0f) {
            b = w1;
            phase = 1;
        } else if (phase == 1 && b < t) {
            b = w2;
            phase = 2;
        }
    }
    // Rotates by three cycles: table[3] is raw[0], table[0] is raw[484].
    for (u32 p = 0; p < 487; ++p) table[p] = raw[(p + 484) % 487];
}

static void build_cycle_tables() {
    // Both directions round down, so 100 becomes 46 and converts back to 98.
    for (u32 i = 0; i < 487; ++i) MdCycleTables.m68kToZ80[i] = i * 228 / 487;
    for (u32 i = 0; i < 228; ++i) MdCycleTables.z80ToM68k[i] = i * 487 / 228;
    for (u32 n = 0; n < 313; ++n) MdCycleTables.lineCycleBase[n] = n * 487;
}

void VdpBuildTables() {
    build_pattern_table();
    build_mix_tables();
    build_hcounter(VdpHCounterTables.h40, 164.5f, 0.4332648813724518, 255.9f, 228.0f, 182.99f);
    build_hcounter(VdpHCounterTables.h32, 132.9f, 0.35318276286125183, 255.99f, 232.0f, 147.5f);
    build_cycle_tables();
}
