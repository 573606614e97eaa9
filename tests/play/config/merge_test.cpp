// Several windows of the program share one Dravik.ini: a window writes what it changed since
// it read the file, over the file as another window left it; and of several windows started
// without a file, the one that makes it asks the first-start question.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/test_files.h"
#include "play/config.h"

namespace {

using namespace std::string_literals;
using Lines = std::vector<std::pair<const char*, const char*>>;

void WriteFile(const std::string& path, const std::string& text) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// What the running window does to a setting: a string, or a single number.
void Set(const char* key, const char* value) {
    const CfgKeyEntry* e = CfgFindKey(key);
    ASSERT_TRUE(e) << key;
    if (e->type > CfgTypeStringBase)
        snprintf((char*)e->variable, e->type - CfgTypeStringBase, "%s", value);
    else
        *(u8*)e->variable = (u8)atoi(value);
}

std::vector<u8> Variables() {
    std::vector<u8> bytes;
    for (const CfgKeyEntry& e : CfgKeyTable)
        if (e.type != CfgTypeSection)
            bytes.insert(bytes.end(), (u8*)e.variable, (u8*)e.variable + CfgRowBytes(e.type));
    return bytes;
}

class ConfigWindows : public testing::Test {
  protected:
    ScratchFolder scratch{"cfg_windows"};
    std::string ini;
    void SetUp() override {
        ASSERT_FALSE(scratch.path.empty());
        ASSERT_TRUE(CfgSetProgramFolder(scratch.path.c_str()));
        ini = scratch.path + kFolderSeparator + "Dravik.ini";
    }
};

// One window's run: it reads the file it starts with, makes its changes; meanwhile another
// window saves (the file at close, or none); then this one saves.
TEST_F(ConfigWindows, SaveWritesWhatChangedOverTheFileAsItStands) {
    struct Case {
        const char* what;
        const char* atStart;                 // the file when this window starts
        Lines changes;                       // made in this window, in order
        std::optional<std::string> atClose;  // the file when it closes (another window's save)
        Lines want;                          // lines of the file this window writes
    };
    const char* start = "SMSUSABIOS=\r\nMultiTapType=0\r\nGGBIOS=C:\\gg.gg\r\nFPSEnabled=0\r\n";
    const Case cases[] = {
        {"changed here only",
         start,
         {{"SMSUSABIOS", "C:\\us.sms"}},
         start,
         {{"SMSUSABIOS", "C:\\us.sms"}, {"MultiTapType", "0"}, {"GGBIOS", "C:\\gg.gg"}, {"FPSEnabled", "0"}}},
        {"changed in the other window only: kept",
         start,
         {{"SMSUSABIOS", "C:\\us.sms"}},
         "SMSUSABIOS=\r\nMultiTapType=1\r\nGGBIOS=C:\\other.gg\r\nFPSEnabled=0\r\n",
         {{"SMSUSABIOS", "C:\\us.sms"}, {"MultiTapType", "1"}, {"GGBIOS", "C:\\other.gg"}}},
        {"changed in both: this window's change wins",
         start,
         {{"MultiTapType", "2"}, {"FPSEnabled", "1"}},
         "MultiTapType=1\r\nFPSEnabled=0\r\nGGBIOS=C:\\gg.gg\r\n",
         {{"MultiTapType", "2"}, {"FPSEnabled", "1"}}},
        {"changed and changed back: no change",
         start,
         {{"MultiTapType", "1"}, {"MultiTapType", "0"}},
         "MultiTapType=3\r\n",
         {{"MultiTapType", "3"}}},
        {"a key the file no longer names keeps this window's value",
         start,
         {{"FPSEnabled", "1"}},
         "SMSUSABIOS=C:\\other.sms\r\n",
         {{"SMSUSABIOS", "C:\\other.sms"}, {"GGBIOS", "C:\\gg.gg"}, {"FPSEnabled", "1"}}},
        {"no file at close: this window's values, every row",
         start,
         {{"MultiTapType", "4"}},
         std::nullopt,
         {{"GGBIOS", "C:\\gg.gg"}, {"MultiTapType", "4"}, {"FPSEnabled", "0"}, {"CDReadAhead", "4"}}},
        {"an empty file at close",
         start,
         {{"FPSEnabled", "1"}},
         "",
         {{"GGBIOS", "C:\\gg.gg"}, {"FPSEnabled", "1"}, {"MultiTapType", "0"}}},
        {"a damaged file: what it still names is taken, the rest is this window's",
         start,
         {{"FPSEnabled", "1"}},
         "\x00\x01\xFF\r\nSMSUSABIOS=C:\\other.sms\r\nGGBIOS\r\n;MultiTapType=3\r\n\xFE\xFF=9\r\nFPSEna"s,
         {{"SMSUSABIOS", "C:\\other.sms"},
          {"GGBIOS", "C:\\gg.gg"},
          {"MultiTapType", "0"},
          {"FPSEnabled", "1"}}},
        {"no file at start, another window made one",
         nullptr,
         {{"SMSJAPBIOS", "C:\\jp.sms"}},
         "SMSUSABIOS=C:\\other.sms\r\nMultiTapType=1\r\n",
         {{"SMSUSABIOS", "C:\\other.sms"}, {"SMSJAPBIOS", "C:\\jp.sms"}, {"MultiTapType", "1"}}},
        // The running Master System's bits of the byte are no change of the setting.
        {"run-time bits are no change",
         "YM2413Disable=0\r\n",
         {{"YM2413Disable", "14"}},
         "YM2413Disable=1\r\n",
         {{"YM2413Disable", "1"}}},
        // The file history is one list: this window's whole, never mixed with the other's.
        {"the file history is written whole",
         "FileHistory0=C:\\a\r\nFileHistory1=C:\\b\r\n",
         {{"FileHistory0", "C:\\x"}, {"FileHistory1", "C:\\a"}, {"FileHistory2", "C:\\b"}},
         "FileHistory0=C:\\z\r\nFileHistory1=C:\\y\r\nFileHistory2=C:\\a\r\nFileHistory3=C:\\b\r\n",
         {{"FileHistory0", "C:\\x"},
          {"FileHistory1", "C:\\a"},
          {"FileHistory2", "C:\\b"},
          {"FileHistory3", ""}}},
        {"the window's position is one point",
         "DWindowXPos=40,0,0,0\r\nDWindowYPos=40,0,0,0\r\n",
         {{"DWindowXPos", "100"}},
         "DWindowXPos=200,0,0,0\r\nDWindowYPos=90,0,0,0\r\n",
         {{"DWindowXPos", "100,0,0,0"}, {"DWindowYPos", "40,0,0,0"}}},
        // Auto-switching holds only with the expert modes: taken from two windows, the
        // switching turned on here would be turned off by the other's modes at the next start.
        {"the expert modes and their switching are one setting",
         "UseExpertModes=1\r\nUseAutoSwitching=0\r\n",
         {{"UseAutoSwitching", "1"}},
         "UseExpertModes=0\r\nUseAutoSwitching=0\r\n",
         {{"UseExpertModes", "1"}, {"UseAutoSwitching", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        remove(ini.c_str());
        if (c.atStart) WriteFile(ini, c.atStart);
        CfgSetDefaults();
        ASSERT_EQ(CfgLoad(), c.atStart ? 1 : 0);
        for (const auto& [key, value] : c.changes) Set(key, value);
        remove(ini.c_str());
        if (c.atClose) WriteFile(ini, *c.atClose);
        const std::vector<u8> running = Variables();
        ASSERT_TRUE(CfgSave());
        EXPECT_EQ(Variables(), running) << "the save changed the running values";
        const std::string text = ReadWholeFile<std::string>(ini);
        for (const auto& [key, value] : c.want) EXPECT_EQ(IniValueIn(text, key), value) << key;
        // Written in the writer's form: every row, in order.
        size_t pos = 0;
        for (const CfgKeyEntry& e : CfgKeyTable) {
            const std::string row = e.type == CfgTypeSection ? std::string("; ") + e.name + "\r\n"
                                                             : "\r\n" + std::string(e.name) + "=";
            pos = text.find(row, pos);
            ASSERT_NE(pos, std::string::npos) << e.name;
        }
    }
    YM2413Disable = 0;
}

// The session's end saves, and the shutdown saves again: what this window changed since it
// read the file is still its change the second time, though another window saved between.
TEST_F(ConfigWindows, SecondSaveStillWritesThisWindowsChanges) {
    WriteFile(ini, "SMSUSABIOS=\r\nMultiTapType=0\r\n");
    CfgSetDefaults();
    ASSERT_EQ(CfgLoad(), 1);
    Set("SMSUSABIOS", "C:\\us.sms");
    ASSERT_TRUE(CfgSave());
    WriteFile(ini, "SMSUSABIOS=C:\\other.sms\r\nMultiTapType=1\r\n");
    ASSERT_TRUE(CfgSave());
    const std::string text = ReadWholeFile<std::string>(ini);
    EXPECT_EQ(IniValueIn(text, "SMSUSABIOS"), "C:\\us.sms");
    EXPECT_EQ(IniValueIn(text, "MultiTapType"), "1");
}

// A setting this window saved once stays its own: set back to what the file first held, a
// later save writes it back, though the file now holds the window's earlier value.
TEST_F(ConfigWindows, ASettingSavedOnceAndSetBackIsWrittenBack) {
    WriteFile(ini, "CurrentRenderMode=1\r\nMultiTapType=0\r\n");
    CfgSetDefaults();
    ASSERT_EQ(CfgLoad(), 1);
    Set("CurrentRenderMode", "2");
    ASSERT_TRUE(CfgSave());
    EXPECT_EQ(IniValueIn(ReadWholeFile<std::string>(ini), "CurrentRenderMode"), "2");
    Set("CurrentRenderMode", "1");
    ASSERT_TRUE(CfgSave());
    EXPECT_EQ(IniValueIn(ReadWholeFile<std::string>(ini), "CurrentRenderMode"), "1");
}

// A window that starts without a file makes it from its defaults, whole, before it asks; one
// that finds the file made meanwhile does not ask and reads it; one whose folder takes no
// file asks all the same.
TEST_F(ConfigWindows, FirstStartIsClaimedByTheWindowThatMakesTheFile) {
    remove(ini.c_str());
    CfgSetDefaults();
    ASSERT_EQ(CfgLoad(), 0);
    EXPECT_TRUE(CfgClaimFirstStart());
    const std::string made = ReadWholeFile<std::string>(ini);
    CfgSetDefaults();
    ASSERT_TRUE(CfgSave());
    EXPECT_EQ(made, ReadWholeFile<std::string>(ini)) << "not the defaults' whole table";

    remove(ini.c_str());
    CfgSetDefaults();
    ASSERT_EQ(CfgLoad(), 0);
    WriteFile(ini, "SMSUSABIOS=C:\\other.sms\r\n");  // the window that asked made it meanwhile
    EXPECT_FALSE(CfgClaimFirstStart());
    EXPECT_EQ(ReadWholeFile<std::string>(ini), "SMSUSABIOS=C:\\other.sms\r\n");
    EXPECT_STREQ(SMSUSABIOS, "C:\\other.sms");
    Set("MultiTapType", "1");
    ASSERT_TRUE(CfgSave());
    EXPECT_EQ(IniValueIn(ReadWholeFile<std::string>(ini), "SMSUSABIOS"), "C:\\other.sms");

    ASSERT_TRUE(CfgSetProgramFolder((scratch.path + "/missing").c_str()));
    CfgSetDefaults();
    ASSERT_EQ(CfgLoad(), 0);
    EXPECT_TRUE(CfgClaimFirstStart());
    ASSERT_TRUE(CfgSetProgramFolder(scratch.path.c_str()));
    CfgSetDefaults();
}

}  // namespace
