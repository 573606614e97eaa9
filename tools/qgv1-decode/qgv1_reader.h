// The reading side of qgv1-decode: the program's AVI recordings taken apart from the file
// format alone, checked as they are read, one picture a frame.
#pragma once
#include <cstddef>
#include <vector>

#include "common/types.h"

struct Qgv1Picture {
    u32 width = 0, height = 0;
    std::vector<u16> pixels;  // 0RRRRRGGGGGBBBBB
};

// What carries over from one part of a recording to the next.
struct Qgv1Reader {
    Qgv1Picture prev;
    u32 frames = 0;  // decoded so far, every part
};

struct Qgv1Error {
    const char* why;  // null: the file was read
    u32 frame;        // 1-based frame of the file the error lies in; 0: the file itself
};

// Reads one file's bytes, calling take(picture, ctx) for every video frame in order; a false
// from take stops the reading with why = Qgv1Stopped.
extern const char Qgv1Stopped[];
Qgv1Error Qgv1ReadFile(const u8* d, size_t size, Qgv1Reader* reader,
                       bool (*take)(const Qgv1Picture& picture, void* ctx), void* ctx);
