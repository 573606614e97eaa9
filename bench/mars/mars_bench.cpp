// 32X figures on a cartridge whose two SH-2s never idle: frames per second with
// rendering, sound and the composited conversion on, and where a frame's time goes
// (the SH-2s, the rest of the machine, the compositing).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mars/mars.h"
#include "md/md.h"
#include "md/vdp/vdp.h"
#include "play/config.h"
#include "session/input.h"
#include "shell/sys.h"
#include "video/present.h"
#include "video/video.h"

namespace {

// Boots a 32X cartridge, times three runs with less work in each, and times the picture conversion
// by itself; subtracting one frame time from another gives each part's share. The runs follow on
// from one another without a reset, so start() must have left MarsState running before the first.
// Every conversion writes into this one buffer of 16-bit pixels.
std::vector<u16> target(320 * 240);

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Clears the whole image before reading, so that the bytes past the end of a short cartridge are
// zero. A missing or empty file gives false.
bool load(const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    memset(MdRomImage, 0, MdRomImageSize);
    RomSize = (u32)fread(MdRomImage, 1, MdRomImageSize, f);
    fclose(f);
    return RomSize > 0;
}

void convert() {
    // A row is 320 pixels of two bytes, hence 640, and 240 such rows fill target exactly.
    VidConvertFrame(
        {reinterpret_cast<u8*>(target.data()), 640, 240, VidPixelFormat, VidRenderModeNormal, false});
}

void start() {
    MarsFreeBuffers();
    MarsState = MarsStateOff;
    MarsClearIdentification();
    MdHardReset();
    // The choice is made anew for each frame: the loop begins with MdRunFrame and goes over to
    // MarsRunFrame once MarsState is no longer off.
    for (int i = 0; i < 120; i++) MarsState ? MarsRunFrame() : MdRunFrame();  // past the start-up
}

// Frames per second; state forces MarsState each frame (1: the SH-2s get no cycles).
double run(int frames, u8 skip, bool present, u8 state = 0) {
    auto t = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; i++) {
        SysSkipRender = skip;
        if (state) MarsState = state;
        MarsRunFrame();
        if (present) convert();
        for (s32& s : MdIoLineStamps) s -= (s32)MdLinesPerFrame;
    }
    // Undoes a forced state, which would otherwise carry over into the next run.
    MarsState = MarsStateRunning;
    return frames / seconds_since(t);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? atoi(argv[1]) : 3000;
    CfgSetDefaults();
    Mars32XM68KBIOS[0] = Mars32XMSH2BIOS[0] = Mars32XSSH2BIOS[0] = 0;
    Joystick1Type = Joystick2Type = 1;
    InpResetState();
    VidPixelFormat = VidPixelFormatRgb565;
    SysMachine = MachineMegaDrive;
    MdDeterministicReset = 1;
    MarsInstallMdLinks();
    if (!MdPowerOn(0, 2, 0) || !load(DRAVIK_MARS_BENCH_CART)) {
        printf("cannot set up the machine or read %s\n", DRAVIK_MARS_BENCH_CART);
        return 1;
    }
    start();
    if (MarsState != MarsStateRunning) {
        printf("the 32X did not start\n");
        return 1;
    }
    const double full = run(frames, 0, true);
    const double skipped = run(frames, 1, false);
    const double idle = run(frames, 1, false, MarsStateStarted);
    auto t = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; i++) convert();
    const double compose = seconds_since(t) / frames;

    const double frameUs = 1e6 / full;
    const double restUs = 1e6 / idle;
    const double sh2Us = 1e6 / skipped - restUs;
    const double composeUs = compose * 1e6;
    // What remains of a full frame after the undrawn frame and the conversion. With 500, 800 and
    // 2,000 fps and 300 us of conversion, the frames take 2,000, 1,250 and 500 us: the SH-2s get
    // 750 and line rendering 450. The terms are timed separately, so noise can push a small
    // remainder below zero, which the printout shows as 0.
    const double renderUs = frameUs - 1e6 / skipped - composeUs;
    printf("32X busy cartridge, %d frames each\n", frames);
    printf("  rendering, sound and conversion on: %8.0f fps (%.1f us a frame)\n", full, frameUs);
    printf("  rendering skipped:                  %8.0f fps\n", skipped);
    printf("where a frame's time goes:\n");
    printf("  both SH-2s (382,000 cycles each):   %8.1f us\n", sh2Us);
    printf("  68000, Z80, VDP, sound, interleave: %8.1f us\n", restUs);
    printf("  Mega Drive line rendering:          %8.1f us\n", renderUs > 0 ? renderUs : 0.0);
    printf("  32X compositing into 16 bits:       %8.1f us\n", composeUs);
    return 0;
}
