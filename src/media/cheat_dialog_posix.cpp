// The native build has no dialogs: the code list cannot be shown.
#include "media/cheat.h"

int CheatShowDialog() { return 0; }
