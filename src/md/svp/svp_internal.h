// Shared inside the SVP: memory words and the external registers.
#pragma once
#include "common/endian.h"
#include "md/md.h"
#include "md/svp/svp.h"

// The SVP's memories hold big-endian words, as the cartridge ROM does.
inline u16 SvpLoad(const u16* m, u32 i) { return ReadBe16(reinterpret_cast<const u8*>(m + i)); }
inline void SvpStore(u16* m, u32 i, u16 v) { WriteBe16(reinterpret_cast<u8*>(m + i), v); }

// DRAM word a (16 bits: never outside the 128 KB).
inline u8* SvpDram(u32 a) { return MdRomImage + SvpDramOffset + ((a & 0xFFFF) << 1); }

// Program word at a 16-bit address: internal RAM below 0x400, else cartridge ROM.
inline u16 SvpProgramWord(u32 address) {
    address &= 0xFFFF;
    if (address < SvpIramWords) return SvpLoad(SvpState.iram, address);
    return ReadBe16(MdRomImage + (address << 1));
}

// PM0, PM1, PM2, XST, PM4 by index 0-4, and the PMC register.
u16 SvpExtRead(u32 n);
void SvpExtWrite(u32 n, u16 value);
u16 SvpPmcRead();
void SvpPmcWrite(u16 value);
