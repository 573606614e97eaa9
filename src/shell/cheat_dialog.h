// The cheat codes' dialogs (Windows program; the native build has none): the code list with
// its search, over the codes of media/cheat.h.
#pragma once

// The code list, opened inside the modal bracket. 0 when it cannot be shown.
int CheatShowDialog();
