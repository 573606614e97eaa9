// The MP3 header scan: the first valid frame after an ID3v2 tag, and the file's length in
// CD sectors from a VBRI or Xing header or from the first frame's bitrate.
#include <cstring>

#include "common/file_open.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/disc/mp3.h"

Mp3TrackInfoRecord Mp3TrackInfo;

enum : u32 { kScanBytes = 2944, kSearchBits = 23520, kVbrWindow = 2890 };

static const u16 kBitrates[2][3][16] = {
    // MPEG-1: layers I, II, III
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    // MPEG-2 and 2.5
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};
static const u32 kRates[3][4] = {{44100, 48000, 32000, 0}, {22050, 24000, 16000, 0}, {11025, 12000, 8000, 0}};

u32 Mp3SamplesPerFrame(u8 layer, u8 version) {
    if (layer == 1) return 384;
    if (layer == 2) return 1152;
    return version == 1 ? 1152 : 576;
}

static u32 Bits(const u8* b, u32 bit, u32 n) {
    u32 v = 0;
    for (u32 i = 0; i < n; i++, bit++) v = v << 1 | ((b[bit >> 3] >> (7 - (bit & 7))) & 1);
    return v;
}

static u32 Be32(const u8* p) { return (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3]; }

static u32 ClampSectors(u64 v) { return v > Mp3MaxSectors ? Mp3MaxSectors : (u32)v; }

// Scans buf (kScanBytes, zero-filled past what was read) for the first valid frame.
static int Scan(const u8* buf, u32 base) {
    Mp3TrackInfoRecord& info = Mp3TrackInfo;
    for (u32 p = 0; p < kSearchBits; p++) {
        if (Bits(buf, p, 11) != 0x7FF) continue;
        u32 h = p + 11;
        u32 ver = Bits(buf, h, 2), lay = Bits(buf, h + 2, 2);
        u32 rateIndex = Bits(buf, h + 9, 2), mode = Bits(buf, h + 13, 2);
        if (ver == 1 || lay == 0) continue;
        u8 version = ver == 3 ? 1 : ver == 2 ? 2 : 3;
        u8 layer = (u8)(4 - lay);
        u32 bitrate = kBitrates[version == 1 ? 0 : 1][layer - 1][Bits(buf, h + 5, 4)];
        u32 rate = kRates[version - 1][rateIndex];
        if (!bitrate || !rate) continue;
        info.layer = layer;
        info.version = version;
        info.channels = mode == 3 ? 1 : 2;
        info.bitrate = (u16)bitrate;
        info.sampleRate = rate;
        u32 fs = p >> 3;
        info.dataOffset = base + fs;
        if (fs < kVbrWindow) {
            u64 spf = Mp3SamplesPerFrame(layer, version), d = rate / 75;
            const u8* f = buf + fs;
            const u8* vbri = !memcmp(f + 36, "VBRI", 4)   ? f + 36
                             : !memcmp(f + 37, "VBRI", 4) ? f + 37
                                                          : nullptr;
            u32 s = version == 1 ? (info.channels == 2 ? 32 : 17) : (info.channels == 2 ? 17 : 9);
            const u8* xing = !memcmp(f + 4 + s, "Xing", 4)   ? f + 4 + s
                             : !memcmp(f + 5 + s, "Xing", 4) ? f + 5 + s
                                                             : nullptr;
            if (vbri)
                info.sectorCount = ClampSectors(Be32(vbri + 14) * spf / d);
            else if (xing && (xing[7] & 1))
                info.sectorCount = ClampSectors(Be32(xing + 8) * spf / d);
        }
        if (!info.sectorCount && info.fileSize)
            info.sectorCount = ClampSectors((u64)info.fileSize * 75 / (bitrate * 1000 / 8));
        return 1;
    }
    return 0;
}

// The tag's length in bytes, or -1 when the tag is of a version we do not know.
static s64 TagSize(const u8* b) {
    if (memcmp(b, "ID3", 3)) return 0;
    u32 size = (u32)(b[6] & 0x7F) << 21 | (u32)(b[7] & 0x7F) << 14 | (u32)(b[8] & 0x7F) << 7 | (b[9] & 0x7F);
    s64 total = (s64)size + 10;
    if (b[3] == 4 && (b[5] & 0x10)) total += 10;
    if (b[3] < 2 || b[3] > 4) return -1;
    return total;
}

// The scan window needs 55 bytes past the last VBR header position; keep it zero-filled.
static u8 scanBuffer[kScanBytes + 64];

typedef u32 (*ReadAt)(u32 offset, u8* to, u32 n, void* ctx);

static int Measure(u32 fileSize, ReadAt read, void* ctx) {
    memset(&Mp3TrackInfo, 0, sizeof Mp3TrackInfo);
    memset(scanBuffer, 0, sizeof scanBuffer);
    read(0, scanBuffer, kScanBytes, ctx);
    s64 tag = TagSize(scanBuffer);
    u32 base = 0;
    if (tag < 0) {
        // Also on the read-ahead worker, when a read enters the track.
        CdPostMessage("Unknown ID3 Tag");
    } else if (tag > 0) {
        // A tag that claims more than the file holds leaves nothing to scan.
        base = tag > fileSize ? fileSize : (u32)tag;
        memset(scanBuffer, 0, sizeof scanBuffer);
        read(base, scanBuffer, kScanBytes, ctx);
    }
    Mp3TrackInfo.fileSize = fileSize;
    int found = Scan(scanBuffer, base);
    if (!found) memset(&Mp3TrackInfo, 0, sizeof Mp3TrackInfo);
    return found;
}

struct Bytes {
    const u8* data;
    u32 size;
};
static u32 ReadBytes(u32 offset, u8* to, u32 n, void* ctx) {
    const Bytes* b = (const Bytes*)ctx;
    if (offset >= b->size) return 0;
    if (n > b->size - offset) n = b->size - offset;
    memcpy(to, b->data + offset, n);
    return n;
}
static u32 ReadFile(u32 offset, u8* to, u32 n, void* ctx) {
    FILE* f = (FILE*)ctx;
    if (fseek(f, (long)offset, SEEK_SET)) return 0;
    return (u32)fread(to, 1, n, f);
}

int Mp3ReadInfoBytes(const u8* data, u32 size) {
    Bytes b = {data, size};
    return Measure(size, ReadBytes, &b);
}

int Mp3ReadInfo(const char* path) {
    memset(&Mp3TrackInfo, 0, sizeof Mp3TrackInfo);
    FILE* f = FileOpenRegular(path, "rb");
    if (!f) return 0;
    fseek(f, 0, SEEK_END);
    long end = ftell(f);
    u32 size = end < 0 ? 0 : (u64)end > 0xFFFFFFFFu ? 0xFFFFFFFFu : (u32)end;
    int found = Measure(size, ReadFile, f);
    fclose(f);
    return found;
}
