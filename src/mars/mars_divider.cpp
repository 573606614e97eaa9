// Results of the on-chip division unit, for its register routines: they call these
// after the long writes that start a division.
#include "mars/mars.h"

// Overflow: OVF set, the quotient saturated by the operands' signs, no remainder.
static void Overflow(Sh2Context* c, bool negative) {
    c->dvcr |= 1;
    c->dvdnt = c->dvdntl = negative ? 0x80000000u : 0x7FFFFFFFu;
    c->dvdnth = 0;
}

void Sh2DivuDivide32(Sh2Context* c) {
    s32 dividend = (s32)c->dvdnt, divisor = (s32)c->dvsr;
    c->dvdntl = c->dvdnt;
    c->dvdnth = dividend < 0 ? 0xFFFFFFFFu : 0;
    if (divisor == 0) {
        c->dvcr |= 1;
        return;
    }
    // 0x80000000 / -1 has no 32-bit quotient (and would trap the host's divide).
    if (dividend == (s32)0x80000000 && divisor == -1) return Overflow(c, false);
    c->dvdnth = (u32)(dividend % divisor);
    c->dvdnt = c->dvdntl = (u32)(dividend / divisor);
}

void Sh2DivuDivide64(Sh2Context* c) {
    c->dvdnthWritten = 0;
    c->dvdnt = c->dvdntl;
    s64 dividend = (s64)((u64)c->dvdnth << 32 | c->dvdntl);
    s32 divisor = (s32)c->dvsr;
    if (divisor == 0) {
        c->dvcr |= 1;
        return;
    }
    // Magnitudes in unsigned arithmetic: the most negative dividend has no positive twin.
    u64 magnitude = dividend < 0 ? 0 - (u64)dividend : (u64)dividend;
    u64 divisorMagnitude = divisor < 0 ? 0 - (u64)(s64)divisor : (u64)divisor;
    if ((magnitude >> 31) >= divisorMagnitude) return Overflow(c, (dividend < 0) != (divisor < 0));
    c->dvdnth = (u32)(s32)(dividend % divisor);
    c->dvdnt = c->dvdntl = (u32)(s32)(dividend / divisor);
}
