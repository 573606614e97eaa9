// Cost of the no-machine screen and of one main-loop pass with the stand-in sound device.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "play/config.h"
#include "shell/pacing.h"
#include "shell/sound_ring.h"
#include "shell/sound_ring_internal.h"
#include "shell/sys.h"
#include "sound/mixer.h"
#include "video/noise.h"
#include "video/video.h"

// Times two pieces of shell work by wall clock, each as a mean over many calls through MicrosPer.
// The first is VidDrawStatic in render modes 0 to 2, drawing into a plain 640 x 480 buffer from a
// made-up noise table. The second is PacingPass, run with stub hooks and a pretend play cursor.
// The counter hook returns this variable, which stays at zero, so emulated time never advances and
// the cursor alone moves between passes.
static u64 fakeCounter = 0;
static u64 Counter() { return fakeCounter; }
static void Sleep(u32) {}
static void Nothing() {}
static void SetFps(u32) {}

// Gives a mean, not a best, so a stall in any call raises the figure. The count n must be above
// zero because it divides the total.
template <class F>
static double MicrosPer(int n, F f) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; i++) f();
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / n;
}

int main() {
    std::vector<u8> noise(VidNoiseSize);
    // The values run from 6 to 31, since the remainder is 0 to 25: i = 2 gives 6 + 26 % 26 = 6.
    for (u32 i = 0; i < VidNoiseSize; i++) noise[i] = (u8)(6 + (i * 13) % 26);
    VidNoiseData = noise.data();
    VidBuildGreyRamps(VidPixelFormatRgb565);
    std::vector<u16> pixels(640 * 480);
    for (u8 mode : {0, 1, 2}) {
        const VidTarget target = {(u8*)pixels.data(), 1280, 0, VidPixelFormatRgb565, mode, false};
        printf("noise screen, render mode %d: %.1f us per frame\n", mode,
               MicrosPer(2000, [&target] { VidDrawStatic(target); }));
    }
    VidNoiseData = nullptr;

    // A pass that writes one frame of sound and presents nothing.
    SndFakeAvailable = true;
    CurrentWaveFormat = 2;
    SysFrameRate = 60;
    SndInit();
    SndRestart();
    static const PacingHooks hooks = {Counter, Sleep,   Nothing, nullptr, Nothing, Nothing, Nothing,
                                      SetFps,  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    WinPerfFrequency = 60000;
    AllowSleeping = 0;
    SysMachine = MachineMegaDrive;
    double us = MicrosPer(100000, [] {
        // Puts the cursor at the start of the segment after the one being written, wrapping over
        // eight, at four bytes per sample. With 735 samples a frame, segment 2 gives 3 * 735 * 4 =
        // 8820 and segment 7 gives 0.
        SndFakePlayCursor = ((SndWriteSegment + 1) & 7) * SndSamplesPerFrame * 4;
        PacingPass(&hooks);
    });
    printf("sound pacing pass, one 44100 Hz frame written: %.3f us\n", us);
    return 0;
}
