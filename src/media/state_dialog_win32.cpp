// The file dialogs of the save and load commands that name their own file.
#include "common/strfmt.h"
#include "media/state.h"
#include "shell/core_services.h"

bool StateChooseFile(bool save, char* path, size_t size) {
    char name[260] = {};
    const FileDialog d = StateFileDialog(save);
    if (!(save ? FileDialogSave(d, name, sizeof name) : FileDialogOpen(d, name, sizeof name))) return false;
    return StrCopy(path, size, name);
}
