// The native build has no dialogs: the code list cannot be shown.
#include "shell/cheat_dialog.h"

int CheatShowDialog() { return 0; }
