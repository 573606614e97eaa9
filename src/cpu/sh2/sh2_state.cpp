// The context record in save states: field by field, little-endian, in record order.
#include <cstring>

#include "common/endian.h"
#include "cpu/sh2/sh2.h"

namespace {

// One walker for both directions so the two layouts cannot drift apart.
struct Cursor {
    u8* out;
    const u8* in;
    u32 at;
    void U32(u32& v) {
        if (out)
            WriteLe32(out + at, v);
        else
            v = ReadLe32(in + at);
        at += 4;
    }
    void S32(s32& v) {
        u32 u = (u32)v;
        U32(u);
        v = (s32)u;
    }
    void U8(u8& v) {
        if (out)
            out[at] = v;
        else
            v = in[at];
        at++;
    }
    void Bytes(u8* p, u32 n) {
        if (out)
            memcpy(out + at, p, n);
        else
            memcpy(p, in + at, n);
        at += n;
    }
};

void Walk(Sh2Context* c, Cursor& k) {
    for (u32& r : c->r) k.U32(r);
    k.U32(c->sr);
    k.U32(c->gbr);
    k.U32(c->vbr);
    k.U32(c->mach);
    k.U32(c->macl);
    k.U32(c->pr);
    k.U32(c->pc);
    k.U8(c->t);
    k.U8(c->qm);
    k.U8(c->s);
    k.U32(c->hostDelta);
    k.S32(c->cycles);
    k.U8(c->isMaster);
    k.U8(c->sleeping);
    k.U8(c->sciRxLevel);
    k.U8(c->sciRxVector);
    k.Bytes(c->pendingVector, sizeof c->pendingVector);
    k.U32(c->dvsr);
    k.U32(c->dvdnt);
    k.U32(c->dvcr);
    k.U32(c->vcrdiv);
    k.U32(c->dvdnth);
    k.U32(c->dvdntl);
    k.U32(c->wdtCount);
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
    for (u32& d : c->dmac) k.U32(d);
}

// Watchdog clock shift per clock select (WTCSR bits 2-0).
const u8 kWdtShift[8] = {23, 18, 17, 16, 15, 14, 12, 11};

}  // namespace

void Sh2SaveContext(const Sh2Context* context, u8* out) {
    memset(out, 0, kSh2ContextStateSize);
    Cursor k = {out, nullptr, 0};
    Walk(const_cast<Sh2Context*>(context), k);
}

void Sh2LoadContext(Sh2Context* c, const u8* in) {
    u8 isMaster = c->isMaster;
    Cursor k = {nullptr, in, 0};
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
