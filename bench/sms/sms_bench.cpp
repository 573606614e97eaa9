// Master System family figures: frames per second on the shared cartridges with rendering
// and sound on, and where a frame's time goes: the Z80 with the frame's scheduling, the
// line renderer, and the frame's sound.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cpu/z80/z80.h"
#include "md/md.h"
#include "md/vdp/vdp.h"
#include "play/config.h"
#include "session/input.h"
#include "shell/sys.h"
#include "sms/sms.h"
#include "sound/sound.h"
#include "video/present.h"

namespace {

// Runs each cartridge through the Master System core and splits the time of a frame into parts.
// For each one main sets up the machine, loads the image, measures whole frames with and without
// drawing, then times the line renderer and the sound steps alone. Those last two work on the
// global machine state that the final full frame left behind, so they must follow best_fps. What
// remains of the frame time is put down to the Z80 and the scheduling.
double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Fills the buffer with 0xFF first, so that space the file does not cover reads as 0xFF. Returns
// false for a file that cannot be opened or is empty; a longer file is cut at SmsBiosArea.
bool load(const char* path, u8 model) {
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    memset(MdRomImage, 0xFF, SmsRomBufferSize);
    const size_t n = fread(MdRomImage, 1, SmsBiosArea, f);
    fclose(f);
    if (n == 0) return false;
    // Rounds up to whole pages: with 16 KB pages, 40,000 bytes become 49,152.
    RomSize = (u32)((n + SmsPageSize - 1) / SmsPageSize * SmsPageSize);
    // Repeats the image while another whole copy fits below SmsBiosArea. An image a quarter of
    // that size gets three more copies; a remainder too small for a copy keeps its 0xFF fill.
    for (u32 at = RomSize; at + RomSize <= SmsBiosArea; at += RomSize)
        memcpy(MdRomImage + at, MdRomImage, RomSize);
    SmsModel = model;
    u8 region = 0;
    SmsApplyGameFlags(region);
    SmsLoadGgArt();
    return true;
}

// Best of a few runs: the machine is shared.
double best_fps(int frames, u8 skip) {
    double best = 0;
    for (int run = 0; run < 3; run++) {
        // A fresh reset gives every run the same starting point, so the three differ by host noise
        // and not by how far the program has got.
        SmsHardReset();
        for (int i = 0; i < 60; i++) SmsRunFrame();  // past the start-up
        auto t = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; i++) {
            // Set before each timed frame, so the measurement does not rely on SmsRunFrame leaving
            // the flag alone.
            SysSkipRender = skip;
            SmsRunFrame();
        }
        const double fps = frames / seconds_since(t);
        if (fps > best) best = fps;
    }
    // Turns drawing back on for whatever runs next.
    SysSkipRender = 0;
    return best;
}

// The 192 lines of the last frame drawn again, and the frame's sound alone.
double render_us(int frames) {
    double best = 1e9;
    for (int run = 0; run < 3; run++) {
        auto t = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; i++) {
            // 192 lines centred in 240 leave 24 above, so drawing restarts at row 24 in the
            // pixels, the colours and the border art. Without this each repeat would not begin at
            // the frame's first line.
            VdpLinePtr = VdpLineBuffer + 24 * VdpLineSlotBytes;
            VdpLineColorPtr = VdpLineColors[24];
            SmsState.ggArtCursor = SmsGgArtBuffer ? SmsGgArtBuffer + SmsGgArtHeader + 24 * 320 : nullptr;
            for (u32 line = 0; line < SmsState.activeLines; line++) {
                VdpLine = line;
                SmsVdpRenderLine();
                SmsVdpEndLine();
            }
        }
        const double us = seconds_since(t) * 1e6 / frames;
        if (us < best) best = us;
    }
    return best;
}

// Rewinds both chips' sample counters and sets the line to the frame's end, so each pass renders a
// full frame of sound in one go.
double sound_us(int frames) {
    double best = 1e9;
    for (int run = 0; run < 3; run++) {
        auto t = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; i++) {
            PsgSamplesDone = 0;
            Ym2413SamplesRendered = 0;
            MdLine = MdLinesPerFrame;
            if (!(YM2413Disable & 0x0F)) {
                Ym2413Update();
                MixResampleFm();
                PsgUpdate();
                PsgMixOutput();
                MixFilterMerge();
            } else {
                // With the FM chip off nothing else has filled the output, so it is cleared before
                // the PSG is mixed in.
                MixClearOutput();
                PsgUpdate();
                PsgMixOutput();
                MixFilterOutput();
            }
        }
        const double us = seconds_since(t) * 1e6 / frames;
        if (us < best) best = us;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? atoi(argv[1]) : 6000;
    CfgSetDefaults();
    InpResetState();
    VidPixelFormat = VidPixelFormatRgb565;
    SysMachine = MachineMasterSystem;
    struct Cart {
        const char* path;
        u8 model;
        double target;
    };
    const Cart carts[] = {
        {DRAVIK_SHARED_DIR "/roms/smstest.sms", 0, 11300},
        {DRAVIK_SHARED_DIR "/roms/ggtest.gg", 1, 18500},
        {DRAVIK_SHARED_DIR "/roms/sgtest.sg", 0, 15000},
    };
    printf("%-12s %9s %9s %8s | per frame: %8s %8s %8s %8s\n", "cartridge", "fps", "target", "no-draw",
           "total", "render", "sound", "z80+rest");
    for (const Cart& c : carts) {
        SmsModel = c.model;
        if (!SmsInit(0, 2, 0) || !load(c.path, c.model)) {
            printf("%s: missing\n", c.path);
            continue;
        }
        const double on = best_fps(frames, 0);
        const double off = best_fps(frames, 1);
        // The parts use a quarter of the frame count: 6000 becomes 1500 per run.
        const double render = render_us(frames / 4);
        const double sound = sound_us(frames / 4);
        const double total = 1e6 / on;
        const char* name = strrchr(c.path, '/') + 1;
        // The last column is a remainder of separately measured bests: 10,000 fps is 100 us, and
        // with 40 us of rendering and 20 us of sound it shows 40 us. Noise in any of the three
        // lands there. The target is printed for comparison and does not affect the exit status.
        printf("%-12s %9.0f %9.0f %8.0f | %6.1f us %6.1f us %6.1f us %6.1f us\n", name, on, c.target, off,
               total, render, sound, total - render - sound);
        MdFreeBuffers();
        SmsFreeBuffers();
    }
    return 0;
}
