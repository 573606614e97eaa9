// Flat memories for the SH-2 tests and benchmark: the 32X fetch rule over small boot
// ROMs, a cartridge and SDRAM, and data routines for those regions.
#pragma once
#include "cpu/sh2/sh2.h"

namespace sh2test {

const u32 kSdram = 0x06000000;
const u32 kSdramSize = 0x40000;
extern u8 sdram[kSdramSize];
extern u8 bootMaster[0x800];
extern u8 bootSlave[0x400];
extern u8* cart;  // 4 MB
// Wait cycles every data access charges to the running budget.
extern u32 waitPerAccess;
// Called after every data write (an interrupt source in the middle of a run).
extern void (*writeHook)(Sh2Context* c, u32 address, u32 value);

// Clears the memories and installs the map and the fetch rule, with no quiet memory.
void Install();
// All of the map's memory: nothing but the CPU under test changes the flat memories.
const CpuQuietRange kAllQuiet = {0, 0x10000000};
// Reads generated/sh2/NAME.bin into SDRAM at `address`; false when it is missing.
bool LoadProgram(const char* name, u32 address = kSdram);
// Big-endian words at SDRAM addresses.
void Put16(u32 address, u16 value);
void Put32(u32 address, u32 value);
u32 Get32(u32 address);
// A fresh context (master) with PC at `address`, R15 at the SDRAM top, SR mask 15.
void Start(Sh2Context* c, u32 address);

// What a slice leaves behind, for runs that must end every slice alike.
struct SliceEnd {
    u32 r[16], pc, sr, gbr, vbr, pr, mach, macl;
    s32 cycles;
    u8 sleeping;
    u64 sdram;  // digest
    bool operator==(const SliceEnd&) const = default;
};
SliceEnd EndOfSlice(const Sh2Context* c);

}  // namespace sh2test
