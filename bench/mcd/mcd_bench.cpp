// Whole-machine figures of the Mega-CD on the tests' stub BIOS, whose main and sub CPUs
// both run busy loops: frames per second with rendering and sound on, with rendering
// skipped, and with the sub CPU held (what the sub CPU's share costs); then the graphics
// ASIC's cost per pixel. The busy figures again with PerfectSync set: the two CPUs in lock step.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "cpu/m68k/m68k.h"
#include "mcd/mcd.h"
#include "md/md.h"
#include "play/config.h"
#include "session/input.h"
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

// The graphics ASIC's pixel loop: a rotated, scaled picture of 256 x 224 from a map of
// varied stamps, drawn line by line with each renderer; nanoseconds per pixel.
void stamp_figures() {
    for (u32 i = 0; i < McdWordRamSize; i++) McdWordRam2M[i] = (u8)(i * 2654435761u >> 13);
    McdSubRegWrite(3, 0x01);  // 2M, priority mode 0
    for (u32 mode = 0; mode < 4; mode++) {
        // A map of 255 different stamps in every orientation, as a game's would be: map
        // entries at 0x20000 (the fixed base of mode 2 and register 0x5A = 0x8000 for the rest).
        for (u32 e = 0; e < 0x8000; e++) {
            u32 k = (mode & 1) ? ((e % 63) + 1) * 4 : (e % 255) + 1;
            u16 entry = (u16)(k | ((e * 7 & 7) << 13));
            McdWordRam2M[0x20000 + 2 * e] = (u8)(entry >> 8);
            McdWordRam2M[0x20000 + 2 * e + 1] = (u8)entry;
        }
        const u32 lines = 224, width = 256, rounds = 40;
        auto t = std::chrono::steady_clock::now();
        for (u32 round = 0; round < rounds; round++) {
            // Trace vectors at 0x30000: a quarter turn's worth of slant, scaled by 1.25.
            for (u32 n = 0; n < lines; n++) {
                u8* v = McdWordRam2M + 0x30000 + n * 8;
                u16 xs = (u16)(n * 3 * 8), ys = (u16)(n * 8), dx = 0x0A00, dy = 0x0300;
                v[0] = (u8)(xs >> 8), v[1] = (u8)xs, v[2] = (u8)(ys >> 8), v[3] = (u8)ys;
                v[4] = (u8)(dx >> 8), v[5] = (u8)dx, v[6] = (u8)(dy >> 8), v[7] = (u8)dy;
            }
            McdSubRegs[0x59] = (u8)(1 | (mode << 1));
            McdSubRegs[0x5A] = 0x80, McdSubRegs[0x5B] = 0x00;
            McdSubRegs[0x5D] = 27;                             // 28 cells high
            McdSubRegs[0x5E] = 0x08, McdSubRegs[0x5F] = 0x00;  // image at 0x8000
            McdSubRegs[0x62] = (u8)(width >> 8), McdSubRegs[0x63] = (u8)width;
            McdSubRegs[0x65] = (u8)lines;
            // A whole frame of time ahead, so that the start draws nothing yet.
            M68kSubContext.cycles = 0;
            M68kSubContext.lineCyclesAfterSlice = 0;
            McdSubRegWrite(0x66, 0x0C);
            McdSubRegWrite(0x67, 0x00);
            while (StampBusy & 1) StampAdvance();
        }
        double s = seconds_since(t);
        printf("graphics ASIC mode %u (%s stamps, %s map): %.2f ns per pixel\n", mode,
               mode & 1 ? "32x32" : "16x16", mode & 2 ? "16x16-screen" : "1-screen",
               s * 1e9 / ((double)rounds * lines * width));
    }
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
    PerfectSync = 1;
    double syncOn = run_frames(frames, 0, false);
    double syncOff = run_frames(frames, 1, false);
    PerfectSync = 0;
    printf("stub BIOS, both CPUs busy: %.0f fps rendering and sound on, %.0f fps with SysSkipRender\n", on,
           off);
    printf("sub CPU held: %.0f fps rendering and sound on (the sub CPU's share: %.0f%% of a frame)\n", held,
           100.0 * (1.0 - on / held));
    printf(
        "PerfectSync (lock step): %.0f fps rendering and sound on, %.0f fps with SysSkipRender (%.0f%% of "
        "the "
        "slice-by-slice figure)\n",
        syncOn, syncOff, 100.0 * syncOn / on);
    stamp_figures();
    McdFreeBuffers();
    MdFreeBuffers();
    return 0;
}
