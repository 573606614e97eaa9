// Cost of the recorders: a logged DAC write, a WAV frame, run-length packing a screenshot.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "md/md.h"
#include "media/screenshot.h"
#include "media/vgm.h"
#include "media/wav.h"
#include "play/config.h"
#include "shell/sys.h"
#include "sound/sound.h"

// Times three recorder jobs by calling each many times over and averaging, without setting aside a
// slow call. The VGM and WAV parts each set the sound globals they need, open a file in the
// temporary directory, record, stop and delete it; the screenshot part works in memory alone. The
// WAV part relies on the 735 samples per frame set for the VGM part.
template <class F>
static double MicrosPer(int n, F f) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; i++) f();
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / n;
}

int main() {
    const char* tmp = getenv("TMPDIR");
    char vgmPath[512], wavPath[512];
    snprintf(vgmPath, sizeof vgmPath, "%s/bench_media.vgm", tmp && *tmp ? tmp : "/tmp");
    snprintf(wavPath, sizeof wavPath, "%s/bench_media.wav", tmp && *tmp ? tmp : "/tmp");

    // A DAC stream of 2,000 writes a frame, spread over the lines, as a sample player writes it.
    SysMachine = MachineMegaDrive;
    SysFrameRate = 60;
    SoundSuperHQ = 0;
    SndSamplesPerFrame = 735;
    Ym2612Init(44100, 7670453, 60);
    Ym2612Reset();
    VGM_Version[0] = 0x10;
    VGM_Version[1] = 0x01;
    if (!VgmStartFile(vgmPath)) return 1;
    const int writes = 2000, frames = 2000;
    u8 v = 0;
    const double us = MicrosPer(frames, [&] {
        for (int i = 0; i < writes; i++) {
            MdLine = (u32)(i * 262 / writes);
            Ym2612LinePos = (u32)(486 - (i * 262 % writes) * 486 / writes);
            Ym2612State.portLatch[0] = 0x2A;
            Ym2612WriteLatch.port = 1;
            Ym2612WriteLatch.data = v++;
            VgmLogYm2612();
        }
        VgmEndFrame();
    });
    // Read before VgmStop, and with the buffered bytes added to those already in the file, so that
    // the tail of the log is counted too.
    const double bytes = (double)(VgmFileBytes + VgmBufferCount) / frames;
    VgmStop();
    remove(vgmPath);
    printf("VGM log, %d DAC writes a frame: %.1f ns per write, %.0f bytes per frame\n", writes,
           us * 1000 / writes, bytes);

    CurrentWaveFormat = 2;
    // The multiplication repeats the index in both 16-bit halves, one per stereo channel: sample 3
    // becomes 0x00030003.
    for (u32 i = 0; i < SndSamplesPerFrame; i++) SndFrameSamples[i] = i * 0x10001u;
    if (!WavStartFile(wavPath)) return 1;
    printf("WAV recorder, one 44,100 Hz frame: %.2f us\n", MicrosPer(20000, WavWriteFrame));
    WavStop();
    remove(wavPath);

    // A game picture of wide single-colour areas with detail: a typical screen.
    const s32 w = 640, h = 480;
    std::vector<u8> pixels((size_t)w * h * 3), out(pixels.size());
    for (s32 y = 0; y < h; y++)
        for (s32 x = 0; x < w; x++) {
            u8* p = &pixels[((size_t)y * w + x) * 3];
            // Picks one 16 x 16 tile in four, along diagonals: in the top row, tiles 0, 4 and 8.
            // Inside them the first byte changes with every pixel, which breaks the runs; between
            // them lie 48 equal pixels.
            const bool detail = ((x / 16 + y / 16) & 3) == 0;
            p[0] = detail ? (u8)(x * 8) : 0x40;
            p[1] = detail ? (u8)(y * 8) : 0x80;
            p[2] = 0xC0;
        }
    u32 packed = 0;
    const double packUs = MicrosPer(200, [&] { packed = ShotPackTgaRle(pixels.data(), out.data(), w, h); });
    printf("run-length packing of a 640 x 480 screenshot: %.0f us (%u of %u bytes)\n", packUs, packed,
           (unsigned)pixels.size());
    return 0;
}
