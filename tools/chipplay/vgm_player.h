// Plays a VGM command stream through the sound chips, one emulated frame at a time.
#pragma once
#include "common/types.h"

struct VgmPlayOptions {
    u32 outputRate;  // 11025, 22050 or 44100
    u8 superHq;
    u8 filter;
    u8 overdrive;
    u8 pal;         // 50 frames per second (also taken from the header's rate field)
    u32 maxFrames;  // bound on the frames played
};

struct VgmInfo {
    u32 version;
    u32 psgClock, ym2413Clock, ym2612Clock;
    u32 dataOffset;
    u32 totalSamples;
    bool usesYm2612, usesYm2413, usesGgStereo;
};

// Chip clocks a header may give (Hz); 0 stands for the machine's own.
enum : u32 { VgmMinClock = 1000000, VgmMaxClock = 16000000 };

// Checks the header and finds the command stream. Returns false with a message in error.
bool VgmParseHeader(const u8* data, u32 size, VgmInfo* info, char* error, u32 errorSize);

// Called after every frame with SndSamplesPerFrame pairs in SndFrameSamples; returns
// false to stop.
typedef bool (*VgmFrameSink)(void* context);

// Plays the whole stream; returns the number of frames produced.
u32 VgmPlay(const u8* data, u32 size, const VgmInfo& info, const VgmPlayOptions& options, VgmFrameSink sink,
            void* context);
