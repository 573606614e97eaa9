// The rest of the program's window for the Windows test programs: every file dialog
// cancelled.
#include "shell/core_services.h"

bool FileDialogSave(const FileDialog&, char*, size_t) { return false; }
bool FileDialogOpen(const FileDialog&, char*, size_t) { return false; }
