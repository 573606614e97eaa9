// A temporary folder, the Mega Drive machine selected, and cartridge images made in the test.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/crc32.h"
#include "common/test_files.h"
#include "md/md.h"
#include "play/cart_load.h"
#include "play/config.h"
#include "play/machine.h"
#include "play/sram_files.h"
#include "shell/links.h"
#include "shell/sound_ring.h"
#include "shell/sound_ring_internal.h"
#include "video/video.h"

typedef std::vector<u8> RomBytes;

inline bool WriteFileBytes(const std::string& path, const RomBytes& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

// False when the file cannot be opened (and then *out is left alone).
inline bool ReadFileBytes(const std::string& path, RomBytes* out) {
    bool opened = false;
    RomBytes bytes = ReadWholeFile(path, &opened);
    if (opened) *out = bytes;
    return opened;
}

inline bool FileExists(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (f) fclose(f);
    return f != nullptr;
}

// A cartridge with a recognisable byte pattern, a header name, region letters and a
// correct checksum over the whole image (end address = size - 1).
inline RomBytes MakeRom(u32 size, const char* region = "JUE", const char* name = "TEST GAME") {
    RomBytes rom(size);
    for (u32 i = 0; i < size; i++) rom[i] = (u8)((i * 7) ^ (i >> 9) ^ (i >> 17));
    auto put = [&](u32 at, const char* s, u32 width) {
        size_t n = strlen(s);
        for (u32 i = 0; i < width && at + i < size; i++) rom[at + i] = (u8)(i < n ? s[i] : ' ');
    };
    if (size >= 0x200) {
        memcpy(&rom[0x100], "SEGA MEGA DRIVE ", 16);
        put(0x150, name, 48);
        std::string r = region;
        r.resize(16, ' ');
        for (u32 i = 0; i < 16; i++) rom[0x1F0 + i] = (u8)r[i];
        memset(&rom[0x1C8], ' ', 4);
        memset(&rom[0x105], ' ', 4);
        u32 end = size - 1;
        rom[0x1A4] = 0, rom[0x1A5] = (u8)(end >> 16), rom[0x1A6] = (u8)(end >> 8), rom[0x1A7] = (u8)end;
        u32 stop = size < 0x400000 ? size : 0x400000;
        u16 sum = 0;
        for (u32 a = 0x200; a + 1 < stop; a += 2) sum = (u16)(sum + ((rom[a] << 8) | rom[a + 1]));
        rom[0x18E] = (u8)(sum >> 8), rom[0x18F] = (u8)sum;
    }
    return rom;
}

// The copier format: 512-byte header, then per 16 KB the odd bytes, then the even bytes.
inline RomBytes Interleave(const RomBytes& plain) {
    RomBytes out(512, 0);
    out[8] = 0xAA, out[9] = 0xBB;
    for (size_t b = 0; b < plain.size(); b += 16384) {
        u8 block[16384];
        for (u32 i = 0; i < 8192; i++) {
            block[i] = plain[b + 2 * i + 1];
            block[8192 + i] = plain[b + 2 * i];
        }
        out.insert(out.end(), block, block + 16384);
    }
    return out;
}

// A ZIP archive of stored members (name, data); crcLie replaces a member's CRC when nonzero.
struct ZipEntry {
    std::string name;
    RomBytes data;
    u32 crcLie = 0;
};
inline RomBytes MakeStoredZip(const std::vector<ZipEntry>& entries) {
    RomBytes out, central;
    auto p16 = [](RomBytes& b, u32 v) { b.push_back((u8)v), b.push_back((u8)(v >> 8)); };
    auto p32 = [&](RomBytes& b, u32 v) { p16(b, v & 0xFFFF), p16(b, v >> 16); };
    for (const ZipEntry& e : entries) {
        u32 crc = e.crcLie ? e.crcLie : Crc32(e.data.data(), e.data.size());
        u32 size = (u32)e.data.size(), offset = (u32)out.size();
        p32(out, 0x04034B50), p16(out, 10), p16(out, 0), p16(out, 0), p16(out, 0), p16(out, 0x21);
        p32(out, crc), p32(out, size), p32(out, size), p16(out, (u32)e.name.size()), p16(out, 0);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.data.begin(), e.data.end());
        p32(central, 0x02014B50), p16(central, 20), p16(central, 10), p16(central, 0), p16(central, 0);
        p16(central, 0), p16(central, 0x21), p32(central, crc), p32(central, size), p32(central, size);
        p16(central, (u32)e.name.size()), p16(central, 0), p16(central, 0), p16(central, 0), p16(central, 0);
        p32(central, 0), p32(central, offset);
        central.insert(central.end(), e.name.begin(), e.name.end());
    }
    u32 dirOffset = (u32)out.size();
    out.insert(out.end(), central.begin(), central.end());
    p32(out, 0x06054B50), p16(out, 0), p16(out, 0), p16(out, (u32)entries.size()),
        p16(out, (u32)entries.size());
    p32(out, (u32)central.size()), p32(out, dirOffset), p16(out, 0);
    return out;
}

// The on-screen message area, and the same area with only the given message shown.
inline std::vector<u8> Shown() {
    return std::vector<u8>(&OsdMessageBitmap[0][0], &OsdMessageBitmap[0][0] + sizeof OsdMessageBitmap);
}
inline std::vector<u8> ShownAlone(const char* text) {
    OsdClearMessages();
    OsdMessage("%s", text);
    std::vector<u8> v = Shown();
    OsdClearMessages();
    return v;
}

// At 0x200:
//   move.w #0x2700,sr ; move.b #1,0xA130F1        (battery RAM on)
//   lea 0x200000,a0 ; move.b 0x21(a0),d0 ; addq.b #1,d0 ; move.b d0,0x21(a0)
//   moveq #0,d1
//   fill: move.b d1,(a0,d1.w) ; addq.w #1,d1 ; cmp.w #0x100,d1 ; bne.s fill
//   move.b d0,0x21(a0)                             (the count survives the pattern)
//   spin: bra.s spin
inline const u8 kCounterProgram[] = {
    0x46, 0xFC, 0x27, 0x00, 0x13, 0xFC, 0x00, 0x01, 0x00, 0xA1, 0x30, 0xF1, 0x41, 0xF9, 0x00, 0x20,
    0x00, 0x00, 0x10, 0x28, 0x00, 0x21, 0x52, 0x00, 0x11, 0x40, 0x00, 0x21, 0x72, 0x00, 0x11, 0x81,
    0x10, 0x00, 0x52, 0x41, 0x0C, 0x41, 0x01, 0x00, 0x66, 0xF4, 0x11, 0x40, 0x00, 0x21, 0x60, 0xFE,
};

// A cartridge that counts its starts in battery RAM (byte 0x21) over a pattern of 0x100 bytes.
inline RomBytes CounterCartridge() {
    RomBytes rom = MakeRom(0x20000, "JUE", "SRAM COUNTER");
    const u8 vectors[8] = {0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x02, 0x00};
    memcpy(&rom[0], vectors, sizeof vectors);
    memcpy(&rom[0x200], kCounterProgram, sizeof kCounterProgram);
    return rom;
}

struct CartFixture : ::testing::Test {
    ScratchFolder scratch{"play"};
    const std::string& dir = scratch.path;
    void SetUp() override {
        ShellBindLinks();
        SndFakeAvailable = true;
        CfgSetDefaults();
        SoundDisabled = 0;
        CurrentWaveFormat = 1;
        CurrentCountry = 0;
        CountryAutoDetect = 0;
        SysSkipRender = 0;  // every frame drawn: the pacing leaves the next one skipped at times
        ASSERT_FALSE(dir.empty());
        std::string folder = dir + "/";
        snprintf(SRMFiles, sizeof SRMFiles, "%s", folder.c_str());
        snprintf(SxMFiles, sizeof SxMFiles, "%s", folder.c_str());
        snprintf(BRMFiles, sizeof BRMFiles, "%s", folder.c_str());
        SysPowerOff();
        ASSERT_EQ(SysSelectMachine(MachineMegaDrive, 0, 1, 1), 1);
    }
    void TearDown() override {
        SysPowerOff();
        SramFileName[0] = 0;
        RamCartPath[0] = 0;
        SndRelease();
        SndFakeAvailable = false;
    }
    std::string Path(const char* name) const { return dir + "/" + name; }
    // Writes the bytes as a file and makes it the file to load.
    void Offer(const char* name, const RomBytes& bytes) {
        ASSERT_TRUE(WriteFileBytes(Path(name), bytes));
        snprintf(RomFilePath, sizeof RomFilePath, "%s", Path(name).c_str());
    }
    const u8* WholeImage() const { return RomFullImage ? RomFullImage : MdRomImage; }
};
