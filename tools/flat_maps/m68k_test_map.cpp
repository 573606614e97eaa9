// Map 3: a flat 16 MB of RAM for the single-step harness and the benchmarks.
#include "flat_maps/m68k_test_map.h"

#include <cstdlib>

u8* M68kTestRam = nullptr;

static const u32 kRamSize = 0x1000000;
static const u32 kGuard = 16;  // past the end, so no read of a stray odd word runs off

static u8 TestReadByte(u32 a) { return M68kTestRam[a & 0xFFFFFF]; }
static u16 TestReadWord(u32 a) {
    a &= 0xFFFFFF;
    return (u16)((M68kTestRam[a] << 8) | M68kTestRam[(a + 1) & 0xFFFFFF]);
}
static void TestWriteByte(u32 a, u8 v) { M68kTestRam[a & 0xFFFFFF] = v; }
static void TestWriteWord(u32 a, u16 v) {
    a &= 0xFFFFFF;
    M68kTestRam[a] = (u8)(v >> 8);
    M68kTestRam[(a + 1) & 0xFFFFFF] = (u8)v;
}
static const u8* TestPcToHost(u32 a, u32* size) {
    a &= 0xFFFFFF;
    *size = kRamSize - a;
    return M68kTestRam + a;
}

void M68kTestMapInstall() {
    if (!M68kTestRam) M68kTestRam = (u8*)calloc(kRamSize + kGuard, 1);
    if (!M68kTestRam) return;
    static const M68kBus bus = {TestReadByte, TestReadWord, TestWriteByte, TestWriteWord, TestPcToHost};
    M68kInstallMap(M68kMapTest, &bus);
}
