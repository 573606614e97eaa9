// The CD data controller: sectors from the drive into a 16 KB buffer, a level-5 interrupt
// per decoded sector, and transfers out of it through the host data port or per line into
// PCM wave RAM, PRG-RAM or Word RAM.
#pragma once
#include "common/types.h"

struct StateCursor;

enum { CdcBufferBytes = 0x4000 };

// Sub register 0x04 (CdcStateRecord.mode): the destination in bits 0-2, and two flags.
enum CdcDestination : u8 {
    CdcDestMainCpu = 2,  // the main CPU's host data port
    CdcDestSubCpu = 3,   // the sub CPU's host data port
    CdcDestPcm = 4,      // PCM wave RAM
    CdcDestPrgRam = 5,
    CdcDestWordRam = 7,
};
enum : u8 { CdcModeDestination = 0x07, CdcModeDataReady = 0x40, CdcModeEnd = 0x80 };
// The internal write registers (CdcStateRecord.write) by index; the 14-bit pairs low first.
enum CdcRegister : u8 {
    CdcRegIfCtrl = 1,
    CdcRegByteCount = 2,    // and 3: the bytes of a transfer, less one
    CdcRegDataAddress = 4,  // and 5: where a transfer reads the buffer
    CdcRegTransferTrigger = 6,
    CdcRegTransferAck = 7,
    CdcRegWriteAddress = 8,  // and 9: where the next sector goes
    CdcRegCtrl0 = 10,
    CdcRegCtrl1 = 11,
    CdcRegBlockPointer = 12,  // and 13: the last sector's start
    CdcRegReset = 15,
};
// Bits of IFCTRL, CTRL0 and CTRL1.
enum : u8 { CdcIfDataOut = 0x02, CdcIfSectorIrq = 0x20, CdcIfTransferIrq = 0x40 };
enum : u8 {
    CdcCtrl0Quality = 0x02,
    CdcCtrl0WriteBuffer = 0x04,
    CdcCtrl0AutoCorrect = 0x10,
    CdcCtrl0Decoder = 0x80
};
enum : u8 { CdcCtrl1ClearHeader = 0x01, CdcCtrl1Form = 0x04, CdcCtrl1Mode = 0x08 };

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

// ---- save states
// The registers, the transfer's offset and flags, the waiting sector and the read run's
// flag, in either direction; a load brings them into range.
void CdcStateWalk(StateCursor& k);
