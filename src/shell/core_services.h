// The one door of every folder below the shell into it (src/layers.txt): the settings and
// the session state they read, the running game's names, the sound output ring as a
// machine's initialisation sets it up, the on-screen messages and the program's file
// dialogs. The shell defines them; config.h, sys.h, sound_ring.h, cart_load.h and
// commands.h declare the rest, for the shell itself.
#pragma once
#include <cstddef>
#include "common/types.h"
#include "session/session.h"   // the session state the core reads
#include "session/settings.h"  // the settings the machines read
#include "session/input.h"     // the decoded player input the controller ports read
#include "session/messages.h"  // the on-screen messages

// ---- On-screen messages (OsdMessage: session/messages.h)

// ---- The program's open and save dialogs as every command of the program fills them out:
// owned by the main window, the first filter selected, the read-only box hidden. A save
// dialog asks before replacing a file and wants an existing folder; an open dialog wants an
// existing file. Windows program only (file_dialog_win32.cpp).
struct FileDialog {
    const char* title;
    const char* filter;     // pairs of zero-terminated strings, ended by an empty one
    const char* extension;  // proposed when the name has none; nullptr for none
    const char* folder;     // where the dialog starts; nullptr leaves it to the system
};
// path holds the proposed name (size bytes) and receives the chosen path. False on cancel.
bool FileDialogSave(const FileDialog& dialog, char* path, size_t size);
bool FileDialogOpen(const FileDialog& dialog, char* path, size_t size);
