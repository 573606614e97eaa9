/*
 * Checks the text helpers behind the window title and the messenger status, the Windows-1251
 * widening and the priority class choice. The title and messenger tests write the shell's globals
 * directly, call the builder and compare the whole string. They share those globals, so the
 * fixture puts them back after each test. The messenger test is one sequence in which each call
 * depends on the shown flag left by the call before.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "play/cart_load.h"
#include "play/config.h"
#include "shell/sys.h"
#include "shell/title.h"

namespace {

// RomGameName is a fixed field padded with spaces, and no terminator is written here. A name must
// fit in the field; an empty one leaves it all blanks.
void SetGameName(const char* name) {
    memset(RomGameName, ' ', sizeof RomGameName);
    memcpy(RomGameName, name, strlen(name));
}

struct TitleFixture : ::testing::Test {
    void TearDown() override {
        SysMachine = MachineNone;
        PicoPresence = SvpPresence = MarsState = 0;
        SmsModel = 0xFF;
        CurrentCountry = 0;
        SetGameName("");
        RomLoadedPath[0] = 0;
        MSNStatusEnabled = 0;
        WinMessengerShown = 0;
    }
};

TEST_F(TitleFixture, NamesMachineAddOnAndGame) {
    struct Case {
        u8 machine, country, pico, svp, mars, smsModel;
        const char* game;
        const char* title;
    };
    // Any nonzero country tried here gives the MegaDrive or MegaCD names, and a nonzero mars gives
    // /32X, which wins when svp is set too. A blank game drops its " - " part. In the last row,
    // smsModel 0xFF has no model name, which leaves the two spaces before the dash.
    const Case cases[] = {
        {MachineNone, 0, 0, 0, 0, 0xFF, "IGNORED", "Dravik 1.00 Rus"},
        {MachineMegaDrive, 0, 0, 0, 0, 0xFF, "SONIC", "Dravik 1.00 - Genesis - SONIC"},
        {MachineMegaDrive, 2, 0, 0, 3, 0xFF, "DOOM  32X", "Dravik 1.00 - MegaDrive/32X - DOOM  32X"},
        {MachineMegaDrive, 1, 0, 1, 0, 0xFF, "VR", "Dravik 1.00 - MegaDrive/SVP - VR"},
        {MachineMegaDrive, 0, 1, 0, 0, 0xFF, "PICO", "Dravik 1.00 - Pico - PICO"},
        {MachineMegaDrive, 0, 0, 1, 1, 0xFF, "", "Dravik 1.00 - Genesis/32X"},
        {MachineMegaCd, 0, 0, 0, 0, 0xFF, "", "Dravik 1.00 - SegaCD"},
        {MachineMegaCd, 1, 0, 0, 1, 0xFF, "DISC", "Dravik 1.00 - MegaCD/32X - DISC"},
        {MachineMasterSystem, 0, 0, 0, 0, 0, "ALEX", "Dravik 1.00 - Master System - ALEX"},
        {MachineMasterSystem, 0, 0, 0, 0, 1, "GG", "Dravik 1.00 - GameGear - GG"},
        {MachineMasterSystem, 0, 0, 0, 0, 0xFF, "X", "Dravik 1.00  - X"},
    };
    for (const Case& c : cases) {
        SysMachine = c.machine;
        CurrentCountry = c.country;
        PicoPresence = c.pico;
        SvpPresence = c.svp;
        MarsState = c.mars;
        SmsModel = c.smsModel;
        SetGameName(c.game);
        char title[TitleSize];
        TitleBuild(title, sizeof title);
        EXPECT_STREQ(title, c.title);
    }
}

TEST_F(TitleFixture, MessengerShowsClearsAndRemembersTheKind) {
    strcpy(RomLoadedPath, "C:\\roms\\Sonic 2.bin");
    SetGameName("SONIC THE HEDGEHOG 2");
    char text[MessengerTextMax];
    // Disabled and nothing shown: nothing is sent, but the kind is remembered.
    MSNStatusEnabled = 0;
    EXPECT_FALSE(MessengerPrepare(1, text, sizeof text));
    EXPECT_EQ(WinMessengerKind, 1);
    MSNStatusEnabled = 1;
    ASSERT_TRUE(MessengerPrepare(1, text, sizeof text));
    // The expected text holds a backslash and a zero as two characters, not a NUL, so EXPECT_STREQ
    // compares all of it. The digit after Games\0 is 1 for show and 0 for clear. Kind 1 uses the
    // file name without folder and extension, kind 2 the name in RomGameName.
    EXPECT_STREQ(text, "Dravik\\0Games\\01\\0Dravik: Sonic 2\\0\\0\\0\\0\\0");
    EXPECT_EQ(WinMessengerShown, 1);
    ASSERT_TRUE(MessengerPrepare(2, text, sizeof text));
    EXPECT_STREQ(text, "Dravik\\0Games\\01\\0Dravik: SONIC THE HEDGEHOG 2\\0\\0\\0\\0\\0");
    // Turned off while shown: the status is cleared.
    MSNStatusEnabled = 0;
    ASSERT_TRUE(MessengerPrepare(WinMessengerKind, text, sizeof text));
    EXPECT_STREQ(text, "Dravik\\0Games\\00\\0\\0\\0\\0\\0\\0");
    EXPECT_EQ(WinMessengerShown, 0);
    EXPECT_EQ(WinMessengerKind, 2);
    // A clear with nothing shown sends nothing, also when enabled.
    MSNStatusEnabled = 1;
    EXPECT_FALSE(MessengerPrepare(0, text, sizeof text));
    // A blank game name gives an empty %s.
    SetGameName("");
    ASSERT_TRUE(MessengerPrepare(2, text, sizeof text));
    EXPECT_STREQ(text, "Dravik\\0Games\\01\\0Dravik: \\0\\0\\0\\0\\0");
}

TEST(Widen1251, CyrillicAndThePunctuationOfTheUpperHalf) {
    u16 out[16];
    // "Ёж №1…"
    EXPECT_EQ(Widen1251("\xA8\xE6 \xB9"
                        "1\x85",
                        out, 16),
              6);
    const u16 want[] = {0x0401, 0x0436, ' ', 0x2116, '1', 0x2026, 0};
    // Seven entries are compared although the length is 6, which covers the terminator.
    for (int i = 0; i < 7; i++) EXPECT_EQ(out[i], want[i]) << i;
    EXPECT_EQ(Widen1251("\xC0\xFF", out, 16), 2);
    EXPECT_EQ(out[0], 0x0410);
    EXPECT_EQ(out[1], 0x044F);
    // Cut to the room, always terminated.
    EXPECT_EQ(Widen1251("abcdef", out, 4), 3);
    EXPECT_EQ(out[3], 0);
}

TEST(Priority, ClassFromBitZero) {
    EXPECT_EQ(PriorityClassFor(0), 0x20u);
    EXPECT_EQ(PriorityClassFor(1), 0x80u);
    // 2 has bit 0 clear, so it gets the same class as 0.
    EXPECT_EQ(PriorityClassFor(2), 0x20u);
}

}  // namespace
