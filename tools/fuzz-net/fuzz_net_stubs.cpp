// What the netplay handlers reach outside netplay, as nothing: the fuzz target is built from
// the netplay sources, the settings and the session flags alone.
#include "common/types.h"
#include "net/net.h"
#include "session/input.h"

u32 RomCrc32;
void OsdMessage(const char*, ...) {}
void OsdStatus(const char*, ...) {}
NetHostLinks NetHost = {[](u8, u8, u8, int) { return 1; }, [] {}};
decltype(InpPadState) InpPadState;
