// The 32X block of the Mega Drive family file: both SH-2s, their cache data, the palette,
// the frame buffers, SDRAM, the adapter's and the PWM's registers, and last the cache
// control, replacement bits and tags, which an older, shorter block leaves out.
#include <cstring>

#include "common/endian.h"
#include "cpu/m68k/m68k.h"
#include "cpu/sh2/sh2.h"
#include "mars/mars.h"
#include "media/state.h"

namespace {

constexpr u32 CpuRecord = 512;
constexpr u32 RegisterBytes = 69;

// This program's own fields in the zero padding after the master's context, which every
// reader skips: what a run depends on beyond the layout (the PWM timer's position, its FIFOs
// and output filter, the fill's remaining time, the H-interrupt counter, a DMA waiting on
// the PWM, the serial data registers).
enum : u32 { ExtAt = kSh2ContextStateSize, ExtVersion = 1 };

void PutExtension(u8* e) {
    const PwmStateRecord& p = PwmState;
    e[0] = ExtVersion;
    WriteLe32(e + 1, p.timerAccum);
    WriteLe32(e + 5, p.sliceCycles);
    for (u32 i = 0; i < 4; i++)
        WriteLe32(e + 9 + i * 4, p.fifoLeft[i]), WriteLe32(e + 25 + i * 4, p.fifoRight[i]);
    e[41] = (u8)p.countLeft;
    e[42] = (u8)p.countRight;
    WriteLe32(e + 43, (u32)p.lastLeft);
    WriteLe32(e + 47, (u32)p.lastRight);
    WriteLe16(e + 51, (u16)p.biasLeft);
    WriteLe16(e + 53, (u16)p.biasRight);
    WriteLe32(e + 55, p.phase);
    WriteLe32(e + 59, (u32)MarsRegs.fillBusy);
    e[63] = MarsRegs.hCounter;
    e[64] = Sh2DmaWaiting;
    e[65] = Sh2Master.tdr;
    e[66] = Sh2Master.rdr;
    e[67] = Sh2Slave.tdr;
    e[68] = Sh2Slave.rdr;
}

void GetExtension(const u8* e) {
    PwmStateRecord& p = PwmState;
    u32 accum = ReadLe32(e + 1), slice = ReadLe32(e + 5);
    // A position past the period would replay thousands of samples in one slice.
    p.timerAccum = accum <= 0xFFF ? accum : 0;
    p.sliceCycles = slice <= 0xFFFF ? slice : 0;
    for (u32 i = 0; i < 4; i++)
        p.fifoLeft[i] = ReadLe32(e + 9 + i * 4), p.fifoRight[i] = ReadLe32(e + 25 + i * 4);
    p.countLeft = e[41] <= 4 ? e[41] : 4;
    p.countRight = e[42] <= 4 ? e[42] : 4;
    p.lastLeft = (s32)ReadLe32(e + 43);
    p.lastRight = (s32)ReadLe32(e + 47);
    p.biasLeft = ReadLe16(e + 51) & 0x1FFF;
    p.biasRight = ReadLe16(e + 53) & 0x1FFF;
    p.phase = ReadLe32(e + 55);
    s32 busy = (s32)ReadLe32(e + 59);
    MarsRegs.fillBusy = busy >= -1 && busy < 0x40000 ? busy : -1;
    MarsRegs.hCounter = e[63];
    Sh2DmaWaiting = e[64] & 1;
    Sh2Master.tdr = e[65];
    Sh2Master.rdr = e[66];
    Sh2Slave.tdr = e[67];
    Sh2Slave.rdr = e[68];
}

bool PutCpu(const Sh2Context& c, bool master, StateFile* f) {
    u8 b[CpuRecord] = {};
    // The host delta is a host address difference: the file holds 0, the load takes it anew.
    // SR goes whole, as a load rebuilds it, so that saving again after a load gives the
    // same bytes.
    Sh2Context copy = c;
    copy.hostDelta = 0;
    copy.sr = Sh2GetSr(&c);
    Sh2SaveContext(&copy, b);
    if (master) PutExtension(b + ExtAt);
    return StateWrite(b, sizeof b, f);
}
bool GetCpu(Sh2Context& c, u8* b, StateFile* f) {
    if (!StateRead(b, CpuRecord, f)) return false;
    Sh2LoadContext(&c, b);
    // Levels index the pending table; a budget far out of range would run one slice for ever.
    c.sciRxLevel &= 15;
    c.wdtLevel &= 15;
    c.divuLevel &= 15;
    c.dmacLevel &= 15;
    if (c.cycles < -100000 || c.cycles > 100000) c.cycles = 0;
    return true;
}

bool PutTags(const Sh2Context& c, StateFile* f) {
    u8 b[64 + 4 * 256];
    memcpy(b, c.cacheLru, 64);
    for (u32 w = 0; w < 4; w++)
        for (u32 s = 0; s < 64; s++) WriteLe32(b + 64 + w * 256 + s * 4, c.cacheTag[w][s]);
    return StateWrite(b, sizeof b, f);
}
bool GetTags(Sh2Context& c, StateFile* f) {
    u8 b[64 + 4 * 256];
    if (!StateRead(b, sizeof b, f)) return false;
    memcpy(c.cacheLru, b, 64);
    for (u32 w = 0; w < 4; w++)
        for (u32 s = 0; s < 64; s++) c.cacheTag[w][s] = ReadLe32(b + 64 + w * 256 + s * 4);
    return true;
}

void GatherRegisters(u8* b) {
    const MarsRegsRecord& r = MarsRegs;
    memset(b, 0, RegisterBytes);
    b[0] = r.fm;
    b[1] = r.res;
    b[2] = r.aden;
    b[3] = r.dreqControl;
    b[4] = r.intControl;
    b[5] = r.bank;
    memcpy(b + 13, r.comm, 16);
    b[29] = r.bitmapMode;
    b[30] = r.shift;
    b[31] = r.fillLength;
    WriteLe16(b + 32, r.fillAddress);
    WriteLe16(b + 34, r.fillData);
    b[36] = r.fbControl;
    b[37] = r.fbStatus;
    b[38] = r.intMask[0];
    b[39] = r.intMask[1];
    b[40] = r.pending;
    b[41] = r.fsRequest;
    b[43] = r.tv;
    b[44] = r.hCount;
    WriteLe32(b + 45, r.dreqSource);
    WriteLe32(b + 49, r.dreqDest);
    WriteLe32(b + 53, r.dreqLength);
    WriteLe16(b + 57, r.dreqFifo[0]);
    WriteLe16(b + 59, r.dreqFifo[1]);
    WriteLe32(b + 61, PwmState.cycle);
    b[65] = PwmState.control;
    b[66] = PwmState.interval;
    b[67] = (u8)PwmState.intervalCount;
}

void ScatterRegisters(const u8* b) {
    MarsRegsRecord& r = MarsRegs;
    r.fm = b[0] & 0x80;
    r.res = b[1] & 2;
    r.aden = b[2] & 1;
    r.dreqControl = b[3];
    r.intControl = b[4];
    r.bank = b[5] & 3;  // the ROM window's index
    memcpy(r.comm, b + 13, 16);
    r.bitmapMode = b[29];
    r.shift = b[30];
    r.fillLength = b[31];
    r.fillAddress = ReadLe16(b + 32);
    r.fillData = ReadLe16(b + 34);
    r.fbControl = b[36];
    r.fbStatus = b[37];
    r.intMask[0] = b[38];
    r.intMask[1] = b[39];
    r.pending = b[40];
    r.fsRequest = b[41];
    r.tv = b[43];
    r.hCount = b[44];
    r.dreqSource = ReadLe32(b + 45);
    r.dreqDest = ReadLe32(b + 49);
    r.dreqLength = (u16)ReadLe32(b + 53);
    r.dreqFifo[0] = ReadLe16(b + 57);
    r.dreqFifo[1] = ReadLe16(b + 59);
    PwmState.cycle = ReadLe32(b + 61) & 0xFFF;  // indexes the level table
    PwmState.control = b[65];
    PwmState.interval = b[66];
    PwmState.intervalCount = (s8)(b[67] & 15);
}

}  // namespace

bool StateSave32x(StateFile* f) {
    u8 regs[RegisterBytes];
    GatherRegisters(regs);
    const u8 ccr[2] = {Sh2Master.ccr, Sh2Slave.ccr};
    return PutCpu(Sh2Master, true, f) && PutCpu(Sh2Slave, false, f) &&
           StateWrite(Sh2Master.cacheData, 4096, f) && StateWrite(Sh2Slave.cacheData, 4096, f) &&
           StateWrite(MarsPalette, sizeof MarsPalette, f) &&
           StateWrite(MarsFrameBuffer, MarsFrameBufferSize, f) && StateWrite(MarsSdram, MarsSdramSize, f) &&
           StateWrite(regs, RegisterBytes, f) && StateWrite(ccr, 2, f) && PutTags(Sh2Master, f) &&
           PutTags(Sh2Slave, f);
}

bool StateLoad32x(StateFile* f) {
    if (!MarsFrameBuffer || !MarsSdram) return false;
    Sh2CacheResetBoth();
    u8 regs[RegisterBytes], master[CpuRecord], slave[CpuRecord];
    // Which CPU is the master belongs to the machine, whatever the file says.
    Sh2Master.isMaster = 1;
    Sh2Slave.isMaster = 0;
    if (!GetCpu(Sh2Master, master, f) || !GetCpu(Sh2Slave, slave, f) ||
        !StateRead(Sh2Master.cacheData, 4096, f) || !StateRead(Sh2Slave.cacheData, 4096, f) ||
        !StateRead(MarsPalette, sizeof MarsPalette, f) ||
        !StateRead(MarsFrameBuffer, MarsFrameBufferSize, f) || !StateRead(MarsSdram, MarsSdramSize, f) ||
        !StateRead(regs, RegisterBytes, f))
        return false;
    ScatterRegisters(regs);
    // An older block ends here: the caches stay purged and the control registers as they are.
    u8 ccr[2];
    if (StateRead(ccr, 2, f)) {
        if (!GetTags(Sh2Master, f) || !GetTags(Sh2Slave, f)) return false;
        Sh2Master.ccr = ccr[0] & (u8)~0x10;
        Sh2Slave.ccr = ccr[1] & (u8)~0x10;
    }
    for (u32 i = 0; i < 256; i++) {
        u32 host = MarsColourTable[MarsPalette[i]];
        MarsPaletteHost[i] = host | host << 16;
    }
    PwmSetup();
    MarsRegs.hen = (MarsRegs.intMask[1] & 4) ? MarsRegs.intMask[1] : MarsRegs.intMask[0];
    MarsRegs.dreqFifoCount = 0;
    MarsRegs.hCounter = 255;
    if (master[ExtAt] == ExtVersion) GetExtension(master + ExtAt);
    M68kMapChanged(M68kMapMegaDrive);  // the loaded bank moves the ROM window
    return true;
}
