// The one order every way of opening a game follows: the running game's files are written
// under its own name, a refused file changes nothing, and the new game's files are read.
#include <gtest/gtest.h>

#include <string>

#include "common/strfmt.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/disc/cd_scsi.h"
#include "media/cheat.h"
#include "media/media_settings.h"
#include "play/cart/cart_fixture.h"
#include "play/open_file.h"
#include "shell/sys.h"

namespace {

const char kCodeA[] = "FF8000:1234\ta code\r\n";

struct OpenGameFixture : CartFixture {
    std::string a;  // game A: the battery-RAM counter, with a code of its own
    void SetUp() override {
        CartFixture::SetUp();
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
    std::string Text(const char* name) const {
        RomBytes bytes;
        if (!ReadFileBytes(Path(name), &bytes)) return "<none>";
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(OpenGameFixture, RunningGamesFilesGoUnderItsNameThenTheNewGamesAreRead) {
    RomBytes iso(40 * 2048, 0);
    memcpy(&iso[0], "SEGADISCSYSTEM  ", 16);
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
