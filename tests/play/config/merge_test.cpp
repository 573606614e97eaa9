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
        // A group this window left is the other window's only where its file gives every row:
        // else this window's whole, never one row from each.
        {"a group row without its '=': the group is this window's",
         "UseExpertModes=0\r\nUseAutoSwitching=0\r\n",
         {},
         "UseExpertModes1\r\nUseAutoSwitching=1\r\n",
         {{"UseExpertModes", "0"}, {"UseAutoSwitching", "0"}}},
        {"a group row without its number",
         "UseExpertModes=0\r\nUseAutoSwitching=0\r\n",
         {},
         "UseExpertModes=\r\nUseAutoSwitching=1\r\n",
         {{"UseExpertModes", "0"}, {"UseAutoSwitching", "0"}}},
        {"a group row cut by the file's end",
         "DWindowXPos=40,0,0,0\r\nDWindowYPos=40,0,0,0\r\n",
         {},
         "DWindowXPos=200,0,0,0\r\nDWindowYPos=9",
         {{"DWindowXPos", "40,0,0,0"}, {"DWindowYPos", "40,0,0,0"}}},
        {"the file history without its last rows",
         "FileHistory0=C:\\a\r\nFileHistory1=C:\\b\r\n",
         {},
         "FileHistory0=C:\\z\r\nFileHistory1=C:\\y\r\nFileHistory2=C:\\x\r\n",
         {{"FileHistory0", "C:\\a"}, {"FileHistory1", "C:\\b"}, {"FileHistory2", ""}}},
        {"a whole group in the other window's file is taken",
         "UseExpertModes=0\r\nUseAutoSwitching=0\r\n",
         {},
         "UseExpertModes=1\r\nUseAutoSwitching=1\r\n",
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

// The other window's whole file, damaged in one row of a group this window left as it was, in
// the ways a cut or overwritten file breaks a row. Each group is then written from one side:
// this window's values, or the other window's, never some of each.
TEST_F(ConfigWindows, ADamagedGroupRowLeavesEveryGroupFromOneSide) {
    struct Group {
        const char* name;
        std::vector<std::string> keys;
        std::vector<std::string> mine, theirs;  // the values written of each row
    };
    Group groups[] = {{"the expert modes", {"UseExpertModes", "UseAutoSwitching"}, {"0", "0"}, {"1", "1"}},
                      {"the window's position",
                       {"DWindowXPos", "DWindowYPos"},
                       {"40,0,0,0", "30,0,0,0"},
                       {"200,1,0,0", "90,0,0,0"}},
                      {"the file history", {}, {}, {}}};
    for (int i = 0; i < 16; i++) {
        char key[16], mine[16], theirs[16];
        snprintf(key, sizeof key, "FileHistory%X", i);
        snprintf(mine, sizeof mine, "C:\\w\\%d.md", i);
        snprintf(theirs, sizeof theirs, "D:\\t\\%d.md", i);
        groups[2].keys.push_back(key);
        groups[2].mine.push_back(mine);
        groups[2].theirs.push_back(theirs);
    }
    // A window's whole file, as its save writes it.
    auto written = [&](bool theirs) {
        CfgSetDefaults();
        for (const Group& g : groups)
            for (size_t r = 0; r < g.keys.size(); r++) {
                const CfgKeyEntry* e = CfgFindKey(g.keys[r].c_str());
                const std::string& v = theirs ? g.theirs[r] : g.mine[r];
                if (e->type > CfgTypeStringBase)
                    Set(e->name, v.c_str());
                else
                    for (u32 b = 0, at = 0; b < CfgRowBytes(e->type); b++, at = (u32)v.find(',', at) + 1)
                        ((u8*)e->variable)[b] = (u8)atoi(v.c_str() + at);
            }
        remove(ini.c_str());  // no file to merge over: every row is the window's
        EXPECT_TRUE(CfgSave());
        return ReadWholeFile<std::string>(ini);
    };
    const std::string mineText = written(false), theirText = written(true);
    for (const Group& g : groups)
        for (size_t r = 0; r < g.keys.size(); r++) {
            ASSERT_EQ(IniValueIn(mineText, g.keys[r].c_str()), g.mine[r]);
            ASSERT_EQ(IniValueIn(theirText, g.keys[r].c_str()), g.theirs[r]);
        }

    enum Damage { LostEquals, KeyLetter, RowGone, JoinedOntoTheLineBefore, CutByTheEnd, LostNumber, Kinds };
    std::vector<std::pair<const Group*, size_t>> rows;
    for (const Group& g : groups)
        for (size_t r = 0; r < g.keys.size(); r++) rows.push_back({&g, r});
    u32 seed = 62;
    auto next = [&](u32 n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    int split[3] = {}, merges = 0;
    for (int trial = 0; trial < 3000; trial++) {
        const auto [group, r] = rows[next((u32)rows.size())];
        const std::string key = group->keys[r];
        const size_t start = theirText.find("\r\n" + key + "=") + 2;
        const size_t end = theirText.find("\r\n", start);  // the row's CR
        const size_t equals = start + key.size();
        int kind = (int)next(Kinds);
        if (kind == LostNumber && CfgFindKey(key.c_str())->type > CfgTypeStringBase) kind = LostEquals;
        std::string damaged = theirText;
        switch (kind) {
            case LostEquals: damaged.erase(equals, 1); break;
            case KeyLetter: damaged[start + next((u32)key.size())] = '#'; break;
            case RowGone: damaged.erase(start, end + 2 - start); break;
            case JoinedOntoTheLineBefore: damaged.erase(start - 2, 2); break;
            case CutByTheEnd: damaged.resize(start + next((u32)(end + 2 - start))); break;
            case LostNumber: damaged.erase(equals + 1, end - equals - 1); break;
        }
        SCOPED_TRACE("trial " + std::to_string(trial) + ": " + key + ", damage " + std::to_string(kind));
        WriteFile(ini, mineText);
        CfgSetDefaults();
        ASSERT_EQ(CfgLoad(), 1);
        WriteFile(ini, damaged);
        ASSERT_TRUE(CfgSave());
        const std::string text = ReadWholeFile<std::string>(ini);
        for (int gi = 0; gi < 3; gi++) {
            const Group& g = groups[gi];
            bool allMine = true, allTheirs = true;
            for (size_t k = 0; k < g.keys.size(); k++) {
                const std::string v = IniValueIn(text, g.keys[k].c_str());
                allMine = allMine && v == g.mine[k];
                allTheirs = allTheirs && v == g.theirs[k];
            }
            split[gi] += !allMine && !allTheirs;
        }
        merges++;
    }
    EXPECT_EQ(merges, 3000);
    for (int gi = 0; gi < 3; gi++)
        EXPECT_EQ(split[gi], 0) << groups[gi].name << ": written from both sides in " << split[gi] << " of "
                                << merges << " damaged merges";
}

}  // namespace
