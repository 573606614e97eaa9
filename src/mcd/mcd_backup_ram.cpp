// The blank format of the internal backup RAM and of the RAM cartridge.
#include <cstring>

#include "mcd/mcd_backup_ram.h"
#include "mcd/mcd_disc.h"

// Zeroes the chosen area and writes a 64-byte trailer at its end.
void McdFormatBackupRam(u8 which) {
    u8* area;
    u32 size;
    if (which == 0) {
        area = McdBackupRam;
        size = McdBackupRamSize;
    } else {
        if (RamCartSizeCode > 4) return;
        area = RamCartBuffer();
        size = 0x2000u << RamCartSizeCode;
    }
    memset(area, 0, size);
    u8* t = area + size - 64;
    memset(t, 0x5F, 11);
    t[15] = 0x40;
    // Size in 64-byte blocks less three: 8192 bytes give 125, stored four times as 0x00, 0x7D,
    // high byte first.
    u32 blocks = size / 64 - 3;
    for (int i = 0; i < 4; i++) {
        t[16 + 2 * i] = (u8)(blocks >> 8);
        t[17 + 2 * i] = (u8)blocks;
    }
    memcpy(t + 32, "SEGA_CD_ROM", 11);
    t[44] = 0x01;
    memcpy(t + 48, "RAM_CARTRIDGE___", 16);
}
