// What the bytes of a cartridge image say: the header's region letters, add-on marks and
// name, the header checksum, the interleaved copier format and the Master System image
// layout. Plain functions over bytes; the shell's loader reads the files and calls them.
#pragma once
#include "common/types.h"

// ---- Regions

// Region flags of a Mega Drive header (bit 0 USA, bit 1 Japan, bit 2 Europe) and the
// choice among them by CountryOrder (0..5); the result is a country (0 USA, 1 Japan, 2 Europe).
enum : u8 { RomRegionUsa = 1, RomRegionJapan = 2, RomRegionEurope = 4 };
u8 RomGenesisRegionFlags(const u8* image);
u8 RomChooseRegion(u8 flags, u8 order);
// Master System family: flags from the high nibble of image byte 0x7FFF (bit 1 Japan,
// bit 3 export) and the choice by CountryOrder.
enum : u8 { RomRegionSmsJapan = 2, RomRegionSmsExport = 8 };
u8 RomSmsRegionFlags(u8 byte7fff);
u8 RomSmsChooseRegion(u8 flags, u8 order);

// ---- Header marks and name (the image in 68000 byte order, at least 0x200 bytes)

constexpr u32 CartHeaderNameOffset = 0x150;
constexpr u32 CartHeaderNameSize = 48;
bool CartHasSvpMark(const u8* image);   // "SV" and two zero bytes at 0x1C8
bool CartHasPicoMark(const u8* image);  // "PICO" at 0x105
// Bytes below 0x20 or above 0x7F become blanks.
void CartSanitizeName(char* name, u32 size);

// ---- Header checksum

// The 16-bit sum of the words from 0x200 to the header's end address (0x1A4), an end
// outside 0x200..imageSize standing for imageSize.
u16 CartHeaderChecksum(const u8* image, u32 imageSize);
u16 CartStoredChecksum(const u8* image);  // the word at 0x18E
void CartStoreChecksum(u8* image, u16 sum);

// ---- The interleaved copier format: a 512-byte header, then 16 KB blocks of the odd
// bytes followed by the even bytes.

constexpr u32 CartSmdHeaderSize = 512;
constexpr u32 CartSmdBlockSize = 16384;
// A file of this size is taken for the copier format.
bool CartIsSmdSize(u32 fileSize);
// The plain image's size: the whole blocks after the header (0 when there are none).
u32 CartSmdImageSize(u32 fileSize);
// Writes imageSize bytes (whole blocks) of plain image from the file's bytes.
void CartDeinterleaveSmd(const u8* file, u32 imageSize, u8* out);

// ---- Master System family images

// Bytes of a copier header to skip before the image (512 when size % 1024 is 512).
u32 CartSmsCopierSkip(u32 fileSize);
// Rounds an image of size bytes up to whole 16 KB banks (zero-filled) and repeats it over
// the rest of capacity bytes. Returns the rounded size (at most capacity).
u32 CartSmsMirror(u8* image, u32 size, u32 capacity);

// ---- Per-game values

// The light-gun aim corrections of the games that need them, by CRC-32 of the image.
void CartGunOffsets(u32 crc, s32* x, s32* y);
