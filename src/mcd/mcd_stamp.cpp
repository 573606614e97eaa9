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

inline u32 load_group(u32 o) {
    const u8* w = McdWordRam2M;
    return ((u32)w[o & kWrap] << 24) | ((u32)w[(o + 1) & kWrap] << 16) | ((u32)w[(o + 2) & kWrap] << 8) |
           w[(o + 3) & kWrap];
}

inline void store_group(u32 o, u32 g) {
    u8* w = McdWordRam2M;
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

template <u32 Mode>
inline u32 source_pixel(u32 x, u32 y) {
    constexpr Geometry g = kGeometry[Mode];
    u32 c = (x >> g.shift) * 2, r = (y >> g.shift) * g.rowScale;
    if (StampState.repeat) {
        c &= g.maxColumn;
        r &= g.maxRow;
    } else if (c > g.maxColumn || r > g.maxRow) {
        return 0;
    }
    u16 entry = word_at(StampState.mapBase + r + c);
    u32 k = entry & 0x7FF;
    if (!k) return 0;
    constexpr u32 s = g.stampMask;
    u32 t = x & s, u = y & s;
    if (entry & 0x8000) t = s - t;
    u32 tt = t, uu = u;
    switch ((entry >> 13) & 3) {
        case 0: break;
        case 1:
            tt = s - u;
            uu = t;
            break;
        case 2:
            tt = s - t;
            uu = s - u;
            break;
        case 3:
            tt = u;
            uu = s - t;
            break;
    }
    u32 o = k * 128 + uu * 4 + (tt & 7) / 2;
    o += s == 15 ? (tt >= 8 ? 64 : 0) : (tt / 8) * 128;
    u8 b = McdWordRam2M[o & kWrap];
    return (tt & 1) ? (b & 0x0Fu) : (u32)(b >> 4);
}

template <u32 Mode>
void render_line() {
    StampStateRecord& st = StampState;
    u32 xs = word_at(st.trace), ys = word_at(st.trace + 2);
    st.stepX = (s16)word_at(st.trace + 4);
    st.stepY = (s16)word_at(st.trace + 6);
    st.trace = (st.trace + 8) & kWrap;
    u32 xf = xs << 8, yf = ys << 8;
    const u32 priority = (McdSubRegs[3] >> 3) & 3;
    u32 group = load_group(st.destination);
    u32 position = st.dotOffsetX;
    for (st.pixelsLeft = st.width; st.pixelsLeft; st.pixelsLeft--) {
        st.x = (xf >> 11) & 0x1FFF;
        st.y = (yf >> 11) & 0x1FFF;
        u32 p = source_pixel<Mode>(st.x, st.y);
        const u32 mask = kGroup.mask[position];
        bool write = priority == 0 ? true : priority == 1 ? (group & mask) == 0 : p != 0;
        if (write) group = (group & ~mask) | (kGroup.repeated[p] & mask);
        xf += (u32)st.stepX;
        yf += (u32)st.stepY;
        position = (position + 1) & 7;
        if (!position) {
            store_group(st.destination, group);
            st.destination = (st.destination + st.columnStride) & kWrap;
            group = load_group(st.destination);
        }
    }
    if (position) store_group(st.destination, group);
    st.position = position;
    st.lineStart = (st.lineStart + 4) & kWrap;
    st.destination = st.lineStart;
}

void finish() {
    McdSubRegs[0x65] = 0;
    McdSubRaiseIrq(0x02);
    StampBusy = 0;
}

}  // namespace

void StampRenderMode0() { render_line<0>(); }
void StampRenderMode1() { render_line<1>(); }
void StampRenderMode2() { render_line<2>(); }
void StampRenderMode3() { render_line<3>(); }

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
