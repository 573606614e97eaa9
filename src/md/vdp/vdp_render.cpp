// Mode 5 scan-line renderer: plane B, plane A or the window, the priority
// merge, up to 80 sprites with shadow and highlight, interlace double
// resolution, and the end-of-line blanking of display-off runs.
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/endian.h"
#include "md/vdp/vdp_internal.h"

// The table wins on the shared test cartridge; shift and mask, which needs no
// cache, wins on lines of random patterns. Both stay for the benchmark.
bool VdpExpandByShift = false;
bool VdpPlaneNameCache = true;
bool VdpPlaneNameRuns = true;

static void VdpSampleScrollA(u32 vertical, u32 horizontal);
static void VdpSampleScrollB(u32 vertical, u32 horizontal);

namespace {

// Working layers hold pixels -16..335 (cells start up to 16 pixels left of
// the screen and run up to 16 past its right edge).
constexpr int kLayerPad = 16;
constexpr int kLayerBytes = kLayerPad + 336 + 16;
// Sprite occupancy covers -32..351 (sprite pixels reach x = -31 and x = 350).
constexpr int kTakenPad = 32;
constexpr int kTakenBytes = kTakenPad + 352 + 32;

alignas(16) u8 layer_a[kLayerBytes];
alignas(16) u8 layer_b[kLayerBytes];
// 0 free, 1 taken: a sprite pixel or the blanked left column (no sprite is drawn there, and
// an opaque sprite pixel over it collides)
alignas(16) u8 taken[kTakenBytes];
// The part of `taken` written since it was last cleared: most lines have few
// sprites, so clearing only that range saves a 416-byte fill per line.
int taken_first = 0, taken_end = kTakenBytes;

inline void mark_taken(int first, int end) {
    if (first < taken_first) taken_first = first;
    if (end > taken_end) taken_end = end;
}

struct SpriteLimits {
    u32 sprites;  // sprites still allowed on the line
    s32 cells;    // sprite cells still allowed
    u32 entries;  // list entries still to visit
};

inline u32 load32(const u8* p) {
    u32 v;
    memcpy(&v, p, 4);
    return v;
}
inline void store32(u8* p, u32 v) { memcpy(p, &v, 4); }

inline void store64(u8* p, u64 v) { memcpy(p, &v, 8); }

// Hides a value from the optimiser: it then stays in one register as it is.
template <typename T>
inline void opaque(T& v) {
    __asm__("" : "+r"(v));
}

// Per attribute index n (name word >> 13): n << 4 in every byte, the bits
// ORed onto four or eight bare pixels.
constexpr u64 attr_bits64(u32 n) { return (u64)(n << 4) * 0x0101010101010101ull; }
constexpr u64 kAttrBits64[8] = {attr_bits64(0), attr_bits64(1), attr_bits64(2), attr_bits64(3),
                                attr_bits64(4), attr_bits64(5), attr_bits64(6), attr_bits64(7)};

// Eight pixels of one pattern row (4 bytes at src) into dst, with palette and
// priority from the attribute index n and a horizontal flip (0 or 1). The
// flip is applied by arithmetic, not by branch: neighbouring cells often
// alternate.
template <bool Shift>
inline void expand_row(u8* dst, const u8* src, u32 n, u32 hflip) {
    if (!Shift) {
        // Four pixels per look-up by both pattern bytes. A flipped row takes the
        // table's reversed four (bytes 4-7) of the other half: the row rotated by
        // 16 swaps the halves.
        u32 row = load32(src);  // first byte lowest (x86 hosts)
        u32 turn = hflip << 4;
        row = (row << turn) | (row >> ((32 - turn) & 31));
        const u8* t = VdpPatternTable[0] + (hflip << 2);
        u32 attr = VdpAttrMasks[n];
        store32(dst, load32(t + 8 * (row & 0xFFFF)) & attr);
        store32(dst + 4, load32(t + 8 * (row >> 16)) & attr);
        return;
    }
#if defined(__x86_64__)
    // Spread the eight nibbles into eight bytes: byte k gets the k-th nibble
    // from the bottom, which is pixel 7 - k, the flipped row.
    u64 x = ReadBe32(src);
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
    x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;
    u64 keep = 0 - (u64)hflip;
    x = (x & keep) | (__builtin_bswap64(x) & ~keep);
    store64(dst, x | kAttrBits64[n]);
#else
    u32 row = ReadBe32(src);
    u32 lo, hi;
    if (!hflip) {
        lo = ((row >> 28) & 0xF) | ((row >> 16) & 0xF00) | ((row >> 4) & 0xF0000) | ((row << 8) & 0xF000000);
        hi = ((row >> 12) & 0xF) | (row & 0xF00) | ((row << 12) & 0xF0000) | ((row << 24) & 0xF000000);
    } else {
        lo = (row & 0xF) | ((row << 4) & 0xF00) | ((row << 8) & 0xF0000) | ((row << 12) & 0xF000000);
        hi = ((row >> 16) & 0xF) | ((row >> 12) & 0xF00) | ((row >> 8) & 0xF0000) | ((row >> 4) & 0xF000000);
    }
    u32 attr = VdpAttrMasks[n];
    store32(dst, (lo | 0xF0F0F0F0) & attr);
    store32(dst + 4, (hi | 0xF0F0F0F0) & attr);
#endif
}

// What the top five bits of a name word (priority, palette, vertical and
// horizontal flip) make of a cell on one row of it, by row: the attribute
// mask, the row's byte offset with the vertical flip applied, and the rotate
// and table half of the horizontal flip. Decoding a cell is then one look-up.
struct CellForm {  // 8 bytes, so that a look-up is one scaled index
    u32 attr;      // VdpAttrMasks entry of palette and priority
    u8 fine;       // byte offset of the row within the pattern
    u8 turn;       // 16 for a flipped cell: rotating the row swaps its halves
    u8 flipped;    // 4 for a flipped cell: the table's reversed four pixels
    u8 unused;
};
struct CellFormTables {
    CellForm progressive[8][32];  // by row 0-7 of an 8 x 8 cell
    CellForm interlace[16][32];   // by row 0-15 of an 8 x 16 cell
};
constexpr CellForm cell_form(u32 row, u32 last, u32 top) {
    u32 hflip = top & 1, vflip = (top >> 1) & 1;
    return {((top >> 2) << 4 | 0x0F) * 0x01010101u, (u8)((vflip ? last - row : row) * 4), (u8)(hflip * 16),
            (u8)(hflip * 4), 0};
}
constexpr CellFormTables make_cell_forms() {
    CellFormTables t{};
    for (u32 top = 0; top < 32; ++top) {
        for (u32 row = 0; row < 8; ++row) t.progressive[row][top] = cell_form(row, 7, top);
        for (u32 row = 0; row < 16; ++row) t.interlace[row][top] = cell_form(row, 15, top);
    }
    return t;
}
constexpr CellFormTables kCellForms = make_cell_forms();

// The forms of the row at byte offset fine (a multiple of 4) within a cell.
template <bool Interlace>
inline const CellForm* cell_forms(u32 fine) {
    return Interlace ? kCellForms.interlace[(fine >> 2) & 15] : kCellForms.progressive[(fine >> 2) & 7];
}

// The eight pixels of one plane or window cell of a row whose forms are given (first pixel
// in the lowest byte), by the pattern table.
template <bool Interlace>
inline u64 cell_pixels(const u8* vram, u32 name, const CellForm* forms) {
    const CellForm& f = forms[name >> 11];
    u32 base = Interlace ? ((name << 6) & 0xFFC0) : ((name << 5) & 0xFFE0);
    u32 row = load32(vram + base + f.fine);  // first byte lowest (x86 hosts)
    row = (row << f.turn) | (row >> ((32 - f.turn) & 31));
    const u8* t = VdpPatternTable[0] + f.flipped;
    const u32 left = load32(t + (size_t)(row & 0xFFFF) * 8) & f.attr;
    const u32 right = load32(t + (size_t)(row >> 16) * 8) & f.attr;
    return left | (u64)right << 32;
}

// One plane or window cell of a row whose forms are given.
template <bool Shift, bool Interlace>
inline void draw_cell(u8* dst, const u8* vram, u32 name, const CellForm* forms) {
    if (Shift) {
        const CellForm& f = forms[name >> 11];
        u32 base = Interlace ? ((name << 6) & 0xFFC0) : ((name << 5) & 0xFFE0);
        expand_row<true>(dst, vram + base + f.fine, name >> 13, (name >> 11) & 1);
        return;
    }
    store64(dst, cell_pixels<Interlace>(vram, name, forms));
}

// The cells of one plane line all show the same row of their patterns, so a name met again
// on the line (a blank tile, a repeated one) gives the eight pixels it gave before: they
// are kept by name in a small table that lives for one line. Names are kept as read, in
// memory order (the bytes swapped), so that a cell found there needs no swap.
struct LineCells {
    static constexpr u32 kSlots = 16;
    u32 swapped[kSlots];   // 0xFFFFFFFF: empty (a name is 16 bits)
    u8 pixels[kSlots][8];  // bytes, not u64: the 32-bit build then keeps its stack as it is
    const u8* vram;
    const CellForm* forms;  // of the line's row
    LineCells(const u8* v, const CellForm* f) : vram(v), forms(f) { memset(swapped, 0xFF, sizeof swapped); }
    // Tile bits 0-3 against the flips and the palette: the names of a line seldom meet.
    static u32 slot(u32 swapped) { return ((swapped >> 8) ^ (swapped >> 3)) & (kSlots - 1); }
};

// A name not in the table: decoded, drawn and kept. Out of line on the 32-bit build, so
// that the loop over the names keeps its few values in registers there.
#if defined(__x86_64__)
#define DRAW_NEW_CELL [[gnu::always_inline]] inline
#else
#define DRAW_NEW_CELL [[gnu::noinline]]
#endif
template <bool Shift, bool Interlace>
DRAW_NEW_CELL void draw_new_cell(u8* dst, u32 swapped, LineCells& cells) {
    const u32 name = (u16)(swapped << 8 | swapped >> 8);
    if (Shift)
        draw_cell<true, Interlace>(dst, cells.vram, name, cells.forms);
    else
        store64(dst, cell_pixels<Interlace>(cells.vram, name, cells.forms));
    const u32 k = LineCells::slot(swapped);
    cells.swapped[k] = swapped;
    memcpy(cells.pixels[k], dst, 8);
}

inline u32 name_at(u32 offset) { return ReadBe16(VdpVram + (offset & 0xFFFF)); }

inline u32 vsram_word(u32 index) { return index < 40 ? ReadBe16(VdpVsram + index * 2) : 0; }

// Cells at dst, one per name (big-endian words) of count; returns the end of the last.
template <bool Shift, bool Interlace>
u8* draw_cells(u8* dst, const u8* names, u32 count, LineCells& cells) {
    // One index for both, counting up to 0: the 32-bit build has few registers.
    const u8* namesEnd = names + 2 * count;
    u8* end = dst + 8 * count;
    for (ptrdiff_t i = -(ptrdiff_t)count; i < 0; i++) {
        u16 swapped;
        memcpy(&swapped, namesEnd + 2 * i, 2);
        const u32 k = LineCells::slot(swapped);
        if (cells.swapped[k] == swapped)
            memcpy(end + 8 * i, cells.pixels[k], 8);
        else
            draw_new_cell<Shift, Interlace>(end + 8 * i, swapped, cells);
    }
    return end;
}

// draw_cells without the table: every cell decoded from its name. Out of line, so that the
// loop of the shortcut keeps its registers as they are.
template <bool Shift, bool Interlace>
[[gnu::noinline]] u8* draw_cells_plain(u8* dst, const u8* names, u32 count, const CellForm* forms) {
    for (u32 i = 0; i < count; i++, dst += 8)
        draw_cell<Shift, Interlace>(dst, VdpVram, ReadBe16(names + 2 * i), forms);
    return dst;
}

// A plane line with one vertical scroll value for the whole screen. Switched: each shortcut
// as its switch says; else both on, with no test of them.
template <bool Shift, bool Interlace, bool Switched>
void draw_plane(u8* layer, u32 table, u32 vscroll, u32 hscroll, u32 field) {
    u32 row, fine;
    if (Interlace) {
        u32 v = vscroll + 2 * VdpLine + field;
        row = table + ((v & (2 * VdpState.planeRowMask)) << (VdpState.planeRowShift - 1));
        fine = (v & 15) * 4;
    } else {
        u32 v = vscroll + VdpLine;
        row = table + ((v & VdpState.planeRowMask) << VdpState.planeRowShift);
        fine = (v & 7) * 4;
    }
    const u8* vram = VdpVram;
    const u32 mask = VdpState.planeColumnMask;
    const u32 count = VdpState.widthCells + 1;
    u32 column = (0u - 2u * ((hscroll >> 3) + 1)) & mask;
    u8* dst = layer + kLayerPad + (int)(hscroll & 7) - 8;
    const CellForm* forms = cell_forms<Interlace>(fine);
    LineCells cells(vram, forms);
    const bool cache = !Switched || VdpPlaneNameCache;
    if ((Switched && !VdpPlaneNameRuns) || row + mask + 2 > 0x10000) {
        // One name after the other. A row of a plane size that runs past the top of VRAM
        // wraps there too.
        u8 gathered[2 * 42];
        for (u32 i = 0; i < count; i++, column = (column + 2) & mask)
            memcpy(gathered + 2 * i, vram + ((row + column) & 0xFFFF), 2);
        if (cache)
            draw_cells<Shift, Interlace>(dst, gathered, count, cells);
        else
            draw_cells_plain<Shift, Interlace>(dst, gathered, count, forms);
        return;
    }
    // The names straight from the row, in runs that end at its end: the line goes on from
    // the row's start (again and again on a row narrower than the line).
    const u8* names = vram + row + column;
    u32 run = (mask - column) / 2 + 1;
    for (u32 left = count;;) {
        if (run > left) run = left;
        if (cache)
            dst = draw_cells<Shift, Interlace>(dst, names, run, cells);
        else
            dst = draw_cells_plain<Shift, Interlace>(dst, names, run, forms);
        left -= run;
        if (!left) break;
        names = vram + row;
        run = mask / 2 + 1;
    }
}

// A plane line with a vertical scroll value per 2-cell column. The pair cut
// by the left edge takes screen column 0's value, pair k column k - 1's.
template <bool Shift>
void draw_plane_columns(u8* layer, u32 table, u32 wordBase, u32 hscroll) {
    u32 mask = VdpState.planeColumnMask;
    u32 column = (0u - 4u * ((hscroll >> 4) + 1)) & mask;
    u8* dst = layer + kLayerPad + (int)(hscroll & 15) - 16;
    u32 pairs = (VdpState.widthCells + 2) / 2;
    for (u32 k = 0; k < pairs; ++k) {
        u32 screenColumn = k ? k - 1 : 0;
        u32 v = vsram_word(2 * screenColumn + wordBase) + VdpLine;
        u32 row = table + ((v & VdpState.planeRowMask) << VdpState.planeRowShift);
        const CellForm* forms = cell_forms<false>((v & 7) * 4);
        for (u32 c = 0; c < 2; ++c) {
            draw_cell<Shift, false>(dst, VdpVram, name_at(row + column), forms);
            dst += 8;
            column = (column + 2) & mask;
        }
    }
}

// Window cells [first, end) of the line; never scrolled.
template <bool Shift, bool Interlace>
void draw_window(u8* layer, u32 first, u32 end, u32 field) {
    u32 line = VdpLine;
    u32 row = VdpState.windowTable + ((line & ~7u) << VdpState.windowRowShift);
    u32 fine = Interlace ? ((2 * line + field) & 15) * 4 : (line & 7) * 4;
    const CellForm* forms = cell_forms<Interlace>(fine);
    for (u32 c = first; c < end; ++c)
        draw_cell<Shift, Interlace>(layer + kLayerPad + 8 * c, VdpVram, name_at(row + 2 * c), forms);
}

// The link that followed the i-th entry visited on the last line. The next
// entry is read at the predicted link while the current one is still being
// read, instead of one read after the other; a wrong prediction is corrected
// before anything depends on it.
u8 sprite_next[80];

// The normal sprite merge table's rule for an opaque sprite pixel s over the
// line pixel l: a low sprite stays behind an opaque priority background pixel.
inline u8 sprite_over(u8 s, u8 l) { return ((l & 0x80) && (l & 15) && !(s & 0xC0)) ? l : s; }

#if defined(__SSE2__)
// Eight sprite pixels s at pos, all on the line, by the normal rule: an opaque pixel over a
// free place takes it (collisions where it is taken), and shows unless the line's pixel is a
// high opaque one and the sprite's is low. False when one collided.
inline bool put_eight(u8* out, const u8* s8, s32 pos) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i s = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s8));
    u8* t8 = taken + pos + kTakenPad;
    const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t8));
    const __m128i opaque =
        _mm_xor_si128(_mm_cmpeq_epi8(_mm_and_si128(s, _mm_set1_epi8(0x0F)), zero), _mm_set1_epi8(-1));
    const __m128i free = _mm_cmpeq_epi8(t, zero);
    const __m128i put = _mm_and_si128(opaque, free);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(t8), _mm_or_si128(t, _mm_and_si128(put, _mm_set1_epi8(1))));
    const __m128i l = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out + pos));
    const __m128i lHigh =
        _mm_cmpeq_epi8(_mm_and_si128(l, _mm_set1_epi8((char)0x80)), _mm_set1_epi8((char)0x80));
    const __m128i lClear = _mm_cmpeq_epi8(_mm_and_si128(l, _mm_set1_epi8(0x0F)), zero);
    const __m128i sLow = _mm_cmpeq_epi8(_mm_and_si128(s, _mm_set1_epi8((char)0xC0)), zero);
    const __m128i keep = _mm_andnot_si128(lClear, _mm_and_si128(lHigh, sLow));
    const __m128i shown = _mm_or_si128(_mm_and_si128(keep, l), _mm_andnot_si128(keep, s));
    const __m128i result = _mm_or_si128(_mm_and_si128(put, shown), _mm_andnot_si128(put, l));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + pos), result);
    return _mm_movemask_epi8(_mm_andnot_si128(free, opaque)) == 0;
}
#endif

// Sprite pixels (8 x cells, left to right on screen) at x onto the line;
// mix is the shadow-and-highlight table, or null for the normal rule.
inline void put_sprite(u8* out, const u8* pixels, u32 count, s32 x, u32 width, const u8* mix) {
    mark_taken(x + kTakenPad, x + kTakenPad + (int)count);
#if defined(__SSE2__)
    // Whole sprites on the line by the normal rule, eight pixels at a time.
    if (!mix && x >= 0 && (u32)x + count <= width) {
        bool clear = true;
        for (u32 i = 0; i < count; i += 8) clear &= put_eight(out, pixels + i, x + (s32)i);
        if (!clear && !(VdpStatus & VdpStatusVint)) VdpStatus |= VdpStatusCollision;
        return;
    }
#endif
    for (u32 i = 0; i < count; ++i) {
        u8 s = pixels[i];
        if (!(s & 15)) continue;
        s32 pos = x + (s32)i;
        u8& t = taken[pos + kTakenPad];
        if (t) {
            if (!(VdpStatus & VdpStatusVint)) VdpStatus |= VdpStatusCollision;
            continue;
        }
        t = 1;
        if ((u32)pos < width) out[pos] = mix ? mix[(s << 8) | out[pos]] : sprite_over(s, out[pos]);
    }
}

template <bool Shift, bool Interlace>
void draw_sprites(u8* out, u32 field, SpriteLimits& limits) {
    const u8* mix = (VdpRegs[12] & 0x08) ? VdpMixTables.spriteShadow : nullptr;
    u32 width = VdpState.widthCells * 8;
    u32 position = Interlace ? 2 * VdpLine + field + 256 : VdpLine + 128;
    u32 cellRows = Interlace ? 16 : 8;
    u32 entry = 0;
    bool countedAny = false;
    bool previousCounted = false;
    alignas(8) u8 pixels[32];
    const u8* vram = VdpVram;
    const u32 frameTable = VdpState.spriteTableFrame;
    u32 visited = 0;
    while (limits.entries > 0) {
        --limits.entries;
        // Y, size and link in one read; most entries are off the line.
        u32 head = ReadBe32(vram + ((frameTable + entry * 8) & 0xFFFF));
        u32 link = head & 0x7F;
        u32 next = sprite_next[visited];
        if (__builtin_expect(next != link, 0)) {
            sprite_next[visited] = (u8)link;
            next = link;
        } else {
            opaque(next);  // read at the prediction, not at the link just compared
        }
        ++visited;
        u32 size = (head >> 8) & 0xFF;
        u32 y = (head >> 16) & (Interlace ? 0x3FF : 0x1FF);
        u32 hcells = (size & 3) + 1;
        if (position - y >= cellRows * hcells) {
            previousCounted = false;
            if (link == 0) break;
            entry = next;
            continue;
        }
        u32 now = VdpState.spriteTable + entry * 8;
        u32 wcells = ((size >> 2) & 3) + 1;
        bool counted = false;
        if (limits.sprites == 0 || limits.cells <= 0) {
            VdpStatus |= VdpStatusOverflow;
            break;
        }
        u32 x = ReadBe16(VdpVram + ((now + 6) & 0xFFFF)) & 0x1FF;
        if (x == 0) {
            // A mask sprite: it ends the line's sprites once another one was
            // counted; otherwise it is passed over (progressive) or counted
            // without being drawn (interlace).
            if (Interlace ? (entry == 0 || previousCounted) : countedAny) break;
        }
        if (x != 0 || Interlace) {
            if (x > 96 && x < 448) {
                u32 name = ReadBe16(VdpVram + ((now + 4) & 0xFFFF));
                u32 r = position - y;
                if (name & 0x1000) r = cellRows * hcells - 1 - r;
                u32 attr = name >> 13;
                u32 hflip = (name >> 11) & 1;
                u32 pattern = Interlace ? (name & 0x3FF) : (name & 0x7FF);
                u32 cellRow = Interlace ? r >> 4 : r >> 3;
                u32 fine = Interlace ? (r & 15) * 4 : (r & 7) * 4;
                for (u32 k = 0; k < wcells; ++k) {
                    u32 cell = pattern + k * hcells + cellRow;
                    u32 address = ((Interlace ? cell << 6 : cell << 5) + fine) & 0xFFFC;
                    u8* dst = pixels + 8 * (hflip ? wcells - 1 - k : k);
                    expand_row<Shift>(dst, VdpVram + address, attr, hflip);
                }
                u32 cells = wcells < (u32)limits.cells ? wcells : (u32)limits.cells;
                put_sprite(out, pixels, cells * 8, (s32)x - 128, width, mix);
            }
            --limits.sprites;
            limits.cells -= (s32)wcells;
            countedAny = true;
            counted = true;
        }
        previousCounted = counted;
        if (link == 0) break;
        entry = next;
    }
}

inline void reset_limits(SpriteLimits& limits) {
    bool h40 = VdpState.widthCells == 40;
    limits.sprites = h40 ? 20 : 16;
    limits.cells = h40 ? 40 : 32;
    limits.entries = h40 ? 80 : 64;
}

// The shortcuts' switches are read once a line: with both on (always, but in tests and
// benchmarks), a plane's drawing tests neither.
template <bool Shift, bool Interlace>
inline void draw_plane_line(bool shortcuts, u8* layer, u32 table, u32 vscroll, u32 hscroll, u32 field) {
    if (__builtin_expect(shortcuts, 1))
        draw_plane<Shift, Interlace, false>(layer, table, vscroll, hscroll, field);
    else
        draw_plane<Shift, Interlace, true>(layer, table, vscroll, hscroll, field);
}

// Plane B, plane A or the window, merged onto the line.
template <bool Shift, bool Interlace>
void draw_planes(u8* out, u32 hsA, u32 hsB, u32 vsA, u32 vsB, u32 field) {
    const u32 line = VdpLine;
    const u32 cells = VdpState.widthCells;
    const bool shortcuts = VdpPlaneNameCache && VdpPlaneNameRuns;
    bool columns = !Interlace && (VdpRegs[11] & 4);
    if (columns)
        draw_plane_columns<Shift>(layer_b, VdpState.planeBTable, 1, hsB);
    else
        draw_plane_line<Shift, Interlace>(shortcuts, layer_b, VdpState.planeBTable, vsB, hsB, field);

    if (VdpState.windowTop <= line && line < VdpState.windowBottom) {
        draw_window<Shift, Interlace>(layer_a, 0, cells, field);
    } else {
        if (columns)
            draw_plane_columns<Shift>(layer_a, VdpState.planeATable, 0, hsA);
        else
            draw_plane_line<Shift, Interlace>(shortcuts, layer_a, VdpState.planeATable, vsA, hsA, field);
        u32 left = VdpState.windowLeft, right = VdpState.windowRight;
        if (!Interlace && right != 0 && left < 2 * cells) {
            u32 end = (right + 1) / 2;
            draw_window<Shift, false>(layer_a, left / 2, end < cells ? end : cells, 0);
        }
    }
    VdpMergePlanes(out, layer_a + kLayerPad, layer_b + kLayerPad, cells * 8);
}

// Planes false: all but the planes, for a line the display-off blanking covers whole. The
// sprites still run for their flags and their occupancy; the pixels they leave are blanked.
template <bool Shift, bool Interlace, bool Planes>
void render(u8* slot, u32 field) {
    const u32 line = VdpLine;
    const u32 cells = VdpState.widthCells;

    u32 hsOffset;
    switch (VdpRegs[11] & 3) {
        case 0: hsOffset = 0; break;
        case 1: hsOffset = (line & 7) * 4; break;
        case 2: hsOffset = (line & 0xF8) * 4; break;
        default: hsOffset = line * 4; break;
    }
    u32 hsA = name_at(VdpState.hscrollTable + hsOffset);
    u32 hsB = name_at(VdpState.hscrollTable + hsOffset + 2);
    u32 vsA = ReadBe16(VdpVsram);
    u32 vsB = ReadBe16(VdpVsram + 2);
    if ((line & 63) == 0 && field == 0) {
        VdpSampleScrollA(vsA, hsA);
        VdpSampleScrollB(vsB, hsB);
    }

    u8* out = slot + VdpLinePixels;
    if constexpr (Planes) draw_planes<Shift, Interlace>(out, hsA, hsB, vsA, vsB, field);

    if (taken_end > taken_first) memset(taken + taken_first, 0, (size_t)(taken_end - taken_first));
    taken_first = kTakenBytes;
    taken_end = 0;
    if (VdpRegs[0] & 0x20) {
        memset(out, 0, 8);
        memset(taken + kTakenPad, 1, 8);
        mark_taken(kTakenPad, kTakenPad + 8);
    }

    SpriteLimits limits;
    reset_limits(limits);
    draw_sprites<Shift, Interlace>(out, field, limits);

    slot[0] = (u8)(cells | ((VdpRegs[12] & 0x08) ? 0x80 : 0));
    slot[1] = slot[2] = slot[3] = 0;
}

// Slot pointers outside the frame's slots are never drawn through.
inline bool slots_inside(const u8* p, u32 count) {
    return p >= VdpLineBuffer && p + count * VdpLineSlotBytes <= VdpLineBuffer + 480 * VdpLineSlotBytes;
}

template <bool Interlace, bool Planes>
void render_slot(u8* slot, u32 field) {
    if (VdpExpandByShift)
        render<true, Interlace, Planes>(slot, field);
    else
        render<false, Interlace, Planes>(slot, field);
}

// The line at VdpLinePtr, both fields in interlace.
template <bool Planes>
void render_line() {
    if (VdpInterlace & 1) {
        if (!slots_inside(VdpLinePtr, 2)) return;
        render_slot<true, Planes>(VdpLinePtr, 0);
        render_slot<true, Planes>(VdpLinePtr + VdpLineSlotBytes, 1);
        return;
    }
    if (!slots_inside(VdpLinePtr, 1)) return;
    render_slot<false, Planes>(VdpLinePtr, 0);
}

}  // namespace

// The plane merge table's rule, sixteen pixels at a time: A wins where it is
// opaque, except that a low A over a high B shows only through a transparent
// B. The colour is kept where either plane is opaque; bit 7 marks a high
// visible pixel, bit 6 a hidden high one: the high bits of A or B plus the
// visible one's make 0x80, 0x40 or 0.
void VdpMergePlanes(u8* out, const u8* a, const u8* b, u32 count) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i c0f = _mm_set1_epi8(0x0F);
    const __m128i c3f = _mm_set1_epi8(0x3F);
    const __m128i c40 = _mm_set1_epi8(0x40);
    u32 x = 0;
    for (; x + 16 <= count; x += 16) {
        __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        __m128i clearA = _mm_cmpeq_epi8(_mm_and_si128(va, c0f), zero);
        __m128i clearB = _mm_cmpeq_epi8(_mm_and_si128(vb, c0f), zero);
        // low A over high B: A shows only through a clear B
        __m128i lowOverHigh = _mm_cmpeq_epi8(_mm_and_si128(_mm_andnot_si128(va, vb), c40), c40);
        __m128i takeB =
            _mm_or_si128(_mm_andnot_si128(clearB, lowOverHigh), _mm_andnot_si128(lowOverHigh, clearA));
        __m128i pixel = _mm_xor_si128(va, _mm_and_si128(takeB, _mm_xor_si128(va, vb)));
        __m128i colour = _mm_andnot_si128(_mm_and_si128(clearA, clearB), _mm_and_si128(pixel, c3f));
        __m128i high = _mm_add_epi8(_mm_and_si128(_mm_or_si128(va, vb), c40), _mm_and_si128(pixel, c40));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(colour, high));
    }
    for (; x < count; ++x) out[x] = VdpMixTables.plane[(a[x] << 8) | b[x]];
#else
    const u8* plane = VdpMixTables.plane;
    for (u32 x = 0; x < count; ++x) out[x] = plane[(a[x] << 8) | b[x]];
#endif
}

static void sample_scroll(u32 plane, u32 vertical, u32 horizontal) {
    u32 hmask = (VdpState.planeColumnMask << 2) | 7, vmask = VdpState.planeRowMask | 7;
    u32* r = VdpScrollBands[plane][(VdpLine >> 6) & 3];
    r[0] = horizontal & hmask;
    r[1] = vertical & vmask;
    r[2] = hmask;
    r[3] = vmask;
}

static void VdpSampleScrollA(u32 vertical, u32 horizontal) { sample_scroll(0, vertical, horizontal); }
static void VdpSampleScrollB(u32 vertical, u32 horizontal) { sample_scroll(1, vertical, horizontal); }

void VdpRenderLineInterlace(u32 field) {
    if (!slots_inside(VdpLinePtr, 1)) return;
    render_slot<true, true>(VdpLinePtr, field & 1);
}

bool VdpLineDeferred = false;

void VdpRenderLine() {
    VdpState.displayRuns[0] = (VdpRegs[1] & 0x40) ? 0 : 1;
    VdpState.displayRuns[1] = 0xFF;
    VdpState.displayRunCursor = VdpState.displayRuns + 1;
    if (VdpState.displayRuns[0]) {
        VdpLineDeferred = true;
        return;
    }
    render_line<true>();
}

void VdpDrawDeferredLine() {
    VdpLineDeferred = false;
    render_line<true>();
}

// Blanks the runs of the line at VdpLinePtr during which the display was off.
__attribute__((noinline)) static void blank_display_off_runs(bool interlace) {
    u8* first = VdpLinePtr + VdpLinePixels;
    u8* second = first + VdpLineSlotBytes;
    const u8* runs = VdpState.displayRuns;
    u32 p = 0;
    u32 off = runs[0];
    for (u32 i = 1; i < 64 && p < 320; ++i) {
        u32 e = runs[i];
        u32 end = e == 0xFF ? 320 : 2 * e;
        if (end > 320) end = 320;
        if (end < p) end = p;  // an entry behind the walk is an empty run
        if (off & 1) {
            memset(first + p, 0, end - p);
            if (interlace) memset(second + p, 0, end - p);
        }
        p = end;
        off ^= 1;
        if (e == 0xFF) break;
    }
}

void VdpFinishLine() {
    if (VdpLineDeferred) {
        // Nothing switched the display on, so the blanking below covers the whole line.
        VdpLineDeferred = false;
        render_line<false>();
    }
    bool interlace = VdpInterlace & 1;
    u32 slots = interlace ? 2 : 1;
    const u8* runs = VdpState.displayRuns;
    bool allOn = runs[0] == 0 && runs[1] == 0xFF;  // the common line: nothing to blank
    if (!allOn && slots_inside(VdpLinePtr, slots)) blank_display_off_runs(interlace);
    // Never step past the frame's slots, nor the colour records past their end.
    u8* next = VdpLinePtr + slots * VdpLineSlotBytes;
    u8* limit = VdpLineBuffer + 480 * VdpLineSlotBytes;
    VdpLinePtr = (VdpLinePtr >= VdpLineBuffer && next <= limit) ? next : limit;
    u32* colorsEnd = &VdpLineColors[0][0] + VdpLineColorRecords * VdpLineColorWords;
    if (VdpLineColorPtr > colorsEnd || VdpLineColorPtr < &VdpLineColors[0][0]) VdpLineColorPtr = colorsEnd;
}
