// The cartridge header, the checksum and the image formats, over bytes only.
#include "md/cart/cart_header.h"

#include <cstring>

// ---- Regions

u8 RomGenesisRegionFlags(const u8* image) {
    u8 flags = 0;
    for (int i = 0; i < 3; i++) {
        u8 c = image[0x1F0 + i];
        if (c == 'U') flags |= RomRegionUsa;
        if (c == 'J') flags |= RomRegionJapan;
        if (c == 'E') flags |= RomRegionEurope;
    }
    // "EUR" would otherwise also count as USA because of its U.
    if (image[0x1F2] == 'R') flags = RomRegionEurope;
    u8 c = image[0x1F0];
    int v = -1;
    // 'E' is left out of the hex digits because it already stands for Europe.
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'A' && c <= 'F' && c != 'E')
        v = c - 'A' + 10;
    // A hex digit replaces the letters' result: '4' is USA alone, 'F' all three.
    if (v >= 0) {
        flags = 0;
        if (v & 1) flags |= RomRegionJapan;
        if (v & 0xA) flags |= RomRegionEurope;
        if (v & 4) flags |= RomRegionUsa;
    }
    return flags;
}

// Takes the first region in the chosen order that the flags allow. Flags 6 (Japan and Europe) with
// order 0 try USA, then give Europe. No flags, or an order above 5, give USA.
u8 RomChooseRegion(u8 flags, u8 order) {
    // Regions as CurrentCountry numbers: 0 USA, 1 Japan, 2 Europe.
    static const u8 orders[6][3] = {{0, 2, 1}, {0, 1, 2}, {2, 0, 1}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}};
    static const u8 flagOf[3] = {RomRegionUsa, RomRegionJapan, RomRegionEurope};
    if (order > 5) return 0;
    for (u8 region : orders[order])
        if (flags & flagOf[region]) return region;
    return 0;
}

u8 RomSmsRegionFlags(u8 byte7fff) {
    switch (byte7fff >> 4) {
        case 3:
        case 5: return RomRegionSmsJapan;
        case 4:
        case 7: return RomRegionSmsExport;
        case 6: return RomRegionSmsJapan | RomRegionSmsExport;
        default: return 0;
    }
}

// One export flag serves both USA and Europe, so the order decides which of them an export image
// gets. Orders 4 and 5 try Japan first.
u8 RomSmsChooseRegion(u8 flags, u8 order) {
    bool j = flags & RomRegionSmsJapan, x = flags & RomRegionSmsExport;
    switch (order) {
        case 0:
        case 1: return x ? 0 : j ? 1 : 0;
        case 2:
        case 3: return x ? 2 : j ? 1 : 0;
        case 4: return j ? 1 : x ? 0 : 0;
        case 5: return j ? 1 : x ? 2 : 0;
        default: return 0;
    }
}

// ---- Header marks and name

bool CartHasSvpMark(const u8* image) {
    return image[0x1C8] == 'S' && image[0x1C9] == 'V' && image[0x1CA] == 0 && image[0x1CB] == 0;
}

bool CartHasPicoMark(const u8* image) { return memcmp(image + 0x105, "PICO", 4) == 0; }

void CartSanitizeName(char* name, u32 size) {
    for (u32 i = 0; i < size; i++) {
        // Unsigned, so that bytes from 0x80 up compare as large where char is signed. Zero bytes
        // become blanks too, leaving no terminator.
        u8 b = (u8)name[i];
        if (b < 0x20 || b > 0x7F) name[i] = ' ';
    }
}

// ---- Header checksum

u16 CartHeaderChecksum(const u8* image, u32 imageSize) {
    // The header names the last byte included, hence the + 1: 0x07FFFF gives 0x80000. The top byte
    // at 0x1A4 is ignored.
    u32 end = (((u32)image[0x1A5] << 16) | ((u32)image[0x1A6] << 8) | image[0x1A7]) + 1;
    if (end < 0x200 || end > imageSize) end = imageSize;
    u16 sum = 0;
    u32 a = 0x200;
    for (; a + 1 < end; a += 2) sum = (u16)(sum + ((image[a] << 8) | image[a + 1]));
    // An odd end takes the last word's high byte with the byte after it, which the
    // image may not hold.
    if (a < end) sum = (u16)(sum + ((image[a] << 8) | (a + 1 < imageSize ? image[a + 1] : 0)));
    return sum;
}

u16 CartStoredChecksum(const u8* image) { return (u16)((image[0x18E] << 8) | image[0x18F]); }

void CartStoreChecksum(u8* image, u16 sum) {
    image[0x18E] = (u8)(sum >> 8);
    image[0x18F] = (u8)sum;
}

// ---- The interleaved copier format

bool CartIsSmdSize(u32 fileSize) { return fileSize % CartSmdBlockSize == CartSmdHeaderSize; }

u32 CartSmdImageSize(u32 fileSize) {
    // The size test keeps the unsigned subtraction from wrapping. A partial last block is dropped:
    // 20000 bytes leave 19488, which gives 16384.
    return fileSize < CartSmdHeaderSize
               ? 0
               : (fileSize - CartSmdHeaderSize) / CartSmdBlockSize * CartSmdBlockSize;
}

// imageSize must be a multiple of the block size, since each round writes a whole block. The
// buffers must not overlap, because writing would destroy input not yet read.
void CartDeinterleaveSmd(const u8* file, u32 imageSize, u8* out) {
    const u8* in = file + CartSmdHeaderSize;
    for (u32 done = 0; done < imageSize; done += CartSmdBlockSize, in += CartSmdBlockSize) {
        u8* block = out + done;
        for (u32 i = 0; i < CartSmdBlockSize / 2; i++) {
            // Byte 0x2000 of a block goes to output 0 and byte 0 to output 1.
            block[2 * i] = in[CartSmdBlockSize / 2 + i];
            block[2 * i + 1] = in[i];
        }
    }
}

// ---- Master System family images

u32 CartSmsCopierSkip(u32 fileSize) { return fileSize % 1024 == CartSmdHeaderSize ? CartSmdHeaderSize : 0; }

// With size 0x2000 and capacity 0xC000, the image is padded with 0xFF to 0x4000 and copied to
// 0x4000 and 0x8000.
u32 CartSmsMirror(u8* image, u32 size, u32 capacity) {
    constexpr u32 bank = 0x4000;
    if (size > capacity) size = capacity;
    u32 rounded = (size + bank - 1) / bank * bank;
    if (rounded > capacity) rounded = capacity;
    // An empty image must leave here, as the copy loop below would never advance.
    if (rounded == 0) return 0;
    // A cartridge smaller than a page reads as open bus beyond its end.
    memset(image + size, 0xFF, rounded - size);
    for (u32 at = rounded; at < capacity; at += rounded) {
        // The last copy is cut short when capacity is not a multiple of the rounded size.
        u32 n = capacity - at < rounded ? capacity - at : rounded;
        memcpy(image + at, image, n);
    }
    return rounded;
}

// ---- Per-game values

void CartGunOffsets(u32 crc, s32* x, s32* y) {
    static const u32 bothOffset[] = {0x3575A030u, 0x16B1A935u, 0xB95D425Eu, 0xD56C62EEu, 0x0E7420D1u};
    *x = 0;
    *y = 0;
    // One game needs only a vertical correction; those in the table get -32 on both axes, and an
    // unlisted CRC leaves both at 0.
    if (crc == 0xA1264F17u) *y = -8;
    for (u32 c : bothOffset)
        if (crc == c) *x = *y = -32;
}
