// The rest of the program's window for the Windows test programs: every file dialog
// cancelled, unless a test answers it as the native state dialog's stand-in is answered.
#include "common/strfmt.h"
#include "shell/core_services.h"

int StateDialogStandInOpenings = 0;
const char* StateDialogStandInAnswer = nullptr;

static bool Answer(char* path, size_t size) {
    StateDialogStandInOpenings++;
    return StateDialogStandInAnswer && StrCopy(path, size, StateDialogStandInAnswer);
}

bool FileDialogSave(const FileDialog&, char* path, size_t size) { return Answer(path, size); }
bool FileDialogOpen(const FileDialog&, char* path, size_t size) { return Answer(path, size); }
