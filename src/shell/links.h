// The one place where the program binds the links of the folders below the shell (each
// defines its XxxHostLinks XxxHost with defaults that do nothing). Called once at start-up,
// before any machine runs: by WinMain, and by the runners that start machines as it does.
#pragma once
#include "mcd/mcd_disc.h"

void ShellBindLinks();

// The Windows program's: the portable links, then the display's back ends, the screenshots'
// capture and the display's links to the main window (links_win32.cpp).
void WinBindLinks();

// What the shell's parts define for it to bind.
extern const CdHostLinks ShellCdHost;                            // disc_insert.cpp
void ShowMcdBiosMissing(const char* text, const char* caption);  // machine.cpp: inside the modal bracket
// The Windows program's.
struct ShotPicture;
struct DdrawWindowLinks;
bool ShotWin32CaptureDisplay(ShotPicture* picture);   // screenshot_win32.cpp
extern const DdrawWindowLinks WinDisplayWindowLinks;  // winmain_win32.cpp
