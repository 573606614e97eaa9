// The one order every way of opening a game follows: the running game's files are written
// under its own name, a refused file changes nothing, and the new game's files are read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "common/strfmt.h"
#include "common/told_messages.h"
#include "common/watched_files.h"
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
#include "shell/menu_checks.h"
#include "shell/sys.h"
#include "shell/title.h"

extern const char* WinNativeLastBox;
extern int CheatNativeDialogOpenings;
extern int StateDialogStandInOpenings;
extern const char* StateDialogStandInAnswer;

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
        StateDialogStandInAnswer = nullptr;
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
    // The same disc's header region, as a 2048-byte image or as raw 2352-byte sectors.
    static RomBytes RegionDisc(u8 region, bool raw) {
        RomBytes iso = DiscImage();
        memcpy(&iso[0x100], "SEGA MEGA DRIVE ", 16);
        iso[0x20B] = region;
        if (!raw) return iso;
        RomBytes bin;
        for (size_t at = 0; at < iso.size(); at += 2048) {
            u8 head[16] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 2, 0, 1};
            bin.insert(bin.end(), head, head + 16);
            bin.insert(bin.end(), iso.begin() + (long)at, iso.begin() + (long)at + 2048);
            bin.insert(bin.end(), 288, 0);
        }
        return bin;
    }
    void WriteText(const char* name, const std::string& text) const {
        ASSERT_TRUE(WriteFileBytes(Path(name), RomBytes(text.begin(), text.end())));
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
// of its own. Its slots, its states under a file's name and its code list are refused with
// the texts a player knows, and nothing it leaves is written under the last game's name: every
// file in the folder stays as the game left it, and the game opened again loads its own state.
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
        // The dialog's save, answered with a file: the game's own, taken away again.
        const std::string named = Path("named.state");
        StateDialogStandInAnswer = named.c_str();
        ASSERT_TRUE(CmdRun(CmdSaveStateAs));
        ASSERT_EQ(remove(named.c_str()), 0);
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
        // Its save under a file's name is refused before the dialog would name one.
        const int dialogs = StateDialogStandInOpenings;
        told.clear();
        ASSERT_TRUE(CmdRun(CmdSaveStateAs));
        EXPECT_EQ(told.texts(), (std::vector<std::string>{saveError}));
        EXPECT_EQ(StateDialogStandInOpenings, dialogs);
        // Its load from a file as well, be the file one of the Master System's own states.
        const std::string slotFile = Path(g.slot);
        StateDialogStandInAnswer = slotFile.c_str();
        told.clear();
        ASSERT_TRUE(CmdRun(CmdLoadStateFrom));
        EXPECT_EQ(told.texts(), (std::vector<std::string>{loadError}));
        EXPECT_EQ(StateDialogStandInOpenings, dialogs);
        StateDialogStandInAnswer = nullptr;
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
    // Data tracks that are no Mega-CD's, and a bare image without a whole sector.
    RomBytes noise(10 * 2352);
    for (size_t i = 0; i < noise.size(); i++) noise[i] = (u8)(i * 37 ^ i >> 7);
    ASSERT_TRUE(WriteFileBytes(Path("noise.bin"), noise));
    RomBytes wav(44 + 10 * 2352, 0);
    memcpy(&wav[0], "RIFF\0\0\0\0WAVEfmt \x10", 17);
    memcpy(&wav[36], "data", 4);
    ASSERT_TRUE(WriteFileBytes(Path("song.wav"), wav));
    ASSERT_TRUE(WriteFileBytes(Path("crumb.iso"), RomBytes(iso.begin(), iso.begin() + 2047)));
    ASSERT_EQ(MakeFolder(Path("adir")), 0);
    auto sheet = [this](const char* name, const char* file, const char* mode, const char* index) {
        WriteText(name, std::string("FILE \"") + file + "\" BINARY\r\n  TRACK 01 " + mode +
                            "\r\n    INDEX 01 " + index + "\r\n");
    };
    sheet("noise.cue", "noise.bin", "MODE1/2352", "00:00:00");
    sheet("noise2048.cue", "noise.iso", "MODE1/2048", "00:00:00");
    sheet("noisemode2.cue", "noise.bin", "MODE2/2352", "00:00:00");
    sheet("wave.cue", "song.wav", "MODE1/2352", "00:00:00");
    sheet("past.cue", "game.iso", "MODE1/2048", "10:00:00");
    sheet("folder.cue", "adir", "MODE1/2352", "00:00:00");
    WriteText("pregap.cue",
              "FILE game.iso BINARY\r\n  TRACK 01 MODE1/2048\r\n    PREGAP 00:02:00\r\n"
              "    INDEX 01 00:00:00\r\n");
    // A WAV of no samples as the first track: the PREGAP moves the data past LBA 0.
    ASSERT_TRUE(WriteFileBytes(Path("empty.wav"), RomBytes(wav.begin(), wav.begin() + 44)));
    WriteText("empty.cue",
              "FILE empty.wav WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
              "FILE game.iso BINARY\r\n  TRACK 02 MODE1/2048\r\n    PREGAP 00:02:00\r\n"
              "    INDEX 01 00:00:00\r\n");
#ifndef _WIN32
    // FIFOs named for a disc, whose open would wait for a writer: none may be opened.
    std::vector<std::unique_ptr<WatchedFifo>> fifos;
    for (const char* name : {"pipe.bin", "fifo.cue", "fifo.bin", "fifo.iso"}) {
        fifos.push_back(std::make_unique<WatchedFifo>(Path(name)));
        ASSERT_TRUE(fifos.back()->made()) << name;
    }
    sheet("pipe.cue", "pipe.bin", "MODE1/2352", "00:00:00");
#endif
    // "Нет ни одного сектора в образе "
    const std::string noSector =
        "\xCD\xE5\xF2 \xED\xE8 \xEE\xE4\xED\xEE\xE3\xEE \xF1\xE5\xEA\xF2\xEE\xF0\xE0 \xE2 "
        "\xEE\xE1\xF0\xE0\xE7\xE5 ";
    // "Это не образ Mega-CD: ", ": файл дорожки не открывается ("
    const std::string notMegaCd = "\xDD\xF2\xEE \xED\xE5 \xEE\xE1\xF0\xE0\xE7 Mega-CD: ";
    const std::string cannotOpen =
        ": \xF4\xE0\xE9\xEB \xE4\xEE\xF0\xEE\xE6\xEA\xE8 \xED\xE5 "
        "\xEE\xF2\xEA\xF0\xFB\xE2\xE0\xE5\xF2\xF1\xFF (";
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
        {"a sheet's MODE1/2352 track of random bytes", Path("noise.cue"), 0, "", RomLoadErrorNoDisc,
         loadError + notMegaCd + Path("noise.bin")},
        {"a sheet's MODE1/2048 track of random bytes", Path("noise2048.cue"), 0, "", RomLoadErrorNoDisc,
         loadError + notMegaCd + Path("noise.iso")},
        {"a sheet's MODE2/2352 track of random bytes", Path("noisemode2.cue"), 0, "", RomLoadErrorNoDisc,
         loadError + notMegaCd + Path("noise.bin")},
        {"a WAV file as a sheet's data track", Path("wave.cue"), 0, "", RomLoadErrorNoDisc,
         loadError + notMegaCd + Path("song.wav")},
        {"INDEX 01 past the end of the data track's file", Path("past.cue"), 0, "", RomLoadErrorNoDisc,
         loadError + noSector + Path("game.iso")},
        {"a bare image without a whole sector", Path("crumb.iso"), 0, "", RomLoadErrorNoDisc,
         loadError + noSector + Path("crumb.iso")},
        {"a folder as the data file", Path("folder.cue"), 0, "", RomLoadErrorNoDisc,
         loadError + "adir" + cannotOpen + Path("adir") + ")"},
        // LBA 0, where the BIOS reads the header, is no track's.
        {"a PREGAP before the data track's INDEX 01", Path("pregap.cue"), 0, "", RomLoadErrorNoDisc,
         loadError + notMegaCd + Path("game.iso")},
        {"an empty first track before the data's PREGAP", Path("empty.cue"), 0, "", RomLoadErrorNoDisc,
         loadError + notMegaCd + Path("empty.cue")},
#ifndef _WIN32
        {"a FIFO as the data file", Path("pipe.cue"), 0, "", RomLoadErrorNoDisc,
         loadError + "pipe.bin" + cannotOpen + Path("pipe.bin") + ")"},
        // As a folder is on Windows: what cannot be opened has no kind.
        {"a FIFO named as a sheet", Path("fifo.cue"), 0, "", RomLoadErrorCannotOpen, ""},
        {"a FIFO named as a raw image", Path("fifo.bin"), 0, "", RomLoadErrorCannotOpen, ""},
        // "CUE-файл не открывается: ", "Образ не открывается: "
        {"a FIFO named as a sheet in the disc's dialog", Path("fifo.cue"), OpenKindDisc, "",
         RomLoadErrorNoDisc,
         loadError + "CUE-\xF4\xE0\xE9\xEB \xED\xE5 \xEE\xF2\xEA\xF0\xFB\xE2\xE0\xE5\xF2\xF1\xFF: " +
             Path("fifo.cue")},
        {"a FIFO named as an image in the disc's dialog", Path("fifo.iso"), OpenKindDisc, "",
         RomLoadErrorNoDisc,
         loadError + "\xCE\xE1\xF0\xE0\xE7 \xED\xE5 \xEE\xF2\xEA\xF0\xFB\xE2\xE0\xE5\xF2\xF1\xFF: " +
             Path("fifo.iso")},
#endif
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
#ifndef _WIN32
    for (const auto& fifo : fifos) EXPECT_FALSE(fifo->opened()) << fifo->path();
#endif
}

// The Region menu's marks as the program last asked for them to be shown.
MenuMark regionMarks[MenuMarksMax];
int regionMarkCount;
void RecordRegionMenu() { regionMarkCount = MenuMarksRegion(regionMarks); }

// The BIOS checked is the one the disc starts on: with the region found from the disc, its
// region's (read from a 2048-byte image, a raw one, or a sheet over either), whatever the chosen
// region's file; without, the chosen region's, where a disc of another region runs. The Region
// menu then ticks the region the disc runs in.
TEST_F(OpenGameFixture, DiscStartsOnTheBiosOfItsRegion) {
    ASSERT_TRUE(WriteFileBytes(Path("euro.iso"), RegionDisc(0x64, false)));  // Europe
    ASSERT_TRUE(WriteFileBytes(Path("euro.bin"), RegionDisc(0x64, true)));
    WriteText("euro.cue", "FILE \"euro.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n");
    WriteText("euro2048.cue", "FILE euro.iso BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n");
    // The same raw image written down as MODE2 is the same disc.
    WriteText("euromode2.cue", "FILE euro.bin BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:00:00\n");
    McdHost.biosMissing = RecordBiosBox;
    // "BIOS не найден|Установите BIOS для ", " в Опции=>Настройки=>Sega CD", "Европы", "США"
    const std::string install =
        "BIOS \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED|\xD3\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xE5 BIOS \xE4\xEB\xFF ";
    const std::string where = " \xE2 \xCE\xEF\xF6\xE8\xE8=>\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8=>Sega CD";
    const std::string europe = install + "\xC5\xE2\xF0\xEE\xEF\xFB" + where;
    const std::string usa = install + "\xD1\xD8\xC0" + where;
    struct Case {
        const char* what;
        u8 autoDetect;
        std::vector<char*> missing;  // the regions' files that are not there
        u8 opened;
        u8 machine, country;
        std::string box;
    };
    const Case cases[] = {
        {"found from the disc, only the disc's region's BIOS there",
         1,
         {SCDUSABIOS, SCDJAPBIOS},
         OpenKindDisc,
         MachineMegaCd,
         CountryEurope,
         ""},
        {"found from the disc, the disc's region's BIOS missing",
         1,
         {SCDEURBIOS},
         0,
         MachineMegaDrive,
         CountryUsa,
         europe},
        {"chosen, the disc's region's BIOS missing",
         0,
         {SCDEURBIOS, SCDJAPBIOS},
         OpenKindDisc,
         MachineMegaCd,
         CountryUsa,
         ""},
        {"chosen, the chosen region's BIOS missing", 0, {SCDUSABIOS}, 0, MachineMegaDrive, CountryUsa, usa},
    };
    for (const char* disc : {"euro.iso", "euro.bin", "euro.cue", "euro2048.cue", "euromode2.cue"}) {
        SCOPED_TRACE(disc);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            StartA();
            CountryAutoDetect = c.autoDetect;
            bios.Choose();
            for (char* key : c.missing) StrCopy(key, sizeof SCDUSABIOS, Path("gone.bin").c_str());
            biosBox.clear();
            SysHost.checkRegionMenu = RecordRegionMenu;
            regionMarkCount = 0;
            EXPECT_EQ(OpenGame(Path(disc).c_str(), 0), c.opened);
            EXPECT_EQ(SysMachine, c.machine);
            EXPECT_EQ(CurrentCountry, c.country);
            EXPECT_EQ(biosBox, c.box);
            if (c.opened) {
                for (u8 region = CountryUsa; region <= CountryEurope; region++)
                    EXPECT_EQ(MenuMarkFinal(regionMarks, regionMarkCount, (u16)(CmdRegionUsa + region)),
                              region == c.country ? 1 : 0)
                        << "region " << (int)region;
            }
            SysPowerOff();
            CheatClear();
            CountryAutoDetect = 0;
            CurrentCountry = CountryUsa;
        }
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

// A sheet read while a disc with an MP3 track runs measures its own MP3 files with the
// decoder's record; refused, it leaves the record the running track is decoded by.
TEST_F(OpenGameFixture, RefusedSheetKeepsTheRunningDiscsMp3Record) {
    ASSERT_TRUE(WriteFileBytes(Path("game.iso"), DiscImage()));
    ASSERT_TRUE(WriteFileBytes(Path("noise.iso"), RomBytes(4096, 0x5A)));
    // One MPEG-1 layer III frame header each: 128 kbit/s at 44.1 kHz, and 64 kbit/s at 32 kHz.
    for (const auto& [name, rate] : {std::pair{"song.mp3", 0x90}, std::pair{"slow.mp3", 0x58}}) {
        RomBytes mp3(200000, 0);
        const u8 frame[4] = {0xFF, 0xFB, (u8)rate, 0x00};
        memcpy(mp3.data(), frame, 4);
        ASSERT_TRUE(WriteFileBytes(Path(name), mp3));
    }
    const std::string slow = "FILE slow.mp3 MP3\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
    WriteText("game.cue",
              "FILE game.iso BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n"
              "FILE song.mp3 MP3\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n");
    WriteText("nodata.cue", slow + "FILE gone.bin BINARY\nTRACK 02 MODE1/2352\nINDEX 01 00:00:00\n");
    WriteText("noise.cue", slow + "FILE noise.iso BINARY\nTRACK 02 MODE1/2048\nINDEX 01 00:00:00\n");
    WriteText("mp3data.cue", "FILE slow.mp3 MP3\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n");
    ASSERT_EQ(OpenGame(Path("game.cue").c_str(), 0), OpenKindDisc);
    ASSERT_EQ(CdTrackList.trackCount, 2u);
    ASSERT_TRUE(CdTrackList.tracks[1].flags & CdTrackMp3);
    u8 sector[CdSectorBytes];
    CdTrackListReadSector((s32)(CdTrackList.tracks[1].startLba & 0xFFFFFF) + 1, sector);  // the track plays
    ASSERT_EQ(CdTrackList.openTrack, 1);
    const Mp3TrackInfoRecord running = Mp3TrackInfo;
    ASSERT_EQ(running.bitrate, 128);
    ASSERT_EQ(running.sampleRate, 44100u);
    for (const char* refused : {"nodata.cue", "noise.cue", "mp3data.cue"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(OpenGame(Path(refused).c_str(), 0), 0);
        EXPECT_EQ(RomLoadError, RomLoadErrorNoDisc);
        EXPECT_EQ(Mp3TrackInfo.bitrate, running.bitrate);
        EXPECT_EQ(Mp3TrackInfo.sampleRate, running.sampleRate);
        EXPECT_EQ(Mp3TrackInfo.dataOffset, running.dataOffset);
        EXPECT_EQ(Mp3TrackInfo.sectorCount, running.sectorCount);
        EXPECT_EQ(CdTrackList.openTrack, 1);
    }
}

// With the Mega-CD's tray open a disc goes into the drive without a restart: the BIOS that
// runs is in memory, so its file is not asked for.
TEST_F(OpenGameFixture, OpenTrayTakesADiscWithoutTheBiosFile) {
    ASSERT_TRUE(WriteFileBytes(Path("game.iso"), DiscImage()));
    ASSERT_TRUE(WriteFileBytes(Path("other.iso"), DiscImage()));
    WriteText("other.cue", "FILE other.iso BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n");
    McdHost.biosMissing = RecordBiosBox;
    for (const char* disc : {"other.iso", "other.cue"}) {
        SCOPED_TRACE(disc);
        ASSERT_EQ(OpenGame(Path("game.iso").c_str(), 0), OpenKindDisc);
        for (int f = 0; f < 10; f++) SysRunFrame();
        CdDiscStatus = CdDiscTrayOpen;  // as the drive's open-tray command leaves it
        MdRomImage[0x300] = 0x5A;       // the running BIOS, as a restart would not leave it
        for (char* key : {SCDUSABIOS, SCDJAPBIOS, SCDEURBIOS})
            StrCopy(key, sizeof SCDUSABIOS, Path("gone.bin").c_str());
        biosBox.clear();
        EXPECT_EQ(OpenGame(Path(disc).c_str(), 0), OpenKindDisc);
        EXPECT_EQ(biosBox, "");
        EXPECT_EQ(SysMachine, MachineMegaCd);
        EXPECT_EQ(MdRomImage[0x300], 0x5A);
        EXPECT_EQ(CdDiscStatus, CdDiscTrayOpen);  // until the game closes the tray
        EXPECT_STREQ(CdTrackList.tracks[0].path, Path("other.iso").c_str());
        EXPECT_STREQ(RomFilePath, Path(disc).c_str());
        bios.Choose();
        SysPowerOff();
    }
}

// A disc put into the open tray takes the old one's place at once: the old disc's track file
// and its MP3 track's decoder are closed then, not left to a read of the new disc.
TEST_F(OpenGameFixture, DiscPutIntoTheOpenTrayClosesTheOldDiscsFiles) {
    ASSERT_TRUE(WriteFileBytes(Path("game.iso"), DiscImage()));
    ASSERT_TRUE(WriteFileBytes(Path("other.iso"), DiscImage()));
    // One MPEG-1 layer III frame header: 128 kbit/s at 44.1 kHz.
    RomBytes mp3(200000, 0);
    const u8 frame[4] = {0xFF, 0xFB, 0x90, 0x00};
    memcpy(mp3.data(), frame, 4);
    ASSERT_TRUE(WriteFileBytes(Path("song.mp3"), mp3));
    WriteText("game.cue",
              "FILE game.iso BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n"
              "FILE song.mp3 MP3\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n");
    struct Case {
        const char* what;
        u32 track;  // the one being read when the tray opens
        const char* file;
    };
    const Case cases[] = {
        {"the data track", 0, "game.iso"},
        {"the MP3 track", 1, "song.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(OpenGame(Path("game.cue").c_str(), 0), OpenKindDisc);
        for (int f = 0; f < 10; f++) SysRunFrame();
        u8 sector[CdSectorBytes];
        CdTrackListReadSector((s32)(CdTrackList.tracks[c.track].startLba & 0xFFFFFF) + 1, sector);
        const bool mp3Track = CdTrackList.tracks[c.track].flags & CdTrackMp3;
#ifdef _WIN32
        ASSERT_EQ(Mp3HasDecoder(), mp3Track);  // the system's codec decodes it
#endif
        if (mp3Track && !Mp3HasDecoder()) continue;  // no decoder here: the track's file closed at once
        ASSERT_TRUE(FileHeldOpen(Path(c.file)));
        CdDiscStatus = CdDiscTrayOpen;  // as the drive's open-tray command leaves it
        ASSERT_EQ(OpenGame(Path("other.iso").c_str(), 0), OpenKindDisc);
        ASSERT_EQ(CdDiscStatus, CdDiscTrayOpen);  // no restart
        EXPECT_FALSE(FileHeldOpen(Path(c.file)));
        EXPECT_FALSE(Mp3HasDecoder());
        SysPowerOff();
    }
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
