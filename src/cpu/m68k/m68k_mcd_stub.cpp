// Stand-ins for the Mega-CD main and sub maps (1 and 2): nothing answers, so reads give
// all ones, writes are dropped and code fetches see 0xFFFF. The Mega-CD replaces them
// with M68kInstallMap when it exists.
#include "cpu/m68k/m68k_internal.h"

u8 M68kMcdStubReadByte(u32) { return 0xFF; }
u16 M68kMcdStubReadWord(u32) { return 0xFFFF; }
void M68kMcdStubWriteByte(u32, u8) {}
void M68kMcdStubWriteWord(u32, u16) {}
const u8* M68kMcdStubPcToHost(u32, u32* size) {
    *size = 0;
    return nullptr;
}
