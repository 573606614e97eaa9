// Pieces shared by the OSD's text, blit and picture files.
#pragma once
#include "common/types.h"
#include "video/video.h"

// Narrow capitals of the Cyrillic letters, for the codes the narrow font lacks.
extern const u8 OsdNarrowCyrillic[32][8];

// The DirectDraw placement family of a render mode.
enum { OsdLayoutNormal = 0, OsdLayoutDouble = 1, OsdLayoutWide = 2 };
int OsdLayoutOf(u8 renderMode);

// True when the texts are drawn with the narrow font on the current display.
bool OsdUseNarrowFont();
