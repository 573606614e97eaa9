// The modal bracket's decision: whether a dialog can be seen over the display now.
#pragma once
#include "common/types.h"

// Windowed: always. Full screen: Direct3D needs a display at least 640 x 480; DirectDraw
// refuses its 320 x 240 mode (render mode 0).
bool ModalAllowed(u8 fullScreen, u8 d3dActive, s32 d3dWidth, s32 d3dHeight, u8 renderMode);
