// The graphics ASIC: a rotated and scaled picture drawn from a map of 16x16 or 32x32 stamps
// into a cell-arranged image buffer, both in the 2M layout of Word RAM, one output line per
// trace vector, spread over the emulated time at 4 sub-CPU cycles a pixel.
#include "common/endian.h"
#include "cpu/m68k/m68k.h"
#include "mcd/mcd_internal.h"

StampStateRecord StampState;
u8 StampBusy;
s32 StampLineTime;

namespace {

constexpr u32 kWrap = McdWordRamSize - 1;  // every pointer stays inside Word RAM

inline u16 reg_word(u32 r) { return (u16)((McdSubRegs[r] << 8) | McdSubRegs[r + 1]); }
inline u16 word_at(u32 o) { return (u16)((McdWordRam2M[o & kWrap] << 8) | McdWordRam2M[(o + 1) & kWrap]); }

inline u32 load_group(u32 o, const u8* w = McdWordRam2M) {
    return ((u32)w[o & kWrap] << 24) | ((u32)w[(o + 1) & kWrap] << 16) | ((u32)w[(o + 2) & kWrap] << 8) |
           w[(o + 3) & kWrap];
}

inline void store_group(u32 o, u32 g, u8* w = McdWordRam2M) {
    w[o & kWrap] = (u8)(g >> 24);
    w[(o + 1) & kWrap] = (u8)(g >> 16);
    w[(o + 2) & kWrap] = (u8)(g >> 8);
    w[(o + 3) & kWrap] = (u8)g;
}

// Nibble n of a group (0 = the high nibble of its first byte): its mask, and a value
// repeated over all eight nibbles, so a pixel goes in with two logical operations.
struct GroupTables {
    u32 mask[8];
    u32 repeated[16];
    constexpr GroupTables() : mask(), repeated() {
        for (u32 n = 0; n < 8; n++) mask[n] = 0xFu << (28 - 4 * n);
        for (u32 v = 0; v < 16; v++) repeated[v] = v * 0x11111111u;
    }
};
constexpr GroupTables kGroup;

// Map geometry by mode: stamp size, the column and row offsets' shift and scale, and the
// largest offsets (limit without repeat, mask with it).
struct Geometry {
    u32 stampMask;  // 15 or 31
    u32 shift;      // 4 or 5
    u32 rowScale;   // bytes per map row
    u32 maxColumn;
    u32 maxRow;
};
constexpr Geometry kGeometry[4] = {
    {15, 4, 32, 0x1E, 0x1E0},
    {31, 5, 16, 0x0E, 0x70},
    {15, 4, 512, 0x1FE, 0x1FE00},
    {31, 5, 256, 0xFE, 0x7F00},
};

// A map entry's orientation (bits 13-15: rotation, then the flip) as a swap of the two
// coordinates and a mask XORed into each: with s = 2^n - 1, s - t is t ^ s. Flip first,
// then rotation 0 (t, u); 1 (s - u, t); 2 (s - t, s - u); 3 (u, s - t).
struct Orientation {
    u8 swap;
    u8 xorT, xorU;
};
struct OrientationTable {
    Orientation o[8];
    constexpr explicit OrientationTable(u8 s) : o() {
        for (u32 i = 0; i < 8; i++) {
            u8 f = (i & 4) ? s : 0;
            switch (i & 3) {
                case 0: o[i] = {0, f, 0}; break;
                case 1: o[i] = {1, s, f}; break;
                case 2: o[i] = {0, (u8)(f ^ s), s}; break;
                default: o[i] = {1, 0, (u8)(f ^ s)}; break;
            }
        }
    }
};
constexpr OrientationTable kOrientations16(15);
constexpr OrientationTable kOrientations32(31);

// One output line. The map entry is looked up again only when the source point moves to
// another map cell.
template <u32 Mode>
void render_line() {
    constexpr Geometry g = kGeometry[Mode];
    constexpr u32 s = g.stampMask;
    const Orientation* orientations = s == 15 ? kOrientations16.o : kOrientations32.o;
    StampStateRecord& st = StampState;
    u8* const w = McdWordRam2M;
    u32 xs = word_at(st.trace), ys = word_at(st.trace + 2);
    st.stepX = (s16)word_at(st.trace + 4);
    st.stepY = (s16)word_at(st.trace + 6);
    st.trace = (st.trace + 8) & kWrap;
    // Everything the pixel loop touches in locals: its stores into Word RAM could alias
    // any global.
    const u32 stepX = (u32)st.stepX, stepY = (u32)st.stepY, stride = st.columnStride, mapBase = st.mapBase;
    u32 xf = xs << 8, yf = ys << 8;
    const u32 priority = (McdSubRegs[3] >> 3) & 3;
    const bool repeat = st.repeat != 0;
    u32 destination = st.destination;
    u32 group = load_group(destination, w);
    u32 position = st.dotOffsetX;
    u32 lastCell = ~0u, stampBase = 0;
    Orientation orient = {0, 0, 0};
    u32 swapMask = 0;
    for (u32 left = st.width; left; left--) {
        const u32 x = (xf >> 11) & 0x1FFF, y = (yf >> 11) & 0x1FFF;
        u32 c = (x >> g.shift) * 2, r = (y >> g.shift) * g.rowScale;
        u32 p = 0;
        if (repeat || !((c & ~g.maxColumn) | (r & ~g.maxRow))) {
            u32 cell = (c & g.maxColumn) + (r & g.maxRow);
            if (cell != lastCell) {
                lastCell = cell;
                u32 o = mapBase + cell;
                u32 entry = (u32)(w[o & kWrap] << 8) | w[(o + 1) & kWrap];
                stampBase = (entry & 0x7FF) * 128;
                orient = orientations[entry >> 13];
                swapMask = orient.swap ? 0xFFu : 0u;
            }
            if (stampBase) {
                u32 t = x & s, u = y & s;
                // Without branches: orientations change from cell to cell.
                u32 swap = (t ^ u) & swapMask;
                u32 tt = t ^ swap ^ orient.xorT;
                u32 uu = u ^ swap ^ orient.xorU;
                u32 o = stampBase + uu * 4 + (tt & 7) / 2 + (s == 15 ? (tt & 8) << 3 : (tt >> 3) << 7);
                p = (u32)(w[o & kWrap] >> (((tt & 1) ^ 1) << 2)) & 0x0F;
            }
        }
        const u32 mask = kGroup.mask[position];
        bool write = priority == 0 ? true : priority == 1 ? (group & mask) == 0 : p != 0;
        if (write) group = (group & ~mask) | (kGroup.repeated[p] & mask);
        xf += stepX;
        yf += stepY;
        position = (position + 1) & 7;
        if (!position) {
            store_group(destination, group, w);
            destination = (destination + stride) & kWrap;
            group = load_group(destination, w);
        }
    }
    st.pixelsLeft = 0;
    st.x = (xf >> 11) & 0x1FFF;
    st.y = (yf >> 11) & 0x1FFF;
    if (position) store_group(destination, group, w);
    st.position = position;
    st.lineStart = (st.lineStart + 4) & kWrap;
    st.destination = st.lineStart;
}

void finish() {
    McdSubRegs[0x65] = 0;
    McdSubRaiseIrq(McdIrqGraphics);
    StampBusy = 0;
}

}  // namespace

static void StampRenderMode0() { render_line<0>(); }
static void StampRenderMode1() { render_line<1>(); }
static void StampRenderMode2() { render_line<2>(); }
static void StampRenderMode3() { render_line<3>(); }

void StampStart() {
    StampStateRecord& st = StampState;
    const M68kContext& sub = M68kSubContext;
    StampBusy = 1;
    StampLineTime = (s32)M68kMainToSubCycles[487] - (sub.cycles + sub.lineCyclesAfterSlice);
    st.trace = (u32)(reg_word(0x66) & 0xFFFE) * 4;
    st.repeat = McdSubRegs[0x59] & 1;
    st.mode = (McdSubRegs[0x59] >> 1) & 3;
    static const u16 kBaseMask[4] = {0xFF80, 0xFFE0, 0, 0xE000};
    u32 base = st.mode == 2 ? 0x8000 : (u32)(reg_word(0x5A) & kBaseMask[st.mode]);
    st.mapBase = base * 4;
    st.cellsHigh = (McdSubRegs[0x5D] & 0x1Fu) + 1;
    st.dotOffsetX = McdSubRegs[0x61] & 7u;
    st.dotOffsetY = (McdSubRegs[0x61] >> 3) & 7u;
    st.width = reg_word(0x62) & 0x1FFu;
    st.linesLeft = McdSubRegs[0x65];
    st.lineCost = st.width * 4;
    st.columnStride = st.cellsHigh * 32;
    st.destination = ((u32)(reg_word(0x5E) & 0xFFF8) * 4 + st.dotOffsetY * 4) & kWrap;
    st.lineStart = st.destination;
    st.position = st.dotOffsetX;
    if (!st.width || !st.linesLeft) {
        finish();
        return;
    }
    StampAdvance();
}

void StampAdvance() {
    if (!(StampBusy & 1)) return;
    StampStateRecord& st = StampState;
    const s32 line = (s32)M68kMainToSubCycles[487];
    static void (*const kRender[4])() = {StampRenderMode0, StampRenderMode1, StampRenderMode2,
                                         StampRenderMode3};
    while (st.linesLeft && StampLineTime + (s32)st.lineCost <= line) {
        StampLineTime += (s32)st.lineCost;
        kRender[st.mode & 3]();
        st.linesLeft--;
    }
    StampLineTime -= line;
    McdSubRegs[0x65] = (u8)st.linesLeft;
    if (!st.linesLeft) finish();
}
