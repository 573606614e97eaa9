// The native build has no dialogs: no RAM-cartridge file is ever chosen.
#include "mcd/mcd_backup_ram.h"

int RamCartLoad() { return 0; }
int RamCartCreate() { return 0; }
