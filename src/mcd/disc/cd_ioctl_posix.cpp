// The native build reaches no real drive: a drive's sector reads as zeros.
#include <cstring>

#include "mcd/disc/cd_ioctl.h"

int CdIoctlReadSector(s32, u8* destination) {
    memset(destination, 0, 2352);
    return 0;
}
