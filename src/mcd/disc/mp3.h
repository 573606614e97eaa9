// MP3 audio tracks: the header scan that measures a file in CD sectors, and the decoder that
// turns it into 2352-byte sectors of 44.1 kHz 16-bit stereo. The decoding itself is the
// platform's (the Audio Compression Manager on Windows); the scan and the resampling are ours.
#pragma once
#include <cstdio>

#include "common/types.h"

struct Mp3TrackInfoRecord {
    u8 layer;    // 1..3; 0 = not found
    u8 version;  // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5; 0 = not found
    u8 channels;
    u16 bitrate;  // kbit/s of the first valid frame
    u32 sampleRate;
    u32 dataOffset;  // first valid frame in the file
    u32 fileSize;
    u32 sectorCount;  // 75 per second
};
extern Mp3TrackInfoRecord Mp3TrackInfo;

// Longest track measured: its length in bytes (sectors x 2352) still fits 32 bits.
enum : u32 { Mp3MaxSectors = 0xFFFFFFFFu / 2352 };

// Nonzero when a valid frame was found; fills Mp3TrackInfo.
int Mp3ReadInfo(const char* path);
// The same over bytes already in memory (the scan reads at most 2944 bytes after the tag).
int Mp3ReadInfoBytes(const u8* data, u32 size);
// Samples per frame of the layer and version.
u32 Mp3SamplesPerFrame(u8 layer, u8 version);

// The decoder for the information last read; one exists at a time.
int Mp3OpenDecoder();
void Mp3CloseDecoder();  // safe at any time
// Whether a decoder is open now (its stream and buffers held).
bool Mp3HasDecoder();
// Seeks to lba of the track starting at trackStart, at the first frame's bitrate, and
// reopens the decoder.
int Mp3SeekSector(FILE* file, u32 trackStart, u32 lba);
// The file offset Mp3SeekSector goes to (64-bit arithmetic, at most the file size).
u32 Mp3SectorOffset(u32 trackStart, u32 lba);
// The next 2352 bytes of 44.1 kHz stereo.
void Mp3ReadSector(u8* destination, FILE* file);
// The next n bytes of decoded PCM at the source rate and channels.
void Mp3DecodeBytes(u8* destination, FILE* file, u32 n);
// The resampling of Mp3ReadSector, over any source of decoded bytes (for the tests).
void Mp3ResampleSector(u8* destination, void (*decode)(u8* to, u32 n, void* ctx), void* ctx);
void Mp3ResetResampler();
