// The one place where the program binds the links of the folders below the shell (each
// defines its XxxHostLinks XxxHost with defaults that do nothing). Called once at start-up,
// before any machine runs: by WinMain, and by the tests that start machines as it does.
// It begins with the links the play folder binds (PlayBindLinks, play/play_links.h).
#pragma once

void ShellBindLinks();

// The Windows program's: the portable links, then the display's back ends, the screenshots'
// capture and the display's links to the main window (links_win32.cpp).
void WinBindLinks();

// What the shell's parts define for it to bind.
void ShowMcdBiosMissing(const char* text, const char* caption);  // links.cpp: inside the modal bracket
// The Windows program's.
struct ShotPicture;
struct DdrawWindowLinks;
bool ShotWin32CaptureDisplay(ShotPicture* picture);   // screenshot_win32.cpp
extern const DdrawWindowLinks WinDisplayWindowLinks;  // winmain_win32.cpp
