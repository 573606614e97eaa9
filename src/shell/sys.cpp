/*
 * Holds the shell's main-loop and full-screen flags, all starting at zero.
 */
#include "shell/sys.h"

u8 WinAhead = 0;
u32 WinBlocked = 0;
u8 WinCmdLineFullScreen = 0;
u8 WinStartFullScreen = 0;
