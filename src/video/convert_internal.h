// Shared pieces of the frame converters: the bounded view of the locked target, the line
// header decode and the horizontal writers every layout uses.
#pragma once
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/types.h"
#include "md/vdp/vdp.h"
#include "video/video.h"

// The part of the locked target one frame may write: never more lines than the target
// holds nor more pixels a line than its pitch, whatever the layout asks for.
struct VidTargetView {
    u8* bits;
    s32 pitch;
    s32 lines;  // writable lines (<= the layout's)
    s32 width;  // writable pixels per line (<= the layout's)
    s32 layoutWidth;
    u8 format;  // the target's VidPixelFormat*
};

// Starts a frame of a layout of w x h pixels on the target.
VidTargetView VidOpenTarget(const VidTarget& target, s32 w, s32 h);
// Line y of the target, or null when it lies outside.
inline u16* VidTargetLine(const VidTargetView& t, s32 y) {
    if (y < 0 || y >= t.lines) return nullptr;
    return reinterpret_cast<u16*>(t.bits + static_cast<s32>(y) * t.pitch);
}
// Where to build a full layout line for target line y: the target itself when the line
// fits, else the clip buffer (hand it to VidCommitLine afterwards). Null when y is outside.
u16* VidLineBuffer(const VidTargetView& t, s32 y);
void VidCommitLine(const VidTargetView& t, s32 y, const u16* built);
// Writes n pixels (n <= layout width) of src into target line y, clipped.
void VidPutLine(const VidTargetView& t, s32 y, const u16* src);
void VidBlackLine(const VidTargetView& t, s32 y);

// Frame start: resets the change-record pointer and applies the clear rule for the code
// over clearLines lines of the layout width.
void VidFrameStart(const VidTargetView& t, u8 clearCode, s32 clearLines);

// The colour change records as one run of words: the record pointer steps through all of
// them, so its bounds are those of the whole array, not of its first record.
inline u32* VidLineColorsBegin() { return &VdpLineColors[0][0]; }
inline u32* VidLineColorsEnd() { return VidLineColorsBegin() + VdpLineColorRecords * VdpLineColorWords; }

// Line record i of the line buffer (0..480).
inline const u8* VidLineRecord(u32 i) { return VdpLineBuffer + i * VdpLineSlotBytes; }
// Colour table chosen by the header's bit 7.
inline const u32* VidLineTable(u8 header) { return VdpColorTables[header >> 7]; }

enum { VidLineBlank = 0, VidLine256 = 1, VidLine320 = 2 };
inline int VidLineKind(u8 header) {
    u8 code = header & 0x7F;
    return code == 0 ? VidLineBlank : code == 0x20 ? VidLine256 : VidLine320;
}

typedef u16 __attribute__((may_alias)) VidHalf;
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a colour is the low half of its table entry");

// n pixels (a multiple of 8) of colour indices p through the table t. Each table entry holds
// its colour twice: its first half is read straight as the pixel. Eight pixels go out in one
// 16-byte store, their colours inserted from the table by two independent chains of four.
inline void VidWriteColours(u16* dst, const u8* p, const u32* t, u32 n) {
#if defined(__SSE2__)
    auto c = [t](u32 index) { return *reinterpret_cast<const VidHalf*>(t + index); };
    for (u32 x = 0; x < n; x += 8) {
        u32 i, j;
        memcpy(&i, p + x, 4);
        memcpy(&j, p + x + 4, 4);
        __m128i a = _mm_cvtsi32_si128(c(i & 0xFF));
        __m128i b = _mm_cvtsi32_si128(c(j & 0xFF));
        a = _mm_insert_epi16(a, c((i >> 8) & 0xFF), 1);
        b = _mm_insert_epi16(b, c((j >> 8) & 0xFF), 1);
        a = _mm_insert_epi16(a, c((i >> 16) & 0xFF), 2);
        b = _mm_insert_epi16(b, c((j >> 16) & 0xFF), 2);
        a = _mm_insert_epi16(a, c(i >> 24), 3);
        b = _mm_insert_epi16(b, c(j >> 24), 3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_unpacklo_epi64(a, b));
    }
#else
#pragma GCC unroll 8
    for (u32 x = 0; x < n; x++) dst[x] = *reinterpret_cast<const VidHalf*>(t + p[x]);
#endif
}

// 320 pixels at normal size (256-pixel lines centred between 32 black pixels each side).
void VidWriteNormalLine(u16* dst, const u8* record);
// 640 pixels: 320-pixel lines doubled, 256-pixel lines as a, a, mean, b, b.
void VidWriteDoubleLine(u16* dst, const u8* record);

extern u16 VidScratchLine[640];

// The 32X picture composited over the Mega Drive's (progressive frames only); each returns
// the part of the target that holds the picture.
// Vid32xShown: the 32X runs with a bitmap mode other than 0.
bool Vid32xShown();
VidRect Vid32xComposeNormal(const VidTarget& target);
VidRect Vid32xComposeDouble(const VidTarget& target);
// After the caller's frame start (clear code 2 for scanlines, 3 for TV).
VidRect Vid32xComposeScanlines(const VidTarget& target);

// The Game Gear's border picture, converted once for the frames that show it: a line's
// bytes that match it are copied from its pixels instead of being converted one by one.
// VidFixedFrameStart: at the normal-size frame's start, true when the picture is in use
// (the Game Gear with its border picture, the colours it was converted with unchanged).
bool VidFixedFrameStart();
// After a line's colour changes were applied: the picture stays in use while its colours
// are the ones it was converted with.
bool VidFixedColoursHold();
// VidWriteNormalLine for line y of the frame, copying what matches the picture.
void VidWriteFixedLine(u16* dst, const u8* record, u32 y);
