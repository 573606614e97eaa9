// libFuzzer target over chipplay's VGM reader: the header check, then a few frames of the
// command stream through the sound chips. The first byte picks the output rate and the
// sound switches; the rest is the file.
#include <cstdio>
#include <cstdlib>

#include "md/md.h"
#include "vgm_player.h"

namespace {

bool Frame(void*) { return true; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    if (size < 1 || size > 1 << 20) return 0;
    static const u32 rates[] = {11025, 22050, 44100};
    const u8 setup = data[0];
    VgmPlayOptions options = {};
    options.outputRate = rates[setup % 3];
    options.superHq = (setup >> 2) & 1;
    options.filter = (setup >> 3) & 1;
    options.overdrive = (setup >> 4) & 1;
    options.pal = (setup >> 5) & 1;
    options.maxFrames = 3;
    VgmInfo info;
    char error[128];
    if (!VgmParseHeader(data + 1, (u32)(size - 1), &info, error, sizeof error)) return 0;
    if (info.dataOffset >= size - 1) abort();
    if (VgmPlay(data + 1, (u32)(size - 1), info, options, Frame, nullptr) > options.maxFrames) abort();
    return 0;
}
