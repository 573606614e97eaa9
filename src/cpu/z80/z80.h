// The one Z80 of the system: register file, budget, interrupt lines and the handler
// vector every machine installs before it runs the CPU.
#pragma once
#include "common/types.h"
#include "cpu/quiet_range.h"

struct StateCursor;

// Register pairs sit in the low 16 bits of 32-bit slots (low register in the low byte);
// the upper half is not part of the register and is only ever written as zero.
struct Z80Context {
    u32 af;  // F low, A high
    u32 bc;
    u32 de;
    u32 hl;
    u32 ix;
    u32 iy;
    u32 pc;  // valid only while no run is in progress
    u32 sp;
    u32 af2;
    u32 bc2;
    u32 de2;
    u32 hl2;
    u8 iff1;
    u8 iff2;
    u8 im;  // kept and saved; every maskable interrupt goes to 0x0038
    u8 i;
    u8 r;  // rotated left by one: bit 0 holds R7, bits 7-1 hold R6-R0
    // 1 once a HALT has executed and until an interrupt, NMI or reset ends it: acceptance
    // steps past the HALT only then. Save states must keep it with the registers.
    u8 halted;
    bool operator==(const Z80Context&) const = default;
};

extern Z80Context Z80Cpu;

// T-state budget: a run executes while it is not negative and leaves the overshoot here.
// Callers add each slice; handlers may lower it for wait states or set -1 to end the slice.
extern s32 Z80Cycles;
// T-states of the current line after the running slice (set by callers, never by the core):
// Z80Cycles + Z80LineCyclesAfterSlice is the time left in the line.
extern s32 Z80LineCyclesAfterSlice;

// Interrupt lines, set and cleared by the machines at any time.
extern u8 Z80PendingIrq;
enum : u8 {
    Z80IrqInt = 0x01,           // maskable line (level)
    Z80IrqNmi = 0x02,           // non-maskable line
    Z80IrqIntAutoClear = 0x10,  // the core drops Z80IrqInt when it accepts the interrupt
    Z80IrqNmiAutoClear = 0x20,  // the core drops Z80IrqNmi when it takes the NMI
};

// The eight handler slots, in this order, then the quiet memory. Code bytes are never read
// through readByte: pcToHost gives a position in a contiguous image from which instructions
// are fetched directly (the core checks how far the image runs contiguously and never reads
// past it); hostToPc is its inverse, kept for the machines: the core tracks the address of
// its own fetch position. Addresses and ports are 16-bit; the core never hands a word
// handler the word at 0xFFFF (it splits it into two byte accesses).
struct Z80Bus {
    u8 (*readByte)(u16 address);
    void (*writeByte)(u16 address, u8 value);
    u16 (*readWord)(u16 address);               // low byte from address, high from address + 1
    void (*writeWord)(u16 address, u16 value);  // low byte to address, high to address + 1
    u8 (*portIn)(u16 port);
    void (*portOut)(u16 port, u8 value);
    u16 (*hostToPc)(u8* position);
    u8* (*pcToHost)(u16 address);
    // Quiet memory (cpu/quiet_range.h; end at most 0x10000) that also reads and writes
    // without side effects or wait states, such as the Z80's own RAM. With some, a loop that
    // only counts there or in a register is skipped ahead to the end of the budget, charged
    // as if it had run; with none (the default) never.
    CpuQuietRange quiet = {};
};

// The installed vector; every frame routine stores all eight slots at its frame start.
extern Z80Bus Z80ActiveBus;
// Lets the core skip those counting loops (on: a bus's quiet memory is what a machine gives
// it). Off, every pass runs: the same program must then end each slice as it does with the
// skip.
extern bool Z80SkipWaitLoops;
// T-states charged at once by the skip since the start (host-only, for tests and benchmarks).
extern u64 Z80WaitLoopCyclesSkipped;
// Whoever installs a bus or changes what its pcToHost answers (an image moved, a window
// switched by pointer) calls this before the next run: a run starts in the fetch window
// the last one left while the bus still places the PC there. Z80Reset calls it too.
// Changing the bytes of an image in place (pages copied into it) needs no call.
void Z80MapChanged();

// Runs whole instructions until Z80Cycles is negative; returns at once when it already is.
void Z80Run();
// PendingIrq 0, SP 0xFFFF, AF 0xFFFF, PC 0, both flip-flops 0; other registers kept.
void Z80Reset();

// ---- save states ----
enum Z80StateLayout : u8 {
    Z80StateLayoutLong,   // the twelve pairs in 32-bit fields, then I and a zero byte
    Z80StateLayoutShort,  // the pairs in 16 bits, then IFF1, IFF2, IM, I and R
};
// The registers in either direction, AF BC DE HL IX IY PC SP and the other four, low byte
// first; a load of the short layout brings the interrupt fields into range.
void Z80StateWalk(StateCursor& k, Z80StateLayout layout);
