// Machine selection, frame dispatch and the session state of the shell. These globals are
// owned by the shell; what the layers below it read is in core_services.h.
#pragma once
#include "common/types.h"
#include "shell/core_services.h"  // the machine, frame and add-on state the core reads

// Main-loop state read outside the loop (the rest, read below the shell, is in
// core_services.h).
extern u8 WinAhead;              // this pass runs one extra fast-forward frame, neither heard nor drawn
extern u32 WinBlocked;           // 1 while minimised or after exclusive full screen was lost
extern u8 WinCmdLineFullScreen;  // the command line switched to full screen
extern u8 WinStartFullScreen;    // FullScreen as the configuration file had it
