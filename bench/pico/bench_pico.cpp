// bench_pico: frames per second of the Pico test cartridge (its voice playing in the
// first frames, then the pen tile and the page colour every frame), drawn and not
// drawn; then nanoseconds per speech-decoder tick on a voice that never ends.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "mars/mars.h"
#include "md/md.h"
#include "md/pico/pico.h"
#include "play/config.h"
#include "session/input.h"
#include "shell/sys.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

int main() {
    CfgSetDefaults();
    InpResetState();
    SysMachine = MachineMegaDrive;
    MdDeterministicReset = 1;
    MarsInstallMdLinks();
    if (!MdPowerOn(0, 2, 0)) return 1;
    FILE* f = fopen(DRAVIK_PICO_CART, "rb");
    if (f) {
        memset(MdRomImage, 0, MdRomImageSize);
        RomSize = (u32)fread(MdRomImage, 1, MdRomImageSize, f);
        fclose(f);
        PicoPresence = 1;
        MdHardReset();
        InpPointerX = 160;
        InpPointerY = 120;
        for (int skip = 0; skip < 2; skip++) {
            SysSkipRender = (u8)skip;
            const int frames = 5000;
            auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < frames; i++) PicoRunFrame();
            printf("Pico test cartridge      %6.0f frames per second%s\n", frames / seconds_since(t0),
                   skip ? ", not drawn" : "");
        }
    } else {
        printf("Pico test cartridge      not built (%s)\n", DRAVIK_PICO_CART);
    }

    // A voice of 256-code blocks held one tick, refilled as it drains.
    PicoAdpcmReset();
    PicoAdpcmControl(0x4000);
    PicoAdpcmPush(0);
    u64 ticks = 0;
    auto t0 = std::chrono::steady_clock::now();
    while (seconds_since(t0) < 0.4) {
        for (int i = 0; i < 100000; i++) {
            if (PicoAdpcm.count < 8) {
                PicoAdpcmPush(0x41);
                for (int b = 0; b < 6; b++) PicoAdpcmPush((u8)(0x17 + b * 0x31));
            }
            PicoAdpcmNextSample();
        }
        ticks += 100000;
    }
    printf("speech decoder           %6.2f ns per tick\n", seconds_since(t0) * 1e9 / (double)ticks);
    MdFreeBuffers();
    return 0;
}
