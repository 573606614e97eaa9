// Controller-port protocols as games clock them through TH and TR.
#include <gtest/gtest.h>

#include "cpu/m68k/m68k.h"
#include "md/md.h"
#include "md/vdp/vdp.h"
#include "play/config.h"
#include "session/input.h"

namespace {

struct PortFixture : ::testing::Test {
    void SetUp() override {
        InpResetState();
        MdIoResetDevices();
        memset(MdIoRegs, 0, sizeof(MdIoRegs));
        Joystick1Type = Joystick2Type = MdDevicePad3;
        Joystick1bType = Joystick1cType = Joystick1dType = MdDevicePad3;
        Joystick2bType = Joystick2cType = Joystick2dType = MdDevicePad3;
        MultiTapType = 0;
        InvertMouse = 0;
        MdLine = 0;
    }
};

TEST_F(PortFixture, ThreeButtonPadBothHalves) {
    // Up, B and Start pressed (bits clear).
    InpPadState[InpSlot1][0] = (u8) ~(InpUp | InpB | InpStart);
    MdIoWritePort1(0x40);
    EXPECT_EQ(MdIoReadPort1(), (u8)(((u8) ~(InpUp | InpB)) & 0x3F) | 0x40);
    MdIoWritePort1(0x00);
    // TH low: Up, Down, then A in bit 4 and Start in bit 5, bits 2-3 zero.
    EXPECT_EQ(MdIoReadPort1(), 0x12);
}

TEST_F(PortFixture, PortTwoReadsThHighWhileThIsAnInput) {
    InpPadState[InpSlot2][0] = (u8)~InpA;
    MdIoRegs[10] = 0x00;  // TH is an input
    MdIoWritePort2(0x00);
    EXPECT_EQ(MdIoReadPort2(), 0x7F);
    MdIoRegs[10] = 0x40;
    EXPECT_EQ(MdIoReadPort2(), 0x23);  // A pressed: bit 4 clear
}

TEST_F(PortFixture, SixButtonSequenceAndTimeout) {
    Joystick1Type = MdDevicePad6;
    InpPadState[InpSlot1][0] = (u8) ~(InpA | InpStart);
    InpPadState[InpSlot1][1] = (u8) ~(InpX | InpMode);
    MdIoRegs[2] = 0x40;  // TH was high, no edge counted yet
    struct Step {
        u8 write;
        u8 read;
    };
    const Step steps[] = {
        {0x00, 0x03},                                            // low: 3-button half (A, Start pressed)
        {0x40, 0x7F}, {0x00, 0x03}, {0x40, 0x7F}, {0x00, 0x00},  // third low: A, Start, bits 0-3 zero
        {0x40, 0x73},                                            // X, Y, Z, Mode: X and Mode pressed
        {0x00, 0x0F},                                            // fourth low: bits 0-3 set
    };
    for (const Step& s : steps) {
        MdIoWritePort1(s.write);
        EXPECT_EQ(MdIoReadPort1(), s.read) << "write " << (int)s.write;
        MdLine += 2;
    }
    // Polled once per frame: more than 26 lines between changes, always 3-button.
    for (int i = 0; i < 6; i++) {
        MdLine += 30;
        MdIoWritePort1((i & 1) ? 0x40 : 0x00);
        EXPECT_EQ(MdIoReadPort1(), (i & 1) ? 0x7F : 0x03);
    }
}

TEST_F(PortFixture, TeamPlayerNibbles) {
    MultiTapType = MdTapTeamPlayer1;
    Joystick1Type = MdDevicePad6;
    Joystick1bType = MdDevicePad3;
    Joystick1cType = MdDeviceNone;
    Joystick1dType = MdDeviceNone;
    InpPadState[InpSlot1][0] = 0xA5;
    InpPadState[InpSlot1][1] = 0xF6;
    InpPadState[InpSlot1b][0] = 0x3C;
    MdIoWritePort1(0x60);
    const u8 expected[] = {3, 0xF, 0, 0, 1, 0, 0xF, 0xF, 0x5, 0xA, 0x6, 0xC, 0x3, 0xF, 0xF};
    u8 lines = 0x60;
    for (size_t i = 0; i < sizeof(expected); i++) {
        if (i > 0) {
            // Clock the next nibble: TH low first, then TR toggles.
            lines = (i == 1) ? 0x20 : (u8)(lines ^ 0x20);
            MdIoWritePort1(lines);
        }
        EXPECT_EQ(MdIoReadPort1() & 0x0F, expected[i]) << "nibble " << i;
    }
}

TEST_F(PortFixture, MousePacket) {
    Joystick1Type = MdDeviceMouse;
    InpPointerX = 0x25;
    InpPointerY = -3;  // moved up; reported positive unless inverted
    InpPadState[InpSlot1][0] = (u8)~InpB;
    MdIoWritePort1(0x60);
    const u8 expected[] = {0, 0xB, 0xF, 0xF, 0x0, 0x1, 0x2, 0x5, 0x0, 0x3, 0xB};
    u8 lines = 0x60;
    for (size_t i = 0; i < sizeof(expected); i++) {
        if (i > 0) {
            lines = (i == 1) ? 0x20 : (u8)(lines ^ 0x20);
            MdIoWritePort1(lines);
        }
        u8 v = MdIoReadPort1();
        EXPECT_EQ(v & 0x0F, expected[i]) << "nibble " << i;
        // The acknowledge (TL) follows TR from the next read on.
        EXPECT_EQ((MdIoRegs[2] >> 4) & 1, (v >> 5) & 1);
    }
    InvertMouse = 1;
    MdIoWritePort1(0x60);
    EXPECT_EQ(MdIoMouseState[0].sequence[4], 2);  // Y negative flag
}

TEST_F(PortFixture, MenacerHandshakeAndButtons) {
    Joystick2Type = MdDeviceMenacer;
    InpPadState[InpSlot2][0] = (u8)~InpB;  // trigger
    MdIoRegs[10] = 0x70;
    MdIoWritePort2(0x00);  // TH and TR low: handshake restarts
    EXPECT_EQ(MdIoMenacerPhase[1], 0);
    EXPECT_EQ(MdIoGunKind, 1);
    MdIoWritePort2(0x30);  // TR changed: phase 1
    EXPECT_EQ(MdIoReadPort2(), 0x30);
    MdIoWritePort2(0x10);  // phase 2: buttons on the input lines
    EXPECT_EQ(MdIoReadPort2(), 0x11);
}

TEST_F(PortFixture, JustifierButtons) {
    Joystick1Type = MdDeviceJustifier;
    InpPadState[InpSlot1][0] = (u8)~InpB;   // gun 1 trigger: B bit clear
    InpPadState[InpSlot1b][0] = (u8)~InpC;  // gun 2: C pressed
    MdIoWritePort1(0x00);
    EXPECT_EQ(MdIoReadPort1(), 0x31);  // C not pressed, B pressed
    MdIoWritePort1(0x20);
    EXPECT_EQ(MdIoReadPort1(), 0x32);
    EXPECT_EQ(MdIoGunKind, 2);
}

TEST_F(PortFixture, JCartSockets) {
    InpPadState[InpSlot1b][0] = (u8) ~(InpUp | InpA);
    InpPadState[InpSlot1c][0] = (u8)~InpRight;
    MdIoWriteJCart(1);
    EXPECT_EQ(MdIoReadJCart(0x38FFFE), 0x3E);
    EXPECT_EQ(MdIoReadJCart(0x38FFFF), 0x77);
    MdIoWriteJCart(0);
    EXPECT_EQ(MdIoReadJCart(0x38FFFE), 0x80 | 0x02 | 0x20);
}

TEST_F(PortFixture, FourWayPlaySelection) {
    MultiTapType = MdTap4WayPlay;
    InpPadState[InpSlot1c][0] = (u8)~InpLeft;
    MdIoWritePort2(0x20);  // select the third pad
    MdIoWritePort1(0x40);
    EXPECT_EQ(MdIoReadPort1(), 0x7B);
    MdIoWritePort2(0x40);
    EXPECT_EQ(MdIoReadPort1(), 0x00);
}

}  // namespace
