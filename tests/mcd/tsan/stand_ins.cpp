// What the cache and worker reach outside themselves, for their ThreadSanitizer build.
#include <cstring>

#include "mcd/disc/cd_disc.h"

u8 CdSource = CdSourceDrive;
u8 CDReadAhead = 4;
u8 CDGMode = 0;
void CdTrackListReadSector(s32, u8* dst) { memset(dst, 0, 2352); }
int CdIoctlReadSector(s32, u8* dst) {
    memset(dst, 0, 2352);
    return 0;
}
u8 CdUseIoctl = 0;
volatile u8 AspiBusy = 0;
void AspiReadAheadRun(u32, u32, s32*, u8*, u32) {}
