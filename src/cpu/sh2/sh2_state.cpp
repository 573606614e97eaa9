// The context record in save states: field by field, little-endian, in record order.
#include <cstring>

#include "common/state_cursor.h"
#include "cpu/sh2/sh2.h"

namespace {

// One walk for both directions, so that the two layouts cannot drift apart.
void Walk(Sh2Context* c, StateCursor& k) {
    for (u32& r : c->r) k.Le32(r);
    k.Le32(c->sr);
    k.Le32(c->gbr);
    k.Le32(c->vbr);
    k.Le32(c->mach);
    k.Le32(c->macl);
    k.Le32(c->pr);
    k.Le32(c->pc);
    k.U8(c->t);
    k.U8(c->qm);
    k.U8(c->s);
    k.Le32(c->hostDelta);
    k.Le32(c->cycles);
    k.U8(c->isMaster);
    k.U8(c->sleeping);
    k.U8(c->sciRxLevel);
    k.U8(c->sciRxVector);
    k.Bytes(c->pendingVector, sizeof c->pendingVector);
    k.Le32(c->dvsr);
    k.Le32(c->dvdnt);
    k.Le32(c->dvcr);
    k.Le32(c->vcrdiv);
    k.Le32(c->dvdnth);
    k.Le32(c->dvdntl);
    k.Le32(c->wdtCount);
    k.U8(c->wtcsr);
    k.U8(c->wdtShift);
    k.U8(c->rstcsr);
    k.U8(c->wdtVector);
    k.U8(c->wdtLevel);
    k.U8(c->divuLevel);
    k.U8(c->dmacLevel);
    k.U8(c->dvdnthWritten);
    k.Bytes(c->ubcImage, sizeof c->ubcImage);
    k.U8(c->scr);
    k.U8(c->ssr);
    for (u32& d : c->dmac) k.Le32(d);
}

// Watchdog clock shift per clock select (WTCSR bits 2-0).
const u8 kWdtShift[8] = {23, 18, 17, 16, 15, 14, 12, 11};

}  // namespace

void Sh2SaveContext(const Sh2Context* context, u8* out) {
    memset(out, 0, kSh2ContextStateSize);
    StateCursor k = StateCursor::ToBuffer(out, kSh2ContextStateSize);
    Walk(const_cast<Sh2Context*>(context), k);
}

void Sh2LoadContext(Sh2Context* c, const u8* in) {
    u8 isMaster = c->isMaster;
    StateCursor k = StateCursor::FromBuffer(in, kSh2ContextStateSize);
    Walk(c, k);
    // Which CPU this is belongs to the machine, not to the file; the host delta is
    // taken again at the next run.
    c->isMaster = isMaster;
    c->hostDelta = 0;
    Sh2SetSr(c, (c->sr & 0xF0) | (c->qm & 3) << 8 | (c->s & 1) << 1 | (c->t & 1));
    c->sleeping &= 1;
    c->dvdnthWritten &= 1;
    // A shift the clock select cannot give would break the watchdog's arithmetic.
    bool known = false;
    for (u8 s : kWdtShift) known |= s == c->wdtShift;
    if (!known) c->wdtShift = kWdtShift[c->wtcsr & 7];
    Sh2FetchChanged();
}

void Sh2StateWalkRecord(StateCursor& k, Sh2Context& c, u8* padding) {
    u8 record[kSh2ContextStateSize];
    if (k.Saving()) {
        // The host delta is a host address difference: the file holds 0, the load takes it
        // anew. SR goes whole, as a load rebuilds it, so that saving again after a load gives
        // the same bytes.
        Sh2Context copy = c;
        copy.hostDelta = 0;
        copy.sr = Sh2GetSr(&c);
        Sh2SaveContext(&copy, record);
    }
    k.Bytes(record, sizeof record);
    if (padding)
        k.Bytes(padding, kSh2StatePaddingSize);
    else
        k.Zero(kSh2StatePaddingSize);
    if (k.Saving() || !k.Ok()) return;
    Sh2LoadContext(&c, record);
    // Levels index the pending table; a budget far out of range would run one slice for ever.
    c.sciRxLevel &= 15;
    c.wdtLevel &= 15;
    c.divuLevel &= 15;
    c.dmacLevel &= 15;
    if (c.cycles < -100000 || c.cycles > 100000) c.cycles = 0;
}

void Sh2StateWalkCacheControl(StateCursor& k, Sh2Context& c) {
    u8 ccr = c.ccr;
    k.U8(ccr);
    // The purge bit acts when written and reads back as 0.
    if (k.Loading() && k.Ok()) c.ccr = ccr & (u8)~0x10;
}

void Sh2StateWalkCacheTags(StateCursor& k, Sh2Context& c) {
    k.Bytes(c.cacheLru, 64);
    for (u32 w = 0; w < 4; w++) k.Le32s(c.cacheTag[w], 64);
}
