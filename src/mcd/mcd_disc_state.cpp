// The disc side's buffers in the Mega-CD block of the state file: the data controller's
// buffer, the CD audio ring, the subcode, the read-ahead cache with its tags and the sector
// being decoded.
#include "common/state_cursor.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/mcd.h"
#include "mcd/mcd_cdd.h"
#include "mcd/mcd_disc.h"

namespace {

// The file keeps room for a CD audio ring twice the size of this one: the rest is zero.
enum : u32 { CdAudioRingFileBytes = 28224 };

}  // namespace

void McdStateWalkDiscBuffers(StateCursor& k) {
    k.Bytes(CdcBuffer, CdcBufferBytes);
    k.Bytes(CdAudioRing, CdAudioRingBytes);
    k.Zero(CdAudioRingFileBytes - (u32)CdAudioRingBytes);
    k.Bytes(McdSubcodeWindow, 384);
    k.Bytes(McdSubcodeRing, 128);
    for (int i = 0; i < CdCacheSlots; i++) {
        k.Bytes(CdReadAheadCache.data[i], CdSectorBytes);
        s32 tag = CdReadAheadCache.tags[i].load(std::memory_order_acquire);
        k.Le32(tag);
        // No run is under way after the load: a slot that was being read is free.
        if (k.Loading() && k.Ok())
            CdReadAheadCache.tags[i].store(tag < -1 ? -1 : tag, std::memory_order_release);
    }
    k.Bytes(CdSectorBuffer, CdSectorBytes);
}
