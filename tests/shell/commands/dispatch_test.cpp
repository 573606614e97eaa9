#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/test_files.h"
#include "common/strfmt.h"
#include "common/told_messages.h"
#include "common/zip/zip_internal.h"
#include "mcd/bios_file.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/disc/cd_scsi.h"
#include "mcd/mcd.h"
#include "media/avi.h"
#include "media/wav.h"
#include "play/cart_load.h"
#include "play/config.h"
#include "play/machine.h"
#include "play/open_file.h"
#include "shell/commands.h"
#include "shell/links.h"
#include "shell/menu_checks.h"
#include "shell/missing_subsystems.h"
#include "shell/pacing.h"
#include "shell/sound_ring.h"
#include "shell/sound_ring_internal.h"
#include "shell/sys.h"
#include "shell/title.h"
#include "shell/window_geometry.h"
#include "video/d3d.h"
#include "video/plugin.h"
#include "video/video.h"

extern int WinNativeModalAllowed;
extern const char* WinNativeLastBox;
extern int CheatNativeDialogOpenings;

namespace {

typedef std::vector<std::string> Texts;

// The built-in archive seen empty while one of these lives, and the pictures taken from it
// freed: the Mega-CD, which needs the CD tray picture, cannot start.
struct NoBuiltInArchive {
    const u8 none[1] = {0};
    NoBuiltInArchive() {
        OsdFreePictures();
        ZipSetMemorySource(none, sizeof none);
    }
    ~NoBuiltInArchive() { ZipSetMemorySource(nullptr, 0); }
};

struct CommandFixture : ::testing::Test {
    // A Mega-CD's power-off saves its backup RAM: into a folder of the test's own.
    ScratchFolder scratch{"commands"};
    void SetUp() override {
        ShellBindLinks();  // as the program starts: the disc, sound and window links
        ASSERT_FALSE(scratch.path.empty());
        snprintf(SRMFiles, sizeof SRMFiles, "%s/", scratch.path.c_str());
        snprintf(SxMFiles, sizeof SxMFiles, "%s/", scratch.path.c_str());
        snprintf(BRMFiles, sizeof BRMFiles, "%s/", scratch.path.c_str());
        BRMPerGame = 0;  // one backup RAM file per region
        SndFakeAvailable = true;
        SoundDisabled = 0;
        AlternateTiming = 0;
        CurrentWaveFormat = 1;
        CurrentCountry = 0;
        SysPowerOff();
        SysSelectMachine(MachineNone, 0, 1, 1);
        CmdLastMessage = nullptr;
        WinNativeLastBox = nullptr;
        WinNativeModalAllowed = 1;
        StateSlot = 0;
    }
    void TearDown() override {
        SysPowerOff();
        SndRelease();
        SndFakeAvailable = false;
        NetActive = 0;
        WinPauseState = WinStepFrame = 0;
        WinFastForward = WinNoFrameSkip = 0;
        WavFile = nullptr;
        AviFile = nullptr;
    }
};

TEST_F(CommandFixture, TogglesFlipTheirSettingAndConfirm) {
    struct Case {
        u16 id;
        u8* variable;
        u8 start, after;
        const char* message;
        u16 checkId;  // the misc check mark that shows it, 0 none
    };
    const Case cases[] = {
        // "Показ FPS Включен", "Показ FPS Отключен"
        {CmdShowFps, &FPSEnabled, 0, 1, "\xCF\xEE\xEA\xE0\xE7 FPS \xC2\xEA\xEB\xFE\xF7\xE5\xED", CmdShowFps},
        {CmdShowFps, &FPSEnabled, 1, 0, "\xCF\xEE\xEA\xE0\xE7 FPS \xCE\xF2\xEA\xEB\xFE\xF7\xE5\xED",
         CmdShowFps},
        // "Показ LED Отключен"
        {CmdShowLeds, &LEDEnabled, 1, 0, "\xCF\xEE\xEA\xE0\xE7 LED \xCE\xF2\xEA\xEB\xFE\xF7\xE5\xED",
         CmdShowLeds},
        // "Отличная синхр. ВКЛ"
        {CmdPerfectSync, &PerfectSync, 2, 3,
         "\xCE\xF2\xEB\xE8\xF7\xED\xE0\xFF \xF1\xE8\xED\xF5\xF0. \xC2\xCA\xCB", CmdPerfectSync},
        // "Сон Отключен"
        {CmdSleep, &AllowSleeping, 1, 0, "\xD1\xEE\xED \xCE\xF2\xEA\xEB\xFE\xF7\xE5\xED", CmdSleep},
        // "Высокий Приоритет"
        {CmdPriority, &ThreadPriority, 0, 1,
         "\xC2\xFB\xF1\xEE\xEA\xE8\xE9 \xCF\xF0\xE8\xEE\xF0\xE8\xF2\xE5\xF2", CmdPriority},
        // "Статус MSN Отключен"
        {CmdMessenger, &MSNStatusEnabled, 1, 0,
         "\xD1\xF2\xE0\xF2\xF3\xF1 MSN \xCE\xF2\xEA\xEB\xFE\xF7\xE5\xED", CmdMessenger},
        // "Перемотка ВКЛ"
        {CmdFastForward, &WinFastForward, 0, 1, "\xCF\xE5\xF0\xE5\xEC\xEE\xF2\xEA\xE0 \xC2\xCA\xCB",
         CmdFastForward},
        // "Без Пропуска Кадро^"
        {CmdNoFrameSkip, &WinNoFrameSkip, 2, 3,
         "\xC1\xE5\xE7 \xCF\xF0\xEE\xEF\xF3\xF1\xEA\xE0 \xCA\xE0\xE4\xF0\xEE^", CmdNoFrameSkip},
        // "Горяч. Кла^иши ОТКЛ", "Горяч. Кла^иши ВКЛ"
        {CmdDisableShortcuts, &DisableShortcuts, 0, 1,
         "\xC3\xEE\xF0\xFF\xF7. \xCA\xEB\xE0^\xE8\xF8\xE8 \xCE\xD2\xCA\xCB", CmdDisableShortcuts},
        {CmdDisableShortcuts, &DisableShortcuts, 1, 0,
         "\xC3\xEE\xF0\xFF\xF7. \xCA\xEB\xE0^\xE8\xF8\xE8 \xC2\xCA\xCB", CmdDisableShortcuts},
        // "А^тоВыбор Страны ОТКЛ"
        {CmdAutoRegion, &CountryAutoDetect, 1, 0,
         "\xC0^\xF2\xEE\xC2\xFB\xE1\xEE\xF0 \xD1\xF2\xF0\xE0\xED\xFB \xCE\xD2\xCA\xCB", 0},
        // "НЧ-фильтр Включен"
        {CmdLowPassFilter, &SoundFilter, 0, 1,
         "\xCD\xD7-\xF4\xE8\xEB\xFC\xF2\xF0 \xC2\xEA\xEB\xFE\xF7\xE5\xED", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        *c.variable = c.start;
        CmdLastMessage = nullptr;
        ToldMessages told;
        ASSERT_TRUE(CmdRun(c.id));
        EXPECT_EQ(*c.variable, c.after);
        EXPECT_EQ(told.texts(), Texts{c.message});
        EXPECT_STREQ(CmdLastMessage, c.message);
        if (c.checkId) {
            MenuMark marks[MenuMarksMax];
            int n = MenuMarksMisc(marks);
            EXPECT_EQ(MenuMarkFinal(marks, n, c.checkId), c.after & 1);
        }
        *c.variable = 0;
    }
}

TEST_F(CommandFixture, SlotsWrapAndAreChecked) {
    struct Case {
        u8 start;
        u16 id;
        u8 slot;
    };
    const Case cases[] = {
        {9, CmdNextSlot, 0},     {0, CmdPreviousSlot, 9},  {4, CmdNextSlot, 5},
        {4, CmdPreviousSlot, 3}, {0, CmdSlotFirst + 7, 7}, {200, CmdPreviousSlot, 9},
    };
    for (const Case& c : cases) {
        StateSlot = c.start;
        ToldMessages told;
        ASSERT_TRUE(CmdRun(c.id));
        EXPECT_EQ(StateSlot, c.slot);
        EXPECT_EQ(CmdLastMessage, CmdTextSlot);
        // "Выбран Слот Памяти %d": no game, so no slot of it is taken
        EXPECT_EQ(told.texts(), Texts{"\xC2\xFB\xE1\xF0\xE0\xED \xD1\xEB\xEE\xF2 \xCF\xE0\xEC\xFF\xF2\xE8 " +
                                      std::to_string(c.slot)});
        MenuMark marks[MenuMarksMax];
        int n = MenuMarksSlot(marks);
        for (int i = 0; i < 10; i++) EXPECT_EQ(MenuMarkFinal(marks, n, CmdSlotFirst + i), i == c.slot);
    }
}

TEST_F(CommandFixture, IndexedCommandsAreCheckedAgainstTheirCounts) {
    EXPECT_EQ(CmdRangeIndex(40110, CmdWindowSizeFirst, 3), 0);
    EXPECT_EQ(CmdRangeIndex(40112, CmdWindowSizeFirst, 3), 2);
    EXPECT_EQ(CmdRangeIndex(40113, CmdWindowSizeFirst, 3), -1);
    EXPECT_EQ(CmdRangeIndex(40109, CmdWindowSizeFirst, 3), -1);
    EXPECT_EQ(CmdRangeIndex(40281, CmdResolutionFirst, 0), -1);
    // A drive placeholder beyond the drive list changes nothing.
    strcpy(DefaultDrive, "X:X:X None");
    ASSERT_TRUE(CmdRun(CmdDriveFirst + 5));
    EXPECT_STREQ(DefaultDrive, "X:X:X None");
    ASSERT_TRUE(CmdRun(CmdDriveFirst));
    EXPECT_STREQ(DefaultDrive, CdDriveList[0]);
    MenuMark marks[MenuMarksMax];
    int n = MenuMarksDrive(marks, CdDriveList, CdDriveCount);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdDriveFirst), 1);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdDriveFirst + 1), 0);
    // Unknown identifiers are not commands.
    EXPECT_FALSE(CmdRun(40000));
    EXPECT_FALSE(CmdRun(40383));
    EXPECT_FALSE(CmdRun(0xFFFF));
}

TEST_F(CommandFixture, PreconditionsAndRefusedBrackets) {
    // "Запустите игру!", "Эмуляция на паузе", "Эмуляция Начата"
    const char startGame[] = "\xC7\xE0\xEF\xF3\xF1\xF2\xE8\xF2\xE5 \xE8\xE3\xF0\xF3!";
    const char paused[] = "\xDD\xEC\xF3\xEB\xFF\xF6\xE8\xFF \xED\xE0 \xEF\xE0\xF3\xE7\xE5";
    const char resumed[] = "\xDD\xEC\xF3\xEB\xFF\xF6\xE8\xFF \xCD\xE0\xF7\xE0\xF2\xE0";
    ToldMessages told;
    // No machine: pause and step do nothing, the netplay dialogs ask for a game, the cheat
    // and RAM-cartridge commands explain themselves in a box.
    ASSERT_TRUE(CmdRun(CmdPause));
    EXPECT_EQ(WinPauseState, 0);
    ASSERT_TRUE(CmdRun(CmdNextFrame));
    EXPECT_EQ(WinStepFrame, 0);
    EXPECT_TRUE(told.texts().empty());
    ASSERT_TRUE(CmdRun(CmdNetCreate));
    EXPECT_EQ(CmdLastMessage, CmdTextStartGame);
    EXPECT_EQ(told.texts(), Texts{startGame});
    told.clear();
    ASSERT_TRUE(CmdRun(CmdCheats));
    EXPECT_EQ(WinNativeLastBox, CmdTextCheatNeedsGame);
    ASSERT_TRUE(CmdRun(CmdRamCartCreate));
    EXPECT_EQ(WinNativeLastBox, CmdTextRamCartNeedsMcd);
    // A refused bracket (small full-screen mode) shows nothing at all.
    WinNativeLastBox = nullptr;
    WinNativeModalAllowed = 0;
    ASSERT_TRUE(CmdRun(CmdCheats));
    ASSERT_TRUE(CmdRun(CmdRamCartLoad));
    EXPECT_EQ(WinNativeLastBox, nullptr);
    // A session in progress: pause is not offered.
    SysMachine = MachineMegaDrive;
    NetActive = 1;
    ASSERT_TRUE(CmdRun(CmdPause));
    EXPECT_EQ(WinPauseState, 0);
    EXPECT_TRUE(told.texts().empty());
    NetActive = 0;
    ASSERT_TRUE(CmdRun(CmdPause));
    EXPECT_EQ(WinPauseState, 1);
    EXPECT_EQ(CmdLastMessage, CmdTextPaused);
    ASSERT_TRUE(CmdRun(CmdNextFrame));
    EXPECT_EQ(WinStepFrame, 1);
    ASSERT_TRUE(CmdRun(CmdPause));
    EXPECT_EQ(WinPauseState, 0);
    EXPECT_EQ(CmdLastMessage, CmdTextResumed);
    EXPECT_EQ(told.texts(), (Texts{paused, resumed}));
    SysMachine = MachineNone;
}

// ALT+G: the code list where codes work, else a box that tells why: no game (also the
// Master System started over an empty cartridge space), or a machine whose games the codes
// cannot patch.
TEST_F(CommandFixture, CheatCommandOpensTheListOrSaysWhy) {
    struct Case {
        u8 machine;
        const char* game;  // the game file's name
        const char* box;   // nullptr: the code list opens
    };
    const Case cases[] = {
        {MachineNone, "", CmdTextCheatNeedsGame},         {MachineMegaCd, "disc.iso", CmdTextCheatNotOnMcd},
        {MachineMegaDrive, "game.md", nullptr},           {MachineMasterSystem, "game.sms", nullptr},
        {MachineMasterSystem, "", CmdTextCheatNeedsGame},
    };
    for (const Case& c : cases) {
        SysMachine = c.machine;
        StrCopy(RomFilePath, sizeof RomFilePath, c.game);
        WinNativeLastBox = nullptr;
        int openings = CheatNativeDialogOpenings;
        ASSERT_TRUE(CmdRun(CmdCheats));
        EXPECT_EQ(WinNativeLastBox, c.box) << (int)c.machine;
        EXPECT_EQ(CheatNativeDialogOpenings - openings, c.box ? 0 : 1) << (int)c.machine;
    }
    SysMachine = MachineNone;
    RomFilePath[0] = 0;
}

// The title the window is given, as the program's title refresh builds it.
char givenTitle[TitleSize];
void GiveTitle() { TitleBuild(givenTitle, sizeof givenTitle); }

// F1 to F3 set the running machine up again for the region at once: the title names the
// region's console from then on, not from the next reset.
TEST_F(CommandFixture, RegionCommandRenamesTheConsoleInTheTitle) {
    struct Case {
        u8 machine, from;
        u16 command;
        const char* title;
    };
    const Case cases[] = {
        {MachineMegaCd, 0, CmdRegionEurope, "Dravik 1.00 - MegaCD"},
        {MachineMegaCd, 2, CmdRegionUsa, "Dravik 1.00 - SegaCD"},
        {MachineMegaDrive, 0, CmdRegionJapan, "Dravik 1.00 - MegaDrive"},
        {MachineMegaDrive, 1, CmdRegionUsa, "Dravik 1.00 - Genesis"},
    };
    const SysHostLinks links = SysHost;
    SysHost.updateTitle = GiveTitle;
    int window = 0;
    WinMainWindow = &window;
    McdBiosFile bios;
    for (const Case& c : cases) {
        CurrentCountry = c.from;
        if (c.machine == MachineMegaCd)
            OpenPowerCycleMegaCd();
        else
            SysSelectMachine(c.machine, c.from, CurrentWaveFormat, 1);
        ASSERT_EQ(SysMachine, c.machine);
        memset(RomGameName, ' ', sizeof RomGameName);
        givenTitle[0] = 0;
        ASSERT_TRUE(CmdRun(c.command));
        EXPECT_STREQ(givenTitle, c.title) << c.title;
        SysPowerOff();
    }
    WinMainWindow = nullptr;
    SysHost = links;
    CurrentCountry = 0;
}

// A Mega-CD that cannot start has said so ("ОШИБКА Запуска!"); its start message must not
// follow as if it ran.
TEST_F(CommandFixture, MegaCdStartIsAnnouncedOnlyWhenItStarts) {
    // "ОШИБКА Запуска!"
    const char startError[] = "\xCE\xD8\xC8\xC1\xCA\xC0 \xC7\xE0\xEF\xF3\xF1\xEA\xE0!";
    // "Запуск SEGACD", "Запуск MEGACD"; "SEGACD Выключен", "MEGACD Выключен"
    const char* const starts[2] = {"\xC7\xE0\xEF\xF3\xF1\xEA SEGACD", "\xC7\xE0\xEF\xF3\xF1\xEA MEGACD"};
    const char* const stops[2] = {"SEGACD \xC2\xFB\xEA\xEB\xFE\xF7\xE5\xED",
                                  "MEGACD \xC2\xFB\xEA\xEB\xFE\xF7\xE5\xED"};
    // The backup RAM saved at the power-off and loaded again: "Сохр. ..." and "Загр. ...".
    const char* const saved[2] = {"\xD1\xEE\xF5\xF0. SegaCD Built-In RAM",
                                  "\xD1\xEE\xF5\xF0. MegaCD Built-In RAM"};
    const char* const loaded[2] = {"\xC7\xE0\xE3\xF0. SegaCD Built-In RAM",
                                   "\xC7\xE0\xE3\xF0. MegaCD Built-In RAM"};
    McdBiosFile bios;
    for (u8 country : {0, 1}) {
        SCOPED_TRACE((int)country);
        CurrentCountry = country;
        SysPowerOff();
        CmdLastMessage = nullptr;
        NoBuiltInArchive noArchive;
        ToldMessages told;
        ASSERT_TRUE(CmdRun(CmdCdFromDrive));
        EXPECT_EQ(SysMachine, MachineNone);
        EXPECT_EQ(CmdLastMessage, nullptr);
        EXPECT_EQ(told.texts(), Texts{startError});
        told.clear();
        OpenPowerCycleMegaCd();
        EXPECT_EQ(SysMachine, MachineNone);
        EXPECT_EQ(CmdLastMessage, nullptr);
        EXPECT_EQ(told.texts(), Texts{startError});
    }
    // A chosen drive answers no command here, so no disc is in it; without one the player is
    // also told that none is chosen and where to choose one ("... Опции > CD-дисковод").
    struct Case {
        const char* drive;
        bool told;
    };
    const Case cases[] = {{"1:0:0 VENDOR   PRODUCT          1.00", false}, {"X:X:X None", true}};
    for (const Case& c : cases) {
        StrCopy(DefaultDrive, sizeof DefaultDrive, c.drive);
        AspiSelectDrive();
        for (u8 country : {0, 1}) {
            SCOPED_TRACE(c.drive);
            CurrentCountry = country;
            const char* start = country == 0 ? OpenTextStartSegaCd : OpenTextStartMegaCd;
            SysPowerOff();
            ToldMessages told;
            CdSource = CdSourceTrackList;
            WinNativeLastBox = nullptr;
            ASSERT_TRUE(CmdRun(CmdCdFromDrive));
            EXPECT_EQ(SysMachine, MachineMegaCd);
            EXPECT_EQ(CdSource, CdSourceDrive);
            EXPECT_EQ(CdDiscStatus, 0x80);
            EXPECT_STREQ(CmdLastMessage, start);
            // The backup RAM's file is there from the first case's power-cycle on.
            Texts started{starts[country]};
            if (&c != &cases[0]) started.insert(started.begin(), loaded[country]);
            EXPECT_EQ(told.texts(), started);
            const char* toldWhere =
                WinNativeLastBox
                    ? strstr(WinNativeLastBox, "\xCE\xEF\xF6\xE8\xE8 > CD-\xE4\xE8\xF1\xEA\xEE\xE2\xEE\xE4")
                    : nullptr;
            EXPECT_EQ(toldWhere != nullptr, c.told) << (WinNativeLastBox ? WinNativeLastBox : "no box");
            told.clear();
            CmdLastMessage = nullptr;
            OpenPowerCycleMegaCd();
            EXPECT_EQ(SysMachine, MachineMegaCd);
            EXPECT_EQ(CmdLastMessage, start);
            EXPECT_EQ(told.texts(),
                      (Texts{saved[country], stops[country], loaded[country], starts[country]}));
        }
    }
    SysPowerOff();
    CurrentCountry = 0;
}

TEST_F(CommandFixture, ScreenshotRequests) {
    struct Case {
        u8 mode, pending, pause;
        u8 request, step;
    };
    const Case cases[] = {
        {0, 0, 0, 4, 0}, {1, 0, 0, 1, 0}, {1, 0, 3, 1, 1}, {0, 0, 3, 4, 0}, {1, 2, 3, 2, 0}};
    for (const Case& c : cases) {
        ScreenshotMode = c.mode;
        ShotRequest = c.pending;
        WinPauseState = c.pause;
        WinStepFrame = 0;
        ASSERT_TRUE(CmdRun(CmdScreenshot));
        EXPECT_EQ(ShotRequest, c.request);
        EXPECT_EQ(WinStepFrame, c.step);
    }
    ShotRequest = 0;
    ScreenshotMode = 0;
    WinPauseState = 0;
}

TEST_F(CommandFixture, RegionReinitialisesTheNoiseScreen) {
    ToldMessages told;
    ASSERT_TRUE(CmdRun(CmdRegionEurope));
    EXPECT_EQ(CurrentCountry, 2);
    EXPECT_EQ(SysFrameRate, 50u);
    EXPECT_EQ(CmdLastMessage, CmdTextRegionEurope);
    EXPECT_EQ(told.texts(), Texts{"\xD0\xE5\xE3\xE8\xEE\xED - \xC5^\xF0\xEE\xEF\xE0"});  // "Регион - Е^ропа"
    MenuMark marks[MenuMarksMax];
    int n = MenuMarksRegion(marks);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdRegionEurope), 1);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdRegionUsa), 0);
    ASSERT_TRUE(CmdRun(CmdRegionUsa));
    EXPECT_EQ(SysFrameRate, 60u);
    // A region outside 0..2 leaves the three items alone.
    CurrentCountry = 7;
    n = MenuMarksRegion(marks);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdRegionUsa), -1);
    CountryOrder = 3;
    ASSERT_TRUE(CmdRun(CmdCountryOrderFirst + 5));
    EXPECT_EQ(CountryOrder, 5);
    CountryOrder = 0;
    CurrentCountry = 0;
}

TEST_F(CommandFixture, SoundRateQualityAndMute) {
    // "Качест^енный З^ук ВКЛ"
    const char hqOn[] = "\xCA\xE0\xF7\xE5\xF1\xF2^\xE5\xED\xED\xFB\xE9 \xC7^\xF3\xEA \xC2\xCA\xCB";
    // "З^ук Выключен", "З^ук Включен"
    const char soundOff[] = "\xC7^\xF3\xEA \xC2\xFB\xEA\xEB\xFE\xF7\xE5\xED";
    const char soundOn[] = "\xC7^\xF3\xEA \xC2\xEA\xEB\xFE\xF7\xE5\xED";
    SoundSuperHQ = 1;
    ASSERT_TRUE(CmdRun(CmdRate22050));
    EXPECT_EQ(SoundSuperHQ, 0);
    EXPECT_EQ(CurrentWaveFormat, 1);
    ToldMessages told;
    ASSERT_TRUE(CmdRun(CmdHighQuality));
    EXPECT_EQ(SoundSuperHQ, 1);
    EXPECT_EQ(CurrentWaveFormat, 2);
    EXPECT_EQ(CmdLastMessage, CmdTextHqOn);
    EXPECT_EQ(told.texts(), Texts{hqOn});
    told.clear();
    // A recording keeps its rate.
    WavFile = tmpfile();
    ASSERT_TRUE(WavFile);
    CmdLastMessage = nullptr;
    ASSERT_TRUE(CmdRun(CmdRate22050));
    EXPECT_EQ(CurrentWaveFormat, 2);
    EXPECT_EQ(CmdLastMessage, nullptr);
    EXPECT_TRUE(told.texts().empty());
    fclose(WavFile);
    WavFile = nullptr;
    // Muting releases the ring, so the timer paces; the timing setting keeps the user's choice.
    AlternateTiming = 0;
    ASSERT_TRUE(CmdRun(CmdMute));
    EXPECT_EQ(SoundDisabled, 1);
    EXPECT_FALSE(SndRingPresent());
    EXPECT_TRUE(PacingByTimer());
    EXPECT_EQ(AlternateTiming, 0);
    EXPECT_EQ(CmdLastMessage, CmdTextSoundOff);
    ASSERT_TRUE(CmdRun(CmdMute));
    EXPECT_EQ(SoundDisabled, 0);
    EXPECT_TRUE(SndRingPresent());
    EXPECT_FALSE(PacingByTimer());
    EXPECT_EQ(AlternateTiming, 0);
    EXPECT_EQ(CmdLastMessage, CmdTextSoundOn);
    EXPECT_EQ(told.texts(), (Texts{soundOff, soundOn}));
    // No sound device: muted whatever was asked, the choice recorded.
    SndFakeAvailable = false;
    ASSERT_TRUE(CmdRun(CmdAlternateTiming));
    EXPECT_TRUE(SndMuted());
    EXPECT_EQ(SoundDisabled, 0);
    EXPECT_EQ(AlternateTiming, 3);
    SndFakeAvailable = true;
    SoundDisabled = 0;
    AlternateTiming = 0;
    SoundSuperHQ = 0;
    CurrentWaveFormat = 1;
}

TEST(MenuMarks, SoundReplacesTheUnofferedRate) {
    CurrentWaveFormat = 0;
    MenuMark marks[MenuMarksMax];
    int n = MenuMarksSound(marks);
    EXPECT_EQ(CurrentWaveFormat, 1);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdRate22050), 1);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdRate44100), 0);
}

TEST(MenuMarks, DisplayMenusOfBothBackEnds) {
    MenuMark marks[MenuMarksMax];
    static int fakeModule;
    PluginTable[0].module = PluginTable[2].module = &fakeModule;  // slots 0 and 2
    // DirectDraw: one picture mode checked, a plug-in mode checks its plug-in.
    D3dActive = 0;
    CurrentRenderMode = 2;
    FullScreen = 1;
    VSyncEnabled = 0;
    int n = MenuMarksDisplay(marks);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdDdrawScanlines), 1);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdDdrawNormal), 0);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdFullScreen), 1);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdDdrawVsync), 0);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdPluginFirst), 0);
    CurrentRenderMode = 4;
    CurrentRenderPlugin = 3;
    n = MenuMarksDisplay(marks);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdPluginFirst + 2), 1);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdDdrawScanlines), 0);
    // Plug-in mode without a plug-in: the last resolution item is not touched.
    CurrentRenderPlugin = 0;
    n = MenuMarksDisplay(marks);
    EXPECT_EQ(MenuMarkFinal(marks, n, 40328), -1);

    // Direct3D: modes, scanlines, resolutions, sizes and the greyed automatic switching.
    D3dActive = 1;
    DRenderMode = 1;
    DScanlines = 4;
    FullScreen = 0;
    UseAutoSwitching = 0;
    UseExpertModes = 0;
    VidModeListClear();
    VidModeListAdd(640, 480, 16, true);
    VidModeListAdd(800, 600, 16, true);
    WinWriteSize(DResolution, 800, 600);
    WinBuildSizeList(1024, 768);
    WinWriteSize(DWindowSize, 960, 720);
    n = MenuMarksDisplay(marks);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdD3dTvRf), 1);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdD3dNormal), 0);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdD3dScan0), 1);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdD3dScan100), 0);
    int found = -1;
    for (int k = 0; k < VidModeCount; k++)
        if (VidModeList[k].width == 800) found = k;
    ASSERT_GE(found, 0);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdResolutionFirst + found), 1);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdResolutionFirst + VidModeCount), -1);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdWindowSizeFirst + 2), 1);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdWindowSizeFirst + 1), 0);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdWindowSizeFirst + 3), -1);
    bool grayed = false;
    for (int i = 0; i < n; i++)
        if (marks[i].id == CmdAutoSwitching) grayed = marks[i].grayed == 1;
    EXPECT_TRUE(grayed);
    // Automatic switching on: no resolution is checked.
    UseAutoSwitching = 1;
    n = MenuMarksDisplay(marks);
    EXPECT_EQ(MenuMarkFinal(marks, n, CmdResolutionFirst + found), 0);

    D3dActive = 0;
    DRenderMode = 0;
    DScanlines = 0;
    UseAutoSwitching = 0;
    CurrentRenderMode = 1;
    FullScreen = 0;
    PluginTable[0].module = PluginTable[2].module = nullptr;
    VidModeListClear();
}

TEST(DdrawModes, RecreatedOnlyAcrossTheSmallTarget) {
    struct Case {
        u8 from, to;
        bool recreate;
    };
    const Case cases[] = {{1, 2, false}, {2, 3, false}, {3, 1, false}, {0, 1, true},
                          {2, 0, true},  {0, 4, true},  {0, 0, false}, {4, 1, false}};
    for (const Case& c : cases) EXPECT_EQ(CmdDdrawModeNeedsRecreate(c.from, c.to), c.recreate);
}

}  // namespace
