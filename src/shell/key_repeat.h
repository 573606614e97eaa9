// A held key repeats: the keyboard sends its press again and again, and the shortcut table
// makes each one the key's command once more. The keys that step (the state slot, the frame
// step) go on stepping; a key that switches a setting on and off acts once per press, so that
// holding it leaves the setting as the press left it, not as the last repeat did.
#pragma once
#include "common/types.h"

// Whether the command switches a setting (or a recording, the full screen, the pause) on
// and off.
bool CmdSwitchesOnOff(u32 id);

// 1 while the main loop hands the shortcut table a repeat of a held key.
extern u8 WinKeyRepeat;

// Asked by the window procedure for a command that the shortcut table sent: false when it
// comes of a repeat and switches a setting on and off, and is dropped. The first command asked
// about takes the mark: it is that command's, not that of one a box it opens sends later.
bool WinShortcutRuns(u32 id);
