// The one door of the folders below the shell into it (src/layers.txt): the program's file
// dialogs, which the recorders' and the states' Windows dialogs open. Everything else the
// lower folders read lives below them (session/); what they call above them goes through
// the links the shell binds (shell/links.h).
#pragma once
#include <cstddef>
#include "common/types.h"

// The program's open and save dialogs as every command of the program fills them out:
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
