// Until the 32X lands: the adapter is absent, its handlers answer all ones and
// it never starts.
#include "mars/mars.h"

u8* MarsBootArea = nullptr;
MarsRegsRecord MarsRegs = {};
u32 PwmCycle = 0;

u8 MarsM68kReadByte(u32) { return 0xFF; }
u16 MarsM68kReadWord(u32) { return 0xFFFF; }
void MarsM68kWriteByte(u32, u8) {}
void MarsM68kWriteWord(u32, u16) {}

void MarsRunFrame() {}
void PwmSetup() {}
void PwmRenderFrame() {}
