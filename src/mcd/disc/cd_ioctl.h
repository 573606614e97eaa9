// Real CD drives on Windows: the CD-ROM control calls and ASPI, each behind cd_scsi.h's
// transport. The start-up chooses one (CdUseIoctl) and builds the drive list with it.
#pragma once
#include "common/types.h"

// 1 on Windows NT 5 or later; installs the control-call transport.
int CdIoctlInit();
void CdIoctlShutdown();
int CdIoctlTestUnitReady();
int CdIoctlInquiry(u8* buffer, u32 length);
// One sector through the control calls (up to 8 tries); the read-ahead worker's back end.
int CdIoctlReadSector(s32 lba, u8* destination);
void CdIoctlEnumDrives();

// 1 when wnaspi32.dll loaded and answered; installs the ASPI transport.
int AspiInit();
void AspiShutdown();
void AspiEnumDrives();
// Waits (8 ms sleeps, at most 10 s) while a posted read or its completion runs.
void AspiWaitIdle();
extern volatile u8 AspiBusy;
// One READ CD into CdSectorBuffer, completed on ASPI's thread by AspiReadCdComplete's rule
// (cd_scsi.h): while the drive model reads, the sector is its current one and a failure is
// read again at its current LBA until it stops.
int AspiReadCd(s32 lba);
// The read-ahead of ASPI: marks up to n free slots of the cache pending and chains the reads
// on ASPI's thread; tags and slots are the cache's (slotBytes apart).
void AspiReadAheadRun(u32 first, u32 n, s32* tags, u8* slots, u32 slotBytes);
