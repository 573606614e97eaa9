// Shared set-up for the Z80 tests: a clean CPU on the flat 64 KB bus.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include <initializer_list>
#include "cpu/z80/z80_internal.h"
#include "flat_maps/z80_flat_bus.h"

inline void Z80TestSetUp() {
    Z80FlatReset();
    std::memset(&Z80Cpu, 0, sizeof Z80Cpu);
    Z80Cycles = 0;
    Z80LineCyclesAfterSlice = 0;
    Z80PendingIrq = 0;
    Z80StepMode = 0;
}

inline void Z80Poke(u32 address, std::initializer_list<u8> bytes) {
    for (u8 b : bytes) Z80FlatMemory[address++ & 0xFFFF] = b;
}

inline u32 Z80A() { return (Z80Cpu.af >> 8) & 0xFF; }
inline u32 Z80F() { return Z80Cpu.af & 0xFF; }
inline u32 Z80StackWord() {
    return Z80FlatMemory[Z80Cpu.sp & 0xFFFF] | (Z80FlatMemory[(Z80Cpu.sp + 1) & 0xFFFF] << 8);
}
