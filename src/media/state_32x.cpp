// The 32X block of the Mega Drive family file: both SH-2s, their cache data, the palette,
// the frame buffers, SDRAM, the adapter's and the PWM's registers, and last the cache
// control, replacement bits and tags, which an older, shorter block leaves out.
#include "cpu/m68k/m68k.h"
#include "cpu/sh2/sh2.h"
#include "mars/mars.h"
#include "media/state.h"

namespace {

// This program's own fields lie in the padding of the master's record, which every reader
// skips: what a run depends on beyond the layout.
struct MarsFields {
    u8 own[kSh2StatePaddingSize] = {};
};

void WalkMars(StateCursor* k, MarsFields& f) {
    Sh2StateWalkRecord(*k, Sh2Master, f.own);
    Sh2StateWalkRecord(*k, Sh2Slave, nullptr);
    k->Bytes(Sh2Master.cacheData, 4096);
    k->Bytes(Sh2Slave.cacheData, 4096);
    k->Bytes(MarsPalette, sizeof MarsPalette);
    k->Bytes(MarsFrameBuffer, MarsFrameBufferSize);
    k->Bytes(MarsSdram, MarsSdramSize);
    MarsStateWalkRegisters(*k);
    // A load walks this block's bytes alone, as the file's check found them: an older block
    // ends here, and the caches stay purged and the control registers as they are.
    if (k->Loading() && (!k->Ok() || k->Left() < 2)) return;
    Sh2StateWalkCacheControl(*k, Sh2Master);
    Sh2StateWalkCacheControl(*k, Sh2Slave);
    Sh2StateWalkCacheTags(*k, Sh2Master);
    Sh2StateWalkCacheTags(*k, Sh2Slave);
}

}  // namespace

bool StateSave32x(StateCursor* k) {
    MarsFields f;
    StateCursor own = StateCursor::ToBuffer(f.own, sizeof f.own);
    MarsStateWalkOwnFields(own);
    WalkMars(k, f);
    return own.Ok() && k->Ok();
}

bool StateLoad32x(StateCursor* k) {
    if (!MarsFrameBuffer || !MarsSdram) return false;
    Sh2CacheResetBoth();
    // Which CPU is the master belongs to the machine, whatever the file says.
    Sh2Master.isMaster = 1;
    Sh2Slave.isMaster = 0;
    MarsFields f;
    WalkMars(k, f);
    if (!k->Ok()) return false;
    MarsStateLoaded();
    StateCursor own = StateCursor::FromBuffer(f.own, sizeof f.own);
    MarsStateWalkOwnFields(own);
    M68kMapChanged(M68kMapMegaDrive);  // the loaded bank moves the ROM window
    return true;
}
