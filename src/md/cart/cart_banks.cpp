// Bank registers of cartridges above 4 MB: each of the 512 KB slots 1-7 of
// the ROM image shows a page of the whole image chosen at 0xA130F3-0xA130FF.
#include <cstring>

#include "md/md.h"

u8* RomFullImage;
u8 CartBankRegs[8];

constexpr u32 CartPageSize = 0x80000;

// Copies page `bank` into slot `slot`. A bank number past the end of the image
// wraps by the image's page count; the part of a short last page that does not
// exist reads as all ones.
static void show_page(u32 slot, u32 bank) {
    if (!RomFullImage || !MdRomImage || RomSize == 0) return;
    u32 pages = (RomSize + CartPageSize - 1) / CartPageSize;
    u32 start = (bank % pages) * CartPageSize;
    u32 have = RomSize - start < CartPageSize ? RomSize - start : CartPageSize;
    u8* dst = MdRomImage + slot * CartPageSize;
    memcpy(dst, RomFullImage + start, have);
    if (have < CartPageSize) memset(dst + have, 0xFF, CartPageSize - have);
}

void CartBankWrite(u32 address, u8 value) {
    if (!RomFullImage) return;
    address &= 0xFFFFFF;
    if (!(address & 1) || address < 0xA130F3 || address > 0xA130FF) return;
    u32 slot = (address - 0xA130F1) >> 1;
    if (CartBankRegs[slot] == value) return;
    CartBankRegs[slot] = value;
    show_page(slot, value);
}

void CartBankRestore() {
    for (u32 i = 0; i < 8; i++) CartBankRegs[i] = (u8)i;
    if (!RomFullImage || !MdRomImage) return;
    u32 n = RomSize < MdRomImageSize ? RomSize : MdRomImageSize;
    memcpy(MdRomImage, RomFullImage, n);
}
