// What the cache, the worker and the track list reach outside themselves, for their
// ThreadSanitizer build.
#include <cstring>

#include "mcd/disc/cd_disc.h"
#include "mcd/mcd.h"
#include "mcd/mcd_disc.h"
#include "play/cart_load.h"

u8 CDReadAhead = 4;
u8 CDGMode = 0;
u8 CdDiscStatus = 0;
u8 CddReading = 0;
decltype(RomFilePath) RomFilePath;
decltype(RomLoadedPath) RomLoadedPath;
int CdIoctlReadSector(s32, u8* dst) {
    memset(dst, 0, 2352);
    return 0;
}
u8 CdUseIoctl = 0;
volatile u8 AspiBusy = 0;
void AspiReadAheadRun(u32, u32, s32*, u8*, u32) {}
