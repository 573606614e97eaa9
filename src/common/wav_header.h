// The 44-byte header of a 16-bit stereo PCM WAV file, as the tools and recorders write it.
#pragma once
#include <cstring>
#include "common/endian.h"

enum { WavHeaderSize = 44 };

static inline void WavFillHeader(u8* h, u32 rate, u32 dataBytes) {
    memcpy(h, "RIFF", 4);
    WriteLe32(h + 4, 36 + dataBytes);
    memcpy(h + 8, "WAVEfmt ", 8);
    WriteLe32(h + 16, 16);
    WriteLe16(h + 20, 1);  // PCM
    WriteLe16(h + 22, 2);  // stereo
    WriteLe32(h + 24, rate);
    WriteLe32(h + 28, rate * 4);
    WriteLe16(h + 32, 4);
    WriteLe16(h + 34, 16);
    memcpy(h + 36, "data", 4);
    WriteLe32(h + 40, dataBytes);
}
