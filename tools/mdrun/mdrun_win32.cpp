// mdrun.exe: the headless runner in the Windows tree, so that the program's own code (its
// compiler, its calling convention) is measured. It has no window: the program's window,
// menus and dialogs are the native tree's stand-ins, and a file dialog is always cancelled.
#include <cstdlib>
#include <direct.h>
#include <io.h>

#include "common/strfmt.h"
#include "mdrun_files.h"
#include "shell/core_services.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"

bool FileDialogSave(const FileDialog&, char*, size_t) { return false; }
bool FileDialogOpen(const FileDialog&, char*, size_t) { return false; }

bool MdRunMakeTempFolder(char* folder, size_t size) {
    const char* tmp = getenv("TEMP");
    if (!tmp || !*tmp) tmp = getenv("TMP");
    return StrFormat(folder, size, "%s\\mdrun-XXXXXX", tmp && *tmp ? tmp : ".") && _mktemp(folder) &&
           _mkdir(folder) == 0;
}

void MdRunRemoveFolder(const char* folder) { _rmdir(folder); }
