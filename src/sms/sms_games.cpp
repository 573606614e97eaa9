// The per-game table: the loaded cartridge's CRC-32 picks mappers, the flat map, the
// EEPROM, the start-up skip, a region and other compatibility switches.
#include "common/crc32.h"
#include "md/md.h"
#include "session/settings.h"
#include "sms/sms.h"

// Grouped by flags value, in the table's order.
const SmsGameEntry SmsGameTable[SmsGameTableSize] = {
    {0x72420F38, 0x002}, {0x2D48C1D3, 0x002}, {0x1B10A951, 0x002}, {0xC0E25D62, 0x002}, {0x45C50294, 0x002},
    {0x5F5D13AF, 0x002}, {0xC9DBF936, 0x002}, {0xC352C7EB, 0x002}, {0x395AE757, 0x002}, {0x0047B615, 0x002},
    {0x1575581D, 0x002}, {0x96B3F29E, 0x002}, {0x5B3B922C, 0x002}, {0xD6F2BFCA, 0x002}, {0x29822980, 0x102},
    {0xA577CE46, 0x102}, {0x58FA27C6, 0x102}, {0xAA140C9C, 0x102}, {0x8813514B, 0x102}, {0xB9664AE1, 0x102},
    {0xC888222B, 0x102}, {0x6CAA625B, 0x103}, {0x152F0DCC, 0x103}, {0x5E53C7F7, 0x103}, {0xD9A7F170, 0x103},
    {0xF7C524F6, 0x103}, {0xDBE8895C, 0x103}, {0xC1756BEE, 0x103}, {0x6C827520, 0x000}, {0xAA4D4B5A, 0x004},
    {0xB840A446, 0x006}, {0x283712A9, 0x006}, {0x32759751, 0x009}, {0x100B77B2, 0x010}, {0x36EBCD6D, 0x023},
    {0x3D8D0DD6, 0x023}, {0xBB38CFD7, 0x023}, {0x578A8A38, 0x023}, {0x092F29D6, 0x041}, {0xF691F9C7, 0x041},
    {0x5D9F11CA, 0x041}, {0x2EC28526, 0x041}, {0x622010E1, 0x041}, {0x57F1545B, 0x080}, {0x3727D8B2, 0x203},
    {0x5359762D, 0x203},
};

void SmsApplyGameFlags(u8& region) {
    YM2413Disable &= (u8)~0x04;
    SmsState.mapperFlags = 0;
    SmsNameTableMask = 0;
    SmsState.startupSkip = 0;
    SmsState.eepromEnabled = 0;
    SmsFlatMap = 0;
    SmsForceMode4 = 0;
    RomCrc32 = MdRomImage ? Crc32(MdRomImage, RomSize < SmsBiosArea ? RomSize : SmsBiosArea) : 0;
    for (const SmsGameEntry& e : SmsGameTable) {
        if (e.crc32 != RomCrc32) continue;
        const u32 f = e.flags;
        if ((f & SmsGameFlagRegion) != 3) region = (u8)(f & SmsGameFlagRegion);
        if (f & SmsGameFlagNo8000Select) SmsState.mapperFlags = SmsMapperNo8000Select;
        if (f & SmsGameFlagNameTableMask) SmsNameTableMask = 1;
        if (f & SmsGameFlagStartupSkip) SmsState.startupSkip = 3;
        if (f & SmsGameFlagEeprom) {
            SmsState.eepromEnabled = 1;
            // The chip's 64 words are the whole battery file: 128 bytes. Older files of 129
            // bytes load as well and are written back at this size.
            SramUsedStart = 0;
            SramUsedEnd = SmsEepromBytes - 1;
        }
        if (f & SmsGameFlagFlatMap) SmsFlatMap = 1;
        if (f & SmsGameFlagForceMode4) SmsForceMode4 = 1;
        if (f & SmsGameFlagLowBankSelect) SmsState.mapperFlags |= SmsMapperLowBankSelect;
        if (f & SmsGameFlagNoFm) YM2413Disable |= 0x04;
        break;
    }
}
