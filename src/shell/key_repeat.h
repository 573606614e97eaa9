// A held key repeats: the keyboard sends its press again and again, and the shortcut table
// makes each one the key's command once more. The keys that step (the state slot, the frame
// step) and the slot's save and load go on at every repeat; a key that switches a setting on
// and off, takes a screenshot, resets or powers off, or chooses the region, the sound rate or
// the picture mode acts once per press, so that holding it leaves things as the press left them.
#pragma once
#include "common/types.h"

// Whether a held key runs the command once per press, not at each repeat.
bool CmdActsOncePerPress(u32 id);

// 1 while the main loop hands the shortcut table a repeat of a held key.
extern u8 WinKeyRepeat;

// Asked by the window procedure for a command that the shortcut table sent: false when it
// comes of a repeat and acts once per press, and is dropped. The first command asked about
// takes the mark: it is that command's, not that of one a box it opens sends later.
bool WinShortcutRuns(u32 id);
