// Word RAM in its two layouts, and the two rearranged views of a 1M bank: the main CPU's
// cells and the sub CPU's dots.
#include "cpu/m68k/m68k.h"
#include "mcd/mcd_internal.h"

void McdWordRamMapsChanged() {
    M68kMapChanged(M68kMapMcdMain);
    M68kMapChanged(M68kMapMcdSub);
}

// The 2M layout interleaves the banks word by word: 2M word 2k is bank 0 word k, 2M word
// 2k + 1 is bank 1 word k.
void McdWordRamConvert(u8 mode) {
    if (!McdWordRam1M || !McdWordRam2M) return;
    u8* bank0 = McdWordRam1M;
    u8* bank1 = McdWordRam1M + McdWordRamBankSize;
    u8* linear = McdWordRam2M;
    if (mode & McdMode1M) {
        for (u32 k = 0; k < McdWordRamBankSize / 2; k++) {
            bank0[2 * k] = linear[4 * k];
            bank0[2 * k + 1] = linear[4 * k + 1];
            bank1[2 * k] = linear[4 * k + 2];
            bank1[2 * k + 1] = linear[4 * k + 3];
        }
    } else {
        for (u32 k = 0; k < McdWordRamBankSize / 2; k++) {
            linear[4 * k] = bank0[2 * k];
            linear[4 * k + 1] = bank0[2 * k + 1];
            linear[4 * k + 2] = bank1[2 * k];
            linear[4 * k + 3] = bank1[2 * k + 1];
        }
    }
}

void McdWordRamSync() {
    u8 mode = McdMainRegs[3] & McdMode1M;
    McdWordRamConvert(mode ^ McdMode1M);
    McdWordRamConvert(mode);
}

// ---- Cell image: consecutive 32-byte cells come from a column 4 bytes wide running down
// the bank in 256-byte lines; the narrower columns of the last areas hold fewer lines.
static inline u32 cell_offset(u32 o) {
    o &= 0x1FFFF;
    if (o < 0x10000) return ((o >> 2) & 0xFF) * 256 + ((o >> 10) & 0x3F) * 4 + (o & 3);
    if (o < 0x18000) return 0x10000 + ((o >> 2) & 0x7F) * 256 + ((o >> 9) & 0x3F) * 4 + (o & 3);
    if (o < 0x1C000) return 0x18000 + ((o >> 2) & 0x3F) * 256 + ((o >> 8) & 0x3F) * 4 + (o & 3);
    if (o < 0x1E000) return 0x1C000 + ((o >> 2) & 0x1F) * 256 + ((o >> 7) & 0x3F) * 4 + (o & 3);
    return 0x1E000 + ((o >> 2) & 0x1F) * 256 + ((o >> 7) & 0x3F) * 4 + (o & 3);
}

u8 McdCellImageReadByte(u32 o) { return McdMainBank()[cell_offset(o)]; }
u16 McdCellImageReadWord(u32 o) {
    const u8* bank = McdMainBank();
    return (u16)((bank[cell_offset(o)] << 8) | bank[cell_offset(o + 1)]);
}
void McdCellImageWriteByte(u32 o, u8 value) { McdMainBank()[cell_offset(o)] = value; }

// ---- Dot image: one 4-bit pixel per address, the even address in the high nibble.
u8 McdDotImageReadByte(u32 o) {
    o &= 0x3FFFF;
    u8 b = McdSubBank()[o >> 1];
    return (o & 1) ? (u8)(b & 0x0F) : (u8)(b >> 4);
}

u16 McdDotImageReadWord(u32 o) { return (u16)((McdDotImageReadByte(o) << 8) | McdDotImageReadByte(o + 1)); }

// Priority mode (sub register 3 bits 3-4): 0 always, 1 only over 0 pixels, 2-3 only non-0.
void McdDotImageWriteByte(u32 o, u8 value) {
    o &= 0x3FFFF;
    u8 p = value & 0x0F;
    u8& b = McdSubBank()[o >> 1];
    u32 shift = (o & 1) ? 0 : 4;
    u8 old = (u8)((b >> shift) & 0x0F);
    switch ((McdSubRegs[3] >> 3) & 3) {
        case 0: break;
        case 1:
            if (old) return;
            break;
        default:
            if (!p) return;
            break;
    }
    b = (u8)((b & ~(0x0F << shift)) | (p << shift));
}

void McdDotImageWriteWord(u32 o, u16 value) {
    McdDotImageWriteByte(o + 1, (u8)value);
    McdDotImageWriteByte(o, (u8)(value >> 8));
}
