// The rest of the program's window for the Windows test programs: no module to hold dialogs,
// and every file dialog cancelled.
#include "shell/core_services.h"

void* WinInstance = nullptr;

bool FileDialogSave(const FileDialog&, char*, size_t) { return false; }
bool FileDialogOpen(const FileDialog&, char*, size_t) { return false; }
