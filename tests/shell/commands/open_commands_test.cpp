// What the window adds to every way of opening: the refusal's box and the file history.
#include <gtest/gtest.h>

#include <string>

#include "media/cheat.h"
#include "media/media_settings.h"
#include "play/cart/cart_fixture.h"
#include "play/open_file.h"
#include "shell/commands.h"
#include "shell/history.h"
#include "shell/winmain.h"

extern int WinNativeModalAllowed;
extern const char* WinNativeLastBox;

namespace {

struct OpenCommandFixture : CartFixture {
    void SetUp() override {
        CartFixture::SetUp();
        HistoryClear();
        WinNativeLastBox = nullptr;
        WinNativeModalAllowed = 1;
    }
    void TearDown() override {
        HistoryClear();
        CheatClear();
        PatchFiles[0] = SMSPatchFiles[0] = GGPatchFiles[0] = 0;
        CartFixture::TearDown();
    }
};

TEST_F(OpenCommandFixture, RefusalsShowTheirBoxAndStayOutOfTheHistory) {
    ASSERT_TRUE(WriteFileBytes(Path("huge.sms"), RomBytes(0x400400, 0)));
    ASSERT_TRUE(WriteFileBytes(Path("huge.gg"), RomBytes(0x400400, 0)));
    ASSERT_TRUE(WriteFileBytes(Path("wrong.bin"), MakeRom(0x8000)));
    const std::string gone = Path("gone.md");
    struct Case {
        std::string path;
        u8 kind;
        std::string box;  // the whole text, or the start of it
    };
    const Case cases[] = {
        // "Файл не найден:" and the whole path.
        {gone, 0, "\xD4\xE0\xE9\xEB \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED:\n" + gone},
        {gone, OpenKindMegaDrive, "\xD4\xE0\xE9\xEB \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED:\n" + gone},
        // Decided from the file, told as its own family's loader tells it:
        // "Вероятно, это не ROM SMS/GG!"
        {Path("huge.sms"), 0, "\xC2\xE5\xF0\xEE\xFF\xF2\xED\xEE, \xFD\xF2\xEE \xED\xE5 ROM SMS/GG!"},
        // Chosen in a family's open dialog: opened as that family, and told as its loader
        // tells it. A Genesis cartridge in the Master System dialog: "Это не файл SMS/GG!";
        // a Game Gear file too large: the SMS/GG text.
        {Path("wrong.bin"), OpenKindMasterSystem, "\xDD\xF2\xEE \xED\xE5 \xF4\xE0\xE9\xEB SMS/GG!"},
        {Path("huge.gg"), OpenKindGameGear,
         "\xC2\xE5\xF0\xEE\xFF\xF2\xED\xEE, \xFD\xF2\xEE \xED\xE5 ROM SMS/GG!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WinNativeLastBox = nullptr;
        EXPECT_EQ(WinOpenFile(c.path.c_str(), c.kind), 0);
        ASSERT_NE(WinNativeLastBox, nullptr);
        EXPECT_EQ(std::string(WinNativeLastBox), c.box);
        EXPECT_EQ(HistoryCount(), 0);
    }
    Offer("game.bin", MakeRom(0x20000));
    WinNativeLastBox = nullptr;
    EXPECT_EQ(WinOpenFile(Path("game.bin").c_str(), 0), OpenKindMegaDrive);
    EXPECT_EQ(WinNativeLastBox, nullptr);
    ASSERT_EQ(HistoryCount(), 1);
    EXPECT_STREQ(FileHistory[0], Path("game.bin").c_str());
}

// A Master System or Game Gear game's codes go to the file of its own name in its own
// family's folder in each way the player leaves it.
TEST_F(OpenCommandFixture, MasterSystemFamilyCodesAreSavedUnderTheGamesName) {
    char* const settings[3] = {PatchFiles, SMSPatchFiles, GGPatchFiles};
    const char* const folders[3] = {"md", "sms", "gg"};
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(MakeFolder(Path(folders[i])), 0);
        snprintf(settings[i], sizeof PatchFiles, "%s/", Path(folders[i]).c_str());
    }
    CheatInit();
    ASSERT_TRUE(WriteFileBytes(Path("next.bin"), MakeRom(0x20000)));
    struct Game {
        const char* name;
        const char* code;
        const char* file;  // its code file afterwards
    };
    const Game games[] = {
        {"ammo.sms", "00C100:05", "sms/ammo.pat"},
        {"shield.gg", "0A0123:07", "gg/shield.pat"},
    };
    struct Way {
        const char* what;
        void (*leave)(const std::string& next);
    };
    const Way ways[] = {
        {"another game opened", [](const std::string& next) { WinOpenFile(next.c_str(), 0); }},
        {"the power switched off", [](const std::string&) { CmdRun(CmdPowerOff); }},
        // What the window's close does first.
        {"the window closed", [](const std::string&) { CheatLeaveGame(); }},
    };
    for (const Game& g : games) {
        for (const Way& w : ways) {
            SCOPED_TRACE(std::string(g.name) + ", " + w.what);
            ASSERT_TRUE(WriteFileBytes(Path(g.name), RomBytes(0x8000, 0)));
            ASSERT_NE(WinOpenFile(Path(g.name).c_str(), 0), 0);
            ASSERT_NE(CheatAdd(g.code, "kept"), nullptr);
            w.leave(Path("next.bin"));
            RomBytes text;
            EXPECT_TRUE(ReadFileBytes(Path(g.file), &text));
            EXPECT_EQ(std::string(text.begin(), text.end()), std::string(g.code) + "\tkept\r\n");
            remove(Path(g.file).c_str());
            CheatClear();
        }
    }
}

}  // namespace
