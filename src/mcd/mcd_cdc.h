// The CD data controller: sectors from the drive into a 16 KB buffer, a level-5 interrupt
// per decoded sector, and transfers out of it through the host data port or per line into
// PCM wave RAM, PRG-RAM or Word RAM.
#pragma once
#include "common/types.h"

enum { CdcBufferBytes = 0x4000 };

struct CdcStateRecord {
    u8 regAddress;  // the internal register sub register 0x07 reaches
    u8 mode;        // sub register 0x04: destination bits 0-2, bit 6 data ready, bit 7 end
    u8 dmaLow, dmaHigh;
    u32 offset;     // added to every destination address
    u32 readFlags;  // internal registers read since the last decoded sector
    u8 write[16];   // write registers
    u8 ifStatus;    // read register 1
    u8 head[4];
    u8 status[4];
};
extern CdcStateRecord CdcState;
extern u8 CdcBuffer[CdcBufferBytes];

void CdcReset();
u8 CdcReadReg(u32 r);
void CdcWriteReg(u32 r, u8 value);
u16 CdcReadHostDataMain();
u16 CdcReadHostDataSub();
void CdcDmaStep();
void CdcLoadSector();
