// Shared inside the SVP: memory words and the external registers.
#pragma once
#include "common/endian.h"
#include "md/md.h"
#include "md/svp/svp.h"

// The SVP's memories hold big-endian words, as the cartridge ROM does.
inline u16 SvpLoad(const u16* m, u32 i) { return ReadBe16(reinterpret_cast<const u8*>(m + i)); }
inline void SvpStore(u16* m, u32 i, u16 v) { WriteBe16(reinterpret_cast<u8*>(m + i), v); }

// DRAM word a (16 bits: never outside the 128 KB).
[[gnu::always_inline]] inline u8* SvpDram(u32 a) { return MdRomImage + SvpDramOffset + ((a & 0xFFFF) << 1); }

// Program word at a 16-bit address: internal RAM below 0x400, else cartridge ROM.
inline u16 SvpProgramWord(u32 address) {
    address &= 0xFFFF;
    if (address < SvpIramWords) return SvpLoad(SvpState.iram, address);
    return ReadBe16(MdRomImage + (address << 1));
}

// Address step of a pointer mode: bits 13-11 pick it, bit 15 makes it negative.
[[gnu::always_inline]] inline u32 SvpModeIncrement(u32 mode) {
    static constexpr u16 steps[8] = {0, 1, 2, 4, 8, 16, 32, 128};
    u32 step = steps[(mode >> 11) & 7];
    return (mode & 0x8000) ? 0u - step : step;
}

// PM0, PM1, PM2, XST, PM4 by index 0-4, and the PMC register.
u16 SvpExtRead(u32 n);
void SvpExtWrite(u32 n, u16 value);
u16 SvpPmcRead();
void SvpPmcWrite(u16 value);

// SvpExtWrite with its most common case, a pointer stepping through DRAM without
// overwrite, in line: the interpreter's stores to DRAM cost no call.
[[gnu::always_inline]] inline void SvpExtWriteQuick(u32 n, u16 value) {
    SvpStateRecord& s = SvpState;
    u32 p = s.pmWrite[n];
    if ((p & 0x47FF) == 0x0018 && !(s.pmcPhase & SvpPmcComplete) && (n == 4 || (s.st & SvpStExtMode))) {
        u32 a = p >> 16;
        WriteBe16(SvpDram(a), value);
        p = ((a + SvpModeIncrement(p)) << 16) | (p & 0xFFFF);
        s.pmWrite[n] = p;
        s.pmc = p;
        return;
    }
    SvpExtWrite(n, value);
}
