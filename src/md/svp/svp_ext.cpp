// The SVP's external registers PM0-PM4 with their programmed pointers into ROM,
// DRAM and internal RAM, the PMC programming register and the 68000's side.
#include "md/svp/svp_internal.h"

// Holds the SVP's state and carries out accesses to its external registers. Two halves written to
// PMC, address then mode, arm it, and the next external-register access copies it into that
// register's read or write pointer instead of moving data. Later accesses go through that pointer,
// or straight to the stored word in plain mode. XST passes words between the two processors, with
// bits 0 and 1 of PM0 as flags.
SvpStateRecord SvpState;

namespace {

inline u32 pointer(u32 address, u32 mode) { return ((address & 0xFFFF) << 16) | (mode & 0xFFFF); }

// Mode bit 10: a zero nibble of the value keeps the nibble already stored.
inline u16 overwrite(u16 old, u16 value, u32 mode) {
    // With old 0x1234 and value 0x0A0B, keep is 0xF0F0 and the result 0x1A3B.
    if (!(mode & 0x0400)) return value;
    u16 keep = 0;
    for (u32 n = 0; n < 16; n += 4)
        if (!((value >> n) & 0xF)) keep |= (u16)(0xF << n);
    return (u16)((old & keep) | (value & ~keep));
}

// PM4 (n 4) goes through its pointer whatever ST says.
inline bool plain_access(u32 n) { return n != 4 && !(SvpState.st & SvpStExtMode); }

}  // namespace

void SvpReset() {
    SvpStateRecord& s = SvpState;
    s.budget = -1;
    s.pc = 0x400;
    s.stackPointer = 0;
    s.st = 0;
    s.pmcPhase = 0;
    s.constant = 0xFFFF;
}

// A read that consumes an armed PMC returns 0 and touches no memory.
u16 SvpExtRead(u32 n) {
    SvpStateRecord& s = SvpState;
    if (s.pmcPhase & SvpPmcComplete) {
        s.pmRead[n] = s.pmc;
        s.pmcPhase &= ~SvpPmcComplete;
        return 0;
    }
    if (plain_access(n)) {
        u16 v = s.pm[n];
        // Bit 1 marks a word from the 68000; reading PM0 here acknowledges it.
        if (n == 0) s.pm[0] &= (u16)~2;
        return v;
    }
    u32 p = s.pmRead[n];
    u32 mode = p & 0xFFFF, a = p >> 16;
    u16 v = 0;
    if ((mode & 0xFFF0) == 0x0800) {
        // 20-bit ROM word address: mode bits 3-0 above a.
        u32 rom = ((mode & 0xF) << 16) | a;
        v = ReadBe16(MdRomImage + (rom << 1));
        rom = (rom + 1) & 0xFFFFF;
        // The carry goes into the mode's low bits: after word 0x0FFFF, a becomes 0 and mode 0x0800
        // becomes 0x0801.
        p = pointer(rom, (mode & 0xFFF0) | (rom >> 16));
        s.pmRead[n] = p;
    } else if ((mode & 0x47FF) == 0x0018) {
        v = ReadBe16(SvpDram(a));
        p = pointer(a + SvpModeIncrement(mode), mode);
        s.pmRead[n] = p;
    }
    // PMC follows the pointer just used, already stepped.
    s.pmc = p;
    return v;
}

void SvpExtWrite(u32 n, u16 value) {
    SvpStateRecord& s = SvpState;
    if (s.pmcPhase & SvpPmcComplete) {
        s.pmWrite[n] = s.pmc;
        s.pmcPhase &= ~SvpPmcComplete;
        return;
    }
    if (plain_access(n)) {
        s.pm[n] = value;
        if (n == 3) s.pm[0] |= 1;
        return;
    }
    u32 p = s.pmWrite[n];
    u32 mode = p & 0xFFFF, a = p >> 16;
    // Bit 10 is left out of the mask, so overwrite mode lands here too.
    if ((mode & 0x43FF) == 0x0018) {
        u8* d = SvpDram(a);
        WriteBe16(d, overwrite(ReadBe16(d), value, mode));
        p = pointer(a + SvpModeIncrement(mode), mode);
        s.pmWrite[n] = p;
    } else if ((mode & 0xFBFF) == 0x4018) {
        // Cell order: even addresses step 1, odd ones 31.
        u8* d = SvpDram(a);
        WriteBe16(d, overwrite(ReadBe16(d), value, mode));
        // From 0 the addresses run 1, 32, 33, 64: two adjacent words in each row of 32.
        p = pointer(a + ((a & 1) ? 31 : 1), mode);
        s.pmWrite[n] = p;
    } else if ((mode & 0x47FF) == 0x001C) {
        SvpStore(s.iram, a & (SvpIramWords - 1), value);
        p = pointer(a + SvpModeIncrement(mode), mode);
        s.pmWrite[n] = p;
    }
    s.pmc = p;
}

u16 SvpPmcRead() {
    SvpStateRecord& s = SvpState;
    u32 a = s.pmc >> 16;
    if (!(s.pmcPhase & SvpPmcHalf)) {
        s.pmcPhase |= SvpPmcHalf;
        return (u16)a;
    }
    // Two reads arm PMC just as two writes do.
    s.pmcPhase = (s.pmcPhase & ~SvpPmcHalf) | SvpPmcComplete;
    return (u16)((a << 4) | ((a >> 4) & 0xF));
}

void SvpPmcWrite(u16 value) {
    SvpStateRecord& s = SvpState;
    if (!(s.pmcPhase & SvpPmcHalf)) {
        s.pmc = (s.pmc & 0xFFFF) | ((u32)value << 16);
        s.pmcPhase |= SvpPmcHalf;
    } else {
        s.pmc = (s.pmc & 0xFFFF0000) | value;
        s.pmcPhase = (s.pmcPhase & ~SvpPmcHalf) | SvpPmcComplete;
    }
}

u16 SvpM68kReadWord(u32 offset) {
    switch (offset & 0xE) {
        case 0:
        case 2: return SvpState.pm[3];
        case 4: {
            u16 v = SvpState.pm[0];
            SvpState.pm[0] &= (u16)~1;
            return v;
        }
        default: return 0;
    }
}

void SvpM68kWriteWord(u32 offset, u16 value) {
    if ((offset & 0xE) > 2) return;
    SvpState.pm[3] = value;
    // Stays set until the SVP reads PM0 in plain mode.
    SvpState.pm[0] |= 2;
}
