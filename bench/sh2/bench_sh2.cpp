// Runs SH-2 kernels (assembled at build time) from SDRAM on the flat test map in slices
// and prints emulated cycles per host second (of the thread's CPU time) as a multiple of
// real time (23.01 MHz).
//
//   bench-sh2 [seconds-of-emulated-time-per-run [slice-cycles [kernel-name]]]
// (kernel names: bench_mixed, bench_alu_loop, bench_copy_loop, bench_call_loop and
// bench_mixed_map, the mixed kernel with its data through the map routines)
// The default slice is the 32X's: three SH-2 cycles for each of 78 68000 cycles.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "cpu/sh2/sh2_test_map.h"

namespace {

const double kClock = 23011361.0;

// The thread's own CPU time: on a shared machine wall time also counts the time the
// thread waited for a core.
double Now() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Best of three runs of `seconds` of emulated time, as a multiple of real time. `direct`:
// SDRAM and the cartridge as plain memory, as the 32X machine has them.
double Measure(const char* kernel, double seconds, s32 slice, bool direct, bool* ok) {
    double best = 0;
    for (int run = 0; run < 3; run++) {
        sh2test::Install();
        if (direct) {
            for (u32 r : {0x06u, 0x26u}) Sh2SetDirect(r, sh2test::sdram, sh2test::sdram, sh2test::kSdramSize);
            for (u32 r : {0x02u, 0x22u}) Sh2SetDirect(r, sh2test::cart, nullptr, 0x400000);
        }
        if (!sh2test::LoadProgram(kernel)) {
            *ok = false;
            return 0;
        }
        // Data the kernels read: points, a lookup table.
        u32 seed = 12345;
        for (u32 i = 0; i < 0x4000; i++) {
            seed = seed * 1103515245 + 12345;
            sh2test::sdram[0x10000 + i] = (u8)(seed >> 16);
        }
        Sh2Context c;
        sh2test::Start(&c, sh2test::kSdram);
        u64 total = (u64)(seconds * kClock);
        u64 done = 0;
        double t0 = Now();
        while (done < total) {
            c.cycles += slice;
            Sh2Run(&c);
            done += (u64)slice;
        }
        double dt = Now() - t0;
        double x = (double)done / dt / kClock;
        if (x > best) best = x;
    }
    *ok = true;
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? atof(argv[1]) : 2.0;
    s32 slice = argc > 2 ? atoi(argv[2]) : 234;
    const char* only = argc > 3 ? argv[3] : nullptr;
    if (seconds <= 0 || slice <= 0) {
        fprintf(stderr, "usage: bench-sh2 [seconds [slice [kernel]]]\n");
        return 2;
    }
    struct Kernel {
        const char* name;
        const char* what;
        bool direct;
    } kernels[] = {
        {"bench_mixed", "mixed kernel (transform, lookups, call, copy)", true},
        {"bench_alu_loop", "tight register loop", true},
        {"bench_copy_loop", "tight long copy", true},
        {"bench_call_loop", "tight calls and returns", true},
        {"bench_mixed", "mixed kernel, data through the map routines", false},
    };
    printf("SH-2 interpreter, %.1f s of emulated time per run, slices of %d cycles, best of 3\n", seconds,
           slice);
    int status = 0;
    for (const Kernel& k : kernels) {
        // The map-routine run answers to its kernel's name with "_map" after it.
        if (only && strcmp(only, k.direct ? k.name : "bench_mixed_map") != 0) continue;
        bool ok = false;
        double x = Measure(k.name, seconds, slice, k.direct, &ok);
        if (!ok) {
            fprintf(stderr, "%s: kernel not assembled\n", k.name);
            status = 1;
            continue;
        }
        printf("  %-48s %7.1fx real time (%.0f M cycles/s)\n", k.what, x, x * kClock / 1e6);
    }
    return status;
}
