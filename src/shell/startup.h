// The decisions of start-up that need no window: the client size, the window position
// settings and the stored render plug-in choice.
#pragma once
#include "common/types.h"

// Reads and writes a four-byte setting holding a signed 32-bit value, low byte first.
s32 StartupReadS32(const u8* setting);
void StartupWriteS32(u8* setting, s32 value);

// The client area the window is created with: the DirectDraw sizes in the compatible
// display, else DWindowSize when it is 4:3, 320..2560 wide and a multiple of 320, else 640 x 480.
void StartupClientSize(s32* width, s32* height);

// Keeps CurrentRenderPlugin only if it is 1..48, that plug-in loaded (bit n-1 of loaded,
// slots beyond 32 in loadedHigh) and the display's mode is the plug-in mode; otherwise clears
// it and a plug-in render mode falls back to normal (Direct3D) or double size (DirectDraw).
void StartupCheckRenderPlugin(bool direct3d, u32 loaded, u32 loadedHigh);
