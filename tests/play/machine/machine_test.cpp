#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/test_files.h"
#include "common/told_messages.h"
#include "cpu/m68k/m68k.h"
#include "mars/mars.h"
#include "common/strfmt.h"
#include "mcd/mcd.h"
#include "md/md.h"
#include "media/state.h"
#include "play/config.h"
#include "play/machine.h"
#include "play/sram_files.h"
#include "shell/links.h"
#include "shell/sound_ring.h"
#include "shell/sound_ring_internal.h"
#include "sms/sms.h"
#include "sound/mixer.h"
#include "video/noise.h"
#include "video/video.h"

extern int WinNativeModalAllowed;
extern const char* WinNativeLastBox;

namespace {

typedef std::vector<std::string> Texts;

struct MachineFixture : ::testing::Test {
    // A Mega-CD's power-off saves its backup RAM: into a folder of the test's own.
    ScratchFolder scratch{"machine"};
    void SetUp() override {
        ShellBindLinks();
        ASSERT_FALSE(scratch.path.empty());
        snprintf(SRMFiles, sizeof SRMFiles, "%s/", scratch.path.c_str());
        snprintf(SxMFiles, sizeof SxMFiles, "%s/", scratch.path.c_str());
        snprintf(BRMFiles, sizeof BRMFiles, "%s/", scratch.path.c_str());
        SndFakeAvailable = true;
        SoundDisabled = 0;
        CurrentWaveFormat = 1;
        CurrentCountry = 0;
        SysPowerOff();
        // No Mega-CD cartridge: a power-off keeps the one a game put in, for the next start.
        free(McdCartRom);
        McdCartRom = nullptr;
        McdCartRomSize = 0;
        McdCartMode = 0;
    }
    void TearDown() override {
        SysPowerOff();
        SndRelease();
        SndFakeAvailable = false;
    }
};

TEST_F(MachineFixture, NoMachineSetsRegionRateAndRing) {
    struct Case {
        u8 country;
        u8 wave;
        u32 frameRate;
        u32 pairs;
    };
    const Case cases[] = {{0, 1, 60, 367}, {2, 1, 50, 441}, {1, 2, 60, 735}, {2, 2, 50, 882}};
    for (const Case& c : cases) {
        EXPECT_EQ(SysSelectMachine(MachineNone, c.country, c.wave, 1), 1);
        EXPECT_EQ(SysMachine, MachineNone);
        EXPECT_EQ(SysFrameRate, c.frameRate);
        EXPECT_EQ(CurrentCountry, c.country);
        EXPECT_EQ(CurrentWaveFormat, c.wave);
        EXPECT_EQ(SndSamplesPerFrame, c.pairs);
        EXPECT_TRUE(SndRingPresent());
        EXPECT_EQ(SndSilenced, 1u);  // the main loop restarts it
    }
    // The noise picture comes from the built-in archive.
    EXPECT_NE(VidNoiseData, nullptr);
}

TEST_F(MachineFixture, UnknownMachineIsRefused) {
    EXPECT_EQ(SysSelectMachine(7, 0, 1, 1), 0);
    EXPECT_EQ(SysMachine, MachineNone);
}

TEST_F(MachineFixture, HardResetWithoutMachineStartsAnEmptyMasterSystem) {
    SMSBIOSDisable = 1;
    // Whatever stopped the last game (a load refused after it stopped, a machine that could
    // not start) may have left its names: the empty console takes none of them.
    StrCopy(RomFilePath, sizeof RomFilePath, "/roms/last.sms");
    StrCopy(RomLoadedPath, sizeof RomLoadedPath, "/roms/last.sms");
    StrCopy(SramFileName, sizeof SramFileName, "/saves/last.ssm");
    SysHardReset();
    ASSERT_EQ(SysMachine, MachineMasterSystem);
    char slot[1024];
    EXPECT_FALSE(StateSlotPath(0, slot, sizeof slot));
    EXPECT_STREQ(RomLoadedPath, "");
    EXPECT_STREQ(SramFileName, "");
    EXPECT_EQ(SmsModel, 0);
    EXPECT_EQ(SmsState.mapperFlags, 1);
    ASSERT_NE(MdRomImage, nullptr);
    EXPECT_EQ(MdRomImage[0], 0xFF);
    EXPECT_EQ(MdRomImage[0x47FFFF], 0xFF);
    EXPECT_EQ(SmsZ80ReadByte(0x1234), 0xFF);
    SysRunFrame();  // runs the 0xFF bytes (RST 38h) without harm
    EXPECT_EQ(SysFrameRate, CurrentCountry == CountryEurope ? 50u : 60u);
    SysPowerOff();
    EXPECT_EQ(SysMachine, MachineNone);
    EXPECT_EQ(MdRomImage, nullptr);
}

// The Mega-CD starts with the region's BIOS setting; without the file the box asks for it
// and the main CPU loops at address 0.
TEST_F(MachineFixture, MegaCdStartsAndRunsWithoutItsBios) {
    SCDEURBIOS[0] = 0;
    BRMPerGame = 0;
    WinNativeModalAllowed = 1;
    WinNativeLastBox = nullptr;
    ASSERT_EQ(SysSelectMachine(MachineMegaCd, 2, 1, 0), 1);
    EXPECT_EQ(SysMachine, MachineMegaCd);
    EXPECT_EQ(SysFrameRate, 50u);
    ASSERT_NE(WinNativeLastBox, nullptr);
    EXPECT_NE(strstr(WinNativeLastBox, "Sega CD"), nullptr);
    ASSERT_NE(MdRomImage, nullptr);
    EXPECT_EQ(MdRomImage[0], 0x60);
    EXPECT_EQ(MdRomImage[1], 0xFE);
    for (int i = 0; i < 3; i++) SysRunFrame();
    EXPECT_EQ(M68kMainContext.pc, 0u);
    EXPECT_EQ(MdLinesPerFrame, 313u);
    SysPowerOff();
    EXPECT_EQ(McdPrgRam, nullptr);
    EXPECT_EQ(MdRomImage, nullptr);
    // The backup RAM went into its folder.
    bool saved = false;
    EXPECT_EQ(ReadWholeFile(scratch.path + "/internal_e.brm", &saved).size(), 0x2000u);
    EXPECT_TRUE(saved);
}

TEST_F(MachineFixture, OtherMachinesDropTheMegaCdCartridge) {
    McdCartRom = (u8*)malloc(16);
    McdCartRomSize = 16;
    McdCartMode = 1;
    SysSelectMachine(MachineNone, 0, 1, 0);
    EXPECT_EQ(McdCartRom, nullptr);
    EXPECT_EQ(McdCartRomSize, 0u);
    EXPECT_EQ(McdCartMode, 0);
}

TEST_F(MachineFixture, OnlyBitZeroOfPerfectSyncSurvives) {
    PerfectSync = 0xFF;
    SysSelectMachine(MachineNone, 0, 1, 0);
    EXPECT_EQ(PerfectSync, 1);
}

TEST_F(MachineFixture, MegaDrivePowerOffFreesEverything) {
    ASSERT_EQ(SysSelectMachine(MachineMegaDrive, 0, 1, 0), 1);
    EXPECT_EQ(SysMachine, MachineMegaDrive);
    ASSERT_NE(MdRomImage, nullptr);
    ASSERT_NE(MdWorkRam, nullptr);
    // Re-selecting the running machine keeps the loaded image and shows no power-off message.
    MdRomImage[0x100] = 0x5A;
    ToldMessages told;
    EXPECT_EQ(SysSelectMachine(MachineMegaDrive, 2, 1, 0), 1);
    EXPECT_EQ(MdRomImage[0x100], 0x5A);
    EXPECT_EQ(SysFrameRate, 50u);
    EXPECT_EQ(SndSamplesPerFrame, 441u);  // the ring follows the new frame rate
    EXPECT_TRUE(told.texts().empty());

    // A reset switches the 32X off and puts the add-ons back to the header's word.
    MarsState = MarsStateRunning;
    MarsBootArea = (u8*)malloc(256);
    SvpPresence = 3;
    PicoPresence = 0;
    SysHardReset();
    EXPECT_EQ(MarsState, 0);
    EXPECT_EQ(MarsBootArea, nullptr);
    EXPECT_EQ(SvpPresence, 1);
    SvpPresence = 2;
    SysSoftReset();
    EXPECT_EQ(SvpPresence, 0);

    WinPauseState = 3;
    WinStepFrame = 1;
    PicoPresence = 1;
    told.clear();
    SysPowerOff();
    EXPECT_EQ(told.texts(), Texts{"PICO \xC2\xFB\xEA\xEB\xFE\xF7\xE5\xED"});  // "PICO Выключен"
    EXPECT_EQ(SysMachine, MachineNone);
    EXPECT_EQ(MdRomImage, nullptr);
    EXPECT_EQ(MdWorkRam, nullptr);
    EXPECT_EQ(MdZ80Ram, nullptr);
    EXPECT_EQ(VidNoiseData, nullptr);
    EXPECT_EQ(WinPauseState, 0);
    EXPECT_EQ(WinStepFrame, 0);
    EXPECT_EQ(PicoPresence, 0);
    EXPECT_EQ(VidClearMode, 0x7F);
}

// The power-off names the machine that stopped, as the region and the model call it (the
// Mega-CD's backup RAM is saved first, and says so).
TEST_F(MachineFixture, PowerOffNamesTheMachine) {
    BRMPerGame = 0;
    WinNativeModalAllowed = 1;
    struct Case {
        u8 machine, country, pico, model;
        Texts told;
    };
    // "Сохр. SegaCD Built-In RAM", "Сохр. MegaCD Built-In RAM"
    const std::string savedUs = "\xD1\xEE\xF5\xF0. SegaCD Built-In RAM";
    const std::string savedElse = "\xD1\xEE\xF5\xF0. MegaCD Built-In RAM";
    const Case cases[] = {
        {MachineMegaDrive, 1, 1, 0, {"PICO \xC2\xFB\xEA\xEB\xFE\xF7\xE5\xED"}},  // "PICO Выключен"
        {MachineMegaDrive, 0, 0, 0, {"GENESIS \xC2\xFB\xEA\xEB\xFE\xF7\xE5\xED"}},
        {MachineMegaDrive, 2, 0, 0, {"MEGADRIVE \xC2\xFB\xEA\xEB\xFE\xF7\xE5\xED"}},
        {MachineMegaCd, 0, 0, 0, {savedUs, "SEGACD \xC2\xFB\xEA\xEB\xFE\xF7\xE5\xED"}},
        {MachineMegaCd, 1, 0, 0, {savedElse, "MEGACD \xC2\xFB\xEA\xEB\xFE\xF7\xE5\xED"}},
        {MachineMasterSystem, 0, 0, SmsModelMasterSystem, {"MASTER SYSTEM \xC2\xFB\xEA\xEB\xFE\xF7\xE5\xED"}},
        {MachineMasterSystem, 0, 0, SmsModelGameGear, {"GAMEGEAR \xC2\xFB\xEA\xEB\xFE\xF7\xE5\xED"}},
        {MachineMasterSystem, 0, 0, SmsModelUnset, {}},
        {MachineNone, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.machine) + " " + std::to_string(c.country) + " " +
                     std::to_string(c.model));
        ASSERT_EQ(SysSelectMachine(c.machine, c.country, 1, 1), 1);
        PicoPresence = c.pico;
        SmsModel = c.model;
        ToldMessages told;
        SysPowerOff();
        EXPECT_EQ(told.texts(), c.told);
    }
}

// Each reset says which it was; with no machine the hard reset starts the Master System.
TEST_F(MachineFixture, ResetsSayWhatTheyDid) {
    SMSBIOSDisable = 1;
    struct Case {
        u8 machine;
        bool hard;
        const char* told;  // nullptr: nothing
        u8 after;          // the machine then
    };
    // "Апп. Сброс", "Прог. Сброс", "Запуск MASTER SYSTEM"
    const char hardReset[] = "\xC0\xEF\xEF. \xD1\xE1\xF0\xEE\xF1";
    const char softReset[] = "\xCF\xF0\xEE\xE3. \xD1\xE1\xF0\xEE\xF1";
    const Case cases[] = {
        {MachineMegaDrive, true, hardReset, MachineMegaDrive},
        {MachineMegaDrive, false, softReset, MachineMegaDrive},
        {MachineMasterSystem, true, hardReset, MachineMasterSystem},
        {MachineMasterSystem, false, softReset, MachineMasterSystem},
        {MachineNone, true, "\xC7\xE0\xEF\xF3\xF1\xEA MASTER SYSTEM", MachineMasterSystem},
        {MachineNone, false, nullptr, MachineNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.machine) + (c.hard ? " hard" : " soft"));
        SysPowerOff();
        ASSERT_EQ(SysSelectMachine(c.machine, 0, 1, 1), 1);
        ToldMessages told;
        if (c.hard)
            SysHardReset();
        else
            SysSoftReset();
        EXPECT_EQ(SysMachine, c.after);
        EXPECT_EQ(told.texts(), c.told ? Texts{c.told} : Texts{});
    }
}

// The Game Gear's border art stands beside its picture only in DirectDraw's normal mode.
TEST(ShellLinks, GameGearLayoutFollowsTheDisplay) {
    ShellBindLinks();
    struct Case {
        u8 d3d, mode;
        bool wide;
    };
    const Case cases[] = {{0, VidRenderModeNormal, true},
                          {0, VidRenderModeDouble, false},
                          {0, VidRenderModeScanlines, false},
                          {1, VidRenderModeNormal, false}};
    for (const Case& c : cases) {
        D3dActive = c.d3d;
        CurrentRenderMode = c.mode;
        EXPECT_EQ(SmsHost.wideLayout(), c.wide) << (int)c.d3d << " " << (int)c.mode;
    }
    D3dActive = 0;
    CurrentRenderMode = VidRenderModeNormal;
}

}  // namespace
