// Names of the game files.
#include "common/rom_names.h"

#include <cstring>

#include "common/strfmt.h"

// A path without a separator is returned whole; one that ends in a separator gives an empty name.
const char* RomNameStart(const char* path) {
    const char* start = path;
    for (const char* p = path; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':') start = p + 1;
    return start;
}

bool RomBaseName(const char* path, char* dst, size_t size) {
    if (!size) return false;
    const char* start = RomNameStart(path);
    // Searched from the name on, so a dot in a folder does not count; the last one decides:
    // "game.v1.bin" gives "game.v1".
    const char* dot = strrchr(start, '.');
    size_t n = dot ? (size_t)(dot - start) : strlen(start);
    bool fits = n < size;
    if (!fits) n = size - 1;
    memcpy(dst, start, n);
    dst[n] = 0;
    return fits;
}

bool RomHasExtension(const char* path, const char* ext) {
    const char* dot = strrchr(RomNameStart(path), '.');
    return dot && StrCaseCompare(dot, ext) == 0;
}
