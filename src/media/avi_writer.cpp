// The AVI recorder: RIFF AVI parts of one audio and one QGV1 video chunk per drawn frame,
// with an index, continued in numbered parts before a file reaches about 1 GB.
#include <cstring>

#include "common/endian.h"
#include "common/strfmt.h"
#include "media/avi.h"
#include "shell/commands.h"
#include "shell/config.h"
#include "shell/sound_ring.h"
#include "shell/sys.h"
#include "video/video.h"

AviCodec* AviRecorder = nullptr;
FILE* AviFile = nullptr;
u32 AviPartLimit = AviPartLimitDefault;

static u8 AviPartCounter = 0;
static u8 AviSplitFlag = 0;  // 1 while AVIFilesPath ends in a part's two digits and ".avi"
// Every audio chunk of a part has this size, fixed when the part opens, so the index
// and the header's stream length stay true to the chunks.
static u32 AviAudioChunkBytes = 0;

enum : u32 {
    HeaderSize = AviMoviStart,
    OffsetRiffSize = 4,
    OffsetTotalFrames = 48,
    OffsetAudioLength = 140,
    OffsetVideoLength = 242,
    OffsetMoviSize = 318,
    MoviListStart = 322,  // the "movi" identifier: index offsets count from here
};

static void Tag(u8* p, const char* t) { memcpy(p, t, 4); }

static void BuildHeader(u8* h, u32 rate, u32 frameRate) {
    memset(h, 0, HeaderSize);
    const u32 perFrame = rate / frameRate;
    Tag(h, "RIFF");
    Tag(h + 8, "AVI ");
    Tag(h + 12, "LIST");
    WriteLe32(h + 16, 294);
    Tag(h + 20, "hdrl");
    Tag(h + 24, "avih");
    WriteLe32(h + 28, 56);
    WriteLe32(h + 32, 1000000 / frameRate);
    WriteLe32(h + 36, 4 * (frameRate * 38400 + rate));
    WriteLe32(h + 44, 0x110);  // has an index, interleaved
    WriteLe32(h + 56, 2);
    WriteLe32(h + 60, 4 * rate * frameRate + 307200);
    WriteLe32(h + 64, 640);
    WriteLe32(h + 68, 480);

    Tag(h + 88, "LIST");
    WriteLe32(h + 92, 94);
    Tag(h + 96, "strl");
    Tag(h + 100, "strh");
    WriteLe32(h + 104, 56);
    Tag(h + 108, "auds");
    WriteLe32(h + 128, 4);  // scale
    WriteLe32(h + 132, 4 * frameRate * perFrame);
    WriteLe32(h + 144, 4 * rate * frameRate);
    WriteLe32(h + 148, 0xFFFFFFFFu);  // quality
    WriteLe32(h + 152, 4);            // sample size
    Tag(h + 164, "strf");
    WriteLe32(h + 168, 18);
    WriteLe16(h + 172, 1);  // PCM
    WriteLe16(h + 174, 2);
    WriteLe32(h + 176, rate);
    WriteLe32(h + 180, rate * 4);
    WriteLe16(h + 184, 4);
    WriteLe16(h + 186, 16);

    Tag(h + 190, "LIST");
    WriteLe32(h + 194, 116);
    Tag(h + 198, "strl");
    Tag(h + 202, "strh");
    WriteLe32(h + 206, 56);
    Tag(h + 210, "vids");
    Tag(h + 214, "QGV1");
    WriteLe32(h + 230, 1);  // scale
    WriteLe32(h + 234, frameRate);
    WriteLe32(h + 246, 307200);
    WriteLe32(h + 250, 10000);
    WriteLe32(h + 254, 153600);
    WriteLe16(h + 262, 640);
    WriteLe16(h + 264, 480);
    Tag(h + 266, "strf");
    WriteLe32(h + 270, 40);
    WriteLe32(h + 274, 40);
    WriteLe32(h + 278, 640);
    WriteLe32(h + 282, 480);
    WriteLe16(h + 286, 1);
    WriteLe16(h + 288, 16);
    Tag(h + 290, "QGV1");

    Tag(h + 314, "LIST");
    Tag(h + 322, "movi");
}

bool AviOpen() {
    if (AviRecorder) {
        AviCodecFree(AviRecorder);
        AviRecorder = nullptr;
    }
    AviSplitFlag = 0;
    AviFile = fopen(AVIFilesPath, "wb");
    if (!AviFile) return false;
    AviRecorder = AviCodecInit();
    if (!AviRecorder) {
        fclose(AviFile);
        AviFile = nullptr;
        return false;
    }
    const u32 rate = SndOutputRate(CurrentWaveFormat);
    const u32 frameRate = SysFrameRate ? SysFrameRate : 60;
    AviAudioChunkBytes = rate / frameRate * 4;
    u8 header[HeaderSize];
    BuildHeader(header, rate, frameRate);
    fwrite(header, 1, sizeof header, AviFile);
    AviRecorder->moviPosition = AviMoviStart;
    return true;
}

void AviAddAudio(const void* samples, u32 bytes) {
    if (AviRecorder) AviCodecSetAudio(AviRecorder, samples, bytes);
}

u16* AviGetFrameBuffer() { return AviRecorder ? AviCodecFrame(AviRecorder) : nullptr; }

static void WriteIndex(const AviCodec* c) {
    u8 entries[64 * 32];
    u8 head[8];
    Tag(head, "idx1");
    WriteLe32(head + 4, 32 * c->indexCount);
    fwrite(head, 1, sizeof head, AviFile);
    u32 offset = 4, used = 0;
    for (u32 i = 0; i < c->indexCount; i++) {
        const u32 entry = AviCodecIndexEntry(c, i);
        const u32 size = entry & ~AviIndexKeyFrame;
        u8* e = entries + used;
        Tag(e, "00wb");
        WriteLe32(e + 4, 0x10);
        WriteLe32(e + 8, offset);
        WriteLe32(e + 12, AviAudioChunkBytes);
        offset += AviAudioChunkBytes + 8;
        Tag(e + 16, "01dc");
        WriteLe32(e + 20, (entry & AviIndexKeyFrame) ? 0x10 : 0);
        WriteLe32(e + 24, offset);
        WriteLe32(e + 28, size);
        offset += size + 8;
        used += 32;
        if (used == sizeof entries) {
            fwrite(entries, 1, used, AviFile);
            used = 0;
        }
    }
    if (used) fwrite(entries, 1, used, AviFile);
}

static void Patch(FILE* f, u32 offset, u32 value) {
    u8 b[4];
    WriteLe32(b, value);
    if (fseek(f, (long)offset, SEEK_SET) == 0) fwrite(b, 1, 4, f);
}

void AviClose() {
    AviCodec* c = AviRecorder;
    if (!c) return;
    if (AviFile) {
        const u32 n = c->indexCount;
        const u32 indexStart = c->moviPosition;
        WriteIndex(c);
        const u32 end = indexStart + 8 + 32 * n;
        fclose(AviFile);
        // Without the reopen the header keeps its sizes unwritten.
        if (FILE* f = fopen(AVIFilesPath, "r+b")) {
            Patch(f, OffsetRiffSize, end - 8);
            Patch(f, OffsetTotalFrames, n);
            Patch(f, OffsetAudioLength, AviAudioChunkBytes * n);
            Patch(f, OffsetVideoLength, n);
            Patch(f, OffsetMoviSize, indexStart - MoviListStart);
            fclose(f);
        }
    }
    AviFile = nullptr;
    AviCodecFree(c);
    AviRecorder = nullptr;
}

// A recording that ends by itself no longer needs every frame drawn.
static void EndRecording() {
    AviClose();
    WinNoFrameSkip &= (u8)~2;
}

// Closes the full part and opens the next one: Game.avi goes on in Game00.avi, Game01.avi
// ... Game99.avi.
static void Split() {
    AviClose();
    const size_t n = strlen(AVIFilesPath);
    if (n < 4) {
        EndRecording();
        return;
    }
    char next[sizeof AVIFilesPath];
    memcpy(next, AVIFilesPath, n + 1);
    u8 counter = 0;
    if (AviSplitFlag == 0) {
        next[n - 4] = 0;
    } else {
        next[n >= 6 ? n - 6 : 0] = 0;
        counter = (u8)(AviPartCounter + 1);
        if (counter >= 100) {
            CmdMessage(CmdTextAviStopped);
            AviSplitFlag = 0;
            EndRecording();
            return;
        }
    }
    char base[sizeof AVIFilesPath];
    memcpy(base, next, sizeof base);
    // A name that would not fit the setting ends the recording rather than cut the path.
    if (!StrFormat(next, sizeof next, "%s%2.2d.avi", base, counter)) {
        EndRecording();
        return;
    }
    AviPartCounter = counter;
    memcpy(AVIFilesPath, next, sizeof next);
    if (!AviOpen()) {
        EndRecording();
        return;
    }
    AviSplitFlag = 1;
}

void AviWriteFrame(u32 width, u32 height) {
    AviCodec* c = AviRecorder;
    if (!c || !AviFile) return;
    // A part whose frame index could not grow ends as a full part does.
    if (c->indexFull) {
        Split();
        c = AviRecorder;
        if (!c || !AviFile) return;
    }
    const u32 length = AviCodecEncodeFrame(c, c->output, width, height, c->indexCount == 0);
    if (!length) {
        // A picture size the codec cannot carry.
        EndRecording();
        return;
    }
    u8 head[8];
    Tag(head, "00wb");
    WriteLe32(head + 4, AviAudioChunkBytes);
    fwrite(head, 1, 8, AviFile);
    // A frame without its full sound (none held yet) is completed with silence.
    const u32 held = c->audioBytes < AviAudioChunkBytes ? c->audioBytes : AviAudioChunkBytes;
    if (held < AviAudioChunkBytes) memset(c->audio + held, 0, AviAudioChunkBytes - held);
    fwrite(c->audio, 1, AviAudioChunkBytes, AviFile);
    Tag(head, "01dc");
    WriteLe32(head + 4, length);
    fwrite(head, 1, 8, AviFile);
    fwrite(c->output, 1, length, AviFile);
    c->moviPosition += AviAudioChunkBytes + length + 16;
    if ((s64)c->moviPosition >= ((s64)AviPartLimit - c->indexCount) * 32) Split();
}

void AviRecordFrame() {
    u16* frame = AviGetFrameBuffer();
    if (!frame) return;
    s32 width = 0, height = 0;
    VidRenderFrameRgb555(frame, &width, &height);
    AviSetMotionPredictors((u32)width, (u32)height);
    AviWriteFrame((u32)width, (u32)height);
}

void AviDialogFolder(const char* path, char* folder, size_t size) {
    if (!size) return;
    size_t cut = 0;
    for (size_t k = 0; path[k]; k++)
        if (path[k] == '\\' || path[k] == '/' || path[k] == ':') cut = k + 1;
    if (cut >= size) cut = 0;
    memcpy(folder, path, cut);
    folder[cut] = 0;
}
