// The headless runner's command line: one record of what a run is asked to do, filled from
// a table of the options (tools outside the tree call these flags: they keep their names).
#pragma once
#include <vector>

#include "common/types.h"

struct MdRunOptions {
    const char* rom = nullptr;  // the one argument without a dash
    long frames = 60;
    u8 region = 0;  // 0 usa, 1 jap, 2 eur
    bool regionGiven = false;
    const char* script = nullptr;  // --input
    const char* png = nullptr;
    const char* wav = nullptr;
    bool hashes = false;  // --frame-hashes
    bool skipRender = false;
    const char* ram = nullptr;  // --dump-ram
    long convertMode = -1;      // with --raw
    const char* raw = nullptr;
    std::vector<const char*> cheats;
    const char* avi = nullptr;
    const char* vgm = nullptr;
    const char* shot = nullptr;
    bool shotRaw = false, shotScaled = false, brighten = false;
    const char* loadState = nullptr;
    const char* saveState = nullptr;
    const char* bios = nullptr;  // the Mega-CD's
    bool mcdCart = false;
    bool perfectSync = false;
};

// False for a command line the runner refuses (an unknown option, a value out of range, a
// missing value or image, options that need another): the caller prints the usage.
bool MdRunParseOptions(int argc, const char* const* argv, MdRunOptions* options);
// The Mega-CD's disc, when the image is one (a BIOS without --mcd-cart).
const char* MdRunDisc(const MdRunOptions& options);
