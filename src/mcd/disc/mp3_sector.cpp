// MP3 tracks as CD sectors: the seek by the first frame's bitrate, and the resampling of the
// decoded PCM to 44.1 kHz stereo by linear interpolation.
#include <cstring>

#include "mcd/disc/mp3.h"

// The last two source frames ride at the front between sectors; the new ones follow them.
static u32 phase;
static u8 scratch[2576];

void Mp3ResetResampler() {
    phase = 0;
    memset(scratch, 0, sizeof scratch);
}

u32 Mp3SectorOffset(u32 trackStart, u32 lba) {
    u64 delta = lba > trackStart ? lba - trackStart : 0;
    u64 at = delta * Mp3TrackInfo.bitrate * 125 / 75 + Mp3TrackInfo.dataOffset;
    return at > Mp3TrackInfo.fileSize ? Mp3TrackInfo.fileSize : (u32)at;
}

int Mp3SeekSector(FILE* file, u32 trackStart, u32 lba) {
    if (file) fseek(file, (long)Mp3SectorOffset(trackStart, lba), SEEK_SET);
    Mp3CloseDecoder();
    return Mp3OpenDecoder();
}

static s16 Sample(const u8* p) { return (s16)(p[0] | p[1] << 8); }
static void Put(u8* p, s32 v) {
    p[0] = (u8)v;
    p[1] = (u8)(v >> 8);
}

void Mp3ResampleSector(u8* destination, void (*decode)(u8* to, u32 n, void* ctx), void* ctx) {
    const u32 channels = Mp3TrackInfo.channels == 1 ? 1 : 2;
    const u32 rate = Mp3TrackInfo.sampleRate;
    if (rate == 44100) {
        if (channels == 2) {
            decode(destination, 2352, ctx);
            return;
        }
        decode(scratch, 1176, ctx);
        for (u32 i = 0; i < 588; i++) {
            memcpy(destination + 4 * i, scratch + 2 * i, 2);
            memcpy(destination + 4 * i + 2, scratch + 2 * i, 2);
        }
        return;
    }
    if (!rate) {
        memset(destination, 0, 2352);
        return;
    }
    const u32 frameBytes = 2 * channels;
    const u32 step = (u32)((u64)rate * 65536 / 44100);
    u32 fresh = (u32)(((u64)phase + 588ull * step) >> 16);
    // 48 kHz needs at most 641 new frames: within the scratch area.
    if ((fresh + 2) * frameBytes > sizeof scratch) fresh = sizeof scratch / frameBytes - 2;
    decode(scratch + 2 * frameBytes, fresh * frameBytes, ctx);
    for (u32 i = 0; i < 588; i++) {
        u32 index = phase >> 16, f = phase & 0xFFFF;
        for (u32 c = 0; c < 2; c++) {
            u32 ch = channels == 2 ? c : 0;
            s64 a = Sample(scratch + index * frameBytes + 2 * ch);
            s64 b = Sample(scratch + (index + 1) * frameBytes + 2 * ch);
            Put(destination + 4 * i + 2 * c, (s32)((a * (65536 - f) + b * f) / 65536));
        }
        phase += step;
    }
    u32 last = phase >> 16;
    memmove(scratch, scratch + last * frameBytes, 2 * frameBytes);
    phase &= 0xFFFF;
}

static void DecodeFile(u8* to, u32 n, void* ctx) { Mp3DecodeBytes(to, (FILE*)ctx, n); }

void Mp3ReadSector(u8* destination, FILE* file) { Mp3ResampleSector(destination, DecodeFile, file); }
