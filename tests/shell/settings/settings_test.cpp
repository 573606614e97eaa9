/*
 * Checks the logic behind the settings dialogs without opening a window: the tests pass in list
 * positions, box states, key and button arrays and text, then look at the results and the
 * configuration variables. Assignment is a small state machine: DlgAssignBegin prepares a
 * DlgAssignState for one slot, and each DlgAssignStep sees one snapshot of the keys and buttons,
 * returning true when it stored an input for the current function. The configuration is global and
 * shared by the tests, so the fixture restores the defaults around each one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "play/config.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"
#include "shell/settings.h"

namespace {

class Settings : public testing::Test {
  protected:
    void SetUp() override { CfgSetDefaults(); }
    void TearDown() override { CfgSetDefaults(); }
};

TEST_F(Settings, SourcesFollowTheDeviceType) {
    struct Case {
        u8* type;
        u8* source;
        u8 typeValue, sourceValue, expected;
        bool hint;
    };
    // Source 1 is the mouse. It survives for types 3 to 5 on the two main ports and for types 2
    // and 3 on the Master System ports; elsewhere it falls back to 0. In these rows the hint is
    // true exactly when the mouse is kept.
    const Case cases[] = {
        {&Joystick1Type, &Joystick1Using, 1, 1, 0, false},  // 3-button pad: no mouse
        {&Joystick1Type, &Joystick1Using, 2, 1, 0, false},
        {&Joystick1Type, &Joystick1Using, 3, 1, 1, true},  // mouse
        {&Joystick1Type, &Joystick1Using, 4, 1, 1, true},  // Menacer
        {&Joystick2Type, &Joystick2Using, 5, 1, 1, true},  // Justifier
        {&Joystick2Type, &Joystick2Using, 0, 1, 0, false},
        {&Joystick1Type, &Joystick1Using, 1, 2, 2, false},  // a joystick stays
        {&Joystick1bType, &Joystick1bUsing, 2, 1, 0, false},
        {&Joystick2dType, &Joystick2dUsing, 5, 1, 0, false},  // never on the adaptor ports
        {&Joystick1MSType, &Joystick1MSUsing, 1, 1, 0, false},
        {&Joystick1MSType, &Joystick1MSUsing, 2, 1, 1, true},  // paddle
        {&Joystick2MSType, &Joystick2MSUsing, 3, 1, 1, true},  // Light Phaser
        {&Joystick2MSType, &Joystick2MSUsing, 0, 1, 0, false},
    };
    for (const Case& c : cases) {
        // DlgEnforceSources takes no port, so a mouse left on another port by an earlier row could
        // change the result of this one.
        CfgSetDefaults();
        *c.type = c.typeValue;
        *c.source = c.sourceValue;
        EXPECT_EQ(DlgEnforceSources(), c.hint) << int(c.typeValue) << " " << int(c.sourceValue);
        EXPECT_EQ(*c.source, c.expected) << int(c.typeValue) << " " << int(c.sourceValue);
    }
}

TEST_F(Settings, ListPositionsOutsideTheListAreNotStored) {
    u8 v = 3;
    // Valid positions run from 0 to count - 1. With six entries, -1 and 6 are refused and leave
    // the variable alone, while 5 is the last one stored.
    EXPECT_FALSE(DlgStoreListPosition(&v, -1, 6));
    EXPECT_FALSE(DlgStoreListPosition(&v, 6, 6));
    EXPECT_EQ(v, 3);
    EXPECT_TRUE(DlgStoreListPosition(&v, 5, 6));
    EXPECT_EQ(v, 5);
    // Each row's type list has the entries its variable may hold.
    for (const DlgJoystickRow& r : DlgJoystickRows) {
        // Slots 0 and 1 are the main ports, 2 to 7 the adaptor ports, and 8 and up the Master
        // System ports.
        const u8 expected = r.slot <= 1 ? 6 : r.slot >= 8 ? 4 : 3;
        EXPECT_EQ(r.typeCount, expected) << r.typeList;
    }
}

TEST_F(Settings, AdaptorBoxesStepMultiTapType) {
    struct Case {
        u8 from;
        u16 box;
        bool checked;
        u8 to;
    };
    // Values 0 to 3 combine the two TeamPlayers as bits 0 and 1, while 4 and 8 exclude everything
    // else. Ticking TeamPlayer 1 therefore turns 2 into 3, but 4 into 1 and not 5. A box that is
    // none of these, such as 1113, leaves the value as it is.
    const Case cases[] = {
        {0, DlgBoxTeamPlayer1, true, 1},  {2, DlgBoxTeamPlayer1, true, 3},  {4, DlgBoxTeamPlayer1, true, 1},
        {1, DlgBoxTeamPlayer1, false, 0}, {3, DlgBoxTeamPlayer1, false, 2}, {0, DlgBoxTeamPlayer2, true, 2},
        {1, DlgBoxTeamPlayer2, true, 3},  {8, DlgBoxTeamPlayer2, true, 2},  {2, DlgBoxTeamPlayer2, false, 0},
        {3, DlgBoxTeamPlayer2, false, 1}, {3, DlgBoxFourWayPlay, true, 4},  {4, DlgBoxFourWayPlay, false, 0},
        {1, DlgBoxJCart, true, 8},        {8, DlgBoxJCart, false, 0},       {3, 1113, true, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DlgMultiTapAfterBox(c.from, c.box, c.checked), c.to)
            << int(c.from) << " " << c.box << " " << c.checked;
    // Both TeamPlayers, then port 1's off.
    u8 t = DlgMultiTapAfterBox(0, DlgBoxTeamPlayer1, true);
    // Each result feeds the next step, so the value goes 0, 1, 3 and then 2.
    t = DlgMultiTapAfterBox(t, DlgBoxTeamPlayer2, true);
    EXPECT_EQ(t, 3);
    EXPECT_EQ(DlgMultiTapAfterBox(t, DlgBoxTeamPlayer1, false), 2);
}

TEST_F(Settings, RowsByMultiTapType) {
    struct Case {
        u8 tap;
        const char* rows;  // port 1, 1b, 1c, 1d, port 2, 2b, 2c, 2d
        u8 boxes;
    };
    const Case cases[] = {
        {0, "10001000", 0}, {1, "11111000", 1}, {2, "10001111", 2},
        {3, "11111111", 3}, {4, "11110000", 4}, {8, "11101000", 8},
    };
    for (const Case& c : cases) {
        u8 rows = 0, boxes = 0;
        ASSERT_TRUE(DlgRowsForMultiTap(c.tap, &rows, &boxes)) << int(c.tap);
        std::string got;
        // Bit 0 is the first row and becomes the leftmost character: type 1 shows rows 0 to 4, the
        // value 0x1F, as "11111000".
        for (int r = 0; r < 8; r++) got += (rows >> r) & 1 ? '1' : '0';
        EXPECT_EQ(got, c.rows) << int(c.tap);
        EXPECT_EQ(boxes, c.boxes) << int(c.tap);
    }
    // A recognisable fill shows that an unknown type, here 5, returns false without writing the
    // rows.
    u8 rows = 0x55, boxes = 0x55;
    EXPECT_FALSE(DlgRowsForMultiTap(5, &rows, &boxes));
    EXPECT_EQ(rows, 0x55);
}

TEST_F(Settings, AssignButtonsOrKeysBySource) {
    struct Case {
        u8 slot, source;
        bool buttons;
    };
    // On slots 0, 1, 8 and 9 buttons are assigned from source 2 up, because source 1 is the mouse
    // and still needs keys; on slots 2 to 7 they are assigned from source 1 up.
    const Case cases[] = {{0, 0, false}, {0, 1, false}, {0, 2, true}, {1, 5, true}, {8, 1, false},
                          {9, 2, true},  {2, 0, false}, {2, 1, true}, {7, 3, true}};
    for (const Case& c : cases)
        EXPECT_EQ(DlgAssignUsesButtons(c.slot, c.source), c.buttons) << int(c.slot) << " " << int(c.source);
}

TEST_F(Settings, ButtonsHeldInElevenOfSixteenSamplesAreIgnored) {
    u8 samples[DlgJoystickSamples][64] = {};
    // Button 3 active in 11 samples, button 4 in 10, button 5 in all.
    for (int s = 0; s < 16; s++) {
        samples[s][3] = s < 11;
        samples[s][4] = s >= 6;
        samples[s][5] = 1;
    }
    bool ignored[64];
    DlgStuckButtons(samples, ignored);
    // The count decides, not how the samples end: button 3 is up in the last five samples and is
    // ignored, while button 4 is down in the last ten and stays usable.
    EXPECT_TRUE(ignored[3]);
    EXPECT_FALSE(ignored[4]);
    EXPECT_TRUE(ignored[5]);
    EXPECT_FALSE(ignored[0]);
}

TEST_F(Settings, KeyAssignmentTakesEachNewKeyAndStopsAtEscape) {
    u8 keys[256] = {};
    DlgAssignState st;
    DlgAssignBegin(&st, 8, false);  // Master System port 1: seven functions
    EXPECT_EQ(DlgAssignFunctionCount(8), 7);
    keys[30] = keys[40] = 1;  // the lowest key down counts
    EXPECT_TRUE(DlgAssignStep(&st, keys, nullptr));
    EXPECT_EQ(Player1MSKeys[0], 30);
    // Key 40 is down too, but a step looks at the lowest key, and that is still 30, the one just
    // taken.
    EXPECT_FALSE(DlgAssignStep(&st, keys, nullptr));  // still held: ignored
    keys[30] = 0;
    // With 30 released, 40 becomes the lowest key down and differs from the last one taken, so it
    // counts although it was held all along.
    EXPECT_TRUE(DlgAssignStep(&st, keys, nullptr));  // another key
    EXPECT_EQ(Player1MSKeys[1], 40);
    memset(keys, 0, sizeof keys);
    // This step with nothing down is what lets the state notice the release; without it, the next
    // press of 40 would look like the same key still held.
    EXPECT_FALSE(DlgAssignStep(&st, keys, nullptr));
    keys[40] = 1;  // released and pressed again: taken
    EXPECT_TRUE(DlgAssignStep(&st, keys, nullptr));
    EXPECT_EQ(Player1MSKeys[2], 40);
    keys[1] = 1;  // Escape keeps the rest
    const u8 before = Player1MSKeys[3];
    EXPECT_FALSE(DlgAssignStep(&st, keys, nullptr));
    EXPECT_TRUE(st.done);
    EXPECT_EQ(Player1MSKeys[3], before);
    // Three functions were assigned, 0 to 2, so the state stops at function 3 with its old key
    // intact.
    EXPECT_EQ(st.function, 3);
}

TEST_F(Settings, ButtonAssignmentSkipsStuckAndRepeatedButtons) {
    u8 keys[256] = {};
    u8 buttons[64] = {};
    DlgAssignState st;
    DlgAssignBegin(&st, 0, true);
    // Set after DlgAssignBegin, since that call prepares the state and st holds nothing defined
    // before it.
    st.ignored[2] = true;
    buttons[2] = buttons[7] = 1;  // 2 is stuck: 7 is taken
    EXPECT_TRUE(DlgAssignStep(&st, keys, buttons));
    EXPECT_EQ(Player1Buttons[0], 7);
    // Taking one kind of input clears the other. No key is stored as 0; no button is stored as
    // 128, outside the 64 button indexes, because 0 is itself a button.
    EXPECT_EQ(Player1Keys[0], 0);
    EXPECT_FALSE(DlgAssignStep(&st, keys, buttons));  // the same button cannot take the next function
    buttons[7] = 0;
    buttons[9] = 1;
    EXPECT_TRUE(DlgAssignStep(&st, keys, buttons));
    EXPECT_EQ(Player1Buttons[1], 9);
    keys[57] = 1;  // a key wins and clears the button
    EXPECT_TRUE(DlgAssignStep(&st, keys, buttons));
    EXPECT_EQ(Player1Keys[2], 57);
    EXPECT_EQ(Player1Buttons[2], 128);
    // All twelve functions end the loop.
    keys[57] = 0;
    // Every function needs a button of its own, since a repeated one is not taken: functions 3 to
    // 11 get buttons 13 to 21.
    for (int f = 3; f < 12; f++) {
        memset(buttons, 0, sizeof buttons);
        buttons[10 + f] = 1;
        EXPECT_TRUE(DlgAssignStep(&st, keys, buttons)) << f;
    }
    EXPECT_TRUE(st.done);
    EXPECT_EQ(Player1Buttons[11], 21);
}

TEST_F(Settings, TypedTextIsStoredOnlyWhenItFits) {
    // Eight bytes hold seven characters and the terminator. A text that does not fit is refused
    // whole, not cut, and the old one stays; an empty text is accepted and clears the setting.
    char setting[8] = "old";
    EXPECT_TRUE(DlgStoreText(setting, sizeof setting, "C:\\abc"));
    EXPECT_STREQ(setting, "C:\\abc");
    EXPECT_FALSE(DlgStoreText(setting, sizeof setting, "C:\\abcde"));  // 8 characters
    EXPECT_STREQ(setting, "C:\\abc");
    EXPECT_TRUE(DlgStoreText(setting, sizeof setting, ""));
    EXPECT_STREQ(setting, "");
    std::string longPath(300, 'x');
    EXPECT_FALSE(DlgStoreText(SRMFiles, sizeof SRMFiles, longPath.c_str()));
}

TEST_F(Settings, ChosenFolderAndRadioGroups) {
    struct Case {
        const char* path;
        const char* folder;
    };
    // The path is cut at its last backslash, which is dropped too, so a file in the root gives
    // "C:" without one; a bare name gives an empty folder.
    const Case cases[] = {
        {"C:\\Games\\Saves\\Dravik.tmp", "C:\\Games\\Saves"}, {"C:\\Dravik.tmp", "C:"}, {"Dravik.tmp", ""}};
    for (const Case& c : cases) {
        char folder[260];
        DlgFolderOfPath(c.path, folder, sizeof folder);
        EXPECT_STREQ(folder, c.folder) << c.path;
    }
    char small[4];
    DlgFolderOfPath("C:\\Games\\x", small, sizeof small);
    // Unlike DlgStoreText, this one cuts the result to the buffer: three characters and the
    // terminator.
    EXPECT_STREQ(small, "C:\\");
    EXPECT_EQ(DlgReadAheadFromRadios(true, false, false), 1);
    EXPECT_EQ(DlgReadAheadFromRadios(false, true, false), 2);
    EXPECT_EQ(DlgReadAheadFromRadios(false, false, true), 4);
    // No radio set stands for the remaining choice, 8 here and 2 for the mode below.
    EXPECT_EQ(DlgReadAheadFromRadios(false, false, false), 8);
    EXPECT_EQ(DlgCdgModeFromRadios(true, false), 0);
    EXPECT_EQ(DlgCdgModeFromRadios(false, true), 1);
    EXPECT_EQ(DlgCdgModeFromRadios(false, false), 2);
}

}  // namespace
