// Stand-ins for the subsystems not built yet (see missing_subsystems.h): each answers as
// the real operation does when it saves, starts or shows nothing.
#include "shell/missing_subsystems.h"

#include <cstring>


int RamCartLoad() { return 0; }
int RamCartCreate() { return 0; }

void McdFormatBackupRam(int) {}
