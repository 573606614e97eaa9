#include <gtest/gtest.h>

#include <memory>

#include "common/full_disk.h"
#include "common/watched_files.h"
#include "mcd/mcd_backup_ram.h"
#include "play/cart/cart_fixture.h"
#include "sms/sms.h"

namespace {

// Four bytes that, put at the end of data, give the whole the wanted CRC-32.
void ForceCrc(RomBytes& data, u32 target) {
    size_t n = data.size() - 4;
    u32 state = ~Crc32(data.data(), n);
    u32 reg = ~target;
    for (int i = 0; i < 32; i++) reg = (reg & 0x80000000u) ? ((reg ^ 0xEDB88320u) << 1) | 1 : reg << 1;
    u32 patch = reg ^ state;
    for (int i = 0; i < 4; i++) data[n + i] = (u8)(patch >> (8 * i));
}

TEST(SramNames, FilesPerKind) {
    struct Case {
        u8 kind;
        u8 model;
        const char* folder;
        const char* path;
        const char* expect;
    };
    const Case cases[] = {
        {1, 0, "D:\\Saves", "C:\\Games\\Sonic 2.bin", "D:\\Saves\\Sonic 2.srm"},
        {1, 0, "D:\\Saves\\", "C:\\Games\\pack.v1.zip", "D:\\Saves\\pack.v1.srm"},
        {1, 0, "/tmp/s/", "/home/x/game", "/tmp/s/game.srm"},
        {3, 0, "E:\\SxM", "C:\\alex.sms", "E:\\SxM\\alex.ssm"},
        {3, 1, "E:\\SxM", "C:\\sonic.gg", "E:\\SxM\\sonic.sgm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.kind == 1) {
            snprintf(SRMFiles, sizeof SRMFiles, "%s", c.folder);
            SramPrepare(c.path);
        } else {
            snprintf(SxMFiles, sizeof SxMFiles, "%s", c.folder);
            SramPrepareSms(c.path, c.model);
        }
        EXPECT_EQ(SramKind, c.kind);
        EXPECT_STREQ(SramFileName, c.expect);
    }
    SramKind = 0;
}

TEST(SramNames, BackupRamFromTheDiscNameStaysInItsFolder) {
    struct Case {
        u8 perGame;
        u8 country;
        const char* header;
        const char* expect;
    };
    const Case cases[] = {
        {1, 0, "SONIC CD                                        ", "B:\\brm\\SONIC CD.brm"},
        {1, 0, "..\\..\\WINDOWS\\evil                              ", "B:\\brm\\.._.._WINDOWS_evil.brm"},
        {1, 0, "A/B:C*D?E\"F<G>H|I\x01J                           ", "B:\\brm\\A_B_C_D_E_F_G_H_I_J.brm"},
        {1, 2, "                                                ", "B:\\brm\\Dravik_Unknown.brm"},
        {0, 1, "SONIC CD", "B:\\brm\\internal_j.brm"},
        {0, 0, "", "B:\\brm\\internal_u.brm"},
        {0, 2, "", "B:\\brm\\internal_e.brm"},
    };
    snprintf(BRMFiles, sizeof BRMFiles, "B:\\brm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        BRMPerGame = c.perGame;
        CurrentCountry = c.country;
        SramPrepareBrm(c.header, strlen(c.header));
        EXPECT_EQ(SramKind, 2);
        EXPECT_STREQ(SramFileName, c.expect);
    }
    SramKind = 0;
    SramFileName[0] = 0;
    CurrentCountry = 0;
}

TEST(SramEeprom, TableRows) {
    std::vector<u32> seen;
    for (const SramEepromGame& g : SramEepromGameTable) {
        for (u32 crc : seen) ASSERT_NE(crc, g.crc);
        seen.push_back(g.crc);
        EXPECT_TRUE(g.size == 128 || g.size == 256 || g.size == 1024 || g.size == 2048 || g.size == 8192);
    }
    const SramEepromGame* g = SramFindEepromGame(0x808445ECu);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->lines, 3);
    EXPECT_EQ(g->size, 128u);
    g = SramFindEepromGame(0x9E5840A5u);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->mapping, 2);
    EXPECT_EQ(g->size, 2048u);
    EXPECT_EQ(SramFindEepromGame(0), nullptr);
}

// Whether the text is one of the message lines on the screen (each later message moves the
// earlier ones up by a line of 9 rows).
bool Showed(const char* text) {
    std::vector<u8> saved = Shown();
    std::vector<u8> alone = ShownAlone(text);
    memcpy(&OsdMessageBitmap[0][0], saved.data(), saved.size());
    const size_t line = 9 * OsdMessageWidth, last = 54 * OsdMessageWidth;
    for (size_t at = last; at + line <= saved.size(); at -= line) {
        if (!memcmp(&saved[at], &alone[last], line)) return true;
        if (at < line) break;
    }
    return false;
}

struct SramFixture : CartFixture {
    // Loads a small cartridge called game.bin; its save is game.srm in the folder.
    void LoadGame(RomBytes rom = MakeRom(0x20000)) {
        Offer("game.bin", rom);
        ASSERT_EQ(RomLoadGenesis(), 1);
    }
    std::string Srm() const { return Path("game.srm"); }
};

TEST_F(SramFixture, RoundTripAndNothingWrittenLeavesNoFile) {
    LoadGame();
    EXPECT_STREQ(SramFileName, Srm().c_str());
    EXPECT_EQ(SramBuffer[0], 0xFF);  // a new game starts from all ones
    EXPECT_EQ(SramUsedEnd, 0u);
    EXPECT_TRUE(SramSave());
    EXPECT_FALSE(FileExists(Srm()));

    for (u32 i = 0; i <= 0x1FFF; i++) CartBackupWriteByte(i, (u8)(i * 3));
    EXPECT_EQ(SramUsedEnd, 0x1FFFu);
    SysPowerOff();  // saves, then no kind: a second save does nothing
    EXPECT_EQ(SramKind, 0);
    RomBytes file;
    ASSERT_TRUE(ReadFileBytes(Srm(), &file));
    ASSERT_EQ(file.size(), 0x2000u);
    for (u32 i = 0; i < file.size(); i++) ASSERT_EQ(file[i], (u8)(i * 3)) << i;
    EXPECT_FALSE(FileExists(Srm() + ".tmp"));

    ASSERT_EQ(SysSelectMachine(MachineMegaDrive, 0, 1, 1), 1);
    memset(SramBuffer, 0, 0x10000);
    LoadGame();
    EXPECT_EQ(SramUsedStart, 0u);
    EXPECT_EQ(SramUsedEnd, 0x1FFFu);
    EXPECT_EQ(memcmp(SramBuffer, file.data(), file.size()), 0);
    EXPECT_EQ(SramBuffer[0x2000], 0xFF);
}

TEST_F(SramFixture, EmptyFileMeansNothingUsedAndCountsAreBounded) {
    ASSERT_TRUE(WriteFileBytes(Srm(), {}));
    LoadGame();
    EXPECT_EQ(SramUsedEnd, 0u);  // not bytes read - 1
    EXPECT_TRUE(SramSave());
    RomBytes file;
    ASSERT_TRUE(ReadFileBytes(Srm(), &file));
    EXPECT_EQ(file.size(), 0u);

    // A range past the buffer writes the buffer and no more.
    SramUsedEnd = 0xFFFFFFFFu;
    EXPECT_TRUE(SramSave());
    ASSERT_TRUE(ReadFileBytes(Srm(), &file));
    EXPECT_EQ(file.size(), 0x10000u);
    SramUsedStart = 0x20000;
    SramUsedEnd = 0x30000;
    EXPECT_TRUE(SramSave());
    ASSERT_TRUE(ReadFileBytes(Srm(), &file));
    EXPECT_EQ(file.size(), 0x10000u);  // start beyond the buffer: nothing written

    // A file longer than the buffer loads the buffer's worth.
    ASSERT_TRUE(WriteFileBytes(Srm(), RomBytes(0x18000, 0x5A)));
    LoadGame();
    EXPECT_EQ(SramUsedEnd, 0xFFFFu);
    EXPECT_EQ(SramBuffer[0xFFFF], 0x5A);
}

TEST_F(SramFixture, KnownEepromCartridgeSavesItsSizeBeforeAnyWrite) {
    RomBytes rom = MakeRom(0x20000);
    ForceCrc(rom, 0x808445ECu);
    ASSERT_EQ(Crc32(rom.data(), rom.size()), 0x808445ECu);
    LoadGame(rom);
    EXPECT_EQ(RomCrc32, 0x808445ECu);
    EXPECT_EQ(CartEepromEnabled, 1);
    EXPECT_EQ(CartEepromLines, 3);
    EXPECT_EQ(CartEepromAddressing, 0);
    EXPECT_EQ(CartEepromPageSize, 4);
    EXPECT_EQ(CartSramMapping, 0);
    EXPECT_EQ(CartEepromMask, 127u);
    EXPECT_EQ(SramUsedEnd, 127u);
    EXPECT_TRUE(SramSave());
    RomBytes file;
    ASSERT_TRUE(ReadFileBytes(Srm(), &file));
    EXPECT_EQ(file.size(), 128u);
    // Its file does not change the range.
    LoadGame(rom);
    EXPECT_EQ(SramUsedEnd, 127u);

    LoadGame();  // any other cartridge: no EEPROM
    EXPECT_EQ(CartEepromEnabled, 0);
    EXPECT_EQ(CartSramMapping, 0);
}

TEST_F(SramFixture, FailedWriteKeepsTheOldFile) {
    RomBytes old(300, 0x77);
    ASSERT_TRUE(WriteFileBytes(Srm(), old));
    LoadGame();
    EXPECT_EQ(SramUsedEnd, 299u);
    memset(SramBuffer, 0x11, 0x10000);
    SramUsedEnd = 0x7FFF;

    // A full disk: the file system refuses bytes beyond 1 KB.
    bool ok;
    {
        FullDisk full(1024);
        ASSERT_TRUE(full.active);
        ok = SramSave();
    }

    EXPECT_FALSE(ok);
    RomBytes file;
    ASSERT_TRUE(ReadFileBytes(Srm(), &file));
    EXPECT_EQ(file, old);
    EXPECT_FALSE(FileExists(Srm() + ".tmp"));

    // A folder that does not exist (or is read-only) fails the same way, where a player sees
    // it, and the battery RAM stays in memory for a later save that can succeed.
    const std::vector<u8> diskFull = ShownAlone("ERROR: Disk Full?");
    snprintf(SramFileName, sizeof SramFileName, "%s", Path("later/game.srm").c_str());
    OsdClearMessages();
    EXPECT_FALSE(SramSave());
    EXPECT_EQ(Shown(), diskFull);
    EXPECT_FALSE(FileExists(Path("later/game.srm")));
    ASSERT_EQ(MakeFolder(Path("later")), 0);
    OsdClearMessages();
    EXPECT_TRUE(SramSave());
    EXPECT_NE(Shown(), diskFull);
    ASSERT_TRUE(ReadFileBytes(Path("later/game.srm"), &file));
    EXPECT_EQ(file, RomBytes(0x8000, 0x11));
}

// A save small enough to sit in the stream's buffer meets the full disk only when the file
// is flushed, and a save whose finished file cannot take the old one's place (a folder of
// that name): either fails where the player sees it, and what was there stays.
TEST_F(SramFixture, SaveThatFailsAtTheEndSaysSoAndKeepsWhatWasThere) {
    ASSERT_TRUE(WriteFileBytes(Srm(), RomBytes(300, 0x77)));
    ASSERT_EQ(MakeFolder(Path("busy.srm")), 0);
    ASSERT_TRUE(WriteFileBytes(Path("busy.srm/inside"), RomBytes(5, 0x66)));
    struct Case {
        const char* what;
        std::string path;
        rlim_t room;  // bytes a file may hold; 0: no limit
        std::string keeper;
        RomBytes kept;
    };
    const Case cases[] = {
        {"short at the flush", Srm(), 64, Srm(), RomBytes(300, 0x77)},
        {"move refused", Path("busy.srm"), 0, Path("busy.srm/inside"), RomBytes(5, 0x66)},
    };
    const std::vector<u8> diskFull = ShownAlone("ERROR: Disk Full?");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadGame();
        snprintf(SramFileName, sizeof SramFileName, "%s", c.path.c_str());
        memset(SramBuffer, 0x11, 0x10000);
        SramUsedStart = 0;
        SramUsedEnd = 199;  // 200 bytes
        OsdClearMessages();
        bool ok;
        {
            std::unique_ptr<FullDisk> full;
            if (c.room) full = std::make_unique<FullDisk>(c.room);
            ASSERT_TRUE(!full || full->active);
            ok = SramSave();
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(Shown(), diskFull);
        RomBytes file;
        ASSERT_TRUE(ReadFileBytes(c.keeper, &file));
        EXPECT_EQ(file, c.kept);
        EXPECT_FALSE(FileExists(c.path + ".tmp"));
        EXPECT_EQ(SramBuffer[199], 0x11);  // still there for a save that can succeed
    }
    SramKind = 0;
}

// A save name too long for its buffer is refused rather than cut to another file's name;
// the game runs, and its save says it failed instead of vanishing.
TEST_F(SramFixture, OverLongSaveNameIsRefusedAndTheSaveSaysSo) {
    struct Case {
        u8 kind;
        size_t folderLength, baseLength;
        bool refused;
    };
    const Case cases[] = {
        {1, 259, 255, true},  // 259 + "\\" + 255 + ".srm" = 519 characters
        {3, 259, 255, true},
        {1, 250, 254, false},  // 509 characters: the longest name that fits
        {3, 250, 254, false},
    };
    const std::vector<u8> diskFull = ShownAlone("ERROR: Disk Full?");
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.kind) + " " + std::to_string(k.baseLength));
        std::string folder = "C:\\" + std::string(k.folderLength - 3, 'd');
        std::string path = "C:\\games\\" + std::string(k.baseLength, 'n') + ".bin";
        snprintf(SRMFiles, sizeof SRMFiles, "%s", folder.c_str());
        snprintf(SxMFiles, sizeof SxMFiles, "%s", folder.c_str());
        if (k.kind == 1)
            SramPrepare(path.c_str());
        else
            SramPrepareSms(path.c_str(), 0);
        EXPECT_EQ(SramKind, k.kind);
        if (!k.refused) {
            EXPECT_EQ(strlen(SramFileName), 509u);
            continue;
        }
        EXPECT_STREQ(SramFileName, "");
        SramUsedStart = 0;
        SramUsedEnd = 0;
        OsdClearMessages();
        EXPECT_TRUE(SramSave());  // nothing used yet: nothing to lose
        EXPECT_NE(Shown(), diskFull);
        memset(SramBuffer, 0x42, 0x100);
        SramUsedEnd = 0xFF;
        EXPECT_FALSE(SramSave());
        EXPECT_EQ(Shown(), diskFull);
        EXPECT_EQ(SramBuffer[0xFF], 0x42);
        EXPECT_EQ(SramUsedEnd, 0xFFu);
    }
    SramKind = 0;
    SramFileName[0] = 0;
}

TEST_F(SramFixture, MasterSystemSaveRoundTrips) {
    snprintf(RomFilePath, sizeof RomFilePath, "%s", Path("alex.sms").c_str());
    SramPrepareSms(RomFilePath, 0);
    EXPECT_STREQ(SramFileName, Path("alex.ssm").c_str());
    memset(SramBuffer, 0x42, 0x10000);
    SramLoad();  // no file: blank RAM
    EXPECT_EQ(SramBuffer[0], 0xFF);
    EXPECT_EQ(SramBuffer[0xFFFF], 0xFF);
    for (u32 i = 0; i < 0x400; i++) SramBuffer[i] = (u8)i;
    SramUsedEnd = 0x3FF;
    EXPECT_TRUE(SramSave());
    memset(SramBuffer, 0, 0x400);
    SramUsedEnd = 0;
    SramLoad();
    EXPECT_EQ(SramUsedEnd, 0x3FFu);
    EXPECT_EQ(SramBuffer[0x3FF], 0xFF);
    EXPECT_EQ(SramBuffer[0x12], 0x12);
    // An empty file means nothing used: nothing is written back over it.
    ASSERT_TRUE(WriteFileBytes(Path("alex.ssm"), {}));
    SramUsedEnd = 0x3FF;
    SramLoad();
    EXPECT_EQ(SramUsedEnd, 0u);
    EXPECT_TRUE(SramSave());
    RomBytes file;
    ASSERT_TRUE(ReadFileBytes(Path("alex.ssm"), &file));
    EXPECT_TRUE(file.empty());
    SramKind = 0;
}

// Game A leaves 0x5A in its cartridge RAM; game B, with no file of its own, must not read
// A's bytes nor save them under its name. The Game Gear keeps its RAM the same way.
TEST_F(SramFixture, MasterSystemGameWithoutAFileStartsBlank) {
    struct Case {
        const char *a, *b, *ext;
    };
    const Case cases[] = {{"a.sms", "b.sms", ".ssm"}, {"a.gg", "b.gg", ".sgm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        auto start = [&](const char* name) {
            ASSERT_EQ(SysSelectMachine(MachineMasterSystem, 0, 1, 1), 1);
            Offer(name, RomBytes(0x8000, 0x00));
            ASSERT_EQ(RomLoadSms(), 1);
            SmsHardReset();
            SmsInstallBus();
            SmsZ80WriteByte(0xFFFC, 0x08);  // cartridge RAM at 0x8000
        };
        const std::string saveA = Path((std::string("a") + c.ext).c_str());
        const std::string saveB = Path((std::string("b") + c.ext).c_str());
        start(c.a);
        SmsZ80WriteByte(0x8000, 0x5A);
        SmsZ80WriteByte(0x80FF, 0x5A);
        SysPowerOff();
        RomBytes file;
        ASSERT_TRUE(ReadFileBytes(saveA, &file));
        ASSERT_EQ(file.size(), 0x100u);
        EXPECT_EQ(file[0], 0x5A);

        start(c.b);
        EXPECT_EQ(SmsZ80ReadByte(0x8000), 0xFF);
        EXPECT_EQ(SmsZ80ReadByte(0x80FF), 0xFF);
        SmsZ80WriteByte(0x8100, 0x01);
        SysPowerOff();
        ASSERT_TRUE(ReadFileBytes(saveB, &file));
        RomBytes want(0x101, 0xFF);
        want[0x100] = 0x01;
        EXPECT_EQ(file, want);
        ASSERT_EQ(SysSelectMachine(MachineMegaDrive, 0, 1, 1), 1);
    }
}

// A combined file of each cartridge size is split: the backup RAM, the cartridge with its size
// code, the file as it was kept as ".bak"; the next save writes both halves, which load again.
TEST_F(SramFixture, CombinedBackupRamFileIsSplit) {
    BRMPerGame = 1;
    const char name[] = "SONIC CD";
    struct Case {
        u32 cart;  // bytes after the backup RAM
        u8 code;
    };
    const Case cases[] = {{0x2000, 0}, {0x4000, 1}, {0x8000, 2}, {0x10000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cart);
        RamCartPath[0] = 0;
        remove(Path("SONIC CD.bak").c_str());
        remove(Path("SONIC CD.crm").c_str());
        RomBytes combined(0x2000 + c.cart);
        for (u32 i = 0; i < combined.size(); i++)
            combined[i] = (u8)(i < 0x2000 ? 0xB0 + (i & 7) : 0xC0 + (i & 3) + (i >> 12));
        ASSERT_TRUE(WriteFileBytes(Path("SONIC CD.brm"), combined));
        memset(SramBuffer, 0x11, SramBufferSize);
        SramPrepareBrm(name, sizeof name - 1);
        SramBrmLoadRequest = 1;
        SramLoad();
        EXPECT_EQ(SramBrmLoadRequest, 0);
        EXPECT_EQ(memcmp(SramBuffer, combined.data(), 0x2000), 0);
        EXPECT_EQ(memcmp(RamCartBuffer(), combined.data() + 0x2000, c.cart), 0);
        EXPECT_EQ(RamCartSizeCode, c.code);
        EXPECT_STREQ(RamCartPath, Path("SONIC CD.crm").c_str());
        RomBytes bak;
        ASSERT_TRUE(ReadFileBytes(Path("SONIC CD.bak"), &bak));
        EXPECT_EQ(bak, combined);
        EXPECT_FALSE(FileExists(Path("SONIC CD.crm")));

        EXPECT_TRUE(SramSave());
        RomBytes brm, crm;
        ASSERT_TRUE(ReadFileBytes(Path("SONIC CD.brm"), &brm));
        ASSERT_TRUE(ReadFileBytes(Path("SONIC CD.crm"), &crm));
        EXPECT_EQ(brm, RomBytes(combined.begin(), combined.begin() + 0x2000));
        EXPECT_EQ(crm, RomBytes(combined.begin() + 0x2000, combined.end()));

        // Loaded again: backup RAM from the .brm, the cartridge from the .crm.
        memset(SramBuffer, 0, SramBufferSize);
        RamCartSizeCode = 4;
        SramLoad();
        EXPECT_EQ(memcmp(SramBuffer, brm.data(), brm.size()), 0);
        EXPECT_EQ(memcmp(RamCartBuffer(), crm.data(), crm.size()), 0);
        EXPECT_EQ(RamCartSizeCode, c.code);
    }

    // Not a combined size: the first 8 KB load, the rest is ignored.
    RamCartPath[0] = 0;
    ASSERT_TRUE(WriteFileBytes(Path("SONIC CD.brm"), RomBytes(10000, 0x99)));
    memset(SramBuffer, 0, SramBufferSize);
    SramLoad();
    EXPECT_EQ(SramBuffer[0x1FFF], 0x99);
    EXPECT_EQ(SramBuffer[0x2000], 0);
    EXPECT_EQ(RamCartPath[0], 0);
    SramKind = 0;
}

// A ".brm" longer than the backup RAM that is no combined file is written back as 8 KB; the
// file as it was is kept once as ".bak" before that first save, and the player is told.
TEST_F(SramFixture, LongBackupRamFileIsKeptBeforeItIsShortened) {
    BRMPerGame = 1;
    const char name[] = "LONG";
    const char kept[] = "\xD1\xEE\xF5\xF0. \xEA\xEE\xEF\xE8\xFF BRM-\xF4\xE0\xE9\xEB\xE0 (.bak)";
    struct Case {
        size_t bytes;
        bool keep;
    };
    const Case cases[] = {{10000, true}, {0x2000, false}, {0x2001, true}, {0x7000, true}, {0x4000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        remove(Path("LONG.bak").c_str());
        RomBytes original(c.bytes);
        for (size_t i = 0; i < original.size(); i++) original[i] = (u8)(i * 5 + 1);
        ASSERT_TRUE(WriteFileBytes(Path("LONG.brm"), original));
        RamCartPath[0] = 0;
        SramPrepareBrm(name, sizeof name - 1);
        SramLoad();
        OsdClearMessages();
        EXPECT_TRUE(SramSave());
        RomBytes brm, bak;
        ASSERT_TRUE(ReadFileBytes(Path("LONG.brm"), &brm));
        EXPECT_EQ(brm, RomBytes(original.begin(), original.begin() + 0x2000));
        if (c.bytes == 0x4000) {  // a combined file: split, its ".bak" is the conversion's
            EXPECT_FALSE(Showed(kept));
            continue;
        }
        EXPECT_EQ(ReadFileBytes(Path("LONG.bak"), &bak), c.keep);
        EXPECT_EQ(Showed(kept), c.keep);
        if (!c.keep) continue;
        EXPECT_EQ(bak, original);
        // Once: the next save leaves the copy alone and says nothing of it.
        SramBuffer[0] ^= 0xFF;
        OsdClearMessages();
        EXPECT_TRUE(SramSave());
        EXPECT_FALSE(Showed(kept));
        ASSERT_TRUE(ReadFileBytes(Path("LONG.bak"), &bak));
        EXPECT_EQ(bak, original);
    }

    // Where the copy cannot be written the long file stays as it was.
    RomBytes original(10000, 0x3C);
    ASSERT_TRUE(WriteFileBytes(Path("LONG.brm"), original));
    remove(Path("LONG.bak").c_str());
    ASSERT_EQ(MakeFolder(Path("LONG.bak")), 0);  // no file can take its place
    SramLoad();
    EXPECT_FALSE(SramSave());
    RomBytes brm;
    ASSERT_TRUE(ReadFileBytes(Path("LONG.brm"), &brm));
    EXPECT_EQ(brm, original);
    SramKind = 0;
}

// A RAM-cartridge file shorter than its size loads what it holds; the rest is blank (not the
// previous cartridge's bytes, which the next save would write into the file), and the player
// is told. A cartridge whose file is not written yet keeps its blank format.
TEST_F(SramFixture, ShortRamCartridgeFileLoadsBlankBeyondItsEnd) {
    BRMPerGame = 1;
    const char name[] = "CART GAME";
    const char shortText[] =
        "\xCA\xEE\xF0\xEE\xF2\xEA\xE8\xE9 \xF4\xE0\xE9\xEB RAM Cart: \xEE\xF1\xF2\xE0\xF2\xEE\xEA "
        "\xEF\xF3\xF1\xF2";
    struct Case {
        size_t bytes;
        u8 code;
        bool isShort;
    };
    const Case cases[] = {
        {10000, 1, true}, {0x4000, 1, false}, {0, 0, true}, {0x2000, 0, false}, {0x9000, 3, true}};
    const std::string crm = Path("cart.crm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        RomBytes file(c.bytes);
        for (size_t i = 0; i < file.size(); i++) file[i] = (u8)(i * 3 + 7);
        ASSERT_TRUE(WriteFileBytes(crm, file));
        memset(RamCartBuffer(), 0x77, 0x20000);  // the previous cartridge
        snprintf(RamCartPath, sizeof RamCartPath, "%s", crm.c_str());
        SramPrepareBrm(name, sizeof name - 1);
        OsdClearMessages();
        SramLoad();
        EXPECT_EQ(RamCartSizeCode, c.code);
        const size_t size = 0x2000u << c.code;
        RomBytes want(size, 0);
        std::copy(file.begin(), file.end(), want.begin());
        EXPECT_EQ(RomBytes(RamCartBuffer(), RamCartBuffer() + size), want);
        EXPECT_EQ(Showed(shortText), c.isShort);
        EXPECT_TRUE(SramSave());
        RomBytes saved;
        ASSERT_TRUE(ReadFileBytes(crm, &saved));
        EXPECT_EQ(saved, want);
    }
    remove(crm.c_str());
    RamCartSizeCode = 1;
    McdFormatBackupRam(1);
    const RomBytes blank(RamCartBuffer(), RamCartBuffer() + 0x4000);
    SramLoad();
    EXPECT_EQ(RomBytes(RamCartBuffer(), RamCartBuffer() + 0x4000), blank);
    EXPECT_EQ(RamCartSizeCode, 1);
    RamCartPath[0] = 0;
    SramKind = 0;
}

// The backup RAM and the RAM cartridge are two files: either that cannot be written fails the
// save where the player sees it (and the exit asks again), and the other is written all the
// same.
TEST_F(SramFixture, EitherMegaCdFileThatCannotBeWrittenFailsTheSaveAndTheOtherIsSaved) {
    BRMPerGame = 1;
    struct Case {
        const char* disc;  // its backup RAM is "<disc>.brm"
        const char* cart;
        bool brmBusy;  // a folder has the backup RAM's name, else the cartridge's
    };
    const Case cases[] = {{"ONE", "one.crm", true}, {"TWO", "two.crm", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disc);
        const std::string brm = Path(c.disc) + ".brm", cart = Path(c.cart);
        const std::string& busy = c.brmBusy ? brm : cart;
        const std::string& saved = c.brmBusy ? cart : brm;
        ASSERT_EQ(MakeFolder(busy), 0);
        ASSERT_TRUE(WriteFileBytes(busy + "/inside", RomBytes(5, 0x66)));
        SramPrepareBrm(c.disc, strlen(c.disc));
        SramBrmLoadRequest = 0;
        snprintf(RamCartPath, sizeof RamCartPath, "%s", cart.c_str());
        RamCartSizeCode = 0;
        memset(SramBuffer, 0x21, SramBrmSize);
        memset(RamCartBuffer(), 0x43, 0x2000);
        OsdClearMessages();
        EXPECT_FALSE(SramSave());
        EXPECT_TRUE(Showed("ERROR: Disk Full?"));
        RomBytes file;
        ASSERT_TRUE(ReadFileBytes(saved, &file));
        EXPECT_EQ(file, RomBytes(0x2000, c.brmBusy ? 0x43 : 0x21));
        ASSERT_TRUE(ReadFileBytes(busy + "/inside", &file));
        EXPECT_EQ(file, RomBytes(5, 0x66));
    }
    SramKind = 0;
}

#ifndef _WIN32
// A battery file that is no file, a FIFO (whose open waits for a writer) or a link to a device
// that never ends, is a missing one: nothing of it loads, nothing is said, and the FIFO is never
// opened.
TEST_F(SramFixture, BatteryFilesThatAreNoFilesAreMissingOnes) {
    BRMPerGame = 1;
    const char disc[] = "NOFILE";
    struct Case {
        const char* what;
        u8 kind;
        const char* name;  // the file that is no file
    };
    const Case cases[] = {
        {"cartridge save", SramKindCartridge, "game.srm"},
        {"Master System save", SramKindMasterSystem, "game.ssm"},
        {"backup RAM", SramKindMegaCd, "NOFILE.brm"},
        {"RAM cartridge", SramKindMegaCd, "cart.crm"},
    };
    OsdClearMessages();
    const std::vector<u8> silent = Shown();
    for (const Case& c : cases)
        for (bool fifo : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (fifo ? " as a FIFO" : " as a link to /dev/zero"));
            const std::string path = Path(c.name);
            std::unique_ptr<WatchedFifo> watch;
            if (fifo) {
                watch = std::make_unique<WatchedFifo>(path);
                ASSERT_TRUE(watch->made());
            } else {
                ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
            }
            RamCartPath[0] = 0;
            if (c.kind == SramKindCartridge) {
                SramPrepare(Path("game.bin").c_str());
            } else if (c.kind == SramKindMasterSystem) {
                SramPrepareSms(Path("game.sms").c_str(), 0);
            } else {
                SramPrepareBrm(disc, sizeof disc - 1);
                if (!strcmp(c.name, "cart.crm"))
                    snprintf(RamCartPath, sizeof RamCartPath, "%s", path.c_str());
            }
            memset(SramBuffer, 0x5A, SramBufferSize);
            RamCartSizeCode = 2;
            SramUsedEnd = 0;
            OsdClearMessages();
            SramLoad();
            EXPECT_EQ(Shown(), silent);
            const u8 left = c.kind == SramKindMegaCd ? 0x5A : 0xFF;  // a cartridge's starts blank
            const size_t size = c.kind == SramKindMegaCd ? SramBrmSize + 0x20000 : SramCartSize;
            EXPECT_EQ(RomBytes(SramBuffer, SramBuffer + size), RomBytes(size, left));
            EXPECT_EQ(SramUsedEnd, 0u);
            EXPECT_EQ(RamCartSizeCode, 2);
            if (watch) EXPECT_FALSE(watch->opened());
            watch.reset();
            remove(path.c_str());
        }
    SramKind = 0;
}

// The long ".brm" kept before its first save is read again then: a FIFO found at its name by
// then is no file to keep, and is not opened to copy it.
TEST_F(SramFixture, ALongBackupRamFileThatBecameAFifoIsNotCopied) {
    BRMPerGame = 1;
    const char name[] = "LONG";
    ASSERT_TRUE(WriteFileBytes(Path("LONG.brm"), RomBytes(10000, 0x3C)));
    RamCartPath[0] = 0;
    SramPrepareBrm(name, sizeof name - 1);
    SramLoad();
    ASSERT_EQ(SramBuffer[0], 0x3C);
    remove(Path("LONG.brm").c_str());
    {
        // The save's own file takes the FIFO's place, and the watch may open that file too:
        // what tells a copy is the copy.
        WatchedFifo fifo(Path("LONG.brm"));
        ASSERT_TRUE(fifo.made());
        EXPECT_TRUE(SramSave());
    }
    EXPECT_FALSE(FileExists(Path("LONG.bak")));
    RomBytes brm;
    ASSERT_TRUE(ReadFileBytes(Path("LONG.brm"), &brm));
    EXPECT_EQ(brm, RomBytes(0x2000, 0x3C));
    SramKind = 0;
}
#endif

}  // namespace
