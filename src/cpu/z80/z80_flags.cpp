// Flag look-up tables, built at compile time from their rules.
#include "cpu/z80/z80_internal.h"

namespace {

// An even number of set bits, zero included, gives PV.
constexpr u32 Parity(u32 v) {
    u32 n = 0;
    for (int b = 0; b < 8; ++b) n += (v >> b) & 1;
    return (n & 1) ? 0 : Z80FlagPV;
}

// The sign flag has the same position as bit 7 of the value, so masking is enough; v must already
// be cut to 8 bits.
constexpr u32 Sz(u32 v) { return (v & Z80FlagS) | (v == 0 ? Z80FlagZ : 0); }
constexpr u32 Szyx(u32 v) { return Sz(v) | (v & (Z80FlagY | Z80FlagX)); }

enum TableKind { KindSz, KindSzp, KindSzyx, KindSzyxp, KindInc, KindDec };

constexpr std::array<u8, 256> Build(TableKind kind) {
    std::array<u8, 256> t{};
    for (u32 v = 0; v < 256; ++v) {
        u32 e = 0;
        switch (kind) {
            case KindSz: e = Sz(v); break;
            case KindSzp: e = Sz(v) | Parity(v); break;
            case KindSzyx: e = Szyx(v); break;
            case KindSzyxp: e = Szyx(v) | Parity(v); break;
            // Here v is the result after the increment: a low digit of 0 means a carry out of bit
            // 3, and 0x80 can only come from 0x7F. C is left out, since INC and DEC keep it.
            case KindInc: e = Szyx(v) | ((v & 0x0F) == 0 ? Z80FlagH : 0) | (v == 0x80 ? Z80FlagPV : 0); break;
            case KindDec:
                e = Szyx(v) | ((v & 0x0F) == 0x0F ? Z80FlagH : 0) | (v == 0x7F ? Z80FlagPV : 0) | Z80FlagN;
                break;
        }
        t[v] = (u8)e;
    }
    return t;
}

// The index is A in bits 0-7, then C, N and H in bits 8, 9 and 10. An entry holds the new A low
// and F high, the reverse of the af slot.
constexpr std::array<u16, 2048> BuildDaa() {
    std::array<u16, 2048> t{};
    for (u32 idx = 0; idx < 2048; ++idx) {
        u32 a = idx & 0xFF, c = (idx >> 8) & 1, n = (idx >> 9) & 1, h = (idx >> 10) & 1;
        u32 lo = a & 0x0F;
        u32 corr = 0;
        if (h || lo > 9) corr |= 0x06;
        // For A = 0x9A with C, N and H clear both corrections apply: 0x9A + 0x66 wraps to 0x00,
        // and the entry is 0x5500.
        if (c || a > 0x99) corr |= 0x60;
        u32 r = (n ? a - corr : a + corr) & 0xFF;
        // H tells whether the correction itself crossed the low digit: a borrow when 6 is taken
        // from less than 6, a carry when it is added to more than 9.
        u32 newH = n ? (h && lo < 6) : (lo > 9);
        u32 f =
            Szyx(r) | Parity(r) | (newH ? Z80FlagH : 0) | (n ? Z80FlagN : 0) | ((corr & 0x60) ? Z80FlagC : 0);
        t[idx] = (u16)(r | (f << 8));
    }
    return t;
}

}  // namespace

constinit const std::array<u8, 256> Z80IncFlagTable = Build(KindInc);
constinit const std::array<u8, 256> Z80DecFlagTable = Build(KindDec);
constinit const std::array<u16, 2048> Z80DaaTable = BuildDaa();
constinit const std::array<u8, 256> Z80SzyxTable = Build(KindSzyx);
constinit const std::array<u8, 256> Z80SzyxpTable = Build(KindSzyxp);
constinit const std::array<u8, 256> Z80SzTable = Build(KindSz);
constinit const std::array<u8, 256> Z80SzpTable = Build(KindSzp);
