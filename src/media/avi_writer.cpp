// The AVI recorder: RIFF AVI parts of one audio and one QGV1 video chunk per drawn frame,
// with an index, continued in numbered parts before a file reaches about 1 GB.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/endian.h"
#include "common/strfmt.h"
#include "media/avi.h"
#include "media/avi_threads.h"
#include "session/session.h"
#include "session/settings.h"
#include "session/messages.h"
#include "media/screenshot.h"  // ShotFrameWidth, ShotFrameLines
#include "video/video.h"
#include "media/media_settings.h"

const char AviTextStopped[] = "AVI Logging Stopped";
// "ОШИБКА Записи AVI!"
const char AviTextWriteError[] = "\xCE\xD8\xC8\xC1\xCA\xC0 \xC7\xE0\xEF\xE8\xF1\xE8 AVI!";

AviCodec* AviRecorder = nullptr;
FILE* AviFile = nullptr;
u32 AviPartLimit = AviPartLimitDefault;

// A write of the running (or the last) recording failed; AviClose reports it itself.
static bool AviWriteFailed = false, AviClosing = false;
static u8 AviPartCounter = 0;
static u8 AviSplitFlag = 0;  // 1 while AVIFilesPath ends in a part's two digits and ".avi"
// Every audio chunk of a part has this size, fixed when the part opens, so the index
// and the header's stream length stay true to the chunks.
static u32 AviAudioChunkBytes = 0;
// The frame rate and sound rate the part's header gives.
static u32 AviPartFrameRate = 0, AviPartSoundRate = 0;
constexpr size_t AviWriteBuffer = 256 * 1024;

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

static void Split();
static void FollowRates();
static void WriteChunks(AviCodec* c, const u8* audio, u32 audioBytes, const u8* video, u32 length);

// ---- Encoder workers. A frame's encoding needs only its picture, the previous picture
// and its predictors, so frames are encoded on worker threads while the game runs on; the
// main thread writes them in order. The files are the same byte for byte.

u32 AviEncodeWorkers = AviEncodeWorkersDefault;

namespace {

enum : u32 { WorkersMax = 4 };

struct Job {
    u16* cur;
    const u16* prev;
    u32 width, height;
    u8 forceKey, keyFrame;
    u32 predictors[AviPredictorCount];
    u32 audioBytes;
    u8 audio[AviAudioRoom];
    u32 length;
    u8 output[AviOutputSize];
    AviSemaphore* done;
};

struct Pipeline {
    u32 workers, slots;  // slots: pictures and jobs, workers + 2
    u16* pictures;       // slots x (AviFramePixels + 1)
    Job* jobs;
    AviCodec* scratch[WorkersMax];
    void* threads[WorkersMax];
    AviSemaphore* work;
    std::atomic<u32> nextTake;
    std::atomic<u32> published;  // jobs handed out, stored after each job is complete
    std::atomic<u8> stopping;
    u32 submitted, written;
    u32 lastPixels;  // of the last frame handed to the workers
};

Pipeline* Pipe = nullptr;

u16* Picture(u32 frame) { return Pipe->pictures + (size_t)(frame % Pipe->slots) * (AviFramePixels + 1); }

void WorkerRun(void* arg) {
    AviCodec* scratch = static_cast<AviCodec*>(arg);
    for (;;) {
        AviSemWait(Pipe->work);
        if (Pipe->stopping) return;
        const u32 t = Pipe->nextTake.fetch_add(1);
        // The post this worker woke on may belong to a later job: the job's own fields
        // are seen once its number is published.
        while (Pipe->published.load(std::memory_order_acquire) <= t) {}
        Job& j = Pipe->jobs[t % Pipe->slots];
        memcpy(scratch->predictors, j.predictors, sizeof j.predictors);
        j.length = AviCodecEncodeInto(scratch, j.cur, j.prev, j.output, j.width, j.height, j.forceKey != 0,
                                      &j.keyFrame);
        AviSemPost(j.done);
    }
}

void FreePipeline(Pipeline* p) {
    for (u32 k = 0; k < p->slots && p->jobs; k++) AviSemFree(p->jobs[k].done);
    for (AviCodec* c : p->scratch) AviCodecFree(c);
    AviSemFree(p->work);
    free(p->jobs);
    free(p->pictures);
    delete p;
}

void StopPipeline() {
    if (!Pipe) return;
    while (Pipe->written < Pipe->submitted) AviSemWait(Pipe->jobs[Pipe->written++ % Pipe->slots].done);
    Pipe->stopping = 1;
    for (u32 k = 0; k < Pipe->workers; k++) AviSemPost(Pipe->work);
    for (u32 k = 0; k < Pipe->workers; k++) AviThreadJoin(Pipe->threads[k]);
    FreePipeline(Pipe);
    Pipe = nullptr;
}

// Without the workers (none wanted, or they cannot start) frames are encoded in place.
void StartPipeline() {
    const u32 workers = AviEncodeWorkers < WorkersMax ? AviEncodeWorkers : WorkersMax;
    if (!workers || Pipe) return;
    Pipeline* p = new (std::nothrow) Pipeline();
    if (!p) return;
    p->workers = workers;
    p->slots = workers + 2;
    p->pictures = static_cast<u16*>(calloc((size_t)p->slots * (AviFramePixels + 1), sizeof(u16)));
    p->jobs = static_cast<Job*>(calloc(p->slots, sizeof(Job)));
    p->work = AviSemCreate();
    bool ok = p->pictures && p->jobs && p->work;
    for (u32 k = 0; ok && k < p->slots; k++) ok = (p->jobs[k].done = AviSemCreate()) != nullptr;
    for (u32 k = 0; ok && k < workers; k++) ok = (p->scratch[k] = AviCodecInit()) != nullptr;
    if (!ok) {
        FreePipeline(p);
        return;
    }
    Pipe = p;
    for (u32 k = 0; k < workers; k++) {
        p->threads[k] = AviThreadStart(WorkerRun, p->scratch[k]);
        if (!p->threads[k]) {
            p->workers = k;
            StopPipeline();
            return;
        }
    }
}

// The oldest frame handed out, once encoded, into the file.
void WriteOldest() {
    Job& j = Pipe->jobs[Pipe->written % Pipe->slots];
    AviSemWait(j.done);
    Pipe->written++;
    AviCodec* c = AviRecorder;
    if (!c || !AviFile) return;  // the recording ended: the rest is dropped
    if (c->indexFull) {
        Split();
        c = AviRecorder;
        if (!c || !AviFile) return;
    }
    // A part that began after the frame was handed out starts with a key frame.
    if (c->indexCount == 0 && !j.keyFrame) {
        j.length = AviCodecEncodeInto(c, j.cur, j.prev, j.output, j.width, j.height, true, &j.keyFrame);
        c->pixelCount = Pipe->lastPixels;
    }
    AviCodecAppendIndex(c, j.length, j.keyFrame != 0);
    WriteChunks(c, j.audio, j.audioBytes, j.output, j.length);
}

void Submit(AviCodec* c, u32 width, u32 height) {
    const u32 t = Pipe->submitted;
    Job& j = Pipe->jobs[t % Pipe->slots];
    j.cur = Picture(t);
    j.prev = Picture(t + Pipe->slots - 1);
    j.width = width;
    j.height = height;
    const u32 pixels = width * height;
    j.forceKey = pixels != Pipe->lastPixels || (c->indexCount == 0 && Pipe->written == t);
    Pipe->lastPixels = pixels;
    // The predictors of the next frame wrap into this one's pixels.
    c->pixelCount = c->prevPixelCount = pixels;
    memcpy(j.predictors, c->predictors, sizeof j.predictors);
    j.audioBytes = c->audioBytes;
    memcpy(j.audio, c->audio, c->audioBytes);
    Pipe->submitted++;
    Pipe->published.store(Pipe->submitted, std::memory_order_release);
    AviSemPost(Pipe->work);
    // At most one frame per worker waits: the pictures of written frames are free again.
    while (Pipe->submitted - Pipe->written > Pipe->workers) WriteOldest();
}

}  // namespace

static u32 FrameRateNow() { return SysFrameRate ? SysFrameRate : 60; }

// The header up to "movi" for the rates now in force, at the start of the file.
static void WriteHeader() {
    AviPartSoundRate = SndOutputRate(CurrentWaveFormat);
    AviPartFrameRate = FrameRateNow();
    AviAudioChunkBytes = AviPartSoundRate / AviPartFrameRate * 4;
    u8 header[HeaderSize];
    BuildHeader(header, AviPartSoundRate, AviPartFrameRate);
    fwrite(header, 1, sizeof header, AviFile);
}

// Opens AVIFilesPath as the next part (the first one too).
static bool OpenPart() {
    if (AviRecorder) {
        AviCodecFree(AviRecorder);
        AviRecorder = nullptr;
    }
    AviSplitFlag = 0;
    AviFile = fopen(AVIFilesPath, "wb");
    if (!AviFile) return false;
    // Frames go out in large writes rather than four small and one large write each.
    static char buffer[AviWriteBuffer];  // one part is open at a time
    setvbuf(AviFile, buffer, _IOFBF, sizeof buffer);
    AviRecorder = AviCodecInit();
    if (!AviRecorder) {
        fclose(AviFile);
        AviFile = nullptr;
        return false;
    }
    WriteHeader();
    AviRecorder->moviPosition = AviMoviStart;
    if (Pipe) {
        // A new part of a running recording: the predictors go on from the frames handed out.
        AviRecorder->pixelCount = AviRecorder->prevPixelCount = Pipe->lastPixels;
    } else {
        StartPipeline();
    }
    return true;
}

bool AviOpen() {
    AviWriteFailed = false;
    return OpenPart();
}

void AviAddAudio(const void* samples, u32 bytes) {
    if (AviRecorder) AviCodecSetAudio(AviRecorder, samples, bytes);
}

u16* AviGetFrameBuffer() {
    if (AviRecorder && AviFile &&
        (FrameRateNow() != AviPartFrameRate || SndOutputRate(CurrentWaveFormat) != AviPartSoundRate))
        FollowRates();
    if (!AviRecorder) return nullptr;
    return Pipe ? Picture(Pipe->submitted) : AviCodecFrame(AviRecorder);
}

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

static bool Patch(FILE* f, u32 offset, u32 value) {
    u8 b[4];
    WriteLe32(b, value);
    return fseek(f, (long)offset, SEEK_SET) == 0 && fwrite(b, 1, 4, f) == 4;
}

// Completes the current part: index, then the sizes in the header. False when a byte of the
// part did not reach its file.
static bool ClosePart() {
    AviCodec* c = AviRecorder;
    if (!c) return true;
    bool ok = true;
    if (AviFile) {
        const u32 n = c->indexCount;
        const u32 indexStart = c->moviPosition;
        WriteIndex(c);
        const u32 end = indexStart + 8 + 32 * n;
        ok = !ferror(AviFile);
        ok = fclose(AviFile) == 0 && ok;
        // Without the reopen the header keeps its sizes unwritten.
        FILE* f = fopen(AVIFilesPath, "r+b");
        ok = f && ok;
        if (f) {
            ok = Patch(f, OffsetRiffSize, end - 8) && ok;
            ok = Patch(f, OffsetTotalFrames, n) && ok;
            // In the stream's own unit: one 4-byte sample (its scale, rate and sample size).
            ok = Patch(f, OffsetAudioLength, AviAudioChunkBytes / 4 * n) && ok;
            ok = Patch(f, OffsetVideoLength, n) && ok;
            ok = Patch(f, OffsetMoviSize, indexStart - MoviListStart) && ok;
            ok = fclose(f) == 0 && ok;
        }
    }
    AviFile = nullptr;
    AviCodecFree(c);
    AviRecorder = nullptr;
    return ok;
}

// A recording that ends by itself no longer needs every frame drawn.
static void EndRecording() {
    ClosePart();
    WinNoFrameSkip &= (u8)~2;
}

// A write that failed (a full disk) ends the recording where the player sees it.
static void FailRecording() {
    AviWriteFailed = true;
    EndRecording();
    if (!AviClosing) CmdMessage(AviTextWriteError);
}

// Closes the full part and opens the next one: Game.avi goes on in Game00.avi, Game01.avi
// ... Game99.avi.
static void Split() {
    if (!ClosePart()) {
        FailRecording();
        return;
    }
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
            CmdMessage(AviTextStopped);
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
    if (!OpenPart()) {
        FailRecording();
        return;
    }
    AviSplitFlag = 1;
}

// One encoded frame into the current part: its sound, then the video chunk; then the
// size test.
static void WriteChunks(AviCodec* c, const u8* audio, u32 audioBytes, const u8* video, u32 length) {
    u8 head[8];
    Tag(head, "00wb");
    WriteLe32(head + 4, AviAudioChunkBytes);
    fwrite(head, 1, 8, AviFile);
    // A frame without its full sound (none held yet) is completed with silence.
    static u8 silence[AviAudioRoom];
    const u32 held = audioBytes < AviAudioChunkBytes ? audioBytes : AviAudioChunkBytes;
    fwrite(audio, 1, held, AviFile);
    if (held < AviAudioChunkBytes) fwrite(silence, 1, AviAudioChunkBytes - held, AviFile);
    Tag(head, "01dc");
    WriteLe32(head + 4, length);
    fwrite(head, 1, 8, AviFile);
    fwrite(video, 1, length, AviFile);
    if (ferror(AviFile)) {
        FailRecording();
        return;
    }
    c->moviPosition += AviAudioChunkBytes + length + 16;
    if ((s64)c->moviPosition >= ((s64)AviPartLimit - c->indexCount) * 32) Split();
}

// A region switch changes the frame rate (and with it the sound of a frame), which a part's
// header holds for all its frames: the frames recorded so far complete their part and the
// recording goes on in the next one, as a full part does. A part without a frame yet only
// takes the new header.
static void FollowRates() {
    u8 audio[AviAudioRoom];
    const u32 audioBytes = AviRecorder->audioBytes;
    memcpy(audio, AviRecorder->audio, audioBytes);
    if (Pipe)
        while (Pipe->written < Pipe->submitted) WriteOldest();
    if (AviRecorder && AviFile) {
        if (AviRecorder->indexCount == 0) {
            if (fseek(AviFile, 0, SEEK_SET) == 0) WriteHeader();
            fseek(AviFile, 0, SEEK_END);
        } else {
            Split();
        }
    }
    if (!AviRecorder || !AviFile) {
        StopPipeline();
        return;
    }
    AviCodecSetAudio(AviRecorder, audio, audioBytes);
}

void AviWriteFrame(u32 width, u32 height) {
    AviCodec* c = AviRecorder;
    if (!c || !AviFile) return;
    if (!AviCodecSizeValid(width, height)) {
        // A picture size the codec cannot carry.
        EndRecording();
        StopPipeline();
        return;
    }
    if (Pipe) {
        Submit(c, width, height);
        if (!AviFile) StopPipeline();
        return;
    }
    // A part whose frame index could not grow ends as a full part does.
    if (c->indexFull) {
        Split();
        c = AviRecorder;
        if (!c || !AviFile) return;
    }
    const u32 length = AviCodecEncodeFrame(c, c->output, width, height, c->indexCount == 0);
    WriteChunks(c, c->audio, c->audioBytes, c->output, length);
}

bool AviClose() {
    AviClosing = true;
    if (Pipe) {
        while (Pipe->written < Pipe->submitted) WriteOldest();
        StopPipeline();
    }
    if (!ClosePart()) AviWriteFailed = true;
    AviClosing = false;
    return !AviWriteFailed;
}

// Copies a picture into memory that the workers read next, past this core's caches: the
// main thread does not read it again.
static void StreamCopy(u16* dst, const u16* src, u32 pixels) {
    u32 k = 0;
#if defined(__SSE2__)
    while (k < pixels && (reinterpret_cast<uintptr_t>(dst + k) & 15)) {
        dst[k] = src[k];
        k++;
    }
    for (; k + 8 <= pixels; k += 8)
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + k),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k)));
    _mm_sfence();
#endif
    for (; k < pixels; k++) dst[k] = src[k];
}

void AviRecordFrame() {
    u16* frame = AviGetFrameBuffer();
    if (!frame) return;
    s32 width = 0, height = 0;
    if (Pipe) {
        // Rendering into the workers' pictures directly takes twice as long: they are cold
        // in this core's caches. The main thread's own buffer stays warm.
        u16* staging = AviRecorder->frames[0];
        VidRenderFrameRgb555(staging, &width, &height);
        const u32 pixels = (u32)width * (u32)height;
        StreamCopy(frame, staging, (pixels < AviFramePixels ? pixels : AviFramePixels) + 1);
    } else {
        VidRenderFrameRgb555(frame, &width, &height);
    }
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
