// The native build has no dialogs: the code list cannot be shown. Its openings are counted,
// so that the commands' paths can be followed.
#include "shell/cheat_dialog.h"

int CheatNativeDialogOpenings = 0;

int CheatShowDialog() {
    CheatNativeDialogOpenings++;
    return 0;
}
