// Flat 64 KB bus for the harnesses and benchmarks.
#include "flat_maps/z80_flat_bus.h"

#include <cstring>

// The static accessors below work directly on these globals, so a harness sets up memory, inputs
// and the hook after Z80FlatReset, which clears them.
u8 Z80FlatMemory[0x10000];
Z80FlatPort Z80FlatInputs[16];
u32 Z80FlatInputCount;
Z80FlatPort Z80FlatOutputs[16];
u32 Z80FlatOutputCount;
int (*Z80FlatPortHook)(u16 port, u8* value, int isWrite);

static u8 FlatReadByte(u16 address) { return Z80FlatMemory[address]; }
static void FlatWriteByte(u16 address, u8 value) { Z80FlatMemory[address] = value; }
static u16 FlatReadWord(u16 address) {
    // Low byte first. The cast wraps the index: a word at 0xFFFF takes its high byte from 0x0000,
    // not from past the array.
    return (u16)(Z80FlatMemory[address] | (Z80FlatMemory[(u16)(address + 1)] << 8));
}
static void FlatWriteWord(u16 address, u16 value) {
    Z80FlatMemory[address] = (u8)value;
    Z80FlatMemory[(u16)(address + 1)] = (u8)(value >> 8);
}

static u8 FlatPortIn(u16 port) {
    u8 v = 0xFF;
    if (Z80FlatPortHook && Z80FlatPortHook(port, &v, 0)) return v;
    for (u32 k = 0; k < Z80FlatInputCount; ++k) {
        // Marking entries used lets a port listed twice, with 1 then 2, read 1, 2, then 0xFF.
        if (Z80FlatInputs[k].port == port && !Z80FlatInputs[k].used) {
            Z80FlatInputs[k].used = 1;
            return Z80FlatInputs[k].value;
        }
    }
    return 0xFF;
}

static void FlatPortOut(u16 port, u8 value) {
    if (Z80FlatPortHook && Z80FlatPortHook(port, &value, 1)) return;
    // Writes past the sixteenth are dropped.
    if (Z80FlatOutputCount < 16) Z80FlatOutputs[Z80FlatOutputCount++] = {port, value, 0};
}

// The cast turns a position one past the end into 0x0000.
static u16 FlatHostToPc(u8* position) { return (u16)(position - Z80FlatMemory); }
static u8* FlatPcToHost(u16 address) { return Z80FlatMemory + address; }

const Z80Bus Z80FlatBus = {FlatReadByte,
                           FlatWriteByte,
                           FlatReadWord,
                           FlatWriteWord,
                           FlatPortIn,
                           FlatPortOut,
                           FlatHostToPc,
                           FlatPcToHost,
                           0,
                           0};

void Z80FlatReset() {
    std::memset(Z80FlatMemory, 0, sizeof Z80FlatMemory);
    // Only the count is cleared; old entries keep their used flag, so refilling one must set it to
    // 0.
    Z80FlatInputCount = 0;
    Z80FlatOutputCount = 0;
    Z80FlatPortHook = nullptr;
    Z80ActiveBus = Z80FlatBus;
    Z80MapChanged();
}
