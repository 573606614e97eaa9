// The pure functions over a cartridge's bytes: regions, header marks, the checksum, the
// copier format and the Master System image layout.
#include "md/cart/cart_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(CartRegion, LettersHexAndOrder) {
    struct Case {
        const char* field;
        u8 order;
        u8 region;
    };
    const Case cases[] = {
        {"JUE", 3, 2},    {"JUE", 0, 0}, {"JUE", 4, 1}, {"JUE", 5, 1}, {"J  ", 0, 1}, {"J  ", 1, 1},
        {"J  ", 2, 1},    {"J  ", 3, 1}, {"J  ", 4, 1}, {"J  ", 5, 1}, {"4  ", 5, 0},  // hex 4: USA only
        {"E  ", 4, 2},                                                  // a letter E, not the hex value 14
        {"   ", 3, 0},                                                  // nothing: USA
        {"\0\0\0", 2, 0}, {"UJR", 0, 2},                                // "R" in the third byte: Europe only
        {"1  ", 0, 1},                                                  // hex 1: Japan
        {"8  ", 0, 2},                                                  // hex 8: Europe
        {"F  ", 0, 0},    {"F  ", 4, 1}, {"F  ", 2, 2}, {"A  ", 0, 2},  // hex A: Europe (bits 1 and 3)
        {"U  ", 9, 0},                                                  // order out of range: USA
        {"E  ", 9, 0},    {"a  ", 0, 0},                                // lower-case hex is not a digit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.field << "' order " << (int)c.order);
        u8 image[0x200] = {};
        memcpy(image + 0x1F0, c.field, 3);
        EXPECT_EQ(RomChooseRegion(RomGenesisRegionFlags(image), c.order), c.region);
    }
}

TEST(CartRegion, MasterSystemNibble) {
    struct Case {
        u8 byte;
        u8 order;
        u8 region;
    };
    const Case cases[] = {
        {0x30, 0, 1}, {0x50, 2, 1}, {0x40, 0, 0}, {0x70, 2, 2}, {0x40, 4, 0}, {0x40, 5, 2}, {0x60, 0, 0},
        {0x60, 3, 2}, {0x60, 4, 1}, {0x60, 5, 1}, {0x00, 5, 0}, {0xF0, 2, 0}, {0x30, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << (int)c.byte << " order " << (int)c.order);
        EXPECT_EQ(RomSmsChooseRegion(RomSmsRegionFlags(c.byte), c.order), c.region);
    }
}

TEST(CartHeader, ChecksumRangeFromTheHeader) {
    // Word a holds a / 2 + 1 from 0x200 on, so every end gives its own sum.
    struct Case {
        u32 endAddress;  // as stored at 0x1A4
        u32 imageSize;
        u32 sumEnd;  // the first byte not summed
    };
    const Case cases[] = {
        {0x0003FF, 0x1000, 0x400},  {0x000FFF, 0x1000, 0x1000},  // to the image's end
        {0x001000, 0x1000, 0x1000},                              // past the image: all of it
        {0x0001FE, 0x1000, 0x1000},                              // before 0x200: all of it
        {0x0001FF, 0x1000, 0x200},                               // end 0x200: nothing summed
        {0x000300, 0x1000, 0x302},                               // odd end: the last word whole
        {0x000FFE, 0x0FFF, 0x1000},                              // odd image: the missing byte is 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.endAddress << " " << c.imageSize);
        // Words a / 2 + 1 from 0x200 on; an odd image ends with half of one.
        std::vector<u8> image(c.imageSize, 0);
        auto byteAt = [&](u32 a) -> u8 {
            return (u8)(a < 0x200 ? 0 : (a & 1) ? a / 2 + 1 : (a / 2 + 1) >> 8);
        };
        for (u32 a = 0x200; a < c.imageSize; a++) image[a] = byteAt(a);
        image[0x1A5] = (u8)(c.endAddress >> 16), image[0x1A6] = (u8)(c.endAddress >> 8);
        image[0x1A7] = (u8)c.endAddress;
        u16 expect = 0;
        for (u32 a = 0x200; a < c.sumEnd; a += 2)
            expect = (u16)(expect + (byteAt(a) << 8) + (a + 1 < c.imageSize ? byteAt(a + 1) : 0));
        EXPECT_EQ(CartHeaderChecksum(image.data(), c.imageSize), expect);
    }
    u8 image[0x200] = {};
    CartStoreChecksum(image, 0xBEEF);
    EXPECT_EQ(image[0x18E], 0xBE);
    EXPECT_EQ(image[0x18F], 0xEF);
    EXPECT_EQ(CartStoredChecksum(image), 0xBEEF);
}

TEST(CartHeader, CopierFormatBlocks) {
    struct Case {
        u32 fileSize;
        bool smd;
        u32 imageSize;
    };
    const Case cases[] = {
        {0, false, 0},
        {511, false, 0},
        {512, true, 0},
        {512 + 16384, true, 16384},
        {512 + 16384 + 100, false, 16384},
        {2 * 16384, false, 16384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileSize);
        EXPECT_EQ(CartIsSmdSize(c.fileSize), c.smd);
        EXPECT_EQ(CartSmdImageSize(c.fileSize), c.imageSize);
    }
    // Two blocks: per block the odd bytes first, then the even ones.
    std::vector<u8> plain(2 * CartSmdBlockSize), file(CartSmdHeaderSize, 0xAA);
    for (u32 i = 0; i < plain.size(); i++) plain[i] = (u8)(i * 13 + (i >> 14));
    for (u32 b = 0; b < plain.size(); b += CartSmdBlockSize) {
        for (u32 i = 1; i < CartSmdBlockSize; i += 2) file.push_back(plain[b + i]);
        for (u32 i = 0; i < CartSmdBlockSize; i += 2) file.push_back(plain[b + i]);
    }
    std::vector<u8> out(plain.size(), 0);
    CartDeinterleaveSmd(file.data(), (u32)plain.size(), out.data());
    EXPECT_EQ(out, plain);
}

TEST(CartHeader, MarksAndName) {
    u8 image[0x200] = {};
    EXPECT_FALSE(CartHasSvpMark(image));
    EXPECT_FALSE(CartHasPicoMark(image));
    memcpy(image + 0x1C8, "SV", 2);
    memcpy(image + 0x105, "PICO", 4);
    EXPECT_TRUE(CartHasSvpMark(image));
    EXPECT_TRUE(CartHasPicoMark(image));
    image[0x1CA] = ' ';  // "SV" followed by anything but two zero bytes is no SVP
    EXPECT_FALSE(CartHasSvpMark(image));
    char name[6] = {'A', 0x1F, 0x20, 0x7F, (char)0x80, 0};
    CartSanitizeName(name, sizeof name);
    EXPECT_EQ(std::string(name, sizeof name), std::string("A  \x7F  ", 6));
}

TEST(CartHeader, MasterSystemImageRoundedAndRepeated) {
    struct Case {
        u32 fileSize;
        u32 skip;
        u32 size;
        u32 rounded;
    };
    const Case cases[] = {
        {0x8000, 0, 0x8000, 0x8000},
        {0x8200, 512, 0x8000, 0x8000},
        {0x600, 512, 0x400, 0x4000},
        {0x5000, 0, 0x5000, 0x8000},
        {1, 0, 1, 0x4000},
        {0x40000, 0, 0x40000, 0x40000},
        {0x40000, 0, 0x40000, 0x40000},
    };
    const u32 capacity = 0x40000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileSize);
        EXPECT_EQ(CartSmsCopierSkip(c.fileSize), c.skip);
        std::vector<u8> image(capacity, 0xEE);
        for (u32 i = 0; i < c.size; i++) image[i] = (u8)(i % 251 + 1);
        ASSERT_EQ(CartSmsMirror(image.data(), c.size, capacity), c.rounded);
        for (u32 i = 0; i < capacity; i++) {
            u32 at = i % c.rounded;
            u8 expect = at < c.size ? (u8)(at % 251 + 1) : 0xFF;  // open bus past a short image
            if (image[i] != expect) {
                ADD_FAILURE() << "byte " << std::hex << i;
                break;
            }
        }
    }
}

TEST(CartHeader, GunOffsetsByCrc) {
    struct Case {
        u32 crc;
        s32 x, y;
    };
    const Case cases[] = {
        {0xA1264F17u, 0, -8},    {0x3575A030u, -32, -32}, {0x16B1A935u, -32, -32}, {0xB95D425Eu, -32, -32},
        {0xD56C62EEu, -32, -32}, {0x0E7420D1u, -32, -32}, {0x12345678u, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.crc);
        s32 x = 99, y = 99;
        CartGunOffsets(c.crc, &x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

}  // namespace
