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
// reader skips: what a run depends on beyond the layout.
enum : u32 { ExtAt = kSh2ContextStateSize, ExtBytes = 69 };
static_assert(ExtAt + ExtBytes <= CpuRecord, "the fields fit the master's record");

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
            MarsStateWalkOwnFields(e);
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
    MarsStateWalkRegisters(*k);
    // A load walks this block's bytes alone, as the file's check found them.
    f.tail = k->Saving() || (k->Ok() && k->Left() >= sizeof f.ccr);
    if (!f.tail) return;
    k->Bytes(f.ccr, sizeof f.ccr);
    Sh2StateWalkCacheTags(*k, Sh2Master);
    Sh2StateWalkCacheTags(*k, Sh2Slave);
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
    // An older block ends before the tail: the caches stay purged and the control registers
    // as they are.
    if (f.tail) {
        Sh2Master.ccr = f.ccr[0] & (u8)~0x10;
        Sh2Slave.ccr = f.ccr[1] & (u8)~0x10;
    }
    MarsStateLoaded();
    StateCursor e = StateCursor::FromBuffer(f.master + ExtAt, ExtBytes);
    MarsStateWalkOwnFields(e);
    M68kMapChanged(M68kMapMegaDrive);  // the loaded bank moves the ROM window
    return true;
}
