// The Windows program's own state: instance, menus, accelerators and the window geometry
// helpers the display set-ups use. Handles are kept as plain pointers so that portable
// headers can carry them.
#pragma once
#include "common/types.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"

// WinInstance: session/session.h
extern void* WinMenu;          // main menu (resource 101)
extern void* WinPopupMenu;     // context menu in full screen
extern void* WinAccelMain;     // 110 (DirectDraw) or 111 (Direct3D)
extern void* WinAccelNetplay;  // 131
extern void* WinAccelEscOnly;  // 130

// Makes the window topmost at (0, 0) with that size (full screen).
void WinSetFullscreenWindow(s32 width, s32 height);
// Shuts the display down and sets it up again in full screen or in a window: Direct3D,
// falling back to its window and then to the DirectDraw window (remembered in
// ForceCompatibleGFX); the compatible display falls back to its window. 0: no display.
int WinSwitchDisplay(bool fullScreen);
// Hides the mouse cursor in full screen and shows it in a window.
void WinShowCursorForDisplay();
// Opens a game file of the given kind (0: decided from the file), or with OpenKindDrive the
// disc in the chosen drive (path unused); a refusal shows its box, an opened file joins the
// history (commands_open.cpp, over OpenGame of play/open_file.h).
int WinOpenFile(const char* path, u8 kind);
// The open-file dialogs (cart_load_win32.cpp): nonzero when a file was chosen; path (size
// bytes) then holds it and the remembered path is updated. The menus call them, then
// WinOpenFile with the family's kind.
int RomChooseGenesisFile(char* path, size_t size);
int RomChooseSmsFile(bool gameGear, char* path, size_t size);
int RomChooseCdImage(char* path, size_t size);
// Acts on the command line: a file to open, full screen. 1 when it switched to full screen.
int WinParseCommandLine();
// Runs the main loop until the quit message.
void WinMainLoop();
