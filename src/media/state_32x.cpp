// The 32X block of the Mega Drive family file: both SH-2s, their cache data, the palette,
// the frame buffers, SDRAM, the adapter's and the PWM's registers, and last the cache
// control, replacement bits and tags, which an older, shorter block leaves out.
#include <cstring>

#include "cpu/m68k/m68k.h"
#include "cpu/sh2/sh2.h"
#include "mars/mars.h"
#include "media/state.h"

namespace {

constexpr u32 CpuRecord = 512;

// This program's own fields in the zero padding after the master's context, which every
// reader skips: what a run depends on beyond the layout (the PWM timer's position, its FIFOs
// and output filter, the fill's remaining time, the H-interrupt counter, a DMA waiting on
// the PWM, the serial data registers).
enum : u32 { ExtAt = kSh2ContextStateSize, ExtBytes = 69, ExtVersion = 1 };
static_assert(ExtAt + ExtBytes <= CpuRecord, "the fields fit the master's record");

void WalkExtension(StateCursor* e) {
    PwmStateRecord& p = PwmState;
    u8 version = ExtVersion;
    e->U8(version);
    e->Le32(p.timerAccum);
    e->Le32(p.sliceCycles);
    e->Le32s(p.fifoLeft, 4);
    e->Le32s(p.fifoRight, 4);
    e->U8(p.countLeft);
    e->U8(p.countRight);
    e->Le32(p.lastLeft);
    e->Le32(p.lastRight);
    e->Le16(p.biasLeft);
    e->Le16(p.biasRight);
    e->Le32(p.phase);
    e->Le32(MarsRegs.fillBusy);
    e->U8(MarsRegs.hCounter);
    e->U8(Sh2DmaWaiting);
    e->U8(Sh2Master.tdr);
    e->U8(Sh2Master.rdr);
    e->U8(Sh2Slave.tdr);
    e->U8(Sh2Slave.rdr);
}

void BoundExtension() {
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

// A CPU's context record (the master's with this program's fields), one step of the walk.
void Cpu(StateCursor* k, Sh2Context& c, u8* record, bool master) {
    if (k->Saving()) {
        memset(record, 0, CpuRecord);
        // The host delta is a host address difference: the file holds 0, the load takes it
        // anew. SR goes whole, as a load rebuilds it, so that saving again after a load gives
        // the same bytes.
        Sh2Context copy = c;
        copy.hostDelta = 0;
        copy.sr = Sh2GetSr(&c);
        Sh2SaveContext(&copy, record);
        if (master) {
            StateCursor e = StateCursor::ToBuffer(record + ExtAt, ExtBytes);
            WalkExtension(&e);
        }
    }
    k->Bytes(record, CpuRecord);
    if (k->Saving() || !k->Ok()) return;
    Sh2LoadContext(&c, record);
    // Levels index the pending table; a budget far out of range would run one slice for ever.
    c.sciRxLevel &= 15;
    c.wdtLevel &= 15;
    c.divuLevel &= 15;
    c.dmacLevel &= 15;
    if (c.cycles < -100000 || c.cycles > 100000) c.cycles = 0;
}

void Tags(StateCursor* k, Sh2Context& c) {
    k->Bytes(c.cacheLru, 64);
    for (u32 w = 0; w < 4; w++) k->Le32s(c.cacheTag[w], 64);
}

// The adapter's and the PWM's registers.
void WalkRegisters(StateCursor* k) {
    MarsRegsRecord& r = MarsRegs;
    k->U8(r.fm);
    k->U8(r.res);
    k->U8(r.aden);
    k->U8(r.dreqControl);
    k->U8(r.intControl);
    k->U8(r.bank);
    k->Zero(7);
    k->Bytes(r.comm, 16);
    k->U8(r.bitmapMode);
    k->U8(r.shift);
    k->U8(r.fillLength);
    k->Le16(r.fillAddress);
    k->Le16(r.fillData);
    k->U8(r.fbControl);
    k->U8(r.fbStatus);
    k->U8(r.intMask[0]);
    k->U8(r.intMask[1]);
    k->U8(r.pending);
    k->U8(r.fsRequest);
    k->Zero(1);
    k->U8(r.tv);
    k->U8(r.hCount);
    k->Le32(r.dreqSource);
    k->Le32(r.dreqDest);
    k->Le32(r.dreqLength);
    k->Le16s(r.dreqFifo, 2);
    k->Le32(PwmState.cycle);
    k->U8(PwmState.control);
    k->U8(PwmState.interval);
    k->U8(PwmState.intervalCount);
    k->Zero(1);
}

void BoundRegisters() {
    MarsRegsRecord& r = MarsRegs;
    r.fm &= 0x80;
    r.res &= 2;
    r.aden &= 1;
    r.bank &= 3;                   // the ROM window's index
    PwmState.cycle &= 0xFFF;       // indexes the level table
    PwmState.intervalCount &= 15;  //
}

struct MarsFields {
    u8 master[CpuRecord], slave[CpuRecord];
    u8 ccr[2];
    bool tail;  // the cache control and tags, which an older block leaves out
};

void WalkMars(StateCursor* k, MarsFields& f) {
    Cpu(k, Sh2Master, f.master, true);
    Cpu(k, Sh2Slave, f.slave, false);
    k->Bytes(Sh2Master.cacheData, 4096);
    k->Bytes(Sh2Slave.cacheData, 4096);
    k->Bytes(MarsPalette, sizeof MarsPalette);
    k->Bytes(MarsFrameBuffer, MarsFrameBufferSize);
    k->Bytes(MarsSdram, MarsSdramSize);
    WalkRegisters(k);
    // A load walks this block's bytes alone, as the file's check found them.
    f.tail = k->Saving() || (k->Ok() && k->Left() >= sizeof f.ccr);
    if (!f.tail) return;
    k->Bytes(f.ccr, sizeof f.ccr);
    Tags(k, Sh2Master);
    Tags(k, Sh2Slave);
}

}  // namespace

bool StateSave32x(StateCursor* k) {
    MarsFields f = {};
    f.ccr[0] = Sh2Master.ccr;
    f.ccr[1] = Sh2Slave.ccr;
    WalkMars(k, f);
    return k->Ok();
}

bool StateLoad32x(StateCursor* k) {
    if (!MarsFrameBuffer || !MarsSdram) return false;
    Sh2CacheResetBoth();
    // Which CPU is the master belongs to the machine, whatever the file says.
    Sh2Master.isMaster = 1;
    Sh2Slave.isMaster = 0;
    MarsFields f = {};
    WalkMars(k, f);
    if (!k->Ok()) return false;
    BoundRegisters();
    // An older block ends before the tail: the caches stay purged and the control registers
    // as they are.
    if (f.tail) {
        Sh2Master.ccr = f.ccr[0] & (u8)~0x10;
        Sh2Slave.ccr = f.ccr[1] & (u8)~0x10;
    }
    for (u32 i = 0; i < 256; i++) {
        u32 host = MarsColourTable[MarsPalette[i]];
        MarsPaletteHost[i] = host | host << 16;
    }
    PwmSetup();
    MarsRegs.hen = (MarsRegs.intMask[1] & 4) ? MarsRegs.intMask[1] : MarsRegs.intMask[0];
    MarsRegs.dreqFifoCount = 0;
    MarsRegs.hCounter = 255;
    if (f.master[ExtAt] == ExtVersion) {
        StateCursor e = StateCursor::FromBuffer(f.master + ExtAt, ExtBytes);
        WalkExtension(&e);
        BoundExtension();
    }
    M68kMapChanged(M68kMapMegaDrive);  // the loaded bank moves the ROM window
    return true;
}
