// The 32X as the 68000 sees it: the identification, the adapter's registers, the frame
// buffer window, the cartridge through the adapter's windows and the palette.
#include "mars/mars_internal.h"
#include "md/md.h"
#include "shell/core_services.h"

namespace {

// The identification bytes; reading all four starts the 32X.
u8 id_byte(u32 a) {
    u32 i = a & 3;
    // The reads may come in any order and at any distance, because each one only sets its own flag
    // and MarsResetRegisters carries the flags across a reset.
    MarsRegs.idRead[i] = 1;
    // Testing the started bit keeps later identification reads from calling MarsStart again.
    if (!(MarsState & MarsStateStarted) && MarsRegs.idRead[0] && MarsRegs.idRead[1] && MarsRegs.idRead[2] &&
        MarsRegs.idRead[3])
        MarsStart();
    return MarsRegs.id[i];
}

// One 128 KB buffer answers both halves of 0x840000-0x87FFFF: 0x840010 and 0x860010 reach the same
// byte.
constexpr u32 kFbMask = 0x1FFFF;

// Reads of 0x840000-0x9FFFFF and the palette; width 1 or 2. *hit false: reads 0.
u16 read_memory(u32 a, MarsWidth w, bool* hit) {
    *hit = true;
    if (a >= 0x840000 && a < 0x880000) {
        const u8* fb = MarsDrawBuffer();
        return (u16)(w == MarsByte ? fb[a & kFbMask] : MarsRead16(fb, a, kFbMask));
    }
    if (a >= 0x880000 && a < 0xA00000) {
        if (SysMachine != MachineMegaDrive) return 0;
        if (a < 0x900000) {
            // This window shows the first 512 KB of the ROM whatever the bank register holds.
            u32 o = a & 0x7FFFF;
            return (u16)(w == MarsByte ? MdRomImage[o] : MarsRead16(MdRomImage, o, 0x3FFFFF));
        }
        if (a < 0x910000) {
            if (w == MarsByte) return CartBackupReadByte32X(a & 0xFFFF, MarsRegs.bank);
            return (u16)(CartBackupReadByte32X(a & 0xFFFF, MarsRegs.bank) << 8 |
                         CartBackupReadByte32X((a + 1) & 0xFFFF, MarsRegs.bank));
        }
        // The bank picks a 1 MB piece: with bank 2, 0x912345 becomes 0x12345 + 0x200000 =
        // 0x212345. The first 64 KB of the window never gets here, since the backup branch above
        // takes it.
        u32 o = (a & 0xFFFFF) + MarsRegs.bank * 0x100000u;
        return (u16)(w == MarsByte ? MdRomImage[o & 0x3FFFFF] : MarsRead16(MdRomImage, o, 0x3FFFFF));
    }
    if (a >= 0xA15200 && a < 0xA15400) return (u16)MarsPaletteRead(a & 0x1FF, w);
    *hit = false;
    return 0;
}

u16 read(u32 address, MarsWidth w) {
    const u16 ones = w == MarsByte ? 0xFF : 0xFFFF;
    if (Disable32X) return ones;
    u32 a = address & 0xFFFFFF;
    if (a >= 0xA130EC && a <= 0xA130EF) {
        if (w == MarsByte) return id_byte(a);
        // A word read marks two identification bytes, so two word reads are enough to start the
        // 32X.
        u8 hi = id_byte(a & ~1u);
        u8 lo = id_byte(a | 1);
        return (u16)(hi << 8 | lo);
    }
    // The identification has to be answered before this test, because reading it is what starts
    // the 32X. Until then everything else reads as ones.
    if (!(MarsState & MarsStateStarted)) return ones;
    if (a >= 0xA15100 && a < 0xA15180) return MarsM68kRegRead(a & 0x3F, w);
    if (a >= 0xA15180 && a < 0xA15200) return MarsM68kVdpRead(a & 0xF, w);
    bool hit;
    return read_memory(a, w, &hit);
}

void write(u32 address, MarsWidth w, u16 value) {
    // Writes before the start are dropped, so the registers cannot be set up early.
    if (Disable32X || !(MarsState & MarsStateStarted)) return;
    u32 a = address & 0xFFFFFF;
    if (a >= 0xA15100 && a < 0xA15180) {
        MarsM68kRegWrite(a & 0x3F, w, value);
        return;
    }
    if (a >= 0xA15180 && a < 0xA15200) {
        MarsM68kVdpWrite(a & 0xF, w, value);
        return;
    }
    if (a >= 0x840000 && a < 0x880000) {
        u8* fb = MarsDrawBuffer();
        u32 o = a & kFbMask;
        if (w == MarsByte) {
            // A zero byte is not stored, in either half of the window.
            if (value & 0xFF) fb[o] = (u8)value;
        } else if (a < 0x860000) {
            // Word writes in the lower half store both bytes, zeros included.
            MarsWrite16(fb, o, kFbMask, value);
        } else {
            // In the upper half each byte of a word is tested by itself: 0x1200 changes the first
            // byte and leaves the second as it was.
            if (value & 0xFF00) fb[o] = (u8)(value >> 8);
            if (value & 0xFF) fb[(o + 1) & kFbMask] = (u8)value;
        }
        return;
    }
    if (a >= 0x900000 && a < 0x910000) {
        if (SysMachine != MachineMegaDrive) return;
        if (w == MarsByte) {
            CartBackupWriteByte32X(a & 0xFFFF, (u8)value, MarsRegs.bank);
        } else {
            CartBackupWriteByte32X(a & 0xFFFF, (u8)(value >> 8), MarsRegs.bank);
            CartBackupWriteByte32X((a + 1) & 0xFFFF, (u8)value, MarsRegs.bank);
        }
        return;
    }
    if (a >= 0xA15200 && a < 0xA15400) MarsPaletteWrite(a & 0x1FF, w, value);
}

}  // namespace

u8 MarsM68kReadByte(u32 address) { return (u8)read(address, MarsByte); }
u16 MarsM68kReadWord(u32 address) { return read(address, MarsWord); }
void MarsM68kWriteByte(u32 address, u8 value) { write(address, MarsByte, value); }
void MarsM68kWriteWord(u32 address, u16 value) { write(address, MarsWord, value); }

// A cycle of 0 makes PwmTimerStep return at once, which stops PWM playback and its interrupt until
// a new cycle is written.
static void reset_from_mega_drive() { PwmCycle = 0; }

// The entries are matched by position, so their order must follow the fields of MdMars. The bank
// goes in as a pointer, so later bank writes show through it without another call.
void MarsInstallMdLinks() {
    MdMars = {MarsM68kReadByte, MarsM68kReadWord, MarsM68kWriteByte, MarsM68kWriteWord,    &MarsBootArea,
              &MarsRegs.bank,   MarsRunFrame,     PwmSetup,          reset_from_mega_drive};
}
