#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/endian.h"
#include "common/full_disk.h"
#include "common/test_files.h"
#include "common/watched_files.h"
#include "play/config.h"

namespace {

void WriteFile(const std::string& path, const std::string& text) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// Each test works in a folder of its own, made afresh, so that test runs of several trees
// on one machine never share a Dravik.ini.
class Config : public testing::Test {
  protected:
    ScratchFolder scratch{"cfg"};
    std::string folder, ini;
    void SetUp() override {
        ASSERT_FALSE(scratch.path.empty());
        folder = scratch.path;
        ASSERT_TRUE(CfgSetProgramFolder(folder.c_str()));
        ini = folder + kFolderSeparator + "Dravik.ini";
        ASSERT_STREQ(CfgFilePath, ini.c_str());
        remove(ini.c_str());
        CfgSetDefaults();
    }
    // Defaults, then the given lines read in.
    void Load(const std::string& text) {
        CfgSetDefaults();
        WriteFile(ini, text);
        ASSERT_EQ(CfgLoad(), 1);
    }
};

TEST_F(Config, DefaultsMatchGoldenFile) {
    // The golden file was written for a program in C:\Dravik.
    ASSERT_TRUE(CfgSetProgramFolder("C:\\Dravik"));
    CfgSetDefaults();
    ASSERT_TRUE(CfgSetProgramFolder(folder.c_str()));
    ASSERT_TRUE(CfgSave());
    std::string written = ReadWholeFile<std::string>(ini);
    std::string golden =
        ReadWholeFile<std::string>(std::string(DRAVIK_SOURCE_DIR) + "/tests/play/config/defaults.ini");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(written, golden);
}

TEST_F(Config, WrittenFileHoldsEveryRowInOrder) {
    ASSERT_TRUE(CfgSave());
    std::string text = ReadWholeFile<std::string>(ini);
    // Every line ends in CR LF; no lone line feeds.
    for (size_t i = 0; i < text.size(); i++)
        if (text[i] == '\n') ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "at " << i;
    int banners = 0, keys = 0;
    size_t pos = 0;
    for (const CfgKeyEntry& e : CfgKeyTable) {
        std::string want =
            e.type == CfgTypeSection ? std::string("; ") + e.name + "\r\n" : std::string(e.name) + "=";
        size_t at = text.find(want, pos);
        ASSERT_NE(at, std::string::npos) << e.name;
        pos = at + want.size();
        (e.type == CfgTypeSection ? banners : keys)++;
    }
    EXPECT_EQ(banners, 10);
    EXPECT_EQ(keys, 160);
    EXPECT_NE(text.find("\r\nPlayer1Buttons=34,35,32,33,0,1,2,3,4,5,6,7,8,9,10,11\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nVGM_Version=16,1\r\n"), std::string::npos);
    // The expert title is printed whole, closing bracket included.
    EXPECT_NE(
        text.find("; \xCE\xEF\xF6\xE8\xE8 \xFD\xEA\xF1\xEF\xE5\xF0\xF2\xEE\xE2[\xCE\xCF\xC0\xD1\xCD\xCE! "
                  "\xD3\xC1\xDC\xA8\xD2!=)]\r\n"),
        std::string::npos);
}

TEST_F(Config, DefaultsLeavePerfectSyncAndResetTheSheetState) {
    PerfectSync = 1;
    DlgSettingsStartPage = 3;
    CartSramDisabled = 1;
    CfgSetDefaults();
    EXPECT_EQ(PerfectSync, 1);  // keeps its value: only the file and the clamps change it
    EXPECT_EQ(DlgSettingsStartPage, 0u);
    EXPECT_EQ(CartSramDisabled, 0);
    PerfectSync = 0;
}

TEST_F(Config, MissingFileKeepsDefaultsAndReportsIt) {
    CurrentRenderMode = 3;
    CfgSetDefaults();
    EXPECT_EQ(CfgLoad(), 0);
    EXPECT_EQ(CurrentRenderMode, 1);
    EXPECT_EQ(CurrentWaveFormat, 2);
}

// A Dravik.ini that is no file, a FIFO or a link to a device that never ends, is none: the
// defaults stay, and the load returns (a device's rows would never end), in a child process
// so that a read that does not end fails the case instead of hanging it.
TEST_F(Config, NoFileAtTheNameKeepsTheDefaults) {
    NoFileNames none(folder, ".ini");
    ASSERT_TRUE(none.made());
    auto load = [] {
        CurrentRenderMode = 3;
        CfgSetDefaults();
        return CfgLoad() == 0 && CurrentRenderMode == 1 ? 0 : 1;
    };
    for (const std::string& path : none.paths()) {
        SCOPED_TRACE(path);
        snprintf(CfgFilePath, sizeof CfgFilePath, "%s", path.c_str());
#ifdef _WIN32
        EXPECT_EQ(load(), 0);
#else
        EXPECT_EQ(ExitStatusWithin(30, load), 0);
#endif
    }
    EXPECT_FALSE(none.opened());
}

// Every row gets a value different from its default and in range after the clamps; a
// save and a load back from defaults reproduce all bytes.
TEST_F(Config, RoundTripReproducesEveryVariable) {
    u32 seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (const CfgKeyEntry& e : CfgKeyTable) {
        if (e.type == CfgTypeSection) continue;
        if (e.type > CfgTypeStringBase) {
            u32 size = e.type - CfgTypeStringBase;
            char* s = (char*)e.variable;
            memset(s, 0, size);
            for (u32 i = 0; i + 1 < size && i < 40; i++) s[i] = (char)(0x21 + next() % 0x5E);
            s[size - 1 > 40 ? 40 : size - 1] = 0;
            s[0] = 0xC0 + (next() & 0x3F);  // a 1251 letter
        } else if (e.type > CfgTypeU16Base) {
            for (u32 i = 0; i < e.type - CfgTypeU16Base; i++) ((u16*)e.variable)[i] = (u16)(next() * 2 + 1);
        } else {
            for (u32 i = 0; i < e.type; i++) ((u8*)e.variable)[i] = (u8)next();
        }
    }
    // Values that the clamps would change are put in range by hand.
    struct Fix {
        u8* v;
        u8 value;
    };
    const Fix fixes[] = {
        {&PerfectSync, 1},         {&MultiTapType, 8},     {&DRenderMode, 2},       {&UseExpertModes, 1},
        {&NetplayLatency, 9},      {&NetplayBandwidth, 2}, {&NetplayPlayers, 5},    {&Brighten, 1},
        {&CurrentWaveFormat, 1},   {&CurrentCountry, 2},   {&CurrentRenderMode, 3}, {&DScanlines, 2},
        {&ScreenshotType, 2},      {&ScreenshotMode, 0},   {&CountryOrder, 5},      {&CDGMode, 2},
        {&CurrentRenderPlugin, 7}, {&CDReadAhead, 2},      {&YM2413Disable, 1},     {&Joystick1Type, 5},
        {&Joystick1bType, 2},      {&Joystick1cType, 3},   {&Joystick1dType, 4},    {&Joystick2Type, 0},
        {&Joystick2bType, 2},      {&Joystick2cType, 3},   {&Joystick2dType, 4},    {&Joystick1MSType, 3},
        {&Joystick2MSType, 2},     {&Joystick1Using, 17},  {&Joystick1bUsing, 2},   {&Joystick1cUsing, 1},
        {&Joystick1dUsing, 3},     {&Joystick2Using, 4},   {&Joystick2bUsing, 5},   {&Joystick2cUsing, 6},
        {&Joystick2dUsing, 7},     {&Joystick1MSUsing, 8}, {&Joystick2MSUsing, 9}};
    for (const Fix& f : fixes) *f.v = f.value;
    VGM_Version[0] = 1;
    VGM_Version[1] = 1;
    for (u8* b : {Player1Buttons, Player1bButtons, Player1cButtons, Player1dButtons, Player2Buttons,
                  Player2bButtons, Player2cButtons, Player2dButtons})
        for (int i = 0; i < 16; i++) b[i] = (u8)(i * 4 + 1);
    for (int i = 0; i < 8; i++) Player1MSButtons[i] = Player2MSButtons[i] = (u8)(63 - i);
    Player1MSButtons[7] = 128;

    std::vector<std::vector<u8>> before;
    for (const CfgKeyEntry& e : CfgKeyTable) {
        if (e.type == CfgTypeSection) continue;
        u32 size = e.type > CfgTypeStringBase ? e.type - CfgTypeStringBase
                   : e.type > CfgTypeU16Base  ? 2 * (e.type - CfgTypeU16Base)
                                              : e.type;
        before.emplace_back((u8*)e.variable, (u8*)e.variable + size);
    }
    ASSERT_TRUE(CfgSave());
    CfgSetDefaults();
    ASSERT_EQ(CfgLoad(), 1);
    size_t k = 0;
    for (const CfgKeyEntry& e : CfgKeyTable) {
        if (e.type == CfgTypeSection) continue;
        std::vector<u8> now((u8*)e.variable, (u8*)e.variable + before[k].size());
        EXPECT_EQ(now, before[k]) << e.name;
        k++;
    }
}

// A full 12-character player name, as the netplay dialogs store it, is written whole and
// alone, and read back whole.
TEST_F(Config, FullPlayerNameSurvivesSaveAndLoad) {
    memset(NetplayName, 0, sizeof NetplayName);
    memcpy(NetplayName, "TWELVELETTER", 12);
    strcpy(NetplayServer, "host");
    ASSERT_TRUE(CfgSave());
    EXPECT_NE(ReadWholeFile<std::string>(ini).find("\r\nNetplayName=TWELVELETTER\r\n"), std::string::npos);
    CfgSetDefaults();
    ASSERT_EQ(CfgLoad(), 1);
    EXPECT_STREQ(NetplayName, "TWELVELETTER");
}

TEST_F(Config, SaveKeepsRunTimeBitsOutOfTheFile) {
    YM2413Disable = 0x0F;
    PerfectSync = 3;
    ASSERT_TRUE(CfgSave());
    EXPECT_EQ(YM2413Disable, 0x0F);  // restored after the save
    EXPECT_EQ(PerfectSync, 1);       // stays reduced
    std::string text = ReadWholeFile<std::string>(ini);
    EXPECT_NE(text.find("\r\nYM2413Disable=1\r\n"), std::string::npos);
}

TEST_F(Config, ReaderLineRules) {
    struct Case {
        const char* text;
        const char* key;
        std::vector<u32> want;
    };
    const Case cases[] = {
        {"PLAYER1KEYS=1,2\r\n", "Player1Keys", {1, 2, 203, 205, 30, 31, 32, 28, 44, 45, 46, 47, 0, 0, 0, 0}},
        {"Player1Keys=\r\n", "Player1Keys", {200, 208, 203, 205, 30, 31, 32, 28, 44, 45, 46, 47, 0, 0, 0, 0}},
        {"Player1Keys=1 2;3\n", "Player1Keys", {1, 2, 3, 205, 30, 31, 32, 28, 44, 45, 46, 47, 0, 0, 0, 0}},
        {"Player1Keys=1,,2", "Player1Keys", {1, 0, 2, 205, 30, 31, 32, 28, 44, 45, 46, 47, 0, 0, 0, 0}},
        {"Player1Keys=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20\n",
         "Player1Keys",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"Player1Keys=x,5\n", "Player1Keys", {0, 0, 5, 205, 30, 31, 32, 28, 44, 45, 46, 47, 0, 0, 0, 0}},
        {"Player1Keys= 7, -1\n",
         "Player1Keys",
         {7, 255, 203, 205, 30, 31, 32, 28, 44, 45, 46, 47, 0, 0, 0, 0}},
        {"Plyer1Keys=1\n Player1Keys=1\n",
         "Player1Keys",
         {200, 208, 203, 205, 30, 31, 32, 28, 44, 45, 46, 47, 0, 0, 0, 0}},
        {"AutoChecksums=256\n", "AutoChecksums", {0}},
        {"AutoChecksums=99999999999\n", "AutoChecksums", {255}},  // saturates as the 32-bit runtime
        {"AutoChecksums=1\nAutoChecksums=0\nAutoChecksums=1\n", "AutoChecksums", {1}},
        {";AutoChecksums=1\nAutoChecksums 1\n\n", "AutoChecksums", {0}},
        {"AutoChecksums=1\fjunk\n", "AutoChecksums", {1}},
        {"RefreshRate60Hz=70000\n", "RefreshRate60Hz", {70000 & 0xFFFF}},
        {"Mode320x480=800,600\n", "Mode320x480", {800, 600, 60, 100, 640, 480}},
        {"DWindowXPos=56,1,0,0\n", "DWindowXPos", {56, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        Load(c.text);
        const CfgKeyEntry* e = CfgFindKey(c.key);
        ASSERT_TRUE(e) << c.key;
        bool wide = e->type > CfgTypeU16Base;
        std::vector<u32> got;
        for (u32 i = 0; i < c.want.size(); i++)
            got.push_back(wide ? ((u16*)e->variable)[i] : ((u8*)e->variable)[i]);
        EXPECT_EQ(got, c.want) << c.text;
    }
    Load("DWindowXPos=56,1,0,0\n");
    EXPECT_EQ((s32)ReadLe32(DWindowXPos), 312);
}

TEST_F(Config, StringValues) {
    Load("NetplayName=\r\nSRMFiles=C:\\saves=here\r\nDefaultDrive=" + std::string(100, 'D') + "\r\n");
    EXPECT_STREQ(NetplayName, "");
    EXPECT_STREQ(SRMFiles, "C:\\saves=here");  // the value may hold '='
    EXPECT_EQ(strlen(DefaultDrive), 47u);
    // A line of more than 291 characters is read in pieces; the rest is a line of its own.
    std::string longLine = "NetplayServer=" + std::string(300, 'a') + "\n";
    Load(longLine + "NetplayName=" + std::string(30, 'n') + "\n");
    EXPECT_EQ(strlen(NetplayServer), 259u);
    EXPECT_STREQ(NetplayName, "nnnnnnnnnnnn");  // the 12 characters a name holds
    // A piece that starts a new "line" can carry a key of its own.
    Load("NetplayServer=" + std::string(291 - 14, 'x') + "AutoChecksums=1\n");
    EXPECT_EQ(AutoChecksums, 1);
    // Garbage: binary bytes, a section title as a key, no '='.
    Load(std::string("\x01\x02\xFF=\x80\n") +
         "\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8 32X=5\nnothing here\n=\n");
    EXPECT_EQ(CurrentRenderMode, 1);
}

TEST_F(Config, ClampsAtLoad) {
    struct Case {
        const char* line;
        u8* v;
        u8 want;
    };
    const Case cases[] = {
        {"CurrentWaveFormat=0", &CurrentWaveFormat, 1},
        {"CurrentWaveFormat=7", &CurrentWaveFormat, 2},
        {"MultiTapType=5", &MultiTapType, 0},
        {"MultiTapType=8", &MultiTapType, 8},
        {"NetplayLatency=40", &NetplayLatency, 16},
        {"NetplayLatency=0", &NetplayLatency, 1},
        {"NetplayPlayers=1", &NetplayPlayers, 2},
        {"NetplayPlayers=9", &NetplayPlayers, 8},
        {"NetplayBandwidth=3", &NetplayBandwidth, 0},
        {"DRenderMode=4", &DRenderMode, 0},
        {"PerfectSync=3", &PerfectSync, 1},
        {"Brighten=6", &Brighten, 0},
        {"UseAutoSwitching=1", &UseAutoSwitching, 0},
        // Values used as table indexes.
        {"CurrentCountry=3", &CurrentCountry, 0},
        {"CurrentRenderMode=9", &CurrentRenderMode, 1},
        {"CurrentRenderMode=4", &CurrentRenderMode, 4},
        {"DScanlines=5", &DScanlines, 4},
        {"Joystick2cType=6", &Joystick2cType, 1},
        {"Joystick2MSType=4", &Joystick2MSType, 1},
        {"Joystick1Using=18", &Joystick1Using, 0},
        {"Joystick1Using=17", &Joystick1Using, 17},
        {"ScreenshotType=3", &ScreenshotType, 0},
        {"ScreenshotMode=3", &ScreenshotMode, 1},
        {"CountryOrder=6", &CountryOrder, 0},
        {"CD+GMode=3", &CDGMode, 0},
        {"CurrentRenderPlugin=49", &CurrentRenderPlugin, 0},
        {"CDReadAhead=3", &CDReadAhead, 4},
        {"CDReadAhead=200", &CDReadAhead, 8},
        {"Player1bButtons=64", &Player1bButtons[0], 128},
        {"Player1bButtons=63", &Player1bButtons[0], 63},
        {"Player2MSButtons=0,200", &Player2MSButtons[1], 128},
    };
    for (const Case& c : cases) {
        Load(std::string(c.line) + "\n");
        EXPECT_EQ(*c.v, c.want) << c.line;
    }
    struct Vgm {
        const char* line;
        u8 lo, hi;
    };
    const Vgm vgm[] = {{"VGM_Version=1,1", 1, 1}, {"VGM_Version=0,1", 16, 1}, {"VGM_Version=16,1", 16, 1}};
    for (const Vgm& c : vgm) {
        Load(std::string(c.line) + "\n");
        EXPECT_EQ(VGM_Version[0], c.lo) << c.line;
        EXPECT_EQ(VGM_Version[1], c.hi) << c.line;
    }
    Load("UseExpertModes=1\nUseAutoSwitching=1\n");
    EXPECT_EQ(UseAutoSwitching, 1);
}

TEST_F(Config, DefaultDriveCheck) {
    const char drives[3][48] = {"X:X:X None", "0:1:0 ATAPI    DVD-ROM        1.00", "1:0:0 OTHER"};
    strcpy(DefaultDrive, "1:0:0 other");
    CDReadAhead = 3;
    CfgCheckDefaultDrive(drives, 3);
    EXPECT_STREQ(DefaultDrive, "1:0:0 other");
    EXPECT_EQ(CDReadAhead, 4);
    strcpy(DefaultDrive, "2:0:0 gone");
    CDReadAhead = 200;
    CfgCheckDefaultDrive(drives, 3);
    EXPECT_STREQ(DefaultDrive, "X:X:X None");
    EXPECT_EQ(CDReadAhead, 8);
}

TEST_F(Config, FailedSaveKeepsOldFile) {
    WriteFile(ini, "AutoChecksums=1\r\n");
    // A path whose folder does not exist cannot take the temporary file.
    ASSERT_TRUE(CfgSetProgramFolder((folder + "/missing").c_str()));
    EXPECT_FALSE(CfgSave());
    ASSERT_TRUE(CfgSetProgramFolder(folder.c_str()));
    EXPECT_EQ(ReadWholeFile<std::string>(ini), "AutoChecksums=1\r\n");

    // The same folder, where the old file could be written over but the replacement cannot
    // be written whole (a full disk): the save fails and the old bytes stay.
    {
        FullDisk full(64);
        ASSERT_TRUE(full.active);
        EXPECT_FALSE(CfgSave());
    }
    EXPECT_EQ(ReadWholeFile<std::string>(ini), "AutoChecksums=1\r\n");
    EXPECT_TRUE(CfgSave());  // and a later save succeeds
    EXPECT_NE(ReadWholeFile<std::string>(ini), "AutoChecksums=1\r\n");
}

TEST_F(Config, ProgramFolderFromExecutablePath) {
    struct Case {
        const char* exe;
        const char* folder;
        const char* ini;
    };
    const Case cases[] = {
        {"C:\\Games\\Dravik\\Dravik.exe", "C:\\Games\\Dravik", "C:\\Games\\Dravik\\Dravik.ini"},
        {"C:\\Dravik.exe", "C:", "C:\\Dravik.ini"},
        {"/opt/dravik/Dravik.exe", "/opt/dravik", "/opt/dravik/Dravik.ini"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(CfgSetExecutablePath(c.exe));
        EXPECT_STREQ(SysProgramFolder, c.folder);
        EXPECT_STREQ(CfgFilePath, c.ini);
    }
    CfgSetDefaults();
    EXPECT_STREQ(LastGenesisROM, "/opt/dravik\\");
    EXPECT_STREQ(WAVFilesPath, "/opt/dravik\\*.wav");
    // A folder too long for the paths is refused, not cut.
    std::string longExe = "C:\\" + std::string(300, 'f') + "\\Dravik.exe";
    EXPECT_FALSE(CfgSetExecutablePath(longExe.c_str()));
    EXPECT_STREQ(SysProgramFolder, "/opt/dravik");
}

}  // namespace
