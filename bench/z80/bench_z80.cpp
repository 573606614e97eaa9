// bench-z80: emulated T-states per host second, as a multiple of a 3.58 MHz Z80, for a few
// kernels under 228-T (a scan line) and 50-T slicing; then the wall time of ZEXDOC.
// Pass --no-zex to skip the exerciser.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include "cpu/z80/z80_internal.h"
#include "zex_runner.h"
#include "flat_maps/z80_flat_bus.h"

namespace {

struct Kernel {
    const char* name;
    std::initializer_list<u8> code;  // loaded at 0x0100
    u32 subAt;                       // optional subroutine address (0 = none)
    std::initializer_list<u8> sub;
};

const Kernel kernels[] = {
    {"DJNZ", {0x10, 0xFE, 0x18, 0xFC}, 0, {}},
    {"LDIR 64 KB", {0x21, 0x00, 0x00, 0x11, 0x00, 0x00, 0x01, 0x00, 0x00, 0xED, 0xB0, 0x18, 0xF3}, 0, {}},
    {"(IX+d) arithmetic",
     {0xDD, 0x21, 0x00, 0x80, 0xFD, 0x21, 0x00, 0x90, 0x06, 0x00,  // LD IX; LD IY; LD B,0
      0xDD, 0x86, 0x05, 0xDD, 0x96, 0x06, 0xDD, 0x34, 0x07,        // ADD, SUB, INC (IX+d)
      0xFD, 0xAE, 0x01, 0xFD, 0x77, 0x02, 0xDD, 0xBE, 0x7F,        // XOR (IY+1), LD (IY+2),A, CP
      0x10, 0xEC, 0x18, 0xE0},
     0,
     {}},
    {"mixed",
     {0x21, 0x00, 0x40, 0x11, 0x00, 0x50, 0xDD, 0x21, 0x00,
      0x60, 0x06, 0x40, 0x7E, 0x80, 0x12, 0x23, 0x13,  // LD A,(HL); ADD A,B; LD (DE),A; INC HL; INC DE
      0xCB, 0x47, 0x28, 0x02,                          // BIT 0,A; JR Z,+2
      0xA9, 0x4F,                                      // XOR C; LD C,A
      0xC5, 0xCD, 0x30, 0x01, 0xC1,                    // PUSH BC; CALL 0x0130; POP BC
      0xDD, 0x7E, 0x03, 0xE6, 0x0F,                    // LD A,(IX+3); AND 0x0F
      0xDD, 0x77, 0x04, 0x8B,                          // LD (IX+4),A; ADC A,E
      0xD3, 0x10,                                      // OUT (0x10),A
      0x10, 0xE3, 0xC3, 0x00, 0x01},                   // DJNZ loop; JP 0x0100
     0x130,
     {0x7B, 0x0F, 0x3C, 0xC9}},  // LD A,E; RRCA; INC A; RET
};

double Measure(const Kernel& k, s32 slice) {
    Z80FlatReset();
    std::memset(&Z80Cpu, 0, sizeof Z80Cpu);
    u32 at = 0x100;
    for (u8 b : k.code) Z80FlatMemory[at++] = b;
    at = k.subAt;
    for (u8 b : k.sub) Z80FlatMemory[at++] = b;
    Z80Cpu.pc = 0x100;
    Z80Cpu.sp = 0xF000;
    Z80Cycles = 0;
    Z80PendingIrq = 0;
    u64 given = 0;
    auto start = std::chrono::steady_clock::now();
    double secs = 0;
    const u32 batch = 20000;
    while (secs < 0.4) {
        for (u32 n = 0; n < batch; ++n) {
            Z80Cycles += slice;
            Z80Run();
            Z80FlatOutputCount = 0;
        }
        given += (u64)batch * slice;
        secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return (double)given / secs;
}

}  // namespace

int main(int argc, char** argv) {
    bool zex = !(argc > 1 && std::strcmp(argv[1], "--no-zex") == 0);
    std::printf("%-20s %14s %14s\n", "kernel", "228-T slices", "50-T slices");
    for (const Kernel& k : kernels) {
        double a = Measure(k, 228), b = Measure(k, 50);
        std::printf("%-20s %9.0fx %4.2fG %8.0fx %4.2fG\n", k.name, a / 3579545.0, a / 1e9, b / 3579545.0,
                    b / 1e9);
    }
    if (zex) {
        ZexResult r{};
        int status = ZexRun(DRAVIK_SHARED_DIR "/testdata/zex/zexdoc.com", false, &r);
        if (status == 2) return 0;
        std::printf("ZEXDOC: %.2f s wall, %llu T-states (%.0fx), %ld OK, %ld ERROR\n", r.seconds,
                    (unsigned long long)r.tstates, r.tstates / r.seconds / 3579545.0, r.okGroups,
                    r.errorGroups);
    }
    return 0;
}
