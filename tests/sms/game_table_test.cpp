// The per-game table: cartridges whose CRC-32 is made to match an entry get its flags,
// an unlisted one keeps the loader's region and the no-flag defaults.
#include <cstdio>
#include <string>
#include <vector>

#include "common/crc32.h"
#include "common/strfmt.h"
#include "common/test_files.h"
#include "common/watched_files.h"
#include "play/cart_load.h"
#include "play/sram_files.h"
#include "sms_fixture.h"

namespace {

using GameTableTest = SmsMachine;

u32 crc_table(u32 i) {
    u32 c = i;
    for (int k = 0; k < 8; k++) c = c & 1 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    return c;
}

// Sets the last 4 bytes of image[0..size) so that its CRC-32 is target.
void force_crc(u8* image, u32 size, u32 target) {
    u32 index[4];
    u32 crc = ~target;
    for (int k = 3; k >= 0; k--) {
        for (u32 i = 0; i < 256; i++)
            if ((crc_table(i) >> 24) == (crc >> 24)) {
                index[k] = i;
                crc = (crc ^ crc_table(i)) << 8;
                break;
            }
    }
    u32 state = ~Crc32(image, size - 4);
    for (int k = 0; k < 4; k++) {
        image[size - 4 + k] = (u8)((state ^ index[k]) & 0xFF);
        state = (state >> 8) ^ crc_table(index[k]);
    }
}

TEST_F(GameTableTest, FlagsOfListedGames) {
    struct Case {
        u32 crc;
        u8 region;  // after the table, from a loader's choice of 0
        u8 mapperFlags, nameMask, skip, eeprom, flat, mode4, noFm;
    };
    const Case cases[] = {
        {0x72420F38, 2, 0, 0, 0, 0, 0, 0, 0},  // Europe
        {0x29822980, 2, 2, 0, 0, 0, 0, 0, 0},  // Europe, slots 0 and 1 selectable
        {0x6CAA625B, 0, 2, 0, 0, 0, 0, 0, 0},  // region left alone
        {0xAA4D4B5A, 0, 1, 0, 0, 0, 0, 0, 0}, {0x32759751, 1, 0, 1, 0, 0, 0, 0, 0},
        {0x100B77B2, 0, 0, 0, 3, 0, 0, 0, 0}, {0x36EBCD6D, 0, 0, 0, 0, 1, 0, 0, 0},
        {0x092F29D6, 1, 0, 0, 0, 0, 1, 0, 0}, {0x57F1545B, 0, 0, 0, 0, 0, 0, 1, 0},
        {0x3727D8B2, 0, 0, 0, 0, 0, 0, 0, 1}, {0x12345678, 0, 0, 0, 0, 0, 0, 0, 0},  // not listed
    };
    for (const Case& c : cases) {
        force_crc(MdRomImage, RomSize, c.crc);
        ASSERT_EQ(Crc32(MdRomImage, RomSize), c.crc);
        // What a previous game left.
        SmsState.mapperFlags = 3;
        SmsFlatMap = SmsForceMode4 = SmsNameTableMask = 1;
        YM2413Disable = 0x04;
        SramUsedEnd = 0;
        u8 region = 0;
        SmsApplyGameFlags(region);
        EXPECT_EQ(RomCrc32, c.crc);
        EXPECT_EQ(region, c.region) << std::hex << c.crc;
        EXPECT_EQ(SmsState.mapperFlags, c.mapperFlags) << std::hex << c.crc;
        EXPECT_EQ(SmsNameTableMask, c.nameMask) << std::hex << c.crc;
        EXPECT_EQ(SmsState.startupSkip, c.skip) << std::hex << c.crc;
        EXPECT_EQ(SmsState.eepromEnabled, c.eeprom) << std::hex << c.crc;
        if (c.eeprom) EXPECT_EQ(SramUsedEnd, 0x7Fu);
        EXPECT_EQ(SmsFlatMap, c.flat) << std::hex << c.crc;
        EXPECT_EQ(SmsForceMode4, c.mode4) << std::hex << c.crc;
        EXPECT_EQ((YM2413Disable & 0x04) != 0, c.noFm != 0) << std::hex << c.crc;
    }
}

// The loader applies the table: the region it names wins over the header's, and an EEPROM
// game's battery file covers the chip's 128 bytes.
TEST_F(GameTableTest, LoaderAppliesTheTable) {
    struct Case {
        u32 crc;
        u8 country;
        u8 eeprom;
    };
    const Case cases[] = {{0x72420F38, 2, 0}, {0x36EBCD6D, 0, 1}, {0x32759751, 1, 0}};
    for (const Case& c : cases) {
        std::vector<u8> rom(0xC000, 0x11);  // the forced bytes end the third page
        rom[0x7FFF] = 0x40;                 // the header says export
        force_crc(rom.data(), (u32)rom.size(), c.crc);
        const std::string path = std::string(DRAVIK_BINARY_DIR) + "/sms_table_game.sms";
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fwrite(rom.data(), 1, rom.size(), f), rom.size());
        fclose(f);
        StrCopy(RomFilePath, sizeof RomFilePath, path.c_str());
        StrCopy(SxMFiles, sizeof SxMFiles, DRAVIK_BINARY_DIR);
        CountryAutoDetect = 1;
        CountryOrder = 0;
        ASSERT_EQ(RomLoadSms(), 1);
        EXPECT_EQ(RomCrc32, c.crc);
        EXPECT_EQ(CurrentCountry, c.country) << std::hex << c.crc;
        EXPECT_EQ(SysFrameRate, c.country == 2 ? 50u : 60u);
        EXPECT_EQ(SmsState.eepromEnabled, c.eeprom);
        if (c.eeprom) EXPECT_EQ(SramUsedEnd, 0x7Fu);
        SramKind = 0;
        SramFileName[0] = 0;
    }
}

// The 93C46 holds 128 bytes: its game saves 128 before any write, and a file of 129 bytes
// (as earlier versions wrote) loads its 128 and is written back at the chip's size.
TEST_F(GameTableTest, EepromGameFileHoldsTheChipsBytes) {
    std::vector<u8> rom(0xC000, 0x11);
    force_crc(rom.data(), (u32)rom.size(), 0x36EBCD6D);
    const std::string base = std::string(DRAVIK_BINARY_DIR) + "/sms_eeprom_game";
    FILE* f = fopen((base + ".sms").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fwrite(rom.data(), 1, rom.size(), f), rom.size());
    fclose(f);
    StrCopy(RomFilePath, sizeof RomFilePath, (base + ".sms").c_str());
    StrCopy(SxMFiles, sizeof SxMFiles, DRAVIK_BINARY_DIR "/");
    const std::string save = base + ".ssm";
    auto read_save = [&]() {
        std::vector<u8> d(0x200);
        FILE* s = fopen(save.c_str(), "rb");
        d.resize(s ? fread(d.data(), 1, d.size(), s) : 0);
        if (s) fclose(s);
        return d;
    };
    struct Case {
        size_t fileBytes;  // 0: no file yet
    };
    const Case cases[] = {{0}, {128}, {129}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileBytes);
        remove(save.c_str());
        std::vector<u8> old(c.fileBytes);
        for (size_t i = 0; i < old.size(); i++) old[i] = (u8)(i * 7 + 3);
        if (c.fileBytes) {
            FILE* s = fopen(save.c_str(), "wb");
            ASSERT_NE(s, nullptr);
            ASSERT_EQ(fwrite(old.data(), 1, old.size(), s), old.size());
            fclose(s);
        }
        ASSERT_EQ(RomLoadSms(), 1);
        ASSERT_EQ(SmsState.eepromEnabled, 1);
        ASSERT_STREQ(SramFileName, save.c_str());
        EXPECT_EQ(SramUsedEnd, 0x7Fu);
        std::vector<u8> want(SmsEepromBytes, 0xFF);
        if (c.fileBytes) want.assign(old.begin(), old.begin() + SmsEepromBytes);
        EXPECT_EQ(std::vector<u8>(SramBuffer, SramBuffer + SmsEepromBytes), want);
        EXPECT_TRUE(SramSave());
        EXPECT_EQ(read_save(), want);
    }
    remove(save.c_str());
    SramKind = 0;
    SramFileName[0] = 0;
}

TEST_F(GameTableTest, EntriesAreDistinct) {
    for (u32 i = 0; i < SmsGameTableSize; i++)
        for (u32 j = i + 1; j < SmsGameTableSize; j++)
            EXPECT_NE(SmsGameTable[i].crc32, SmsGameTable[j].crc32);
}

TEST_F(GameTableTest, BiosBootAndItsSettings) {
    // No BIOS for the flat map, for the other model, or when disabled; an unreadable path
    // boots the cartridge silently.
    SMSBIOSDisable = 0;
    strcpy(SMSUSABIOS, "/nonexistent/bios.sms");
    SmsHardReset();
    EXPECT_EQ(SmsState.memoryControl, 0xAB);
    const char* path = DRAVIK_SHARED_DIR "/roms/sgtest.sg";  // any readable file
    strcpy(SMSUSABIOS, path);
    SmsHardReset();
    EXPECT_EQ(SmsState.memoryControl, 0xE7);
    EXPECT_EQ(MdZ80Ram[0], MdRomImage[SmsBiosArea]);
    SmsFlatMap = 1;
    SmsHardReset();
    EXPECT_EQ(SmsState.memoryControl, 0xAB);
    SmsFlatMap = 0;
    SmsModel = 1;  // the Game Gear reads GGBIOS only
    SmsHardReset();
    EXPECT_EQ(SmsState.memoryControl, 0xAB);
    SMSUSABIOS[0] = 0;
    SMSBIOSDisable = 1;
}

// A BIOS that is no file is a missing one: the cartridge boots without it, and a FIFO of that
// name is never opened.
TEST_F(GameTableTest, BiosThatIsNoFileBootsTheCartridge) {
    ScratchFolder scratch("sms_bios");
    ASSERT_FALSE(scratch.path.empty());
    NoFileNames none(scratch.path, ".sms");
    ASSERT_TRUE(none.made());
    SMSBIOSDisable = 0;
    for (const std::string& path : none.paths()) {
        SCOPED_TRACE(path);
        snprintf(SMSUSABIOS, sizeof SMSUSABIOS, "%s", path.c_str());
        SmsHardReset();
        EXPECT_EQ(SmsState.memoryControl, 0xAB);
    }
    EXPECT_FALSE(none.opened());
    SMSUSABIOS[0] = 0;
    SMSBIOSDisable = 1;
}

}  // namespace
