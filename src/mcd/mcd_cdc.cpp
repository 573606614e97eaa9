// The CD data controller. At most 256 bytes move per line; a sector costs one copy.
#include "mcd/mcd_cdc.h"

#include <cstring>

#include "mcd/disc/cd_disc.h"
#include "mcd/mcd.h"
#include "mcd/mcd_cdd.h"
#include "mcd/mcd_pcm.h"

// Moves sectors from the drive through a 16 KB ring to a CPU or a memory. CdcLoadSector stores the
// sector waiting in CdSectorBuffer at the write address and reports it; a program then sets data
// address, byte count and destination through the indexed registers and writes the trigger. From
// there the bytes leave a word at a time through HostRead or up to 256 at a time through
// CdcDmaStep. Both paths share the byte count, the data address and the IfNoTransfer flag, and
// both finish in EndTransfer.
CdcStateRecord CdcState;
u8 CdcBuffer[CdcBufferBytes];

namespace {

CdcStateRecord& C = CdcState;
// Active low: a clear bit means the transfer runs or the event is pending, so the 0xFF of CdcReset
// stands for nothing going on.
enum : u8 { IfNoTransfer = 0x08, IfNoSector = 0x20, IfNoEnd = 0x40 };
// The internal registers as the sub CPU reads them; the fourth status byte (15) is the last.
enum : u32 {
    ReadComIn = 0,
    ReadIfStat = 1,
    ReadByteCount = 2,
    ReadHeader = 4,
    ReadBlockPointer = 8,
    ReadWriteAddress = 10,
    ReadStatus = 12,
};

u16 Get14(int lowReg) { return (u16)((C.write[lowReg] | C.write[lowReg + 1] << 8) & 0x3FFF); }
void Set14(int lowReg, u32 v) {
    C.write[lowReg] = (u8)v;
    C.write[lowReg + 1] = (u8)((v >> 8) & 0x3F);
}
u32 ByteCount() { return (u32)(C.write[CdcRegByteCount] | C.write[CdcRegByteCount + 1] << 8); }
void SetByteCount(u32 v) {
    C.write[CdcRegByteCount] = (u8)v;
    C.write[CdcRegByteCount + 1] = (u8)(v >> 8);
}
u16 DmaAddress() { return (u16)(C.dmaLow | C.dmaHigh << 8); }
void SetDmaAddress(u32 v) {
    C.dmaLow = (u8)v;
    C.dmaHigh = (u8)(v >> 8);
}

// Setting IfNoTransfer stops both HostRead and CdcDmaStep. The end flag in the mode is set in
// either case, but IfNoEnd and the interrupt follow only when IFCTRL enables them.
void EndTransfer() {
    C.mode = (u8)((C.mode | CdcModeEnd) & ~CdcModeDataReady);
    C.ifStatus |= IfNoTransfer;
    if (C.write[CdcRegIfCtrl] & CdcIfTransferIrq) {
        C.ifStatus &= (u8)~IfNoEnd;
        McdSubRaiseIrq(McdIrqDataController);
    }
}

u8 ReadInternal(u32 i) {
    static const u32 flagged = 0x73F2;  // 1, 4-9, 12-14
    // Collects the registers read since the last sector interrupt. Register 15 is not in the mask,
    // so reading it alone never completes the set.
    if (flagged & (1u << i)) C.readFlags |= 1u << i;
    switch (i) {
        case ReadComIn: return C.write[0];
        case ReadIfStat: return C.ifStatus;
        case ReadByteCount:
        case ReadByteCount + 1: return C.write[CdcRegByteCount + (i - ReadByteCount)];
        case ReadHeader:
        case ReadHeader + 1:
        case ReadHeader + 2:
        case ReadHeader + 3: return C.head[i - ReadHeader];
        case ReadBlockPointer:
        case ReadBlockPointer + 1: return C.write[CdcRegBlockPointer + (i - ReadBlockPointer)];
        case ReadWriteAddress:
        case ReadWriteAddress + 1: return C.write[CdcRegWriteAddress + (i - ReadWriteAddress)];
        case ReadStatus:
        case ReadStatus + 1:
        case ReadStatus + 2: return C.status[i - ReadStatus];
        default: {
            // The value is latched before the update, so the read that finds the set complete
            // still returns the sector's own status; 0x80 shows from the next read on.
            u8 v = C.status[3];
            C.ifStatus |= IfNoSector;
            if ((C.write[CdcRegCtrl0] & CdcCtrl0Decoder) && (C.write[CdcRegIfCtrl] & CdcIfSectorIrq) &&
                (C.readFlags & flagged) == flagged)
                C.status[3] = 0x80;
            return v;
        }
    }
}

void WriteInternal(u32 i, u8 v) {
    C.write[i] = v;
    switch (i) {
        case CdcRegIfCtrl:
            // Switching data output off cancels a transfer without EndTransfer: no end flag, no
            // interrupt.
            if (!(v & CdcIfDataOut)) {
                SetByteCount(0);
                C.ifStatus |= IfNoTransfer;
            }
            break;
        case CdcRegTransferTrigger:
            if (C.write[CdcRegIfCtrl] & CdcIfDataOut) {
                C.ifStatus &= (u8)~IfNoTransfer;
                C.mode &= (u8)~CdcModeEnd;
                C.offset = 0;
            }
            break;
        case CdcRegTransferAck: C.ifStatus |= IfNoEnd; break;
        case CdcRegReset: CdcReset(); break;
    }
}

u16 HostRead(u8 destination) {
    if ((C.ifStatus & IfNoTransfer) || (C.mode & CdcModeDestination) != destination) return 0;
    // The register holds the length less one. With 3, meaning two words, the first read leaves 1
    // and the second reaches -1 and ends the transfer; that last word is still fetched below.
    s32 count = (s32)ByteCount() - 2;
    SetByteCount(count > 0 ? (u32)count : 0);
    if (count <= 0) EndTransfer();
    // Dropping bit 0 keeps a + 1 inside the buffer, and Set14 wraps 0x4000 to 0.
    u32 a = Get14(CdcRegDataAddress) & 0x3FFE;
    u16 word = (u16)(CdcBuffer[a] << 8 | CdcBuffer[a + 1]);
    Set14(CdcRegDataAddress, a + 2);
    return word;
}

}  // namespace

void CdcReset() {
    // The destination outlives a reset, while the register address and all write registers are
    // cleared.
    u8 destination = C.mode & CdcModeDestination;
    C = CdcStateRecord{};
    C.mode = destination;
    C.ifStatus = 0xFF;
    C.status[0] = 0x80;
}

u8 CdcReadReg(u32 r) {
    switch (r) {
        case 0x04: return C.mode;
        case 0x05: return C.regAddress;
        case 0x0A: return C.dmaHigh;
        case 0x0B: return C.dmaLow;
        case 0x07: {
            u8 a = C.regAddress;
            u8 v = ReadInternal(a);
            // Address 0 stays put; the others step on and wrap from 15 to 0, where a run of
            // accesses comes to rest.
            if (a) C.regAddress = (u8)((a + 1) & 0x0F);
            return v;
        }
    }
    return 0xFF;
}

void CdcWriteReg(u32 r, u8 value) {
    switch (r) {
        case 0x04:
            C.mode = (u8)((C.mode & (CdcModeDataReady | CdcModeEnd)) | (value & CdcModeDestination));
            return;
        case 0x05: C.regAddress = value & 0x0F; return;
        case 0x0A: C.dmaHigh = value; return;
        case 0x0B: C.dmaLow = value; return;
        case 0x07: {
            u8 a = C.regAddress;
            WriteInternal(a, value);
            // After register 15 (a reset) the address wraps to 0.
            if (a) C.regAddress = (u8)((a + 1) & 0x0F);
            return;
        }
    }
}

u16 CdcReadHostDataMain() { return HostRead(CdcDestMainCpu); }
u16 CdcReadHostDataSub() { return HostRead(CdcDestSubCpu); }

void CdcLoadSector() {
    if (!(C.write[CdcRegCtrl0] & CdcCtrl0Decoder)) return;
    if (C.write[CdcRegCtrl0] & CdcCtrl0WriteBuffer) {
        u32 w = Get14(CdcRegWriteAddress);
        Set14(CdcRegBlockPointer, w);
        // Bit 0 marks a data track. Its header and 2048 bytes are stored and the head advances
        // here, so with buffer writing off this step leaves the head on its sector. For audio,
        // CddReceiveSector does the advancing.
        if (McdSubRegs[0x36] & 1) {
            for (u32 k = 0; k < 4; k++) CdcBuffer[(w + k) & 0x3FFF] = C.head[k];
            for (u32 k = 0; k < 2048; k++) CdcBuffer[(w + 4 + k) & 0x3FFF] = CdSectorBuffer[k];
            CddState.lba++;
        } else {
            for (u32 k = 0; k < 2352; k++) CdcBuffer[(w + k) & 0x3FFF] = CdSectorBuffer[k];
        }
        // Both kinds take 2352 bytes of the ring: from 0x3F00 the next sector goes to 0x0830.
        Set14(CdcRegWriteAddress, (w + 2352) & 0x3FFF);
    }
    C.status[0] |= 0x80;
    C.status[2] =
        (u8)(C.write[CdcRegCtrl1] &
             ((C.write[CdcRegCtrl0] & CdcCtrl0AutoCorrect) ? CdcCtrl1Mode : CdcCtrl1Mode | CdcCtrl1Form));
    C.status[3] = (C.write[CdcRegCtrl0] & CdcCtrl0Quality) ? 0x20 : 0;
    if (C.write[CdcRegIfCtrl] & CdcIfSectorIrq) {
        C.ifStatus &= (u8)~IfNoSector;
        McdSubRaiseIrq(McdIrqDataController);
        C.readFlags = 0;
    }
}

void CdcDmaStep() {
    if (C.ifStatus & IfNoTransfer) return;
    u8* base;
    u32 size, start;
    u32 dma = DmaAddress();
    switch (C.mode & CdcModeDestination) {
        case CdcDestMainCpu:
        // The CPUs fetch the data themselves through HostRead, so nothing is copied here.
        case CdcDestSubCpu: C.mode |= CdcModeDataReady; return;
        case CdcDestPcm:
            if (!PcmWaveRam) return;
            base = PcmWaveRam;
            size = PcmWaveRamSize;
            // The address counts units of 4 bytes inside a 4096-byte bank, so 64 units make one
            // step of 256 bytes; the RAM cases count units of 8 and add 32.
            start = (PcmState.waveBank & 0x0F) * 4096u + (dma & 0x3FF) * 4;
            SetDmaAddress((dma + 64) & 0x3FF);
            break;
        case CdcDestPrgRam:
            if (!McdPrgRam) return;
            base = McdPrgRam;
            size = McdPrgRamSize;
            start = (dma & 0xFFFF) * 8;
            SetDmaAddress((dma + 32) & 0xFFFF);
            break;
        case CdcDestWordRam:
            if (McdMainRegs[3] & McdMode1M) {
                if (!McdWordRam1M) return;
                size = McdWordRamSize / 2;
                // McdModeReturn gives bank 1 to the main CPU, so the transfer goes to the other
                // bank, the sub CPU's.
                base = McdWordRam1M + ((McdMainRegs[3] & McdModeReturn) ? 0 : size);
                start = (dma & 0x3FFF) * 8;
                SetDmaAddress((dma + 32) & 0x3FFF);
            } else {
                if (!McdWordRam2M) return;
                base = McdWordRam2M;
                size = McdWordRamSize;
                start = (dma & 0x7FFF) * 8;
                SetDmaAddress((dma + 32) & 0x7FFF);
            }
            break;
        default: return;
    }
    start += C.offset;
    u32 count = ByteCount() & 0xFFF;
    u32 n = 256;
    // A count of 2047 means 2048 bytes: seven steps of 256 leave 255, and the eighth moves 255 + 1
    // bytes and ends the transfer.
    bool last = count <= 255;
    if (last) n = count + 1;
    u32 from = Get14(CdcRegDataAddress);
    for (u32 k = 0; k < n; k++) base[(start + k) % size] = CdcBuffer[(from + k) & 0x3FFF];
    SetByteCount((ByteCount() - n) & 0xFFF);
    Set14(CdcRegDataAddress, (from + n) & 0x3FFF);
    if (last) EndTransfer();
}
