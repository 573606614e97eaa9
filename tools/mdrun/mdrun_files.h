// The files of the headless runner: pad scripts and PNG (WAV goes through the recorder).
#pragma once
#include <cstdio>
#include <vector>

#include "common/types.h"

// "FRAME SLOT:BUTTONS ..." lines; a slot's buttons hold until its next entry.
// Buttons: U D L R B C A S (start) X Y Z M (mode), "-" for none.
// The Pico's pen and storybook in the same form: "pen:X,Y" (picture coordinates,
// 0-319 and 0-239) with ",down" while the pen presses, and "page:N" (0-6, the page
// open). Each holds until its next entry.
enum : u8 { MdRunEventPad = 0, MdRunEventPen = 1, MdRunEventPage = 2 };
struct MdRunPadEvent {
    u32 frame;
    u8 slot;
    u8 state[2];  // active low, as InpPadState
    u8 kind = MdRunEventPad;
    s16 x = 0, y = 0;
    u8 down = 0;  // pen pressed
    u8 page = 0;
};
bool MdRunLoadScript(const char* path, std::vector<MdRunPadEvent>* events, char* error, size_t errorSize);

// RGB888 rows, stored-deflate PNG.
bool MdRunWritePng(const char* path, const u8* rgb, u32 width, u32 height);

// A new empty folder for one run's battery RAM (the system's temporary folder), and its
// removal; mdrun_posix.cpp and mdrun_win32.cpp.
bool MdRunMakeTempFolder(char* folder, size_t size);
void MdRunRemoveFolder(const char* folder);
