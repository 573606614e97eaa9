// Shared between the machine's own files only.
#pragma once
#include "common/types.h"

// Row of the Game Gear border picture (a black stand-in when it could not be extracted).
u8* SmsGgArtRow(u32 row);
// Frees the border picture.
void SmsFreeGgArt();
// 1: Game Gear lines in the 320-pixel layout this frame.
void SmsSetWideLayout(u8 wide);
