// Runs small kernels from the flat test map in slices and prints emulated cycles per host
// second as a multiple of real time (7.67 MHz), then what the slice loop itself costs per
// slice with an empty run in place of the interpreter.
//
//   bench-m68k [seconds-of-emulated-time-per-run [kernel-number slice]]
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/endian.h"
#include "cpu/m68k/m68k.h"
#include "flat_maps/m68k_test_map.h"

namespace {

const double kClock = 7670453.0;
const u32 kCode = 0x1000, kSub = 0x3000, kIrqHandler = 0x4000;

u32 at;  // assembly position
void W(u16 w) {
    WriteBe16(M68kTestRam + at, w);
    at += 2;
}
void L(u32 v) {
    W((u16)(v >> 16));
    W((u16)v);
}
// bra.s to `target` from the current position.
void BraS(u32 target) { W((u16)(0x6000 | (u8)(target - (at + 2)))); }

void ProgDbf() {
    at = kCode;
    W(0x303C), W(0xFFFF);  // start: move.w #$FFFF,d0
    W(0x51C8), W(0xFFFE);  // l:     dbf d0,l
    BraS(kCode);           //        bra start
}

void ProgCopy() {
    at = kCode;
    W(0x41F9), L(0x100000);  // start: lea $100000,a0
    W(0x43F9), L(0x200000);  //        lea $200000,a1
    W(0x303C), W(0x00FF);    //        move.w #255,d0
    W(0x22D8);               // l:     move.l (a0)+,(a1)+
    W(0x51C8), W(0xFFFC);    //        dbf d0,l
    BraS(kCode);             //        bra start
}

// MOVE d16(An), ADD/AND/LSL, Bcc: the shape of a game's inner loops.
void ProgMix() {
    at = kCode;
    W(0x41F9), L(0x100000);  // start: lea $100000,a0
    W(0x7200);               //        moveq #0,d1
    W(0x3E3C), W(999);       //        move.w #999,d7
    u32 loop = at;
    W(0x3028), W(0x0004);              // l:     move.w 4(a0),d0
    W(0xD240);                         //        add.w d0,d1
    W(0x0241), W(0x7FFF);              //        andi.w #$7FFF,d1
    W(0xE348);                         //        lsl.w #1,d0
    W(0x3141), W(0x0006);              //        move.w d1,6(a0)
    W(0x4A40);                         //        tst.w d0
    W(0x6702);                         //        beq.s skip
    W(0x5242);                         //        addq.w #1,d2
    W(0x5448);                         // skip:  addq.w #2,a0
    W(0x51CF), W((u16)(loop - (at)));  // dbf d7,l
    BraS(kCode);                       //        bra.s start
}

void ProgJsr() {
    at = kCode;
    W(0x6100), W((u16)(kSub - (kCode + 2)));  // l: bsr.w sub
    W(0x4EB9), L(kSub);                       //    jsr sub
    BraS(kCode);                              //    bra l
    at = kSub;
    W(0x4E75);  // sub: rts
}

void ProgMulDiv() {
    at = kCode;
    W(0x303C), W(1234);  // l: move.w #1234,d0
    W(0xC0C1);           //    mulu d1,d0
    W(0x80FC), W(7);     //    divu #7,d0
    W(0x5241);           //    addq.w #1,d1
    BraS(kCode);         //    bra l
}

// Processor time of this thread: other work on a shared host does not count against us.
double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

struct Kernel {
    const char* name;
    void (*build)();
    bool interrupts;
};

// Stands in for M68kRun when timing the slice loop alone.
[[gnu::noinline]] void SpendSlice(M68kContext* c) {
    asm volatile("");
    c->cycles = -1;
}

// The scheduler's side of a slice: budget, line remainder, the call, the line count.
template <void (*RunSlice)(M68kContext*)>
double SliceLoop(const Kernel& k, M68kContext& c, s32 slice, u64 total) {
    u64 done = 0;
    s32 line = 0;
    double t0 = ThreadSeconds();
    while (done < total) {
        c.cycles += slice;
        c.lineCyclesAfterSlice = 0;
        RunSlice(&c);
        done += (u64)slice;
        line += slice;
        if (line >= 486) {
            line -= 486;
            if (k.interrupts) c.pending |= 0x10;
        }
    }
    return ThreadSeconds() - t0;
}

double RunOnce(const Kernel& k, s32 slice, double seconds) {
    memset(M68kTestRam, 0, 0x10000);
    k.build();
    at = kIrqHandler;
    W(0x5286);  // addq.l #1,d6
    W(0x4E73);  // rte
    WriteBe32(M68kTestRam + 0, 0x00FFFF00);
    WriteBe32(M68kTestRam + 4, kCode);
    WriteBe32(M68kTestRam + 0x70, kIrqHandler);  // level 4
    M68kContext& c = M68kMainContext;
    memset(&c, 0, sizeof c);
    c.map = M68kMapTest;
    M68kCurrentContext = &c;
    M68kReset();
    if (k.interrupts) c.sr = 0x2000;  // mask 0
    const u64 total = (u64)(seconds * kClock);
    u64 done = (total + (u64)slice - 1) / (u64)slice * (u64)slice;
    return (double)done / SliceLoop<M68kRun>(k, c, slice, total) / kClock;
}

// Host nanoseconds per slice of the loop above with an empty run: what every figure pays
// per slice before the interpreter does anything.
double HarnessNanoseconds(s32 slice, double seconds) {
    const Kernel none = {"", nullptr, false};
    M68kContext c{};
    const u64 total = (u64)(seconds * kClock);
    double best = 1e9;
    for (int i = 0; i < 3; i++) {
        double t = SliceLoop<SpendSlice>(none, c, slice, total / 3) / (double)(total / 3 / (u64)slice);
        if (t < best) best = t;
    }
    return best * 1e9;
}

// Best of three: caches and frequency shared with other work only ever lower the figure.
double Run(const Kernel& k, s32 slice, double seconds) {
    double best = 0;
    for (int i = 0; i < 3; i++) {
        double x = RunOnce(k, slice, seconds / 3);
        if (x > best) best = x;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? atof(argv[1]) : 20.0;
    if (seconds <= 0) seconds = 20.0;
    M68kTestMapInstall();
    if (!M68kTestRam) return 1;
    const Kernel kernels[] = {
        {"DBF loop", ProgDbf, false},      {"MOVE.L (A0)+,(A1)+", ProgCopy, false},
        {"game-like mix", ProgMix, false}, {"JSR/RTS", ProgJsr, false},
        {"MULU/DIVU", ProgMulDiv, false},  {"mix + level-4 interrupt every 486", ProgMix, true},
    };
    const s32 slices[] = {486, 16, 1};
    if (argc > 3) {  // one kernel at one slice, for profiling
        int k = atoi(argv[2]);
        if (k < 0 || k >= (int)(sizeof kernels / sizeof kernels[0])) return 1;
        s32 s = atoi(argv[3]) > 0 ? atoi(argv[3]) : 486;
        printf("%s, slice %d: %.1f\n", kernels[k].name, s, Run(kernels[k], s, seconds));
        return 0;
    }
    printf("%-36s %12s %12s %12s\n", "kernel (x real time)", "slice 486", "slice 16", "slice 1");
    for (const Kernel& k : kernels) {
        printf("%-36s", k.name);
        for (s32 s : slices) printf(" %12.1f", Run(k, s, s == 1 ? seconds / 8 : seconds));
        printf("\n");
    }
    printf("%-36s", "slice loop alone (ns per slice)");
    for (s32 s : slices) printf(" %12.2f", HarnessNanoseconds(s, s == 1 ? seconds / 8 : seconds));
    printf("\n");
    return 0;
}
