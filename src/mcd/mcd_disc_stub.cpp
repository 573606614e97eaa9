// The disc side of the Mega-CD is not built yet: no drive, no data controller, a silent
// PCM chip, and a CD drive layer that reports no drives. The data controller's registers
// keep what is written, so programs that poll them read back their own values.
#include "mcd/mcd.h"
#include "mcd/mcd_disc.h"

u8 CdDiscStatus = 0;
u8* McdCartRom = nullptr;
u32 McdCartRomSize = 0;
u8 McdCartMode = 0;
u8 CdUseIoctl = 0;
u8 CdNewDisc = 0;
u8 CdAudioStep = 1;
u8 McdSubcodeIndex = 0;
u8 McdSubcodeRing[128];
u8 RamCartWriteEnable = 0;

static u8 cdc_regs[16];

void CddReset() {}
void CddTick() {}
void CddCommand() {}
void CddMixAudio() {}

void CdcReset() {
    for (u8& r : cdc_regs) r = 0;
}
u8 CdcReadReg(u32 r) { return cdc_regs[r & 0x0F]; }
void CdcWriteReg(u32 r, u8 value) { cdc_regs[r & 0x0F] = value; }
u16 CdcReadHostDataMain() { return 0; }
u16 CdcReadHostDataSub() { return 0; }
void CdcDmaStep() {}

void PcmReset() {}
u8 PcmRead(u32) { return 0xFF; }
void PcmWrite(u32, u8) {}
void PcmRender() {}
void PcmMix() {}
void PcmBeginFrame(u32, u32) {}

void CdInsertDisc() {}

void CdReadAheadStart() {}
void CdReadAheadAbort() {}
void CdReadAheadShutdown() {}
void Mp3CloseDecoder() {}
// No drive layer: IOCTL access "succeeds" with no drives, so no ASPI warning is shown.
int CdIoctlInit() { return 1; }
void CdIoctlShutdown() {}
int AspiInit() { return 0; }
void AspiShutdown() {}
