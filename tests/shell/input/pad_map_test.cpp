#include <gtest/gtest.h>

#include <cstring>

#include "play/config.h"
#include "session/input.h"
#include "shell/input_devices.h"
#include "shell/pad_map.h"
#include "shell/sys.h"

namespace {

u8* const slotKeys[8] = {Player1Keys,  Player2Keys,  Player1bKeys, Player1cKeys,
                         Player1dKeys, Player2bKeys, Player2cKeys, Player2dKeys};
u8* const slotButtons[8] = {Player1Buttons,  Player2Buttons,  Player1bButtons, Player1cButtons,
                            Player1dButtons, Player2bButtons, Player2cButtons, Player2dButtons};
u8* const slotUsing[8] = {&Joystick1Using,  &Joystick2Using,  &Joystick1bUsing, &Joystick1cUsing,
                          &Joystick1dUsing, &Joystick2bUsing, &Joystick2cUsing, &Joystick2dUsing};

// Key code of slot s, element e: distinct for every pair.
u8 KeyOf(int s, int e) { return (u8)(1 + s * 16 + e); }

struct PadFixture : ::testing::Test {
    void SetUp() override {
        CfgSetDefaults();
        for (int s = 0; s < 8; s++) {
            for (int e = 0; e < 16; e++) slotKeys[s][e] = e < 12 ? KeyOf(s, e) : 0;
            memset(slotButtons[s], InpNoButton, 16);
            *slotUsing[s] = 0;
        }
        Joystick1Type = Joystick2Type = 1;
        MultiTapType = 0;
        SysMachine = MachineMegaDrive;
        PicoPresence = 0;
        memset(InpKeyState, 0, sizeof InpKeyState);
        InpKeyboardRead = 1;
        memset(&InpMouseState, 0, sizeof InpMouseState);
        InpMouseCaptured = 0;
        InpJoystickCount = 0;
        memset(InpVirtualButtons, 0, sizeof InpVirtualButtons);
        InpResetState();
        InpMapPads();  // nothing down: no key is left held from a game started before
    }
    void TearDown() override {
        SysMachine = MachineNone;
        InpResetState();
    }
    void Press(int s, int e) { InpKeyState[KeyOf(s, e)] = 0x80; }
    // A usable joystick 0 with nothing pressed.
    void AddJoystick() {
        InpJoystickCount = 1;
        InpJoystickBegin(0, 12);
        InpJoystickAddAxis(0, 0, -1000, 1000);
        InpJoystickAddAxis(0, 1, -1000, 1000);
        InpJoystickFinish(0, "Pad");
    }
};

TEST_F(PadFixture, NothingPressedReadsAllReleased) {
    for (u8 tap : {0, 1, 2, 3, 4, 8}) {
        MultiTapType = tap;
        InpMapPads();
        for (int s = 0; s < 8; s++) {
            EXPECT_EQ(InpPadState[s][0], 0xFF) << (int)tap << " " << s;
            EXPECT_EQ(InpPadState[s][1], 0xFF) << (int)tap << " " << s;
        }
    }
}

TEST_F(PadFixture, EveryElementSetsItsBit) {
    struct Case {
        int element;
        u8 byte0;
        u8 byte1;
    };
    const Case cases[] = {
        {0, 0xFE, 0xFF}, {1, 0xFD, 0xFF}, {2, 0xFB, 0xFF},  {3, 0xF7, 0xFF},   // Up Down Left Right
        {4, 0xBF, 0xFF}, {5, 0xEF, 0xFF}, {6, 0xDF, 0xFF},  {7, 0x7F, 0xFF},   // A B C Start
        {8, 0xFF, 0xFB}, {9, 0xFF, 0xFD}, {10, 0xFF, 0xFE}, {11, 0xFF, 0xF7},  // X Y Z Mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        memset(InpKeyState, 0, sizeof InpKeyState);
        Press(1, c.element);
        InpMapPads();
        EXPECT_EQ(InpPadState[1][0], c.byte0);
        EXPECT_EQ(InpPadState[1][1], c.byte1);
        EXPECT_EQ(InpPadState[0][0], 0xFF);
    }
    // Spare elements and key code 0 are never read.
    memset(InpKeyState, 0x80, sizeof InpKeyState);
    for (int s = 0; s < 8; s++) memset(slotKeys[s], 0, 16);
    Player1Keys[12] = 200;
    InpMapPads();
    EXPECT_EQ(InpPadState[0][0], 0xFF);
}

TEST_F(PadFixture, OppositeDirectionsKeepUpAndLeft) {
    Press(0, 0), Press(0, 1), Press(0, 2), Press(0, 3);
    InpMapPads();
    EXPECT_EQ(InpPadState[0][0], (u8) ~(InpUp | InpLeft));
}

TEST_F(PadFixture, ActiveSlotsByAdaptor) {
    struct Case {
        u8 tap;
        bool active[8];
    };
    const Case cases[] = {
        {0, {1, 1, 0, 0, 0, 0, 0, 0}}, {1, {1, 1, 1, 1, 1, 0, 0, 0}}, {2, {1, 1, 0, 0, 0, 1, 1, 1}},
        {3, {1, 1, 1, 1, 1, 1, 1, 1}}, {4, {1, 1, 1, 1, 1, 0, 0, 0}}, {8, {1, 1, 1, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        MultiTapType = c.tap;
        memset(InpKeyState, 0x80, sizeof InpKeyState);
        for (int s = 0; s < 8; s++) slotKeys[s][1] = slotKeys[s][3] = 0;  // no opposites
        InpMapPads();
        for (int s = 0; s < 8; s++) {
            SCOPED_TRACE(testing::Message() << "tap " << (int)c.tap << " slot " << s);
            EXPECT_EQ(InpSlotActive(s, c.tap), c.active[s]);
            if (!c.active[s]) {
                EXPECT_EQ(InpPadState[s][0], 0xFF);
                continue;
            }
            EXPECT_EQ(InpPadState[s][0], (u8) ~(InpUp | InpLeft | InpA | InpB | InpC | InpStart));
            // The J-Cart's pads get X, Y, Z and Mode only from a joystick.
            bool jcart = c.tap == 8 && (s == 2 || s == 3);
            EXPECT_EQ(InpPadState[s][1], jcart ? 0xFF : 0xF0);
        }
    }
}

TEST_F(PadFixture, JoystickButtonsAreCheckedAgainstTheDevices) {
    AddJoystick();
    MultiTapType = 8;
    Joystick1cUsing = 2;
    Player1cButtons[8] = 3;   // X from virtual button 3
    Player1cButtons[0] = 33;  // Up from axis X to the right (33 = axis 0 high)
    InpVirtualButtons[0][3] = 1;
    InpVirtualButtons[0][33] = 1;
    InpMapPads();
    EXPECT_EQ(InpPadState[3][1], (u8)~InpX);
    EXPECT_EQ(InpPadState[3][0], (u8)~InpUp);

    // A source naming a joystick that does not exist, and button codes beyond 63, read nothing.
    struct Case {
        u8 source;
        u8 button;
    };
    const Case cases[] = {{3, 3}, {17, 3}, {255, 3}, {2, 64}, {2, 127}, {2, 200}, {1, 3}, {0, 3}};
    memset(InpVirtualButtons, 1, sizeof InpVirtualButtons);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c.source << " " << (int)c.button);
        Joystick1Using = c.source;
        memset(Player1Buttons, c.button, 12);
        Joystick1Type = 1;
        InpMapPads();
        EXPECT_EQ(InpPadState[0][0], 0xFF);
        EXPECT_EQ(InpPadState[0][1], 0xFF);
    }
    // An unusable joystick is never read.
    InpJoystickFlags[0] = 0;
    Joystick1Using = 2;
    memset(Player1Buttons, 3, 12);
    InpMapPads();
    EXPECT_EQ(InpPadState[0][0], 0xFF);
}

TEST_F(PadFixture, MouseAndLightGuns) {
    // A mouse-type device reports this frame's movement; its buttons are B, C, A.
    Joystick1Using = 1;
    Joystick1Type = 3;
    InpMouseState.x = 7, InpMouseState.y = -3;
    InpMouseState.buttons[0] = 1;
    InpMapPads();
    EXPECT_EQ(InpPointerX, 7);
    EXPECT_EQ(InpPointerY, -3);
    EXPECT_EQ(InpPadState[0][0], (u8)~InpB);
    memset(&InpMouseState, 0, sizeof InpMouseState);
    InpMapPads();
    EXPECT_EQ(InpPointerX, 0);
    EXPECT_EQ(InpPointerY, 0);

    // A Menacer moved far right stays at 319; its buttons are C, B, A.
    Joystick1Type = 4;
    InpPointerX = 300, InpPointerY = 100;
    InpMouseState.x = 1000, InpMouseState.y = -1000;
    InpMouseState.buttons[0] = InpMouseState.buttons[2] = 1;
    InpMapPads();
    EXPECT_EQ(InpPointerX, 319);
    EXPECT_EQ(InpPointerY, 0);
    EXPECT_EQ(InpPadState[0][0], (u8) ~(InpC | InpA));

    // Port 2's Justifier shares the pointer.
    Joystick1Using = 0;
    Joystick2Using = 1;
    Joystick2Type = 5;
    InpMouseState = {};
    InpMouseState.x = -400;
    InpMouseState.buttons[1] = 1;
    InpMapPads();
    EXPECT_EQ(InpPointerX, 0);
    EXPECT_EQ(InpPadState[1][0], (u8)~InpB);
}

TEST_F(PadFixture, KeysSteerThePointerWhenNoPortUsesTheMouse) {
    InpMouseCaptured = 1;
    Joystick1Type = 4;
    InpPointerX = 100, InpPointerY = 100;
    Press(0, 3), Press(0, 1);  // Right, Down
    InpMapPads();
    EXPECT_EQ(InpMouseCaptured, 0);  // released on this poll
    EXPECT_EQ(InpPointerX, 105);
    EXPECT_EQ(InpPointerY, 105);
    for (int i = 0; i < 100; i++) InpMapPads();
    EXPECT_EQ(InpPointerX, 319);
    EXPECT_EQ(InpPointerY, 239);

    Joystick1Type = 3;
    memset(InpKeyState, 0, sizeof InpKeyState);
    Press(0, 2);  // Left
    InpMapPads();
    EXPECT_EQ(InpPointerX, -5);
    EXPECT_EQ(InpPointerY, 0);
}

TEST_F(PadFixture, PicoPenFollowsTheMouse) {
    PicoPresence = 3;
    InpPointerX = 10, InpPointerY = 10;
    InpMouseState.x = 20, InpMouseState.y = -30;
    InpMouseState.buttons[0] = 1;
    InpMapPads();
    EXPECT_EQ(InpPointerX, 30);
    EXPECT_EQ(InpPointerY, 0);
    EXPECT_EQ(InpPointerButton, 1);
    InpMouseState.buttons[0] = 0;
    InpMapPads();
    EXPECT_EQ(InpPointerButton, 0);
}

TEST_F(PadFixture, MasterSystemPadsAndPaddles) {
    SysMachine = MachineMasterSystem;
    for (int e = 0; e < 8; e++) {
        Player1MSKeys[e] = (u8)(100 + e);
        Player2MSKeys[e] = (u8)(120 + e);
    }
    memset(Player1MSButtons, InpNoButton, 8);
    memset(Player2MSButtons, InpNoButton, 8);
    Joystick1MSUsing = Joystick2MSUsing = 0;
    Joystick1MSType = Joystick2MSType = 1;
    struct Case {
        int element;
        u8 byte0;
    };
    const Case cases[] = {{0, 0xFE}, {1, 0xFD}, {2, 0xFB}, {3, 0xF7},
                          {4, 0xBF}, {5, 0xEF}, {6, 0x7F}, {7, 0xFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        memset(InpKeyState, 0, sizeof InpKeyState);
        InpKeyState[120 + c.element] = 0x80;
        InpMapPads();
        EXPECT_EQ(InpPadState[1][0], c.byte0);
        EXPECT_EQ(InpPadState[0][0], 0xFF);
        EXPECT_EQ(InpPadState[0][1], 0);  // the family leaves the rest at 0
        EXPECT_EQ(InpPadState[5][0], 0);
    }

    // A paddle driven by keys: 64 a frame with Up or Down, 5 with Left or Right.
    Joystick1MSType = 2;
    InpPointerX = 128;
    memset(InpKeyState, 0, sizeof InpKeyState);
    InpKeyState[101] = 0x80;  // Down
    InpMapPads();
    EXPECT_EQ(InpPointerX, 192);
    EXPECT_EQ(InpSmsPaddle[0], 192);
    InpMapPads();
    EXPECT_EQ(InpPointerX, 255);
    memset(InpKeyState, 0, sizeof InpKeyState);
    InpKeyState[102] = 0x80;  // Left
    InpMapPads();
    EXPECT_EQ(InpSmsPaddle[0], 250);

    // A mouse paddle: its X movement, the first button is the second pad bit.
    Joystick1MSUsing = 1;
    memset(InpKeyState, 0, sizeof InpKeyState);
    InpMouseState.x = -300;
    InpMouseState.buttons[0] = 1;
    InpMapPads();
    EXPECT_EQ(InpSmsPaddle[0], 0);
    EXPECT_EQ(InpPadState[0][0], (u8)~0x10);
}

// What is down when a dialog closes or a game starts (InpRequireRelease) reads as released
// until let go, then acts at its next press; on every machine, from every kind of source.
TEST_F(PadFixture, AControlHeldAtTheArmActsOnlyOncePressedAgain) {
    struct Case {
        const char* name;
        u8 machine;
        u8 source;   // Joystick1Using or Joystick1MSUsing: 0 keyboard, 1 mouse, 2 joystick 0
        u8 type;     // Joystick1Type or Joystick1MSType
        u8* down;    // the key, button or mouse button held
        u8 element;  // the slot's element it is given to, when it is a key or a button
        bool (*pressed)();
    };
    static u8* const enter = &InpKeyState[28];
    static u8* const button3 = &InpVirtualButtons[0][3];
    static u8* const mouse0 = &InpMouseState.buttons[0];
    const Case cases[] = {
        {"Mega Drive Start by key", MachineMegaDrive, 0, 1, enter, 7,
         [] { return !(InpPadState[0][0] & InpStart); }},
        {"Mega Drive Mode by key", MachineMegaDrive, 0, 1, enter, 11,
         [] { return !(InpPadState[0][1] & InpMode); }},
        {"Mega Drive A by joystick", MachineMegaDrive, 2, 1, button3, 4,
         [] { return !(InpPadState[0][0] & InpA); }},
        {"Menacer trigger", MachineMegaDrive, 1, 4, mouse0, 0, [] { return !(InpPadState[0][0] & InpC); }},
        {"Master System Pause by key", MachineMasterSystem, 0, 1, enter, 6,
         [] { return !(InpPadState[0][0] & 0x80); }},
        {"Master System button 1 by joystick", MachineMasterSystem, 2, 1, button3, 4,
         [] { return !(InpPadState[0][0] & 0x40); }},
        {"Light Phaser trigger", MachineMasterSystem, 1, 3, mouse0, 0,
         [] { return !(InpPadState[0][0] & 0x10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        AddJoystick();
        SysMachine = c.machine;
        const bool sms = c.machine == MachineMasterSystem;
        (sms ? Joystick1MSUsing : Joystick1Using) = c.source;
        (sms ? Joystick1MSType : Joystick1Type) = c.type;
        InpMouseCaptured = c.source == 1;
        if (c.down == enter) (sms ? Player1MSKeys : Player1Keys)[c.element] = 28;
        if (c.down == button3) (sms ? Player1MSButtons : Player1Buttons)[c.element] = 3;
        *c.down = 0x80;
        InpMapPads();
        ASSERT_TRUE(c.pressed());  // the control reaches the pad

        InpRequireRelease();
        for (int poll = 0; poll < 3; poll++) {
            InpMapPads();
            EXPECT_FALSE(c.pressed()) << "held, poll " << poll;
        }
        *c.down = 0;
        InpMapPads();
        EXPECT_FALSE(c.pressed());
        *c.down = 0x80;
        InpMapPads();
        EXPECT_TRUE(c.pressed()) << "pressed again";
        InpMapPads();
        EXPECT_TRUE(c.pressed()) << "held after the new press";
    }
}

// Only what was down waits: a key pressed after the arm acts at once, beside one held since.
TEST_F(PadFixture, OnlyWhatWasDownAtTheArmWaits) {
    Press(0, 7);  // Start
    InpRequireRelease();
    InpMapPads();
    Press(0, 3);  // Right
    InpMapPads();
    EXPECT_EQ(InpPadState[0][0], (u8)~InpRight);
    // The Enter that closes a dialog goes down after the last poll before it: the first poll
    // after the arm is the first to see it, and holds it as well; a keyboard that poll could not
    // read (lost to the dialog's window) leaves that to the next one that could.
    for (int unread = 0; unread < 3; unread++) {
        SCOPED_TRACE(unread);
        memset(InpKeyState, 0, sizeof InpKeyState);
        InpMapPads();
        InpRequireRelease();
        for (int poll = 0; poll < unread; poll++) {
            InpKeyboardRead = 0;
            InpMapPads();
        }
        InpKeyboardRead = 1;
        Press(1, 4);  // port 2's A
        InpMapPads();
        EXPECT_EQ(InpPadState[1][0], 0xFF);
    }
}

// The Pico pen is the mouse's first button too.
TEST_F(PadFixture, PicoPenHeldAtTheArmTouchesOnlyOncePressedAgain) {
    PicoPresence = 3;
    InpMouseState.buttons[0] = 1;
    InpRequireRelease();
    InpMapPads();
    EXPECT_EQ(InpPointerButton, 0);
    InpMouseState.buttons[0] = 0;
    InpMapPads();
    InpMouseState.buttons[0] = 1;
    InpMapPads();
    EXPECT_EQ(InpPointerButton, 1);
}

TEST(Joystick, AxisThresholdsAndUsability) {
    struct Range {
        s32 min, max, low, high;
    };
    const Range ranges[] = {
        {-1000, 1000, -700, 700},
        {0, 65535, 9831, 55703},
        {0, 255, 39, 215},
        {-32768, 32767, -22937, 22935},
    };
    for (const Range& r : ranges) {
        s32 low, high;
        InpAxisThresholds(r.min, r.max, &low, &high);
        EXPECT_EQ(low, r.low) << r.min << ".." << r.max;
        EXPECT_EQ(high, r.high) << r.min << ".." << r.max;
    }

    InpJoystickCount = 3;
    InpJoystickBegin(0, 4);
    InpJoystickAddAxis(0, 0, -1000, 1000);
    InpJoystickFinish(0, "One Axis");
    EXPECT_FALSE(InpJoystickUsable(0));
    EXPECT_EQ(InpJoystickFlags[0], 0);

    InpJoystickBegin(1, 4);
    InpJoystickAddHat(1, 2);
    InpJoystickFinish(1, "");
    EXPECT_TRUE(InpJoystickUsable(1));
    EXPECT_EQ(InpJoystickFlags[1], 2 | (4 << 2));
    EXPECT_STREQ(InpJoystickNames[1], "4. Joystick 2");
    EXPECT_EQ(InpSourceJoystick(3), 1);
    EXPECT_EQ(InpSourceJoystick(2), -1);

    InpJoystickBegin(2, 40);
    for (int k = 0; k < 8; k++) InpJoystickAddAxis(2, k, -1000, 1000);
    InpJoystickAddAxis(2, 8, -1000, 1000);  // no such axis
    InpJoystickAddHat(2, 4);                // no such hat
    InpJoystickFinish(2, "Wheel");
    EXPECT_EQ(InpJoystickFlags[2], 2);
    EXPECT_EQ(InpJoystickAxes[2], 0xFF);
    EXPECT_STREQ(InpJoystickNames[2], "5. Wheel");
    EXPECT_EQ(InpSourceJoystick(4), 2);
    EXPECT_EQ(InpSourceJoystick(5), -1);  // beyond the devices found
    InpJoystickCount = 0;
}

TEST(Joystick, VirtualButtonsFromAxesHatsAndButtons) {
    InpJoystickCount = 1;
    InpJoystickBegin(0, 40);  // more buttons than the state holds: 32 are copied
    InpJoystickAddAxis(0, 0, -1000, 1000);
    InpJoystickAddAxis(0, 1, -1000, 1000);
    InpJoystickAddAxis(0, 7, 0, 1000);
    InpJoystickAddHat(0, 0);
    InpJoystickAddHat(0, 3);
    InpJoystickFinish(0, "Pad");
    struct Case {
        s32 x, y, slider;
        u32 hat0, hat3;
        std::vector<int> on;
    };
    const Case cases[] = {
        {0, 0, 500, 36000, 65535, {}},
        {-701, 0, 500, 0, 36000, {32, 50}},                // left; hat 0 up
        {701, 701, 500, 4500, 36000, {33, 35, 49, 50}},    // right, down; up-right
        {-700, 700, 500, 9000, 36000, {49}},               // at the thresholds: nothing
        {0, -1000, 0, 18000, 27000, {34, 46, 51, 60}},     // up; slider 1 low; hat 0 down, hat 3 left
        {0, 0, 1000, 13500, 31500, {47, 49, 51, 60, 62}},  // slider high; right+down; left+up
        {0, 0, 500, 5500, 30500, {49, 60}},                // neither 5500 nor 30500 is up
        {0, 0, 500, 3500, 32500, {50, 62}},                // 3500 not right; 32500 not left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " hats " << c.hat0 << "," << c.hat3);
        InpJoystickState[0] = {};
        InpJoystickState[0].axes[0] = c.x;
        InpJoystickState[0].axes[1] = c.y;
        InpJoystickState[0].axes[7] = c.slider;
        InpJoystickState[0].hats[0] = c.hat0;
        InpJoystickState[0].hats[3] = c.hat3;
        memset(InpVirtualButtons[0], 0, 64);
        InpVirtualButtons[0][36] = 1;  // axis Z absent: left alone
        InpJoystickToButtons(0);
        std::vector<int> on;
        for (int i = 0; i < 64; i++)
            if (InpVirtualButtons[0][i] && i != 36) on.push_back(i);
        EXPECT_EQ(on, c.on);
        EXPECT_EQ(InpVirtualButtons[0][36], 1);
    }
    InpJoystickState[0] = {};
    InpJoystickState[0].hats[0] = InpJoystickState[0].hats[3] = 36000;
    InpJoystickState[0].axes[7] = 500;
    InpJoystickState[0].buttons[0] = 0x80;
    InpJoystickState[0].buttons[31] = 0x80;
    InpJoystickToButtons(0);
    EXPECT_EQ(InpVirtualButtons[0][0], 0x80);
    EXPECT_EQ(InpVirtualButtons[0][31], 0x80);
    EXPECT_EQ(InpVirtualButtons[0][32], 0);
    InpJoystickCount = 0;
}

TEST(Joystick, MouseCaptureToggle) {
    InpMouseCaptured = 0;
    InpMouseState.x = 5;
    InpToggleMouseCapture();  // no mouse without a window: stays free
    EXPECT_EQ(InpMouseCaptured, 0);
    EXPECT_EQ(InpMouseState.x, 0);
    InpMouseCaptured = 1;
    InpMouseState.buttons[0] = 1;
    InpToggleMouseCapture();
    EXPECT_EQ(InpMouseCaptured, 0);
    EXPECT_EQ(InpMouseState.buttons[0], 0);
}

}  // namespace
