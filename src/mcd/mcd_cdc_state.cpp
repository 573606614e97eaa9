// The data controller in the Mega-CD block of the state file: its registers, the transfer's
// offset and flags, and whether a sector waits and a read run is under way.
#include "common/state_cursor.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/mcd.h"
#include "mcd/mcd_cdc.h"
#include "mcd/mcd_disc.h"

void CdcStateWalk(StateCursor& k) {
    CdcStateRecord& c = CdcState;
    k.Bytes(c.write, 16);
    k.U8(c.ifStatus);
    k.Bytes(c.head, 4);
    k.Bytes(c.status, 4);
    k.U8(c.regAddress);
    k.U8(c.mode);
    k.U8(c.dmaLow);
    k.U8(c.dmaHigh);
    k.Le32(c.offset);
    k.Le32(c.readFlags);
    k.U8(CdSectorReady);
    k.U8(CddReading);
    if (k.Saving() || !k.Ok()) return;
    c.regAddress &= 0x0F;
    c.mode &= 0xC7;
    if (c.offset >= McdWordRamSize) c.offset = 0;
    CdSectorReady &= 1;
    CddReading &= 1;
}
