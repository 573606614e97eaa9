// Renderer cost per line. Run: bench_vdp [lines per case]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/endian.h"
#include "md/vdp/vdp_internal.h"

static u8 vram[VdpVramBytes];
static u32 frame_line;
static u8 no_flags;

static u32 seed = 1;
static u32 Random() {
    seed = seed * 1103515245 + 12345;
    return seed >> 16;
}

static void Reg(u32 n, u8 v) { VdpWritePort(4, (u16)(0x8000 | (n << 8) | v)); }

// Two busy 64 x 32 planes, per-line scroll, sprites at the table at 0xF800.
static void Scene(bool worst) {
    memset(vram, 0, sizeof vram);
    for (u32 i = 0; i < 0xB000; ++i) vram[i] = (u8)Random();
    for (u32 i = 0xC000; i < 0xF000; i += 2) WriteBe16(vram + i, (u16)(Random() & 0x67FF));  // names
    for (u32 i = 0xF000; i < 0xF400; i += 2) WriteBe16(vram + i, (u16)Random());
    for (u32 i = 0; i < 80; ++i) {
        u8* s = vram + 0xF800 + i * 8;
        u32 y, size, x;
        if (worst) {
            // 60 entries off the line, then 20 two-cell sprites on it: every entry
            // is visited and all 40 cells are drawn.
            y = i < 60 ? 0 : 128 - 8;
            size = 0x07;
            x = 128 + (i % 20) * 15;
        } else {
            // 16 sprites of 2 x 2 cells scattered over the screen.
            y = i < 16 ? 128 + (i * 37) % 224 : 0;
            size = 0x05;
            x = 128 + (i * 53) % 320;
        }
        WriteBe16(s, (u16)y);
        s[2] = (u8)size;
        s[3] = (u8)(i + 1 < 80 ? i + 1 : 0);
        WriteBe16(s + 4, (u16)(Random() & 0xE7FF));
        WriteBe16(s + 6, (u16)x);
    }
    Reg(1, 0x54);
    Reg(2, 0x30);
    Reg(4, 0x07);
    Reg(5, 0x7C);
    Reg(11, 0x03);
    Reg(13, 0x3C);
    Reg(16, 0x01);
    Reg(12, worst ? 0x8F : 0x81);  // worst: shadow/highlight and interlace
    VdpStartFrame();
}

// The best of ten runs: the build machine is shared, and the quietest run is
// the one that shows the renderer's own cost.
// shortcuts: the plane lines' name cache and runs of names.
static double Measure(u32 lines, bool shift, bool shortcuts = true) {
    VdpExpandByShift = shift;
    VdpPlaneNameCache = VdpPlaneNameRuns = shortcuts;
    double best = 1e30;
    u32 chunk = lines / 10 + 1;
    for (int run = 0; run < 10; ++run) {
        auto start = std::chrono::steady_clock::now();
        for (u32 i = 0; i < chunk; ++i) {
            VdpLine = i % 224;
            VdpLinePtr = VdpLineBuffer + (VdpLine & 127) * 2 * VdpLineSlotBytes;
            VdpRenderLine();
            VdpFinishLine();
        }
        auto end = std::chrono::steady_clock::now();
        double us = std::chrono::duration<double, std::micro>(end - start).count() / chunk;
        if (us < best) best = us;
    }
    return best;
}

int main(int argc, char** argv) {
    u32 lines = argc > 1 ? (u32)atoi(argv[1]) : 200000;
    if (lines == 0) lines = 1;
    VdpVram = vram;
    VdpHost = {&frame_line, &no_flags, &no_flags, nullptr, nullptr};
    VdpBuildTables();
    VdpPowerOn();
    const char* names[2] = {"typical (H40, 2 planes, 16 sprites)",
                            "worst (80 entries, 40 cells, S/H, interlace)"};
    for (int worst = 0; worst < 2; ++worst) {
        Scene(worst != 0);
        Measure(lines / 10 + 1, false);  // warm up
        double table = Measure(lines, false);
        double shift = Measure(lines, true);
        double plain = Measure(lines, false, false);
        printf("%-46s table %.3f us/line  shift %.3f us/line  (%s faster)  plain planes %.3f us/line\n",
               names[worst], table, shift, table <= shift ? "table" : "shift", plain);
    }
    return 0;
}
