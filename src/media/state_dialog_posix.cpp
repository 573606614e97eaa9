// The native build has no file dialog: a dialog save or load is a cancelled one.
#include "media/state.h"

bool StateChooseFile(bool, char*, size_t) { return false; }
