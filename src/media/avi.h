// AVI recording: the recorder that writes RIFF AVI parts with an index, and the QGV1
// lossless codec of its video stream (literal pixels, back-references into the current
// frame through hash chains, and motion copies from the previous frame at offsets
// predicted from the change of the scroll registers).
#pragma once
#include <cstdio>

#include "common/types.h"

// The recorder's own messages (Windows-1251): it stopped at its format's limit (also the stop
// command's message), or stopped because its file could not be written (a full disk).
extern const char AviTextStopped[];
extern const char AviTextWriteError[];

// ---- The QGV1 codec

enum : u32 {
    AviFramePixels = 153600,        // 320 x 480: the largest frame
    AviAudioRoom = 3530,            // one frame of 44100 Hz at 50 Hz, with room to spare
    AviOutputSize = 307204,         // two size bytes, one literal per pixel and a pad byte
    AviRingSize = 8192,             // hash chain entries, reused modulo the size
    AviHashHeads = 65536,           //
    AviChainNone = 0xFFFF,          // an empty head or the end of a chain
    AviMatchWindow = 8192,          // furthest back-reference into the current frame
    AviMatchMax = 259,              // longest back-reference
    AviMatchProbes = 16,            // chain entries looked at per position
    AviMotionMax = 1026,            // longest motion copy
    AviMotionGood = 128,            // a motion copy this long ends the search
    AviPredictorCount = 8,          //
    AviIndexStart = 25600,          // frame index entries at creation (doubled when full)
    AviIndexKeyFrame = 0x80000000u  // frame index: bit 31 marks a key frame
};

struct AviCodec {
    // The current frame and the previous one. A spare pixel after each frame: the key of
    // the last pixel reads the pixel after it.
    u16 frames[2][AviFramePixels + 1];
    u8 current;  // which of the two the next frame is rendered into
    u8 audio[AviAudioRoom];
    u32 audioBytes;
    u8 output[AviOutputSize];
    u32 outputLength;  // of the last encoded frame
    // The chain ring: per entry the ring index of the older entry with the same key
    // (AviChainNone: none). Positions enter in order from 0 every frame, so entry r holds
    // the latest position that is r modulo the ring size; it is not stored.
    u16 ringNext[AviRingSize];
    u16 heads[AviHashHeads];
    // The hash key of every pixel of the current frame, computed once per frame.
    u16 keys[AviFramePixels];
    u16 ringWrite;
    u32 matchLength, matchSource;  // best current-frame match
    u8 keyFrame;
    u32 predictors[AviPredictorCount];  // pixel offsets into the previous frame
    u8 sent[AviPredictorCount];         // the slot's offset has been written in this frame
    u8 motionSlot;
    u8 predictorsSet;  // predictors set for this frame
    u32 motionLength;
    u32 pixelCount, prevPixelCount;
    u16* cur;
    u16* prev;
    u32 width, height;
    u8* out;
    u32 outLength;
    u32* index;  // per frame: encoded length, AviIndexKeyFrame for a key frame
    u32 indexCapacity, indexCount;
    u8 indexFull;  // the index could not grow: the part must end after this frame
    u32 moviPosition;
};

// A new codec object (null when out of memory); AviCodecFree releases it and its index.
AviCodec* AviCodecInit();
void AviCodecFree(AviCodec* c);
void AviCodecSetAudio(AviCodec* c, const void* bytes, u32 count);
u32 AviCodecIndexEntry(const AviCodec* c, u32 i);
// The frame the next AviCodecEncodeFrame encodes (RGB555, rows of width pixels).
u16* AviCodecFrame(AviCodec* c);
// offset := dx + dy x width, wrapped into the previous frame's pixels (0 before the first
// frame). Slot 0-7 stores it and makes it the only predictor; a negative slot appends it
// unless 8 are set or it is already among them.
void AviCodecSetPredictor(AviCodec* c, int slot, s32 dx, s32 dy);
// Encodes the current frame into output; returns the (even) length, or 0 when the frame
// index is full and could not grow (nothing is encoded then).
u32 AviCodecEncodeFrame(AviCodec* c, u8* output, u32 width, u32 height, bool forceKey);
// One frame's encoding over the given pictures with the codec's predictors, leaving the
// index and the current buffer alone; returns the (even) length and the key-frame flag.
// The frame size must be valid.
u32 AviCodecEncodeInto(AviCodec* c, const u16* cur, const u16* prev, u8* output, u32 width, u32 height,
                       bool forceKey, u8* keyFrame);
bool AviCodecSizeValid(u32 width, u32 height);
// Appends a frame to the index, doubling it when full (indexFull when it cannot grow).
void AviCodecAppendIndex(AviCodec* c, u32 length, bool keyFrame);
void AviCodecFindMatch(AviCodec* c, u32 position);  // sets matchLength, matchSource

// Records the frame size and derives this frame's predictors from the scroll bands.
void AviSetMotionPredictors(u32 width, u32 height);

// ---- The recorder

extern AviCodec* AviRecorder;  // while a recording runs
extern FILE* AviFile;          // the open part, else null
// A part is closed once the movi data reaches (AviPartLimit - frames) x 32 bytes, so that
// data and index stay below about 1 GB.
extern u32 AviPartLimit;
constexpr u32 AviPartLimitDefault = 0x1FF6A00;
constexpr u32 AviMoviStart = 326;  // file position of the first chunk

// Threads that encode frames while the game runs on (0: each frame is encoded when it is
// written); read when a recording starts.
extern u32 AviEncodeWorkers;
constexpr u32 AviEncodeWorkersDefault = 3;

// Shows the save dialog and opens the chosen file; true when a recording started.
bool AviStart();
// Opens AVIFilesPath as a new recording (its first part); true on success.
bool AviOpen();
// The frame's sound, written before the next video frame.
void AviAddAudio(const void* samples, u32 bytes);
u16* AviGetFrameBuffer();
void AviWriteFrame(u32 width, u32 height);
// Writes the frames still being encoded, then completes and closes the current part
// (nothing without a codec object). False when the recording lost bytes: a write failed now
// or while it ran (a full disk ends a recording by itself, with the write-error message, as
// does a next part that cannot be created).
bool AviClose();
// The main loop's step for a drawn frame: render it for the recorder, derive the
// predictors, write the held audio and the video chunk.
void AviRecordFrame();

// Native builds have no save dialog: AviStart takes this name as the dialog's answer
// (null: cancelled).
extern const char* AviNativeChosenPath;
// The folder part (drive and folders, up to the last separator) of a path, for the
// dialog's start; empty when the path has none or it does not fit.
void AviDialogFolder(const char* path, char* folder, size_t size);
