// The Game Gear's border picture converted once. The Game Gear shows 160 x 144 pixels in the
// middle of a picture that never changes; converting the whole frame every time spent most
// of its work on that picture. The bytes the picture was converted from are kept, so a line
// is copied only where its bytes are those bytes and the colours they name are those it was
// converted with: whatever the renderer wrote, the result is the pixel-by-pixel conversion.
#include "session/session.h"
#include "sms/sms.h"
#include "video/convert_internal.h"

bool VidFixedPictureCopy = true;

namespace {

constexpr u32 kWidth = 320, kLines = 240, kChunk = 16;

struct FixedPicture {
    const u8* from;  // the border picture it was taken from
    bool converted;  // pixels hold the conversion of bytes
    u8 used[256];    // the colour indices the bytes name
    u32 usedCount;
    u32 colours[256];  // the normal table's entries it was converted with
    alignas(16) u8 bytes[kLines][kWidth];
    alignas(16) u16 pixels[kLines][kWidth];
};
FixedPicture fixed;

bool ColoursHold() {
    const u32* normal = VdpColorTables[0];
    for (u32 k = 0; k < fixed.usedCount; k++) {
        const u8 i = fixed.used[k];
        if (normal[i] != fixed.colours[i]) return false;
    }
    return true;
}

void Take(const u8* picture) {
    memcpy(fixed.bytes, picture, sizeof fixed.bytes);
    bool named[256] = {};
    for (u32 y = 0; y < kLines; y++)
        for (u32 x = 0; x < kWidth; x++) named[fixed.bytes[y][x]] = true;
    fixed.usedCount = 0;
    for (u32 i = 0; i < 256; i++)
        if (named[i]) fixed.used[fixed.usedCount++] = (u8)i;
    fixed.from = picture;
    fixed.converted = false;
}

void Convert() {
    memcpy(fixed.colours, VdpColorTables[0], sizeof fixed.colours);
    for (u32 y = 0; y < kLines; y++) VidWriteColours(fixed.pixels[y], fixed.bytes[y], fixed.colours, kWidth);
    fixed.converted = true;
}

inline bool Same(const u8* a, const u8* b) {
#if defined(__SSE2__)
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) == 0xFFFF;
#else
    return memcmp(a, b, kChunk) == 0;
#endif
}

// n pixels (a multiple of kChunk) of the line's bytes p against the picture's bytes ref.
void WriteChunks(u16* dst, const u8* p, const u8* ref, const u16* pixels, const u32* t, u32 n) {
    for (u32 x = 0; x < n; x += kChunk) {
        if (Same(p + x, ref + x))
            memcpy(dst + x, pixels + x, kChunk * 2);
        else
            VidWriteColours(dst + x, p + x, t, kChunk);
    }
}

}  // namespace

bool VidFixedFrameStart() {
    if (!VidFixedPictureCopy) return false;
    if (SysMachine != MachineMasterSystem || SmsModel != SmsModelGameGear || !SmsGgArtBuffer) return false;
    const u8* picture = SmsGgArtBuffer + SmsGgArtHeader;
    if (fixed.from != picture) Take(picture);
    if (!fixed.converted || !ColoursHold()) Convert();
    return true;
}

bool VidFixedColoursHold() { return ColoursHold(); }

void VidWriteFixedLine(u16* dst, const u8* record, u32 y) {
    const u8 header = record[0];
    // The shadow and highlight table, a blank line or a line past the picture: as ever.
    if ((header & 0x80) || VidLineKind(header) == VidLineBlank || y >= kLines) {
        VidWriteNormalLine(dst, record);
        return;
    }
    const u8* p = record + VdpLinePixels;
    const u32* t = VdpColorTables[0];
    if (VidLineKind(header) == VidLine320) {
        WriteChunks(dst, p, fixed.bytes[y], fixed.pixels[y], t, kWidth);
        return;
    }
    // A 256-pixel line shows the picture's middle 256 columns.
    memset(dst, 0, 32 * 2);
    WriteChunks(dst + 32, p, fixed.bytes[y] + 32, fixed.pixels[y] + 32, t, 256);
    memset(dst + 288, 0, 32 * 2);
}
