// The MP3 decoder through the Audio Compression Manager: the codec installed there turns the
// file's frames into PCM at the file's own rate; mp3_sector.cpp resamples it.
#include <windows.h>
#include <mmreg.h>
#include <msacm.h>

#include <cstdlib>
#include <cstring>

#include "mcd/disc/mp3.h"

enum : u32 { kSourceBytes = 9408, kDestBytes = 28224 };

static HACMSTREAM stream;
static ACMSTREAMHEADER header;
static u8* source;
static u8* dest;
static u32 readPosition;
static u32 held;  // source bytes in the buffer

static void FreeBuffers() {
    free(source);
    free(dest);
    source = dest = nullptr;
}

int Mp3OpenDecoder() {
    source = (u8*)calloc(1, kSourceBytes);
    dest = (u8*)calloc(1, kDestBytes);
    if (!source || !dest) {
        FreeBuffers();
        return 0;
    }
    const Mp3TrackInfoRecord& info = Mp3TrackInfo;
    MPEGLAYER3WAVEFORMAT from = {};
    from.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    from.wfx.nChannels = info.channels;
    from.wfx.nSamplesPerSec = info.sampleRate;
    from.wfx.nAvgBytesPerSec = info.bitrate * 1000 / 8;
    from.wfx.nBlockAlign = 1;
    from.wfx.wBitsPerSample = 0;
    from.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
    from.wID = MPEGLAYER3_ID_MPEG;
    from.fdwFlags = 0;
    from.nBlockSize = (WORD)Mp3SamplesPerFrame(info.layer, info.version);
    from.nFramesPerBlock = 1;
    from.nCodecDelay = 0;
    WAVEFORMATEX to = {};
    to.wFormatTag = WAVE_FORMAT_PCM;
    to.nChannels = info.channels;
    to.nSamplesPerSec = info.sampleRate;
    to.wBitsPerSample = 16;
    to.nBlockAlign = (WORD)(info.channels * 2);
    to.nAvgBytesPerSec = info.sampleRate * info.channels * 2;
    if (acmStreamOpen(&stream, nullptr, &from.wfx, &to, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME)) {
        stream = nullptr;
        FreeBuffers();
        return 0;
    }
    memset(&header, 0, sizeof header);
    header.cbStruct = sizeof header;
    header.pbSrc = source;
    header.cbSrcLength = kSourceBytes;
    header.pbDst = dest;
    header.cbDstLength = kDestBytes;
    if (acmStreamPrepareHeader(stream, &header, 0)) {
        acmStreamClose(stream, 0);
        stream = nullptr;
        FreeBuffers();
        return 0;
    }
    readPosition = 0;
    held = 0;
    Mp3ResetResampler();
    return 1;
}

void Mp3CloseDecoder() {
    if (!stream) return;
    header.cbSrcLength = kSourceBytes;
    header.cbDstLength = kDestBytes;
    acmStreamUnprepareHeader(stream, &header, 0);
    acmStreamClose(stream, 0);
    stream = nullptr;
    FreeBuffers();
}

bool Mp3HasDecoder() { return stream != nullptr; }

void Mp3DecodeBytes(u8* destination, FILE* file, u32 n) {
    if (!stream) {
        memset(destination, 0, n);
        return;
    }
    u32 decoded = header.cbDstLengthUsed;
    u32 left = decoded > readPosition ? decoded - readPosition : 0;
    u32 taken = left < n ? left : n;
    memcpy(destination, dest + readPosition, taken);
    readPosition += taken;
    if (taken == n) return;
    // What the last conversion left of the source moves to the front and the file fills the
    // rest. Only the bytes held go to the codec: zeros after the file's end made the codec give
    // up on the frames it still held, losing the end of the track.
    u32 used = header.cbSrcLengthUsed < held ? header.cbSrcLengthUsed : held;
    u32 tail = held - used;
    if (tail) memmove(source, source + used, tail);
    u32 got = file ? (u32)fread(source + tail, 1, kSourceBytes - tail, file) : 0;
    held = tail + got;
    memset(source + held, 0, kSourceBytes - held);
    header.cbSrcLength = held;
    header.cbSrcLengthUsed = 0;
    header.cbDstLength = kDestBytes;
    if (acmStreamConvert(stream, &header, ACM_STREAMCONVERTF_BLOCKALIGN)) header.cbDstLengthUsed = 0;
    // A conversion short of what the sector still needs ends it in silence; the next call
    // converts again rather than staying silent.
    u32 want = n - taken;
    u32 have = header.cbDstLengthUsed < want ? header.cbDstLengthUsed : want;
    memcpy(destination + taken, dest, have);
    memset(destination + taken + have, 0, want - have);
    readPosition = have;
}
