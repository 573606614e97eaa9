// The one order every way of opening a game follows: the running game's files are written
// under its own name, a refused file changes nothing, and the new game's files are read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "common/strfmt.h"
#include "common/told_messages.h"
#include "mcd/bios_file.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/disc/cd_scsi.h"
#include "mcd/mcd.h"
#include "media/cheat.h"
#include "media/media_settings.h"
#include "media/state.h"
#include "play/cart/cart_fixture.h"
#include "play/open_file.h"
#include "shell/commands.h"
#include "shell/sys.h"
#include "shell/title.h"

extern const char* WinNativeLastBox;
extern int CheatNativeDialogOpenings;

namespace {

const char kCodeA[] = "FF8000:1234\ta code\r\n";

struct OpenGameFixture : CartFixture {
    McdBiosFile bios;
    std::string a;  // game A: the battery-RAM counter, with a code of its own
    void SetUp() override {
        CartFixture::SetUp();
        bios.Choose();
        std::string folder = dir + "/";
        StrCopy(PatchFiles, sizeof PatchFiles, folder.c_str());
        StrCopy(SMSPatchFiles, sizeof SMSPatchFiles, folder.c_str());
        StrCopy(GGPatchFiles, sizeof GGPatchFiles, folder.c_str());
        CheatInit();
        a = Path("a.bin");
        ASSERT_TRUE(WriteFileBytes(a, CounterCartridge()));
    }
    void TearDown() override {
        CheatClear();
        StrCopy(DefaultDrive, sizeof DefaultDrive, "X:X:X None");
        AspiSelectDrive();
        PatchFiles[0] = SMSPatchFiles[0] = GGPatchFiles[0] = 0;
        CartFixture::TearDown();
        CdCloseImage();
    }
    // Game A runs, has written its battery RAM and holds one code; neither file is written yet.
    void StartA() {
        remove(Path("a.pat").c_str());
        remove(Path("a.srm").c_str());
        ASSERT_EQ(OpenGame(a.c_str(), 0), OpenKindMegaDrive);
        for (int f = 0; f < 10; f++) SysRunFrame();
        ASSERT_NE(CheatAdd("ff8000:1234", "a code"), nullptr);
        ASSERT_EQ(CheatCount(), 1);
    }
    // A data disc the reader takes: the system mark and room for the header sector.
    static RomBytes DiscImage() {
        RomBytes iso(40 * 2048, 0);
        memcpy(&iso[0], "SEGADISCSYSTEM  ", 16);
        return iso;
    }
    std::string Text(const char* name) const {
        RomBytes bytes;
        if (!ReadFileBytes(Path(name), &bytes)) return "<none>";
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(OpenGameFixture, RunningGamesFilesGoUnderItsNameThenTheNewGamesAreRead) {
    RomBytes iso = DiscImage();
    struct Case {
        const char* way;
        const char* name;  // null: the disc in the drive
        RomBytes bytes;
        u8 kind;
        u8 opened;
        u8 machine;
        const char* codesB;  // B's own code file, null for a game without codes
    };
    const Case cases[] = {
        {"history, drop, command line", "b.md", MakeRom(0x20000, "JUE", "GAME B"), 0, 1, MachineMegaDrive,
         "FF9000:0001\tb code\r\n"},
        {"Genesis dialog", "b.md", MakeRom(0x20000, "JUE", "GAME B"), 1, 1, MachineMegaDrive,
         "FF9000:0001\tb code\r\n"},
        {"Master System dialog", "b.sms", RomBytes(0x8000, 0), 2, 2, MachineMasterSystem,
         "00C100:05\tb code\r\n"},
        {"Game Gear dialog", "b.gg", RomBytes(0x8000, 0), 3, 3, MachineMasterSystem, "00C100:05\tb code\r\n"},
        {"disc dialog", "b.iso", iso, 4, 4, MachineMegaCd, nullptr},
        {"disc from the history", "b.iso", iso, 0, 4, MachineMegaCd, nullptr},
        {"disc from the drive", nullptr, {}, OpenKindDrive, OpenKindDrive, MachineMegaCd, nullptr},
    };
    StrCopy(DefaultDrive, sizeof DefaultDrive, "1:0:0 VENDOR   PRODUCT          1.00");
    AspiSelectDrive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        StartA();
        std::string b = c.name ? Path(c.name) : "";
        if (c.name) ASSERT_TRUE(WriteFileBytes(b, c.bytes));
        if (c.codesB)
            ASSERT_TRUE(WriteFileBytes(Path("b.pat"), RomBytes(c.codesB, c.codesB + strlen(c.codesB))));
        EXPECT_EQ(OpenGame(c.name ? b.c_str() : nullptr, c.kind), c.opened);
        EXPECT_EQ(SysMachine, c.machine);
        // A's codes and battery RAM are A's: under its name, as they were when it stopped.
        EXPECT_EQ(Text("a.pat"), kCodeA);
        RomBytes srm;
        ASSERT_TRUE(ReadFileBytes(Path("a.srm"), &srm));
        ASSERT_EQ(srm.size(), 0x100u);
        EXPECT_EQ(srm[0x21], 0x00);
        if (c.codesB) {
            // B's own codes come back, switched off; its file is as it was.
            EXPECT_EQ(Text("b.pat"), c.codesB);
            ASSERT_EQ(CheatCount(), 1);
            char line[96];
            CheatFormatLine(&CheatList[0], line, sizeof line, true);
            EXPECT_EQ(std::string(line) + "\r\n", c.codesB);
            EXPECT_EQ(CheatList[0].enabled, 0);
        } else {
            EXPECT_EQ(CheatCount(), 0);
        }
        if (c.name) EXPECT_STREQ(RomFilePath, b.c_str());
        remove(Path("b.pat").c_str());
        SysPowerOff();
        CheatClear();
    }
}

// Every file of a folder, by name, as bytes.
typedef std::map<std::string, RomBytes> FolderBytes;
FolderBytes FolderFiles(const std::string& folder) {
    FolderBytes files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        RomBytes bytes;
        if (entry.is_regular_file() && ReadFileBytes(entry.path().string(), &bytes))
            files[entry.path().filename().string()] = bytes;
    }
    return files;
}

// The names of the files written, changed or gone since, as "+name", "*name", "-name".
std::vector<std::string> Changes(const FolderBytes& before, const FolderBytes& after) {
    std::vector<std::string> changes;
    for (const auto& file : after) {
        auto was = before.find(file.first);
        if (was == before.end())
            changes.push_back("+" + file.first);
        else if (was->second != file.second)
            changes.push_back("*" + file.first);
    }
    for (const auto& file : before)
        if (!after.count(file.first)) changes.push_back("-" + file.first);
    return changes;
}
typedef std::vector<std::string> Names;

// Once the power is off the game is left: its codes, battery RAM and state are saved under its
// name, and the Master System that Tab then starts over an empty cartridge space has no game
// of its own. Its slots and its code list are refused with the texts a player knows, and
// nothing it leaves is written under the last game's name: every file in the folder stays as
// the game left it, and the game opened again loads its own state.
TEST_F(OpenGameFixture, EmptyConsoleAfterPowerOffWritesNothingUnderTheLastGamesName) {
    // One folder for every kind of file, so that a file of one machine under another's
    // name would replace it.
    const std::string folder = dir + "/";
    for (char* setting : {StateFiles, SMSStateFiles, SCDStateFiles})
        StrCopy(setting, sizeof StateFiles, folder.c_str());
    BRMPerGame = 0;
    struct Game {
        const char* file;
        RomBytes bytes;
        const char* code;     // null: the Mega-CD takes no codes
        const char* slot;     // its slot 0 file
        const char* battery;  // its battery file, there before it starts
        u32 batterySize;
    };
    const Game games[] = {
        {"shield.gg", RomBytes(0x8000, 0), "00C100:05", "shield.sg0", "shield.sgm", 0x2000},
        {"ammo.sms", RomBytes(0x8000, 0), "00C100:05", "ammo.ss0", "ammo.ssm", 0x2000},
        {"sonic.md", MakeRom(0x20000, "JUE", "SONIC"), "FF8000:1234", "sonic.gs0", "sonic.srm", 0x2000},
        {"disc.iso", DiscImage(), nullptr, "Dravik_Unknown.gs0", "internal_u.brm", 0x2000},
    };
    const std::string saveError = "\xCE\xD8\xC8\xC1\xCA\xC0 \xD1\xEE\xF5\xF0\xE0\xED\xE5\xED\xE8\xFF!";
    const std::string loadError = "\xCE\xD8\xC8\xC1\xCA\xC0 \xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE8!";
    ToldMessages told;
    StateSlot = 0;
    for (const Game& g : games) {
        SCOPED_TRACE(g.file);
        RomBytes battery(g.batterySize);
        for (u32 i = 0; i < g.batterySize; i++) battery[i] = (u8)(i * 13 + 5);
        ASSERT_TRUE(WriteFileBytes(Path(g.battery), battery));
        ASSERT_TRUE(WriteFileBytes(Path(g.file), g.bytes));
        ASSERT_NE(OpenGame(Path(g.file).c_str(), 0), 0);
        ASSERT_TRUE(CmdRun(CmdSaveState));
        if (g.code) ASSERT_NE(CheatAdd(g.code, "kept"), nullptr);
        ASSERT_TRUE(CmdRun(CmdPowerOff));
        const FolderBytes left = FolderFiles(dir);
        ASSERT_TRUE(left.count(g.slot));
        ASSERT_EQ(left.at(g.battery), battery);
        if (g.code) {
            const std::string pat = std::string(g.file).substr(0, std::string(g.file).find('.')) + ".pat";
            ASSERT_EQ(Text(pat.c_str()), std::string(g.code) + "\tkept\r\n");
        }

        // Powered off: no codes to add.
        EXPECT_EQ(CheatCount(), 0);
        WinNativeLastBox = nullptr;
        int openings = CheatNativeDialogOpenings;
        ASSERT_TRUE(CmdRun(CmdCheats));
        EXPECT_EQ(WinNativeLastBox, CmdTextCheatNeedsGame);
        EXPECT_EQ(CheatNativeDialogOpenings, openings);

        // Tab: the Master System over an empty cartridge space.
        ASSERT_TRUE(CmdRun(CmdHardReset));
        ASSERT_EQ(SysMachine, MachineMasterSystem);
        char title[TitleSize];
        TitleBuild(title, sizeof title);
        EXPECT_STREQ(title, "Dravik 1.00 - Master System");
        told.clear();
        ASSERT_TRUE(CmdRun(CmdSaveState));
        ASSERT_TRUE(CmdRun(CmdLoadState));
        EXPECT_EQ(told.texts(), (std::vector<std::string>{saveError, loadError}));
        WinNativeLastBox = nullptr;
        ASSERT_TRUE(CmdRun(CmdCheats));
        EXPECT_EQ(WinNativeLastBox, CmdTextCheatNeedsGame);
        EXPECT_EQ(CheatNativeDialogOpenings, openings);
        // A code the list holds all the same goes to no game's file.
        ASSERT_NE(CheatAdd("00C000:01", "empty"), nullptr);
        ASSERT_TRUE(CmdRun(CmdPowerOff));
        EXPECT_EQ(Changes(left, FolderFiles(dir)), Names{});

        // The game again: its own state and codes.
        ASSERT_NE(OpenGame(Path(g.file).c_str(), 0), 0);
        EXPECT_EQ(CheatCount(), g.code ? 1 : 0);
        told.clear();
        ASSERT_TRUE(CmdRun(CmdLoadState));
        EXPECT_EQ(told.texts(),
                  (std::vector<std::string>{"\xC7\xE0\xE3\xF0\xF3\xE6\xE5\xED \xD1\xEB\xEE\xF2 0"}));
        ASSERT_TRUE(CmdRun(CmdPowerOff));
        EXPECT_EQ(Changes(left, FolderFiles(dir)), Names{});
        for (const auto& file : left)
            if (file.first != g.file) remove(Path(file.first.c_str()).c_str());
    }
}

// The Mega-CD's BIOS alone (the drive command without a drive) after a disc is no run of
// that disc: its slot does not replace the disc's, and its backup RAM keeps the name it
// has always had.
TEST_F(OpenGameFixture, BiosAloneAfterADiscKeepsToItsOwnFiles) {
    StrCopy(SCDStateFiles, sizeof SCDStateFiles, (dir + "/").c_str());
    StrCopy(DefaultDrive, sizeof DefaultDrive, "X:X:X None");
    AspiSelectDrive();
    RomBytes iso = DiscImage();
    memcpy(&iso[0x100], "SEGA MEGA DRIVE ", 16);
    memset(&iso[0x150], ' ', 48);
    memcpy(&iso[0x150], "DISC GAME", 9);
    ASSERT_TRUE(WriteFileBytes(Path("disc.iso"), iso));
    struct Case {
        u8 perGame;
        const char* backupRam;  // the BIOS alone's file
        Names written;          // by the BIOS alone: its slot, its backup RAM
    };
    const Case cases[] = {
        // One backup RAM for every disc: the disc's and the BIOS's are the same file.
        {0, "internal_u.brm", {"+ .gs0"}},
        {1, "Dravik_Unknown.brm", {"+Dravik_Unknown.brm", "+Dravik_Unknown.gs0"}},
    };
    StateSlot = 0;
    for (const Case& c : cases) {
        for (bool powerOff : {true, false}) {
            SCOPED_TRACE(std::to_string(c.perGame) +
                         (powerOff ? ", after the power-off" : ", from the disc"));
            BRMPerGame = c.perGame;
            ASSERT_EQ(OpenGame(Path("disc.iso").c_str(), 0), OpenKindDisc);
            ASSERT_TRUE(CmdRun(CmdSaveState));
            // What the drive command leaves of the running disc, as the power-off leaves it.
            SysPowerOff();
            const FolderBytes left = FolderFiles(dir);
            ASSERT_TRUE(left.count("DISC GAME.gs0"));
            ASSERT_EQ(OpenGame(Path("disc.iso").c_str(), 0), OpenKindDisc);
            if (powerOff) ASSERT_TRUE(CmdRun(CmdPowerOff));
            ASSERT_EQ(OpenGame(nullptr, OpenKindDrive), OpenKindDrive);
            ASSERT_EQ(SysMachine, MachineMegaCd);
            EXPECT_STREQ(SramFileName, Path(c.backupRam).c_str());
            ASSERT_TRUE(CmdRun(CmdSaveState));
            ASSERT_TRUE(CmdRun(CmdPowerOff));
            EXPECT_EQ(Changes(left, FolderFiles(dir)), c.written);
            for (const auto& file : FolderFiles(dir))
                if (file.first != "disc.iso") remove(Path(file.first.c_str()).c_str());
        }
    }
}

TEST_F(OpenGameFixture, RefusedFileChangesNothingOfTheRunningGame) {
    ASSERT_TRUE(WriteFileBytes(Path("huge.bin"), RomBytes(0x700000, 0)));
    ASSERT_TRUE(WriteFileBytes(Path("notes.txt"), RomBytes(100, 'x')));
    ASSERT_TRUE(WriteFileBytes(Path("wrong.bin"), MakeRom(0x8000)));
    const std::string tooLong = dir + "/" + std::string(300, 'l') + ".md";
    struct Case {
        std::string path;  // empty: none (the drive)
        u8 kind;
        u8 error;
    };
    const Case cases[] = {
        {Path("gone.md"), 0, RomLoadErrorMissing},
        {Path("gone.md"), OpenKindMegaDrive, RomLoadErrorMissing},
        {Path("gone.gg"), OpenKindGameGear, RomLoadErrorMissing},
        {Path("gone.iso"), OpenKindDisc, RomLoadErrorMissing},
        {Path("gone.cue"), 0, RomLoadErrorMissing},
        {Path("huge.bin"), 0, RomLoadErrorTooLarge},
        {Path("notes.txt"), 0, RomLoadErrorUnknownKind},
        {Path("wrong.bin"), OpenKindMasterSystem, RomLoadErrorNotSms},
        {tooLong, 0, RomLoadErrorNone},
    };
    StartA();
    const u8* image = MdRomImage;
    MdRomImage[0x300] = 0x5A;  // what the running game has in memory
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(OpenGame(c.path.empty() ? nullptr : c.path.c_str(), c.kind), 0);
        EXPECT_EQ(RomLoadError, c.error);
        EXPECT_EQ(SysMachine, MachineMegaDrive);
        EXPECT_EQ(MdRomImage, image);
        EXPECT_EQ(MdRomImage[0x300], 0x5A);
        EXPECT_STREQ(RomFilePath, a.c_str());
        EXPECT_EQ(CheatCount(), 1);
        EXPECT_EQ(Text("a.pat"), "<none>");
    }
    // The codes still follow A: written under its name when it makes way.
    CheatLeaveGame();
    EXPECT_EQ(Text("a.pat"), kCodeA);
}

// The Mega-CD's box for its BIOS, as the program would show it: caption, then text.
std::string biosBox;
void RecordBiosBox(const char* text, const char* caption) { biosBox = std::string(caption) + "|" + text; }

// A disc that cannot start is found before anything of the running game changes, whether a
// cartridge runs or the Mega-CD with its own disc: the game goes on with its codes, battery
// RAM and backup RAM, the disc that runs stays in the drive, and a box says why.
TEST_F(OpenGameFixture, RefusedDiscChangesNothingOfTheRunningGame) {
    RomBytes iso = DiscImage();
    ASSERT_TRUE(WriteFileBytes(Path("game.iso"), iso));
    ASSERT_TRUE(WriteFileBytes(Path("other.iso"), iso));
    ASSERT_TRUE(WriteFileBytes(Path("noise.iso"), RomBytes(4096, 0x5A)));
    ASSERT_TRUE(WriteFileBytes(Path("short.bin"), RomBytes(McdBiosSize - 1, 0x60)));
    const std::string noTrack = "REM a sheet without a track\r\n";
    const std::string noData = "FILE gone.bin BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n";
    ASSERT_TRUE(WriteFileBytes(Path("notrack.cue"), RomBytes(noTrack.begin(), noTrack.end())));
    ASSERT_TRUE(WriteFileBytes(Path("nodata.cue"), RomBytes(noData.begin(), noData.end())));
    McdHost.biosMissing = RecordBiosBox;
    // "ОШИБКА Загрузки!", "BIOS не найден"; "Установите BIOS для США", " в Опции=>Настройки=>Sega CD"
    const std::string loadError = "\xCE\xD8\xC8\xC1\xCA\xC0 \xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE8!|";
    const std::string noBios = "BIOS \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED|";
    const std::string install = "\xD3\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xE5 BIOS \xE4\xEB\xFF \xD1\xD8\xC0";
    const std::string where = " \xE2 \xCE\xEF\xF6\xE8\xE8=>\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8=>Sega CD";
    struct Case {
        const char* what;
        std::string path;  // empty: the disc in the drive
        u8 kind;
        std::string biosFile;  // empty: the fixture's
        u8 error;
        std::string box;  // caption|text
    };
    const Case cases[] = {
        // "Нет дорожек в CUE-файле "
        {"a sheet naming no track", Path("notrack.cue"), 0, "", RomLoadErrorNoDisc,
         loadError + "\xCD\xE5\xF2 \xE4\xEE\xF0\xEE\xE6\xE5\xEA \xE2 CUE-\xF4\xE0\xE9\xEB\xE5 " +
             Path("notrack.cue")},
        // "Это не образ Mega-CD: "
        {"random bytes named .iso", Path("noise.iso"), OpenKindDisc, "", RomLoadErrorNoDisc,
         loadError + "\xDD\xF2\xEE \xED\xE5 \xEE\xE1\xF0\xE0\xE7 Mega-CD: " + Path("noise.iso")},
        // "gone.bin: файл дорожки не открывается ("
        {"a data file missing", Path("nodata.cue"), 0, "", RomLoadErrorNoDisc,
         loadError +
             "gone.bin: \xF4\xE0\xE9\xEB \xE4\xEE\xF0\xEE\xE6\xEA\xE8 \xED\xE5 "
             "\xEE\xF2\xEA\xF0\xFB\xE2\xE0\xE5\xF2\xF1\xFF (" +
             Path("gone.bin") + ")"},
        {"no BIOS file", Path("other.iso"), 0, Path("gone.bin"), RomLoadErrorNoBios,
         noBios + install + where},
        // " (131072 байт)"
        {"a BIOS file too short", Path("other.iso"), OpenKindDisc, Path("short.bin"), RomLoadErrorNoBios,
         noBios + install + " (131072 \xE1\xE0\xE9\xF2)" + where},
        {"the drive without a BIOS file", "", OpenKindDrive, Path("gone.bin"), RomLoadErrorNoBios,
         noBios + install + where},
    };
    for (u8 running : {MachineMegaDrive, MachineMegaCd}) {
        SCOPED_TRACE(running == MachineMegaCd ? "over the Mega-CD" : "over a cartridge");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            std::string file = a;
            if (running == MachineMegaDrive) {
                StartA();
            } else {
                file = Path("game.iso");
                ASSERT_EQ(OpenGame(file.c_str(), 0), OpenKindDisc);
                for (int f = 0; f < 10; f++) SysRunFrame();
                u8 sector[CdSectorBytes];
                CdTrackListReadSector(16, sector);  // the disc's track file is open
                ASSERT_EQ(CdTrackList.openTrack, 0);
            }
            const u32* toc = CdCurrentToc;
            const u8* image = MdRomImage;
            MdRomImage[0x300] = 0x5A;
            const std::string name(RomGameName, sizeof RomGameName);
            const std::string saved = SramFileName;
            ASSERT_FALSE(saved.empty());
            remove(saved.c_str());
            StrCopy(SCDUSABIOS, sizeof SCDUSABIOS, (c.biosFile.empty() ? bios.path : c.biosFile).c_str());
            biosBox.clear();

            EXPECT_EQ(OpenGame(c.path.empty() ? nullptr : c.path.c_str(), c.kind), 0);
            EXPECT_EQ(RomLoadError, c.error);
            const char *text = nullptr, *caption = nullptr;
            if (OpenRefusalBox(RomLoadError, OpenDecidedKind, c.path.c_str(), &text, &caption))
                biosBox += std::string(caption) + "|" + text;
            EXPECT_EQ(biosBox, c.box);
            // Nothing stopped: no battery or backup RAM written, no codes moved, the same name.
            EXPECT_EQ(SysMachine, running);
            EXPECT_STREQ(RomFilePath, file.c_str());
            EXPECT_EQ(MdRomImage, image);
            EXPECT_EQ(MdRomImage[0x300], 0x5A);
            EXPECT_EQ(std::string(RomGameName, sizeof RomGameName), name);
            EXPECT_FALSE(FileExists(saved));
            if (running == MachineMegaDrive) {
                EXPECT_EQ(CheatCount(), 1);
                EXPECT_EQ(Text("a.pat"), "<none>");
            } else {
                // The disc that runs stays in the drive, its track file open.
                EXPECT_EQ(CdSource, CdSourceTrackList);
                EXPECT_STREQ(CdTrackList.tracks[0].path, file.c_str());
                EXPECT_EQ(CdTrackList.openTrack, 0);
                EXPECT_EQ(CdCurrentToc, toc);
                EXPECT_EQ(CdDiscStatus, 0);
            }
            StrCopy(SCDUSABIOS, sizeof SCDUSABIOS, bios.path.c_str());
            SysPowerOff();
            CheatClear();
        }
    }
}

// With the region found from the disc, the BIOS checked is the one the disc starts on: its
// region's, whatever the chosen region's file.
TEST_F(OpenGameFixture, DiscStartsOnTheBiosOfItsRegion) {
    RomBytes iso = DiscImage();
    memcpy(&iso[0x100], "SEGA MEGA DRIVE ", 16);
    iso[0x20B] = 0x64;  // Europe
    ASSERT_TRUE(WriteFileBytes(Path("euro.iso"), iso));
    McdHost.biosMissing = RecordBiosBox;
    // "Установите BIOS для Европы в Опции=>Настройки=>Sega CD"
    const std::string europe =
        "BIOS \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED|\xD3\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xE5 BIOS \xE4\xEB\xFF "
        "\xC5\xE2\xF0\xEE\xEF\xFB \xE2 \xCE\xEF\xF6\xE8\xE8=>\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8=>Sega CD";
    struct Case {
        char* missing;  // the region's file that is not there
        u8 opened;
        u8 machine, country;
        std::string box;
    };
    const Case cases[] = {
        {SCDUSABIOS, OpenKindDisc, MachineMegaCd, CountryEurope, ""},
        {SCDEURBIOS, 0, MachineMegaDrive, CountryUsa, europe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.empty() ? "the chosen region's BIOS missing" : "the disc's region's BIOS missing");
        StartA();
        CountryAutoDetect = 1;
        bios.Choose();
        StrCopy(c.missing, sizeof SCDUSABIOS, Path("gone.bin").c_str());
        biosBox.clear();
        EXPECT_EQ(OpenGame(Path("euro.iso").c_str(), 0), c.opened);
        EXPECT_EQ(SysMachine, c.machine);
        EXPECT_EQ(CurrentCountry, c.country);
        EXPECT_EQ(biosBox, c.box);
        SysPowerOff();
        CheatClear();
        CountryAutoDetect = 0;
        CurrentCountry = CountryUsa;
    }
}

// A reset of the Mega-CD starts it again: with its BIOS gone meanwhile, the disc goes on.
TEST_F(OpenGameFixture, MegaCdResetWithoutItsBiosGoesOn) {
    RomBytes iso = DiscImage();
    ASSERT_TRUE(WriteFileBytes(Path("game.iso"), iso));
    ASSERT_EQ(OpenGame(Path("game.iso").c_str(), 0), OpenKindDisc);
    const u32* toc = CdCurrentToc;
    McdHost.biosMissing = RecordBiosBox;
    biosBox.clear();
    StrCopy(SCDUSABIOS, sizeof SCDUSABIOS, Path("gone.bin").c_str());
    EXPECT_FALSE(OpenPowerCycleMegaCd());
    EXPECT_EQ(RomLoadError, RomLoadErrorNoBios);
    EXPECT_EQ(SysMachine, MachineMegaCd);
    EXPECT_EQ(CdCurrentToc, toc);
    EXPECT_NE(biosBox, "");
}

// A sheet whose only missing file is an audio track's still opens, the track silent, and the
// player is told which file is missing.
TEST_F(OpenGameFixture, DiscMissingOnlyAnAudioFileOpensAndSaysSo) {
    RomBytes iso = DiscImage();
    ASSERT_TRUE(WriteFileBytes(Path("game.iso"), iso));
    const std::string sheet =
        "FILE game.iso BINARY\r\n  TRACK 01 MODE1/2048\r\n    INDEX 01 00:00:00\r\n"
        "FILE gone.wav WAVE\r\n  TRACK 02 AUDIO\r\n    INDEX 01 00:00:00\r\n";
    ASSERT_TRUE(WriteFileBytes(Path("game.cue"), RomBytes(sheet.begin(), sheet.end())));
    StartA();
    ToldMessages told;
    EXPECT_EQ(OpenGame(Path("game.cue").c_str(), 0), OpenKindDisc);
    EXPECT_EQ(SysMachine, MachineMegaCd);
    EXPECT_EQ(CdTrackList.trackCount, 2u);
    CdShowMessages();  // as the next frame does
    // "Нет файла дорожки 02: gone.wav"
    const std::string missing = "\xCD\xE5\xF2 \xF4\xE0\xE9\xEB\xE0 \xE4\xEE\xF0\xEE\xE6\xEA\xE8 02: gone.wav";
    EXPECT_EQ(std::count(told.texts().begin(), told.texts().end(), missing), 1);
}

// The box of a missing file names it whole (a history entry may differ only in its folder).
TEST_F(OpenGameFixture, MissingFilesBoxNamesIt) {
    const std::string gone = Path("deep/folder/gone.md");
    ASSERT_EQ(OpenGame(gone.c_str(), 0), 0);
    const char *text = nullptr, *caption = nullptr;
    ASSERT_EQ(OpenRefusalBox(RomLoadError, OpenDecidedKind, gone.c_str(), &text, &caption), 1);
    // "Файл не найден:"
    EXPECT_EQ(std::string(text), "\xD4\xE0\xE9\xEB \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED:\n" + gone);
}

}  // namespace
