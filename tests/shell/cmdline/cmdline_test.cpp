#include <gtest/gtest.h>

#include <string>

#include "mcd/bios_file.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/mcd.h"
#include "md/md.h"
#include "play/cart/cart_fixture.h"
#include "play/open_file.h"
#include "shell/cmdline.h"
#include "shell/sys.h"

namespace {

TEST(CmdLine, OptionsOrderPrefixesAndNames) {
    struct Case {
        const char* line;
        const char* file;
        u8 kind;
        u8 fullScreen;
        u8 country;  // 9: unchanged
        u8 autoDetect;
    };
    const Case cases[] = {
        {"", "", 0, 0, 9, 7},
        {"   ", "", 0, 0, 9, 7},
        {"game.bin", "game.bin", 0, 0, 9, 7},
        {"\"C:\\My Games\\Sonic 2.bin\" -gen", "C:\\My Games\\Sonic 2.bin", 1, 0, 9, 7},
        {"C:\\My Games\\Sonic 2.bin", "C:\\My", 0, 0, 9, 7},  // unquoted: up to the space
        {"-sms alex.bin", "alex.bin", 2, 0, 9, 7},
        {"-sc alex.bin", "alex.bin", 2, 0, 9, 7},
        {"-scd disc.bin", "disc.bin", 4, 0, 9, 7},  // tried before "-sc"
        {"-SCD disc.bin", "disc.bin", 4, 0, 9, 7},  // without case
        {"-mcd x", "x", 4, 0, 9, 7},
        {"-md x", "x", 1, 0, 9, 7},
        {"-32x x", "x", 1, 0, 9, 7},
        {"-gg x", "x", 3, 0, 9, 7},
        {"-sg x", "x", 2, 0, 9, 7},
        {"x -gg -sms", "x", 2, 0, 9, 7},          // the last kind wins
        {"a.bin b.bin", "a.bin", 0, 0, 9, 7},     // a second name is ignored
        {"a.bin b-gg.bin", "a.bin", 3, 0, 9, 7},  // after the name, options anywhere
        {"-fullscreen game.md", "game.md", 0, 1, 9, 7},
        {"game.md -FullScreen -jap", "game.md", 0, 1, 1, 0},
        {"-usa x", "x", 0, 0, 0, 0},
        {"-jpn x", "x", 0, 0, 1, 0},
        {"-eur x", "x", 0, 0, 2, 0},
        {"-eur -auto x", "x", 0, 0, 2, 1},
        {"-unknown x", "x", 0, 0, 9, 7},   // an unknown option up to the space
        {"-genesis", "esis", 1, 0, 9, 7},  // prefix: the rest is scanned on
        {"-smsgame.sms", "game.sms", 2, 0, 9, 7},
        {"\"unclosed name", "unclosed name", 0, 0, 9, 7},
        {"\"\" -gen", "", 1, 0, 9, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CurrentCountry = 9;
        CountryAutoDetect = 7;
        CmdLineRequest r;
        CmdLineParse(c.line, &r);
        EXPECT_STREQ(r.fileName, c.file);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.fullScreen, c.fullScreen);
        EXPECT_EQ(CurrentCountry, c.country);
        EXPECT_EQ(CountryAutoDetect, c.autoDetect);
    }
    CmdLineRequest r;
    CmdLineParse(nullptr, &r);
    EXPECT_EQ(r.fileName[0], 0);
    CurrentCountry = 0;
    CountryAutoDetect = 1;
}

TEST(CmdLine, OverlongNameOpensNothing) {
    std::string name(259, 'a');
    CmdLineRequest r;
    CmdLineParse(name.c_str(), &r);
    EXPECT_EQ(std::string(r.fileName), name);
    std::string longer = "\"" + std::string(300, 'b') + "\" -gg";
    CmdLineParse(longer.c_str(), &r);
    EXPECT_EQ(r.fileName[0], 0);
    EXPECT_EQ(r.kind, 3);
}

// The file named on the command line is taken by its full path, resolved against the folder
// the program was started in, so that the file history names it from any folder.
TEST(CmdLine, FileIsTakenByItsFullPath) {
    struct Case {
        const char* folder;
        const char* name;
        const char* full;  // empty: nothing to open
    };
    const Case cases[] = {
        {"C:\\Dravik", "..\\games\\smstest.sms", "C:\\games\\smstest.sms"},
        {"C:\\Dravik", "sub\\game.gg", "C:\\Dravik\\sub\\game.gg"},
        {"C:\\Dravik", "sub/game.gg", "C:\\Dravik\\sub\\game.gg"},
        {"C:\\Dravik", ".\\a game.md", "C:\\Dravik\\a game.md"},
        {"C:\\Dravik", "sub\\\\.\\x\\..\\a.md", "C:\\Dravik\\sub\\a.md"},
        {"C:\\", "a.md", "C:\\a.md"},
        {"C:\\Dravik\\", "a.md", "C:\\Dravik\\a.md"},
        {"C:\\Dravik", "..\\..\\..\\a.md", "C:\\a.md"},  // never past the root
        {"C:\\Dravik", "..", "C:\\"},
        {"C:\\Dravik", "D:\\Games\\a.md", "D:\\Games\\a.md"},
        {"C:\\Dravik", "d:/Games/./x/../a.md", "d:\\Games\\a.md"},
        {"C:\\Dravik", "\\Games\\a.md", "C:\\Games\\a.md"},  // the folder's drive
        {"C:\\Dravik", "c:a.md", "C:\\Dravik\\a.md"},        // the folder's own drive
        {"C:\\Dravik", "D:a.md", "D:\\a.md"},
        {"\\\\nas\\share\\Dravik", "..\\..\\a.md", "\\\\nas\\share\\a.md"},
        {"\\\\nas\\share\\Dravik", "\\a.md", "\\\\nas\\share\\a.md"},
        {"C:\\Dravik", "//nas/games/a.md", "\\\\nas\\games\\a.md"},
        {"C:\\Dravik", "\\\\?\\C:\\x\\..\\a.md", "\\\\?\\C:\\x\\..\\a.md"},
        {"C:\\Dravik", "\\\\.\\CdRom0", "\\\\.\\CdRom0"},
        {"Z:\\work\\run", "a.md", "Z:\\work\\run\\a.md"},
        {"", "a.md", ""},  // no folder to join
        {"Dravik", "a.md", ""},
        {"", "C:\\a.md", "C:\\a.md"},
        {"C:\\Dravik", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
        char out[CmdLineNameSize] = "junk";
        EXPECT_EQ(CmdLineFullPath(c.folder, c.name, out, sizeof out), c.full[0] != 0);
        EXPECT_STREQ(out, c.full);
    }
    // The full path must fit where the name does: a cut one would name another file.
    const std::string folder = "C:\\" + std::string(250, 'f');
    char out[CmdLineNameSize];
    EXPECT_TRUE(CmdLineFullPath(folder.c_str(), "ab.md", out, sizeof out));
    EXPECT_EQ(strlen(out), 259u);
    EXPECT_FALSE(CmdLineFullPath(folder.c_str(), "abc.md", out, sizeof out));
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(CmdLineFullPath(folder.c_str(), "..\\abc.md", out, sizeof out));
    EXPECT_STREQ(out, "C:\\abc.md");
}

struct OpenFixture : CartFixture {
    McdBiosFile bios;
    void SetUp() override {
        CartFixture::SetUp();
        bios.Choose();
    }
};

TEST_F(OpenFixture, KindFromExtensionZipAndBinHeader) {
    RomBytes seg0(64, 0), seg16(64, 0), seg256(512, 0);
    memcpy(&seg0[0], "SEGADISCSYSTEM  ", 16);
    memcpy(&seg16[16], "SEGA", 4);
    memcpy(&seg256[256], "SEGA", 4);
    RomBytes rom(0x4000, 1);
    struct Case {
        const char* name;
        RomBytes bytes;
        u8 kind;
    };
    const Case cases[] = {
        {"a.smd", rom, 1},
        {"a.32X", rom, 1},
        {"a.gen", rom, 1},
        {"a.md", rom, 1},
        {"a.sms", rom, 2},
        {"a.sg", rom, 2},
        {"a.sc", rom, 2},
        {"a.mv", rom, 2},
        {"a.GG", rom, 3},
        {"a.iso", rom, 4},
        {"a.cue", rom, 4},
        {"a.scd", rom, 4},
        {"plain.bin", rom, 1},
        {"disc.bin", seg0, 4},
        {"raw.bin", seg16, 4},
        {"late.bin", seg256, 1},
        {"short.bin", RomBytes(3, 'S'), 1},
        {"a.txt", rom, 0},
        {"noext", rom, 0},
        {"gg_md.zip", MakeStoredZip({{"x.gg", rom}, {"y.bin", rom}}), 3},
        {"md_sms.zip", MakeStoredZip({{"y.bin", rom}, {"x.sms", rom}}), 2},
        {"md.zip", MakeStoredZip({{"y.MD", rom}}), 1},
        {"none.zip", MakeStoredZip({{"y.txt", rom}}), 0},
        {"broken.zip", RomBytes(100, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileBytes(Path(c.name), c.bytes));
        EXPECT_EQ(OpenDecideKind(Path(c.name).c_str()), c.kind);
    }
    EXPECT_EQ(OpenDecideKind(""), 0);
    EXPECT_EQ(OpenDecideKind(Path("missing.md").c_str()), 0);
}

TEST_F(OpenFixture, StartRunsTheGameOrLeavesNoMachine) {
    Offer("game.bin", MakeRom(0x20000));
    EXPECT_EQ(OpenStartGame(OpenKindMegaDrive), OpenKindMegaDrive);
    EXPECT_EQ(SysMachine, MachineMegaDrive);
    EXPECT_EQ(RomSize, 0x20000u);

    // An archive whose member data is damaged is refused before the running game stops.
    RomBytes zip = MakeStoredZip({{"y.bin", MakeRom(0x8000)}});
    zip[40] ^= 0xFF;  // a byte of the stored member: its CRC no longer matches
    Offer("damaged.zip", zip);
    EXPECT_FALSE(OpenCheckFile(RomFilePath, OpenKindMegaDrive));
    EXPECT_EQ(RomLoadError, RomLoadErrorZipExtract);
    EXPECT_EQ(OpenStartGame(OpenKindMegaDrive), 0);
    EXPECT_EQ(RomLoadError, RomLoadErrorZipExtract);
    EXPECT_EQ(SysMachine, MachineMegaDrive);
    EXPECT_EQ(RomSize, 0x20000u);

    // The Master System family starts its game.
    Offer("alex.sms", RomBytes(0x8000, 0));
    EXPECT_EQ(OpenStartGame(OpenKindMasterSystem), OpenKindMasterSystem);
    EXPECT_EQ(SysMachine, MachineMasterSystem);
    EXPECT_EQ(RomSize, 0x8000u);
    EXPECT_EQ(SmsModel, 0);
    // A file that is no disc image does not start the Mega-CD: the game goes on.
    EXPECT_EQ(OpenStartGame(OpenKindDisc), 0);
    EXPECT_EQ(RomLoadError, RomLoadErrorNoDisc);
    EXPECT_EQ(SysMachine, MachineMasterSystem);
    SysPowerOff();
    EXPECT_EQ(OpenStartGame(9), 0);
}

// A bad file is found before the running game is touched: the game goes on, and the
// player is told.
TEST_F(OpenFixture, RefusedFileLeavesTheRunningGame) {
    RomBytes rom = MakeRom(0x20000);
    RomBytes zip = MakeStoredZip({{"y.bin", rom}});
    RomBytes noise(4096);
    for (size_t i = 0; i < noise.size(); i++) noise[i] = (u8)(i * 131 + 7);
    // A deflated member that claims 7 MB in both of its headers (within what its bytes could
    // inflate to): its size alone refuses it, before a block that large is allocated and
    // the stream inflated.
    // A deflated member whose headers both claim `told` bytes.
    auto claiming = [](u32 data, u32 told) {
        RomBytes z = MakeStoredZip({{"y.bin", MakeRom(data)}});
        const size_t central = 30 + 5 + data;
        z[8] = z[central + 10] = 8;
        for (size_t at : {size_t{22}, central + 24})
            for (int i = 0; i < 4; i++) z[at + i] = (u8)(told >> (8 * i));
        return z;
    };
    const char* const large = "\xC1\xEE\xEB\xFC\xF8\xEE\xE9 \xF4\xE0\xE9\xEB!";  // "Большой файл!"
    const char* const notFound = "ROM \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED.";       // "ROM не найден."
    const char* const empty = "\xCF\xF3\xF1\xF2\xEE\xE9 \xF4\xE0\xE9\xEB!";      // "Пустой файл!"
    const char* const damaged =
        "\xC0\xF0\xF5\xE8\xE2 \xEF\xEE\xE2\xF0\xE5\xE6\xE4\xB8\xED!";  // "Архив повреждён!"
    const char* const unpacking =
        "\xCE\xF8\xE8\xE1\xEA\xE0 \xF0\xE0\xF1\xEF\xE0\xEA\xEE\xE2\xEA\xE8!";  // "Ошибка распаковки!"
    struct Case {
        const char* name;
        RomBytes bytes;  // empty name: no file at all
        u8 kind;
        u8 error;
        const char* caption;  // of the box, none when null
    };
    const Case cases[] = {
        {"huge.bin", RomBytes(0x700000, 0), OpenKindMegaDrive, RomLoadErrorTooLarge, large},
        {"empty.md", RomBytes(), OpenKindMegaDrive, RomLoadErrorEmpty, empty},
        // A copier's header with no block after it holds no cartridge.
        {"header.smd", RomBytes(512, 0), OpenKindMegaDrive, RomLoadErrorEmpty, empty},
        {"header.sms", RomBytes(512, 0), OpenKindMasterSystem, RomLoadErrorEmpty, empty},
        {"none.zip", MakeStoredZip({{"y.txt", rom}}), OpenKindMegaDrive, RomLoadErrorZipNoMember, notFound},
        {"family.zip", MakeStoredZip({{"y.sms", rom}}), OpenKindMegaDrive, RomLoadErrorZipNoMember, notFound},
        {"cut.zip", RomBytes(zip.begin(), zip.begin() + (long)zip.size() / 2), OpenKindMegaDrive,
         RomLoadErrorZipDamaged, damaged},
        {"noise.zip", noise, OpenKindMegaDrive, RomLoadErrorZipDamaged, damaged},
        // The claim alone refuses it, before a block that large is allocated or inflated,
        // whether its bytes could inflate to it or not.
        {"claims.zip", claiming(0x2000, 0x700000), OpenKindMegaDrive, RomLoadErrorTooLarge, large},
        {"bomb.zip", claiming(0x100, 0x700000), OpenKindMegaDrive, RomLoadErrorTooLarge, large},
        // A size within the limit that its bytes cannot give: damaged, never allocated.
        {"short.zip", claiming(0x100, 0x100000), OpenKindMegaDrive, RomLoadErrorZipExtract, unpacking},
        {"crc.zip", MakeStoredZip({{"y.bin", rom, 0x12345678}}), OpenKindMegaDrive, RomLoadErrorZipExtract,
         unpacking},
        {"huge.sms", RomBytes(0x400400, 0), OpenKindMasterSystem, RomLoadErrorTooLarge, large},
        {"wrong.bin", rom, OpenKindMasterSystem, RomLoadErrorNotSms, notFound},
        {"md.zip", zip, OpenKindGameGear, RomLoadErrorZipNoMember, notFound},
        // The Master System loader takes the last member found: here the huge one.
        {"two.zip", MakeStoredZip({{"a.sms", rom}, {"b.gg", RomBytes(0x400400, 0)}}), OpenKindGameGear,
         RomLoadErrorTooLarge, large},
    };
    Offer("game.bin", rom);
    ASSERT_EQ(OpenStartGame(OpenKindMegaDrive), OpenKindMegaDrive);
    const u8* image = MdRomImage;
    MdRomImage[0x300] = 0x5A;  // what the running game has in memory
    const std::vector<u8> loadError =
        ShownAlone("\xCE\xD8\xC8\xC1\xCA\xC0 \xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE8!");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Offer(c.name, c.bytes);
        OsdClearMessages();
        EXPECT_EQ(OpenStartGame(c.kind), 0);
        EXPECT_EQ(RomLoadError, c.error);
        EXPECT_EQ(Shown(), loadError);
        const char *text = nullptr, *caption = nullptr;
        EXPECT_EQ(OpenRefusalBox(RomLoadError, c.kind, RomFilePath, &text, &caption) == 1,
                  c.caption != nullptr);
        if (c.caption && caption) EXPECT_STREQ(caption, c.caption);
        EXPECT_EQ(SysMachine, MachineMegaDrive);
        EXPECT_EQ(MdRomImage, image);
        EXPECT_EQ(MdRomImage[0x300], 0x5A);
        EXPECT_EQ(RomSize, 0x20000u);
    }
    snprintf(RomFilePath, sizeof RomFilePath, "%s", Path("missing.bin").c_str());
    EXPECT_EQ(OpenStartGame(OpenKindMegaDrive), 0);
    EXPECT_EQ(RomLoadError, RomLoadErrorMissing);
    EXPECT_EQ(SysMachine, MachineMegaDrive);
}

// An archive with two members of the family, one whole and one damaged: the member checked
// before the running game stops is the member the loader takes (the Mega Drive loader the
// first of .smd .bin .gen .md .32x, the Master System loader the last found of .sms .sg .sc
// .mv .gg), whatever their order in the archive. The damaged one taken is refused with the
// running game left as it was; the whole one taken starts.
TEST_F(OpenFixture, TheMemberCheckedIsTheMemberLoaded) {
    const RomBytes bin = MakeRom(0x8000, "JUE", "WHOLE BIN"), smd = MakeRom(0x10000, "JUE", "WHOLE SMD");
    const RomBytes sms(0x4000, 0x33), gg(0xC000, 0x44);
    const RomBytes broken = MakeRom(0x2000);
    auto damaged = [&](const char* name) { return ZipEntry{name, broken, 0x12345678}; };
    struct Case {
        const char* what;
        std::vector<ZipEntry> members;
        u8 kind;
        const RomBytes* loaded;  // null: refused
    };
    const Case cases[] = {
        {"whole .bin, damaged .smd", {{"a.bin", bin}, damaged("b.smd")}, OpenKindMegaDrive, nullptr},
        {"damaged .smd, whole .bin", {damaged("b.smd"), {"a.bin", bin}}, OpenKindMegaDrive, nullptr},
        {"damaged .bin, whole .smd", {damaged("a.bin"), {"b.smd", smd}}, OpenKindMegaDrive, &smd},
        {"whole .smd, damaged .bin", {{"b.smd", smd}, damaged("a.bin")}, OpenKindMegaDrive, &smd},
        {"damaged .gen, whole .bin", {damaged("a.gen"), {"b.bin", bin}}, OpenKindMegaDrive, &bin},
        {"whole .32x, damaged .md", {{"a.32x", bin}, damaged("b.md")}, OpenKindMegaDrive, nullptr},
        {"whole .sms, damaged .gg", {{"a.sms", sms}, damaged("b.gg")}, OpenKindGameGear, nullptr},
        {"damaged .gg, whole .sms", {damaged("b.gg"), {"a.sms", sms}}, OpenKindGameGear, nullptr},
        {"damaged .sms, whole .gg", {damaged("a.sms"), {"b.gg", gg}}, OpenKindGameGear, &gg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Offer("game.bin", MakeRom(0x20000));
        ASSERT_EQ(OpenStartGame(OpenKindMegaDrive), OpenKindMegaDrive);
        MdRomImage[0x300] = 0x5A;  // what the running game has in memory
        Offer("two.zip", MakeStoredZip(c.members));
        if (!c.loaded) {
            EXPECT_EQ(OpenStartGame(c.kind), 0);
            EXPECT_EQ(RomLoadError, RomLoadErrorZipExtract);
            ASSERT_EQ(SysMachine, MachineMegaDrive);
            EXPECT_EQ(MdRomImage[0x300], 0x5A);
            EXPECT_EQ(RomSize, 0x20000u);
            continue;
        }
        ASSERT_EQ(OpenStartGame(c.kind), c.kind);
        EXPECT_EQ(SysMachine, c.kind == OpenKindMegaDrive ? MachineMegaDrive : MachineMasterSystem);
        if (c.kind == OpenKindGameGear) EXPECT_EQ(SmsModel, SmsModelGameGear);
        EXPECT_EQ(memcmp(MdRomImage, c.loaded->data(), c.loaded->size()), 0);
        EXPECT_EQ(RomSize, (u32)c.loaded->size());
    }
}

// Files of no known kind are refused with a message too (the command line, the history and
// dropped files open through the kind of the file).
TEST_F(OpenFixture, UnknownFilesAreRefusedAloud) {
    RomBytes rom = MakeRom(0x8000);
    struct Case {
        const char* name;
        RomBytes bytes;
        u8 error;
        bool box;
    };
    RomBytes zip = MakeStoredZip({{"y.bin", rom}});
    const Case cases[] = {
        {"none.zip", MakeStoredZip({{"y.txt", rom}}), RomLoadErrorZipNoMember, true},
        {"cut.zip", RomBytes(zip.begin(), zip.begin() + (long)zip.size() - 10), RomLoadErrorZipDamaged, true},
        {"noise.zip", RomBytes(3000, 0x33), RomLoadErrorZipDamaged, true},
        {"notes.txt", rom, RomLoadErrorUnknownKind, false},
    };
    const std::vector<u8> loadError =
        ShownAlone("\xCE\xD8\xC8\xC1\xCA\xC0 \xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE8!");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileBytes(Path(c.name), c.bytes));
        ASSERT_EQ(OpenDecideKind(Path(c.name).c_str()), 0);
        OsdClearMessages();
        OpenRefuseUnknown(Path(c.name).c_str());
        EXPECT_EQ(RomLoadError, c.error);
        EXPECT_EQ(Shown(), loadError);
        const char *text = nullptr, *caption = nullptr;
        EXPECT_EQ(OpenRefusalBox(RomLoadError, OpenKindMegaDrive, Path(c.name).c_str(), &text, &caption) == 1,
                  c.box);
    }
    OpenRefuseUnknown(Path("missing.zip").c_str());
    EXPECT_EQ(RomLoadError, RomLoadErrorMissing);
}

TEST_F(OpenFixture, DiscImagesGoIntoTheDrive) {
    RomBytes iso(40 * 2048, 0);
    memcpy(&iso[0], "SEGADISCSYSTEM  ", 16);
    Offer("game.iso", iso);
    EXPECT_EQ(OpenStartGame(OpenKindDisc), OpenKindDisc);
    EXPECT_EQ(SysMachine, MachineMegaCd);
    EXPECT_EQ(CdSource, CdSourceTrackList);
    EXPECT_STREQ(CdOpenError, "");
    ASSERT_NE(CdCurrentToc, nullptr);
    EXPECT_EQ(CdCurrentToc[0], 2u);  // the data track and the silent track 2
    EXPECT_EQ(CdDiscStatus, 0);

    // With the tray open the new disc goes in without a reset: the drive's table stays
    // until the game closes the tray and asks for it.
    CdDiscStatus = 0x40;
    const u32* toc = CdCurrentToc;
    {
        FILE* f = fopen(Path("other.cue").c_str(), "w");
        fputs("FILE game.iso BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n", f);
        fclose(f);
    }
    snprintf(RomFilePath, sizeof RomFilePath, "%s", Path("other.cue").c_str());
    EXPECT_EQ(OpenStartGame(OpenKindDisc), OpenKindDisc);
    EXPECT_EQ(CdTrackList.trackCount, 1u);
    EXPECT_EQ(CdCurrentToc, toc);
    EXPECT_EQ(CdDiscStatus, 0x40);

    // A sheet whose data track's file is missing is refused and says why: the disc that is
    // in stays.
    {
        FILE* f = fopen(Path("broken.cue").c_str(), "w");
        fputs("FILE gone.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n", f);
        fclose(f);
    }
    snprintf(RomFilePath, sizeof RomFilePath, "%s", Path("broken.cue").c_str());
    CdDiscStatus = 0;
    EXPECT_EQ(OpenStartGame(OpenKindDisc), 0);
    EXPECT_EQ(RomLoadError, RomLoadErrorNoDisc);
    EXPECT_EQ(SysMachine, MachineMegaCd);
    EXPECT_NE(std::string(CdOpenError).find("gone.bin"), std::string::npos);
    EXPECT_EQ(CdTrackList.trackCount, 1u);
    EXPECT_EQ(CdCurrentToc, toc);
    EXPECT_EQ(CdDiscStatus, 0);
    SysPowerOff();
    CdCloseImage();
}

}  // namespace

namespace {

TEST(CmdLine, ProgramNameIsSkipped) {
    struct Case {
        const char* full;
        const char* rest;
    };
    const Case cases[] = {
        {"\"C:\\Program Files\\Dravik\\Dravik.exe\" game.bin", " game.bin"},
        {"Dravik.exe -gen x", " -gen x"},
        {"Dravik.exe", ""},
        {"\"unclosed", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(CmdLineSkipProgramName(c.full), c.rest) << c.full;
    EXPECT_EQ(CmdLineSkipProgramName(nullptr), nullptr);
}

}  // namespace
