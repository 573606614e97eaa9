/*
 * Remembers in WinAltShortcut whether a shortcut key was taken during the current hold of Alt; the
 * release reports that and clears it.
 */
#include "shell/alt_key.h"

u8 WinAltShortcut = 0;
u8 WinAltEndsShortcut = 0;

bool WinAltKeyStep(u8 event) {
    switch (event) {
        case AltKeyPress: WinAltShortcut = 0; return false;
        case AltKeyShortcut: WinAltShortcut = 1; return false;
        case AltKeyRelease: {
            bool ends = WinAltShortcut != 0;
            WinAltShortcut = 0;
            return ends;
        }
        default: return false;
    }
}
