// The native build has no dialogs: no RAM-cartridge file is ever chosen.
#include "shell/ram_cart.h"

int RamCartLoad() { return 0; }
int RamCartCreate() { return 0; }
