// Port reads and writes per model: the controller ports with their TH read-back and the
// Japanese inversion, the reset key, the paddle, the Light Phaser window, the FM unit's
// detection, and the Game Gear's own ports.
#include "shell/pad_map.h"
#include "sms_fixture.h"
#include "sound/sound.h"

namespace {

using PortsTest = SmsMachine;

TEST_F(PortsTest, ThReadBackAndJapaneseInversion) {
    struct Case {
        u8 region;
        u8 written;
        u8 bits67;
    };
    const Case cases[] = {{0, 0xF5, 0xC0}, {0, 0x55, 0x00}, {2, 0xF5, 0xC0},
                          {1, 0xF5, 0x00}, {1, 0x55, 0xC0}, {0, 0xA5, 0xC0}};
    for (const Case& c : cases) {
        Start(0, c.region);
        SmsZ80PortOut(0x3F, c.written);
        EXPECT_EQ(SmsZ80PortIn(0xDD) & 0xC0, c.bits67) << (int)c.region << " " << (int)c.written;
    }
}

TEST_F(PortsTest, ThChangeLatchesTheHCounter) {
    Z80Cycles = 100;
    Z80LineCyclesAfterSlice = 0;
    SmsVdp.hLatch = 0;
    SmsZ80PortOut(0x3F, 0xF5);  // both already high after reset: no change
    EXPECT_EQ(SmsZ80PortIn(0x7F), 0);
    SmsZ80PortOut(0x3F, 0x55);
    EXPECT_EQ(SmsZ80PortIn(0x7F), SmsHCounterTable[100]);
}

TEST_F(PortsTest, JoypadBytesOnBothPorts) {
    struct Case {
        u8 pad1, pad2;
        u8 dc, dd;
    };
    // Pads are active low: 0x40 the first button (TL, bit 4), 0x10 the second (TR, bit 5).
    const Case cases[] = {
        {0xFF, 0xFF, 0xFF, 0xFF},      {(u8)~0x01, 0xFF, 0xFE, 0xFF},  // up
        {(u8)~0x40, 0xFF, 0xDF, 0xFF},                                 // the first button is TR, bit 5
        {(u8)~0x10, 0xFF, 0xEF, 0xFF}, {0xFF, (u8)~0x01, 0xBF, 0xFF},  // pad 2 up in bit 6 of 0xDC
        {0xFF, (u8)~0x02, 0x7F, 0xFF}, {0xFF, (u8)~0x04, 0xFF, 0xFE},  // pad 2 left in bit 0 of 0xDD
        {0xFF, (u8)~0x10, 0xFF, 0xFB},  // pad 2's second button: its TL in bit 2
    };
    for (const Case& c : cases) {
        InpPadState[0][0] = c.pad1;
        InpPadState[1][0] = c.pad2;
        EXPECT_EQ(SmsZ80PortIn(0xDC), c.dc) << std::hex << (int)c.pad1 << " " << (int)c.pad2;
        EXPECT_EQ(SmsZ80PortIn(0xDD), c.dd) << std::hex << (int)c.pad1 << " " << (int)c.pad2;
        EXPECT_EQ(SmsZ80PortIn(0xC0), c.dc);
    }
}

TEST_F(PortsTest, ResetKeySeenByOneRead) {
    SmsSoftReset();
    EXPECT_EQ(SmsZ80PortIn(0xDD) & 0x10, 0);
    EXPECT_EQ(SmsZ80PortIn(0xDD) & 0x10, 0x10);
    // The Game Gear has no reset button: its soft reset is a hard reset.
    Start(1);
    SmsState.startupSkip = 2;
    SmsSoftReset();
    EXPECT_EQ(SmsState.startupSkip, 3);
}

TEST_F(PortsTest, PaddleNibbles) {
    Joystick1MSType = 2;
    InpSmsPaddle[0] = 0xA5;
    InpPadState[0][0] = 0xFF;
    // Export consoles: TH selects the nibble.
    SmsZ80PortOut(0x3F, 0xDF);  // port A TH low
    EXPECT_EQ(SmsZ80PortIn(0xDC) & 0x3F, 0x15);
    SmsZ80PortOut(0x3F, 0xFF);
    EXPECT_EQ(SmsZ80PortIn(0xDC) & 0x3F, 0x3A);
    // Japan: the nibble flips every fourth rebuild, whatever TH says.
    Start(0, 1);
    Joystick1MSType = 2;
    InpSmsPaddle[0] = 0xA5;
    SmsState.paddleNibble[0] = 0;
    const u8 expected[] = {0x15, 0x15, 0x15, 0x15, 0x3A, 0x3A, 0x3A, 0x3A, 0x15};
    for (u8 e : expected) {
        SmsZ80PortOut(0x3F, 0xFF);
        EXPECT_EQ(SmsZ80PortIn(0xDC) & 0x3F, e);
    }
}

TEST_F(PortsTest, LightPhaserWindow) {
    Joystick1MSType = 3;
    struct Case {
        u8 displayLine;
        s32 pointerX, pointerY;
        s32 cycles;  // T-states left in the line
        bool hit;
    };
    // H counter 63 with 92 T-states left; the pointer's column x = (px * 0x66) >> 8 = 63 for
    // px 160, 119 for px 300; a hit needs the line within 3 and the column within 31.
    const Case cases[] = {
        {100, 160, 124, 92, true},  {100, 160, 127, 92, true},  {100, 160, 128, 92, false},
        {255, 160, 124, 92, false}, {100, 300, 124, 92, false}, {100, 220, 124, 92, true},
        {100, 160, 124, 0, false},  // h 132: beyond 0x7F
    };
    for (const Case& c : cases) {
        VdpDisplayLine = c.displayLine;
        InpPointerX = c.pointerX;
        InpPointerY = c.pointerY;
        Z80Cycles = c.cycles;
        Z80LineCyclesAfterSlice = 0;
        SmsVdp.hLatch = 0;
        InpPadState[0][0] = 0xFF;
        const u8 dd = SmsReadPortDD();
        EXPECT_EQ((dd & 0x40) == 0, c.hit) << c.pointerX << "," << c.pointerY;
        if (c.hit) EXPECT_EQ(SmsVdp.hLatch, (u8)(((c.pointerX * 0x66) >> 8) + 0x12));
    }
    // Only the trigger can read 0.
    InpPadState[0][0] = (u8)~0x10;
    EXPECT_EQ(SmsReadPortDC() & 0x3F, 0x2F);
}

TEST_F(PortsTest, FmUnitDetectionAndWrites) {
    YM2413Disable = 0;
    SmsHardReset();
    EXPECT_EQ(YM2413Disable & 0x0A, 0x0A);
    SmsZ80PortOut(0xF2, 0x01);
    EXPECT_EQ(SmsZ80PortIn(0xF2), 0x01);
    SmsZ80PortOut(0xF0, 0x30);
    EXPECT_EQ(YM2413Disable & 0x0F, 0);
    SmsZ80PortOut(0xF1, 0x17);
    EXPECT_EQ(Ym2413State.regData, 0x17);
    // Switched off by the user (or the game table): the latch reads 0xFF, writes are dropped.
    YM2413Disable = 1;
    EXPECT_EQ(SmsZ80PortIn(0xF2), 0xFF);
    SmsZ80PortOut(0xF1, 0x22);
    EXPECT_EQ(Ym2413State.regData, 0x17);
    // Before both ports were written the data port is dropped too.
    YM2413Disable = 0x08;
    SmsZ80PortOut(0xF1, 0x33);
    EXPECT_EQ(Ym2413State.regData, 0x17);
}

TEST_F(PortsTest, GameGearPorts) {
    struct Case {
        u8 region;
        u8 pad;
        u8 port0, portDC;
    };
    const Case cases[] = {
        {0, 0xFF, 0xC0, 0xFF},      {1, 0xFF, 0x80, 0xFF},
        {2, 0xFF, 0xE0, 0xFF},      {0, (u8)~0x80, 0x40, 0xFF},  // START
        {0, (u8)~0x40, 0xC0, 0xEF},  // button 1 in bit 4 (the Master System has it in bit 5)
        {0, (u8)~0x10, 0xC0, 0xDF}, {0, (u8)~0x08, 0xC0, 0xF7},
    };
    for (const Case& c : cases) {
        Start(1, c.region);
        InpPadState[0][0] = c.pad;
        EXPECT_EQ(SmsZ80PortIn(0x00), c.port0) << (int)c.region << " " << std::hex << (int)c.pad;
        EXPECT_EQ(SmsZ80PortIn(0xDC), c.portDC) << (int)c.region << " " << std::hex << (int)c.pad;
    }
    const u8 resetPorts[7] = {0xC0, 0x7F, 0xFF, 0x00, 0xFF, 0x00, 0xFF};
    for (u8 p = 1; p < 7; p++) EXPECT_EQ(SmsZ80PortIn(p), resetPorts[p]);
    EXPECT_EQ(SmsZ80PortIn(0xFF), 0x3F);
    EXPECT_EQ(SmsZ80PortIn(0xDD), 0xFF);  // not a Game Gear port
    // The stereo register is what the PSG reads.
    SmsZ80PortOut(0x06, 0x1E);
    EXPECT_EQ(*PsgStereoRegister, 0x1E);
    EXPECT_EQ(GgStereoWriteLatch, 0x1E);
    // Unnamed ports (and the Master System's own) latch the H counter and do nothing else.
    const u8 ports[] = {0x00, 0x3F, 0xF0, 0xF2, 0x80};
    for (u8 p : ports) {
        Z80Cycles = 50;
        Z80LineCyclesAfterSlice = 0;
        SmsVdp.hLatch = 0;
        const u8 io = SmsState.ioControl;
        SmsZ80PortOut(p, 0x55);
        EXPECT_EQ(SmsVdp.hLatch, SmsHCounterTable[50]) << (int)p;
        EXPECT_EQ(SmsState.ioControl, io);
    }
}

TEST_F(PortsTest, UnlistedPortsReadOpenBus) {
    const u8 ports[] = {0x00, 0x06, 0x3E, 0xC2, 0xF0, 0xFF};
    for (u8 p : ports) EXPECT_EQ(SmsZ80PortIn(p), 0xFF) << (int)p;
}

}  // namespace
