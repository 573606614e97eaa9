// The menu key. Alt pressed and released alone opens the menu bar, as in any Windows program;
// Alt held through a shortcut key (ALT+1, ALT+G, ALT+ENTER) belongs to that key, and its
// release opens nothing. The default window procedure of some systems (wine's among them)
// tells the two apart only by the key messages it is given, and the shortcut table keeps the
// shortcut's own key from it: the main loop tells every key message here, and the window
// procedure drops the menu key while the release that ends a shortcut is dispatched.
#pragma once
#include "common/types.h"

enum AltKeyEvent : u8 {
    AltKeyPress,     // Alt goes down (not a repeat)
    AltKeyRepeat,    // Alt held: the keyboard's repeat
    AltKeyRelease,   // Alt goes up
    AltKeyShortcut,  // another key, taken by the shortcut table while Alt is held
};

extern u8 WinAltShortcut;      // a shortcut key was taken since Alt went down
extern u8 WinAltEndsShortcut;  // 1 while the release of Alt that ended a shortcut is dispatched

// Steps the state by one key message; true when it is the release of Alt that ends a
// shortcut, whose menu key is to be dropped.
bool WinAltKeyStep(u8 event);
