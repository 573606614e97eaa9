// The main loop's state that only the shell reads; what the layers below it read of the
// session is in session/session.h.
#pragma once
#include "common/types.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"

extern u8 WinAhead;              // this pass runs one extra fast-forward frame, neither heard nor drawn
extern u32 WinBlocked;           // 1 while minimised or after exclusive full screen was lost
extern u8 WinCmdLineFullScreen;  // the command line switched to full screen
extern u8 WinStartFullScreen;    // FullScreen as the configuration file had it
