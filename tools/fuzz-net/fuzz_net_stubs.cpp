// What the netplay handlers reach outside netplay, as nothing: the fuzz target is built from
// the netplay sources, the settings and the session flags alone.
#include "common/types.h"
#include "shell/input.h"

u32 RomCrc32;
void OsdMessage(const char*, ...) {}
void OsdStatus(const char*, ...) {}
int SysSelectMachine(u8, u8, u8, int) { return 1; }
void SysHardReset() {}
decltype(InpPadState) InpPadState;
