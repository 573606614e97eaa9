// The 32X adapter as the Mega Drive machine sees it.
#pragma once
#include "common/types.h"

// MarsState (MarsStateValue: started, enabled by the 68000, both = running) is the shell's.
#include "shell/sys.h"
// First 256 bytes replace cartridge 0x000000-0x0000FF while MarsState is MarsStateRunning.
extern u8* MarsBootArea;

struct MarsRegsRecord {
    u8 bank;  // 1 MB ROM window at 0x900000: bits 0-1
    u8 bitmapMode;
    u8 screenShift;
    u8 frameBufferControl;
};
extern MarsRegsRecord MarsRegs;

extern u32 PwmCycle;

u8 MarsM68kReadByte(u32 address);
u16 MarsM68kReadWord(u32 address);
void MarsM68kWriteByte(u32 address, u8 value);
void MarsM68kWriteWord(u32 address, u16 value);

void MarsRunFrame();
void PwmSetup();
void PwmRenderFrame();
