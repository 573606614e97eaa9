// The Mega-CD is not built yet: its initialisation refuses, so selecting it falls back to
// the no-machine screen, and the CD drive layer reports no drives.
#include "mcd/mcd.h"

#include <cstdlib>

u8 CdDiscStatus = 0;
u8* McdCartRom = nullptr;
u32 McdCartRomSize = 0;
u8 McdCartMode = 0;
u8 CdUseIoctl = 0;

int McdInit(u8, u8, int) { return 0; }
void McdRunFrame() {}
void PcmBeginFrame(u32, u32) {}
void McdFreeBuffers() {}

void CdReadAheadStart() {}
void CdReadAheadAbort() {}
void CdReadAheadShutdown() {}
void Mp3CloseDecoder() {}
// No drive layer: IOCTL access "succeeds" with no drives, so no ASPI warning is shown.
int CdIoctlInit() { return 1; }
void CdIoctlShutdown() {}
int AspiInit() { return 0; }
void AspiShutdown() {}
