// CD audio and the drive in the Mega-CD block of the state file: the ring's positions, the
// drive record and the subcode index. A load brings what a lying file could give into the
// ranges the drive and the mixer index by.
#include "common/state_cursor.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/mcd.h"
#include "mcd/mcd_cdd.h"
#include "mcd/mcd_disc.h"

namespace {

// The drive record's reserved byte: kept as a file gave it, written back.
u8 CddReserved = 0;

void Bound(u32 readPos, u32 fill) {
    // The mixer and the drive index the ring with both: an impossible pair empties it.
    const bool possible = fill <= CdAudioRingBytes && readPos <= fill;
    CdAudioReadPos = possible ? readPos : 0;
    CdAudioFill = possible ? fill : 0;
    CdAudioState &= 3;
    CddStateRecord& d = CddState;
    d.reportPending &= 1;
    if (d.tickAccum < 0 || d.tickAccum >= d.tickPeriod) d.tickAccum = 0;
    d.mode &= 7;
    // Far outside any disc (and the header time's arithmetic): back to the drive's rest.
    if (d.lba < -0x1000000 || d.lba > 0xFFFFFF) d.lba = -150;
    // The track indexes the table of contents of the disc now in the drive.
    u32 tracks = CdCurrentToc ? CdCurrentToc[0] & 0xFF : 0;
    if (tracks > CdMaxTracks) tracks = CdMaxTracks;
    if (d.track > tracks) d.track = (u8)(tracks ? tracks : 1);
    d.dataFlag &= 1;
}

}  // namespace

void CddStateWalk(StateCursor& k) {
    u32 readPos = CdAudioReadPos, fill = CdAudioFill;
    k.Le32(readPos);
    k.Le32(fill);
    k.U8(CdAudioState);
    k.U8(CdDiscStatus);
    CddStateRecord& d = CddState;
    k.Le16s(d.status, 5);
    k.Le16(d.savedWord0);
    k.U8(d.reportPending);
    k.U8(d.playDelay);
    k.Le32(d.tickAccum);
    k.U8(d.mode);
    k.Le32(d.lba);
    k.U8(d.track);
    k.U8(d.dataFlag);
    k.U8(CddReserved);
    k.U8(McdSubcodeIndex);
    if (k.Loading() && k.Ok()) Bound(readPos, fill);
}
