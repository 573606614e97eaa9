// What of the disc side is not built yet: MP3 tracks and the physical drive layer, which
// reports no drives; and the disc-side flags the machine shares.
#include "mcd/mcd.h"
#include "mcd/mcd_disc.h"
#include "mcd/disc/cd_disc.h"

u8 CdDiscStatus = 0;
u8* McdCartRom = nullptr;
u32 McdCartRomSize = 0;
u8 McdCartMode = 0;
u8 CdUseIoctl = 0;
u8 CdNewDisc = 0;
u8 RamCartWriteEnable = 0;

void CdIoctlReadSector(s32, u8* dst) {
    for (int i = 0; i < 2352; i++) dst[i] = 0;
}
void Mp3CloseDecoder() {}
bool Mp3ReadInfo(void*, u32*, u32*) { return false; }
bool Mp3OpenDecoder(void*) { return false; }
void Mp3SeekSector(void*, u32, u32) {}
void Mp3ReadSector(u8* dst) {
    for (int i = 0; i < 2352; i++) dst[i] = 0;
}
// No drive layer: IOCTL access "succeeds" with no drives, so no ASPI warning is shown.
int CdIoctlInit() { return 1; }
void CdIoctlShutdown() {}
int AspiInit() { return 0; }
void AspiShutdown() {}
