// The files of the headless runner: pad scripts and PNG (WAV goes through the recorder).
#pragma once
#include <cstdio>
#include <vector>

#include "common/types.h"

// "FRAME SLOT:BUTTONS ..." lines; a slot's buttons hold until its next entry.
// Buttons: U D L R B C A S (start) X Y Z M (mode), "-" for none.
struct MdRunPadEvent {
    u32 frame;
    u8 slot;
    u8 state[2];  // active low, as InpPadState
};
bool MdRunLoadScript(const char* path, std::vector<MdRunPadEvent>* events, char* error, size_t errorSize);

// RGB888 rows, stored-deflate PNG.
bool MdRunWritePng(const char* path, const u8* rgb, u32 width, u32 height);
