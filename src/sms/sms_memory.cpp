// The 64 KB the Z80 sees: page copies of the cartridge or the BIOS in one image, the Sega
// mapper registers at 0xFFFC-0xFFFF, the 0x8000 and 0x0000/0x4000 page registers, the
// cartridge RAM, the BIOS/cartridge switch of port 0x3E, and the flat map of a few games.
#include <cstring>

#include "cpu/z80/z80.h"
#include "md/md.h"
#include "sms/sms.h"

u8 SmsFlatMap;
CheatSmsView CheatSms;
void (*SmsRomPagedHook)() = nullptr;

namespace {

inline void rom_paged() {
    if (SmsRomPagedHook) SmsRomPagedHook();
}

inline u8* image() { return SmsMemoryImage; }

// Bank numbers beyond the image wrap by its page count (the loader mirrors the image over
// 4 MB too, but a bank register must never reach past what was loaded).
inline const u8* cart_page(u32 p) {
    const u32 pages = RomSize / SmsPageSize;
    if (pages && pages < 256) p %= pages;
    return MdRomImage + (p & 0xFF) * SmsPageSize;
}
inline const u8* bios_page(u32 p) { return MdRomImage + SmsBiosArea + (p & 0x1F) * SmsPageSize; }

inline const u8* slot_source(u32 p) { return SmsState.memoryControl & 0x40 ? bios_page(p) : cart_page(p); }

// Slot 0's first 1 KB is never replaced through 0xFFFD.
void copy_slot(u32 n, const u8* page) {
    const u32 from = n == 0 ? 0x400 : 0;
    memcpy(image() + n * SmsPageSize + from, page + from, SmsPageSize - from);
    rom_paged();  // the page just copied in carries no patch yet
}

inline u8* cart_ram_bank() { return SmsCartRam + (SmsState.mapperControl & 4 ? SmsPageSize : 0); }

inline u32 cart_ram_offset(u16 address) {
    const u32 o = (address & 0x3FFFu) + (SmsState.mapperControl & 4 ? SmsPageSize : 0);
    if (o > SramUsedEnd) SramUsedEnd = o;
    return o;
}

void write_mapper_control(u8 v) {
    const u8 old = SmsState.mapperControl;
    SmsState.mapperControl = v;
    const u8 changed = old ^ v;
    if (v & 8) {
        // Switched on, or the bank changed while on.
        if (changed & 0x0C) memcpy(image() + 0x8000, cart_ram_bank(), SmsPageSize);
    } else if (changed & 8) {
        memcpy(image() + 0x8000, cart_page(SmsState.slot[2]), SmsPageSize);
    }
    rom_paged();
}

void select_slot(u32 n, u8 page, bool wholeSlot0) {
    if (SmsState.slot[n] == page) return;
    SmsState.slot[n] = page;
    if (wholeSlot0) {
        memcpy(image() + n * SmsPageSize, cart_page(page), SmsPageSize);
        rom_paged();  // the page just copied in carries no patch yet
    } else {
        copy_slot(n, slot_source(page));
    }
}

}  // namespace

u8 SmsZ80ReadByte(u16 address) {
    if (address >= 0xC000) return image()[address & 0xDFFF];
    const u8 mc = SmsState.memoryControl;
    if (!(mc & 8)) return image()[address];
    if (mc & 0x40) return 0xFF;
    if (address >= 0x8000 && (SmsState.mapperControl & 8)) {
        if (SmsState.eepromEnabled & 1) return EepromRead();
        return SmsCartRam[cart_ram_offset(address)];
    }
    return image()[address];
}

void SmsZ80WriteByte(u16 address, u8 value) {
    if (address >= 0xFFFC) {
        if (address == 0xFFFC) {
            write_mapper_control(value);
        } else {
            const u32 n = address - 0xFFFD;
            if (value != SmsState.slot[n]) {
                SmsState.slot[n] = value;
                copy_slot(n, slot_source(value));
            }
        }
    } else if (!(SmsState.mapperFlags & SmsMapperNo8000Select)) {
        if (address == 0x8000 && !(SmsState.mapperControl & 8) && !(SmsState.memoryControl & 0x40)) {
            select_slot(2, value, true);
            return;
        }
        if ((SmsState.mapperFlags & SmsMapperLowBankSelect) && (address == 0x0000 || address == 0x4000)) {
            select_slot(address >> 14, value, true);
            return;
        }
    }
    if (address >= 0xC000) {
        image()[address & 0xDFFF] = value;
        return;
    }
    if (address >= 0x8000 && (SmsState.mapperControl & 8)) {
        if (SmsState.eepromEnabled & 1) {
            EepromWrite(value & 7);
            return;
        }
        image()[address] = value;
        SmsCartRam[cart_ram_offset(address)] = value;
    }
}

static u16 SmsZ80ReadWord(u16 address) {
    return (u16)(SmsZ80ReadByte(address) | (SmsZ80ReadByte((u16)(address + 1)) << 8));
}

static void SmsZ80WriteWord(u16 address, u16 value) {
    SmsZ80WriteByte(address, (u8)value);
    SmsZ80WriteByte((u16)(address + 1), (u8)(value >> 8));
}

u16 SmsZ80PtrToAddr(u8* pointer) {
    u32 a = (u32)(pointer - image()) & 0xFFFF;
    if (a >= 0xE000) a -= 0x2000;
    return (u16)a;
}

u8* SmsZ80AddrToPtr(u16 address) { return image() + (address >= 0xE000 ? address - 0x2000 : address); }

// ---- The flat map: 64 KB without banking, ROM below 0x8000.

static u8 SmsFlatReadByte(u16 address) { return image()[address]; }

static void SmsFlatWriteByte(u16 address, u8 value) {
    if (address >= 0x8000) image()[address] = value;
}

static u16 SmsFlatReadWord(u16 address) {
    return (u16)(image()[address] | (image()[(u16)(address + 1)] << 8));
}

static void SmsFlatWriteWord(u16 address, u16 value) {
    SmsFlatWriteByte(address, (u8)value);
    SmsFlatWriteByte((u16)(address + 1), (u8)(value >> 8));
}

static u16 SmsFlatPtrToAddr(u8* pointer) { return (u16)((u32)(pointer - image()) & 0xFFFF); }
static u8* SmsFlatAddrToPtr(u16 address) { return image() + address; }

void SmsInstallBus() {
    Z80MapChanged();
    if (SmsFlatMap)
        Z80ActiveBus = {SmsFlatReadByte,
                        SmsFlatWriteByte,
                        SmsFlatReadWord,
                        SmsFlatWriteWord,
                        SmsZ80PortIn,
                        SmsZ80PortOut,
                        SmsFlatPtrToAddr,
                        SmsFlatAddrToPtr,
                        0,
                        0};
    else
        Z80ActiveBus = {SmsZ80ReadByte,
                        SmsZ80WriteByte,
                        SmsZ80ReadWord,
                        SmsZ80WriteWord,
                        SmsZ80PortIn,
                        SmsZ80PortOut,
                        SmsZ80PtrToAddr,
                        SmsZ80AddrToPtr,
                        0,
                        0};
}

void SmsWriteMemoryControl(u8 v) {
    const u8 old = SmsState.memoryControl;
    if (!(v & 8)) {
        if (old & 8) {
            memcpy(image(), MdRomImage + SmsBiosArea, 3 * SmsPageSize);
            SmsState.slot[0] = 0, SmsState.slot[1] = 1, SmsState.slot[2] = 2;
        }
    } else if (!(v & 0x40)) {
        if (old & 0x40) {
            memcpy(image(), MdRomImage, 3 * SmsPageSize);
            SmsState.slot[0] = 0, SmsState.slot[1] = 1, SmsState.slot[2] = 2;
        }
    }
    SmsState.memoryControl = v;
    rom_paged();
}

void SmsRebuildMemoryImage() {
    const u8 saved[3] = {SmsState.slot[0], SmsState.slot[1], SmsState.slot[2]};
    for (u32 n = 0; n < 3; n++) copy_slot(n, slot_source(saved[n]));
    const bool bios = SmsState.memoryControl & 0x40;
    memcpy(image(), bios ? MdRomImage + SmsBiosArea : MdRomImage, 0x400);
    if (!bios && (SmsState.mapperControl & 8)) memcpy(image() + 0x8000, cart_ram_bank(), SmsPageSize);
    rom_paged();  // after the first 1 KB and the RAM bank went back too
}

u8 SmsSlotPage(u8 slot) { return SmsState.slot[slot < 3 ? slot : 0]; }
