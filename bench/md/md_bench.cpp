// Whole-machine figures: frames per second on the shared cartridges with
// rendering and sound on, with rendering skipped, and the scheduler's own
// cost per scan line with both CPUs held.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "cpu/m68k/m68k.h"
#include "mars/mars.h"
#include "md/md.h"
#include "play/config.h"
#include "session/input.h"
#include "shell/sys.h"
#include "video/present.h"

namespace {

// Times whole emulated frames of a cartridge, drawn and then undrawn, and after that a machine
// with its processors held, which leaves the cost of the scheduling itself. Each measurement
// starts from MdHardReset, and all of them share the ROM image, so the held machine comes last,
// once its tiny program may replace the cartridge.
double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

bool load(const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    memset(MdRomImage, 0, MdRomImageSize);
    RomSize = (u32)fread(MdRomImage, 1, MdRomImageSize, f);
    fclose(f);
    return RomSize > 0;
}

// Resetting here gives the drawn and undrawn runs the same starting point. The 60 start-up frames
// are not timed and still use the SysSkipRender of whatever ran before.
double run_frames(int frames, u8 skip) {
    MdHardReset();
    for (int i = 0; i < 60; i++) MdRunFrame();  // past the start-up
    auto t = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; i++) {
        SysSkipRender = skip;
        MdRunFrame();
        for (s32& s : MdIoLineStamps) s -= (s32)MdLinesPerFrame;
    }
    return frames / seconds_since(t);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? atoi(argv[1]) : 6000;
    CfgSetDefaults();
    Joystick1Type = Joystick2Type = 1;
    InpResetState();
    VidPixelFormat = VidPixelFormatRgb565;
    SysMachine = MachineMegaDrive;
    MdDeterministicReset = 1;
    MarsInstallMdLinks();
    if (!MdPowerOn(0, 2, 0)) return 1;

    const char* roms[] = {DRAVIK_SHARED_DIR "/roms/mdtest.md"};
    for (const char* rom : roms) {
        if (!load(rom)) {
            printf("%s: missing\n", rom);
            // A missing cartridge costs only its own line of output; the scheduler figure below
            // needs no file.
            continue;
        }
        double on = run_frames(frames, 0);
        double off = run_frames(frames, 1);
        printf("%s: %.0f fps rendering and sound on, %.0f fps with SysSkipRender\n", rom, on, off);
    }

    // The scheduler alone: 68000 held, Z80 in reset, nothing drawn.
    memset(MdRomImage, 0, MdRomImageSize);
    // 0x60FE is a 68000 branch to itself, placed at 0x200. Byte 6 belongs to the big-endian start
    // address in bytes 4 to 7, which becomes 0x00000200 and points at that branch.
    MdRomImage[0x200] = 0x60;
    MdRomImage[0x201] = 0xFE;
    MdRomImage[6] = 0x02;
    MdHardReset();
    M68kMainContext.hold |= M68kHoldPause;
    M68kMainContext.pending |= M68kPendingAttention;
    auto t = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; i++) {
        SysSkipRender = 1;
        MdRunFrame();
    }
    double s = seconds_since(t);
    // The cast makes the product floating point. At 262 lines, 6,000 frames in 0.6 s would print
    // about 382 ns per line and 10,000 frames per second.
    printf("scheduler alone: %.1f ns per line (%.0f frames per second, sound mix included)\n",
           s * 1e9 / ((double)frames * MdLinesPerFrame), frames / s);
    MdFreeBuffers();
    return 0;
}
