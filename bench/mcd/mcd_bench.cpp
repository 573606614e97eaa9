// Whole-machine figures of the Mega-CD on the tests' stub BIOS, whose main and sub CPUs
// both run busy loops: frames per second with rendering and sound on, with rendering
// skipped, and with the sub CPU held (what the sub CPU's share costs).
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "cpu/m68k/m68k.h"
#include "mcd/mcd.h"
#include "md/md.h"
#include "shell/config.h"
#include "shell/input.h"
#include "shell/sound_ring.h"
#include "shell/sys.h"
#include "video/present.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

double run_frames(int frames, u8 skip, bool holdSub) {
    McdReset();
    for (int i = 0; i < 60; i++) {
        PcmBeginFrame(SndOutputRate(CurrentWaveFormat), SysFrameRate);
        McdRunFrame();
    }
    if (holdSub) McdMainRegWrite(1, McdSubRunning | McdSubBusRequest);
    auto t = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; i++) {
        SysSkipRender = skip;
        PcmBeginFrame(SndOutputRate(CurrentWaveFormat), SysFrameRate);
        McdRunFrame();
    }
    return frames / seconds_since(t);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? atoi(argv[1]) : 6000;
    const char* bios = argc > 2 ? argv[2] : DRAVIK_MCD_BENCH_BIOS;
    CfgSetDefaults();
    Joystick1Type = Joystick2Type = 1;
    InpResetState();
    VidPixelFormat = VidPixelFormatRgb565;
    snprintf(SCDUSABIOS, sizeof SCDUSABIOS, "%s", bios);
    FILE* f = fopen(bios, "rb");
    if (!f) {
        printf("%s: missing\n", bios);
        return 1;
    }
    fclose(f);
    SysMachine = MachineMegaCd;
    CurrentWaveFormat = 2;
    if (!McdInit(0, 2, 1)) return 1;

    double on = run_frames(frames, 0, false);
    double off = run_frames(frames, 1, false);
    double held = run_frames(frames, 0, true);
    printf("stub BIOS, both CPUs busy: %.0f fps rendering and sound on, %.0f fps with SysSkipRender\n", on,
           off);
    printf("sub CPU held: %.0f fps rendering and sound on (the sub CPU's share: %.0f%% of a frame)\n", held,
           100.0 * (1.0 - on / held));
    McdFreeBuffers();
    MdFreeBuffers();
    return 0;
}
