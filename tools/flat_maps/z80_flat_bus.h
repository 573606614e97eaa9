// Flat 64 KB test bus of the Z80 for the harnesses, the tests and the benchmarks: word
// accesses wrap at 0xFFFF, IN takes values from a list (first unused entry for the port,
// else 0xFF), OUT is logged. A port hook, when set, sees every access first and may claim
// it by returning 1.
#pragma once
#include "cpu/z80/z80.h"

struct Z80FlatPort {
    u16 port;
    u8 value;
    u8 used;
};
extern u8 Z80FlatMemory[0x10000];
extern Z80FlatPort Z80FlatInputs[16];
extern u32 Z80FlatInputCount;
extern Z80FlatPort Z80FlatOutputs[16];
extern u32 Z80FlatOutputCount;
extern int (*Z80FlatPortHook)(u16 port, u8* value, int isWrite);
extern const Z80Bus Z80FlatBus;
// Clears memory and the port lists and installs Z80FlatBus.
void Z80FlatReset();
