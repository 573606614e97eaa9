// The native build has no file dialog: a dialog save or load is a cancelled one. Tests count
// its openings and may answer it with a path.
#include "common/strfmt.h"
#include "media/state.h"

int StateDialogStandInOpenings = 0;
const char* StateDialogStandInAnswer = nullptr;

bool StateChooseFile(bool, char* path, size_t size) {
    StateDialogStandInOpenings++;
    return StateDialogStandInAnswer && StrCopy(path, size, StateDialogStandInAnswer);
}
