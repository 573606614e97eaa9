// Stand-ins for the subsystems not built yet (see missing_subsystems.h): each answers as
// the real operation does when it saves, starts or shows nothing.
#include "shell/missing_subsystems.h"

#include <cstring>

u8 StateSlot = 0;
int StateSaveGenesis(u8) { return 0; }
int StateLoadGenesis(u8) { return 0; }
int StateSaveSms(u8) { return 0; }
int StateLoadSms(u8) { return 0; }
bool StateSlotUsed(u8) { return false; }

int RamCartLoad() { return 0; }
int RamCartCreate() { return 0; }

void McdFormatBackupRam(int) {}
