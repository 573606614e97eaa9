// Battery RAM in the 0x200000-0x20FFFF window, its enable register, and the
// same window as the 32X's ROM bank 2 shows it.
#include "md/md.h"
#include "session/settings.h"

u8 SramBuffer[SramBufferSize];
u8 SramKind;
u32 SramUsedStart;
u32 SramUsedEnd;
u8 CartSramControl;
u8 CartSramMapping;

static bool window_shows_rom() {
    return (CartSramDisabled & 1) || (RomSize > 0x200000 && !(CartSramControl & 1));
}

static u8 rom_byte(u32 offset) { return MdRomImage ? MdRomImage[offset & (MdRomImageSize - 1)] : 0xFF; }

// Reads count as use too: the saved range covers everything the game touched.
static void raise_used_end(u32 offset) {
    if (offset > SramUsedEnd) SramUsedEnd = offset;
}

u8 CartBackupReadByte(u32 offset) {
    offset &= 0xFFFF;
    if (window_shows_rom()) return rom_byte(0x200000 + offset);
    if (CartEepromEnabled) return CartEepromRead(offset);
    raise_used_end(offset);
    return SramBuffer[offset];
}

void CartBackupWriteByte(u32 offset, u8 value) {
    offset &= 0xFFFF;
    if (CartSramDisabled & 1) return;
    if (RomSize > 0x200000 && !(CartSramControl & 1)) return;
    if (CartEepromEnabled) {
        CartEepromWrite(offset, value);
        return;
    }
    raise_used_end(offset);
    SramBuffer[offset] = value;
}

u8 CartBackupReadByte32X(u32 offset, u8 bankRegister) {
    offset &= 0xFFFF;
    u32 bank = bankRegister & 3;
    if (bank != 2 || window_shows_rom()) return rom_byte(bank * 0x100000 + offset);
    return CartBackupReadByte(offset);
}

void CartBackupWriteByte32X(u32 offset, u8 value, u8 bankRegister) {
    if ((bankRegister & 3) != 2) return;
    CartBackupWriteByte(offset, value);
}
