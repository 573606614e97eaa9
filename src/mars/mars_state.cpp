// The 32X adapter in the Mega Drive family's state file: its registers and the PWM's, this
// program's own fields of the PWM, the fill and the serial lines, and what a load rebuilds.
#include "common/state_cursor.h"
#include "mars/mars.h"

namespace {

enum : u8 { OwnFieldsVersion = 1 };

void BoundRegisters() {
    MarsRegsRecord& r = MarsRegs;
    r.fm &= 0x80;
    r.res &= 2;
    r.aden &= 1;
    r.bank &= 3;                   // the ROM window's index
    PwmState.cycle &= 0xFFF;       // indexes the level table
    PwmState.intervalCount &= 15;  //
}

void BoundOwnFields() {
    PwmStateRecord& p = PwmState;
    // A position past the period would replay thousands of samples in one slice.
    if (p.timerAccum > 0xFFF) p.timerAccum = 0;
    if (p.sliceCycles > 0xFFFF) p.sliceCycles = 0;
    if (p.countLeft > 4) p.countLeft = 4;
    if (p.countRight > 4) p.countRight = 4;
    p.biasLeft &= 0x1FFF;
    p.biasRight &= 0x1FFF;
    if (MarsRegs.fillBusy < -1 || MarsRegs.fillBusy >= 0x40000) MarsRegs.fillBusy = -1;
    Sh2DmaWaiting &= 1;
}

}  // namespace

void MarsStateWalkRegisters(StateCursor& k) {
    MarsRegsRecord& r = MarsRegs;
    k.U8(r.fm);
    k.U8(r.res);
    k.U8(r.aden);
    k.U8(r.dreqControl);
    k.U8(r.intControl);
    k.U8(r.bank);
    k.Zero(7);
    k.Bytes(r.comm, 16);
    k.U8(r.bitmapMode);
    k.U8(r.shift);
    k.U8(r.fillLength);
    k.Le16(r.fillAddress);
    k.Le16(r.fillData);
    k.U8(r.fbControl);
    k.U8(r.fbStatus);
    k.U8(r.intMask[0]);
    k.U8(r.intMask[1]);
    k.U8(r.pending);
    k.U8(r.fsRequest);
    k.Zero(1);
    k.U8(r.tv);
    k.U8(r.hCount);
    k.Le32(r.dreqSource);
    k.Le32(r.dreqDest);
    k.Le32(r.dreqLength);
    k.Le16s(r.dreqFifo, 2);
    k.Le32(PwmState.cycle);
    k.U8(PwmState.control);
    k.U8(PwmState.interval);
    k.U8(PwmState.intervalCount);
    k.Zero(1);
    if (k.Loading() && k.Ok()) BoundRegisters();
}

void MarsStateWalkOwnFields(StateCursor& k) {
    PwmStateRecord& p = PwmState;
    u8 version = OwnFieldsVersion;
    k.U8(version);
    // Another version's fields are not these: the load leaves them all alone.
    if (k.Loading() && version != OwnFieldsVersion) return;
    k.Le32(p.timerAccum);
    k.Le32(p.sliceCycles);
    k.Le32s(p.fifoLeft, 4);
    k.Le32s(p.fifoRight, 4);
    k.U8(p.countLeft);
    k.U8(p.countRight);
    k.Le32(p.lastLeft);
    k.Le32(p.lastRight);
    k.Le16(p.biasLeft);
    k.Le16(p.biasRight);
    k.Le32(p.phase);
    k.Le32(MarsRegs.fillBusy);
    k.U8(MarsRegs.hCounter);
    k.U8(Sh2DmaWaiting);
    k.U8(Sh2Master.tdr);
    k.U8(Sh2Master.rdr);
    k.U8(Sh2Slave.tdr);
    k.U8(Sh2Slave.rdr);
    if (k.Loading() && k.Ok()) BoundOwnFields();
}

void MarsStateLoaded() {
    for (u32 i = 0; i < 256; i++) {
        u32 host = MarsColourTable[MarsPalette[i]];
        MarsPaletteHost[i] = host | host << 16;
    }
    PwmSetup();
    MarsRegs.hen = (MarsRegs.intMask[1] & 4) ? MarsRegs.intMask[1] : MarsRegs.intMask[0];
    MarsRegs.dreqFifoCount = 0;
    MarsRegs.hCounter = 255;
}
