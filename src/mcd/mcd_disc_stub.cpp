// What of the disc side is not built yet: the CD drive, the data controller (its registers
// keep what is written, so programs that poll them read back their own values), MP3 tracks
// and the physical drive layer, which reports no drives.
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

static u8 cdc_regs[16];
u8 CdcHead[4];
u8 CdcControl1 = 0;
void CdcLoadSector() {}

void CdcReset() {
    for (u8& r : cdc_regs) r = 0;
}
u8 CdcReadReg(u32 r) { return cdc_regs[r & 0x0F]; }
void CdcWriteReg(u32 r, u8 value) { cdc_regs[r & 0x0F] = value; }
u16 CdcReadHostDataMain() { return 0; }
u16 CdcReadHostDataSub() { return 0; }
void CdcDmaStep() {}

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
