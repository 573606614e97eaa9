// The VDP's ports, command protocol and read buffer, register side effects, status and
// interrupt lines, the V and H counters and the colour conversion.
#include "sms_fixture.h"

namespace {

using VdpTest = SmsMachine;

TEST_F(VdpTest, VCounterByLineForEachHeightAndFrame) {
    struct Case {
        u32 active, lines;
        u32 line;
        u8 counter;
        u8 displayLine;  // 255 outside the active display
    };
    const Case cases[] = {
        {192, 262, 0, 0xC0, 255},   {192, 262, 26, 0xDA, 255},  {192, 262, 27, 0xD5, 255},
        {192, 262, 69, 0xFF, 255},  {192, 262, 70, 0x00, 0},    {192, 262, 261, 0xBF, 191},
        {192, 313, 50, 0xF2, 255},  {192, 313, 51, 0xBA, 255},  {192, 313, 121, 0x00, 0},
        {192, 313, 312, 0xBF, 191}, {224, 262, 10, 0xEA, 255},  {224, 262, 11, 0xE5, 255},
        {224, 262, 38, 0x00, 0},    {224, 262, 261, 0xDF, 223}, {224, 313, 31, 0xFF, 255},
        {224, 313, 32, 0x00, 255},  {224, 313, 34, 0x02, 255},  {224, 313, 35, 0xCA, 255},
        {224, 313, 89, 0x00, 0},    {240, 313, 15, 0xFF, 255},  {240, 313, 16, 0x00, 255},
        {240, 313, 26, 0x0A, 255},  {240, 313, 27, 0xD2, 255},  {240, 313, 73, 0x00, 0},
        {240, 313, 312, 0xEF, 239},
    };
    for (const Case& c : cases) {
        SmsState.activeLines = c.active;
        MdLinesPerFrame = c.lines;
        MdLine = c.line;
        SmsVdpUpdateVCounter();
        EXPECT_EQ(VdpVCounter, c.counter) << c.active << "/" << c.lines << " line " << c.line;
        EXPECT_EQ(VdpDisplayLine, c.displayLine) << c.active << "/" << c.lines << " line " << c.line;
    }
}

TEST_F(VdpTest, HCounterTableCheckpoints) {
    struct Case {
        u32 entry;
        u8 value;
    };
    const Case cases[] = {{0, 132}, {175, 0}, {176, 0}, {177, 255}, {208, 232}, {209, 147}, {227, 133}};
    for (const Case& c : cases) EXPECT_EQ(SmsHCounterTable[c.entry], c.value) << c.entry;
}

// T-states left in the line index the table; beyond it the ends hold.
TEST_F(VdpTest, HCounterIndexIsClamped) {
    struct Case {
        s32 cycles, after;
        u8 value;
    };
    const Case cases[] = {{100, 8, SmsHCounterTable[108]}, {0, 228, 133}, {10, 300, 133}, {-20, 0, 132}};
    for (const Case& c : cases) {
        Z80Cycles = c.cycles;
        Z80LineCyclesAfterSlice = c.after;
        EXPECT_EQ(SmsVdpReadHCounter(), c.value) << c.cycles << "+" << c.after;
    }
}

TEST_F(VdpTest, ControlAndDataProtocol) {
    // Write 0x11 0x22 0x33 from VRAM 0x1000.
    Control(0x00, 0x50);
    SmsZ80PortOut(0xBE, 0x11);
    SmsZ80PortOut(0xBE, 0x22);
    SmsZ80PortOut(0xBE, 0x33);
    EXPECT_EQ(VdpVram[0x1000], 0x11);
    EXPECT_EQ(VdpVram[0x1002], 0x33);
    // A read command prefetches: each read returns the byte fetched by the access before.
    Control(0x00, 0x10);
    EXPECT_EQ(SmsZ80PortIn(0xBE), 0x11);
    EXPECT_EQ(SmsZ80PortIn(0xBE), 0x22);
    EXPECT_EQ(SmsZ80PortIn(0xBE), 0x33);
    // A write after a read command writes VRAM and refills the buffer with the byte.
    SmsZ80PortOut(0xBE, 0x44);
    EXPECT_EQ(VdpVram[0x1004], 0x44);
    EXPECT_EQ(SmsZ80PortIn(0xBE), 0x44);
    // A lone control byte replaces only the low byte of the address.
    SmsZ80PortOut(0xBF, 0x01);
    SmsZ80PortOut(0xBE, 0x55);
    EXPECT_EQ(VdpVram[0x1001], 0x55);
    // The address wraps at 16 KB.
    Control(0xFF, 0x7F);
    SmsZ80PortOut(0xBE, 0x66);
    SmsZ80PortOut(0xBE, 0x77);
    EXPECT_EQ(VdpVram[0x3FFF], 0x66);
    EXPECT_EQ(VdpVram[0x0000], 0x77);
    // A status read drops a pending first byte.
    SmsZ80PortOut(0xBF, 0x12);
    SmsZ80PortIn(0xBF);
    Control(0x00, 0x50);
    EXPECT_EQ(SmsVdp.address, 0x1000);
}

TEST_F(VdpTest, RegisterCommands) {
    struct Case {
        u8 index;
        bool stored;
    };
    const Case cases[] = {{8, true}, {11, true}, {15, true}, {16, false}, {63, false}};
    for (const Case& c : cases) {
        memset(VdpRegs, 0, sizeof VdpRegs);
        Control(0x5A, (u8)(0x80 | c.index));
        EXPECT_EQ(c.index < 32 && VdpRegs[c.index] == 0x5A, c.stored) << (int)c.index;
        EXPECT_EQ(SmsVdp.address, (u16)(((c.index & 0x3F) << 8) | 0x5A)) << (int)c.index;
    }
}

TEST_F(VdpTest, InterruptEnablesAndStatusRead) {
    struct Case {
        const char* what;
        u16 pending;
        u8 reg, value;
        bool line;
    };
    const Case cases[] = {
        {"frame enable while the frame is pending", SmsFrameInterruptPending, 1, 0xA0, true},
        {"line enable while a line is pending", SmsLineInterruptPending, 0, 0x16, true},
        {"frame enable with only a line pending", SmsLineInterruptPending, 1, 0xA0, false},
        {"nothing pending", 0, 1, 0xA0, false},
    };
    for (const Case& c : cases) {
        Start(0);
        VdpStatus = c.pending;
        Z80PendingIrq = 0;
        Register(c.reg, c.value);
        EXPECT_EQ((Z80PendingIrq & Z80IrqInt) != 0, c.line) << c.what;
    }
    // Disabling the frame interrupt while a line interrupt is pending keeps the line up.
    Start(0);
    Register(0, 0x16);
    Register(1, 0xA0);
    VdpStatus = SmsLineInterruptPending | SmsFrameInterruptPending | SmsStatusFrame;
    Z80PendingIrq = Z80IrqInt;
    Register(1, 0x80);
    EXPECT_TRUE(Z80PendingIrq & Z80IrqInt);
    // Writing the value already held has no side effect.
    Z80PendingIrq = 0;
    Register(0, 0x16);
    EXPECT_FALSE(Z80PendingIrq & Z80IrqInt);
    // The status read hides the pending bits, clears everything and keeps only the NMI.
    VdpStatus = 0xE3;
    Z80PendingIrq = Z80IrqInt | Z80IrqNmi | Z80IrqIntAutoClear | Z80IrqNmiAutoClear;
    EXPECT_EQ(SmsZ80PortIn(0xBF), 0xE0);
    EXPECT_EQ(VdpStatus & 0xFF, 0);
    EXPECT_EQ(Z80PendingIrq, Z80IrqNmi);
}

TEST_F(VdpTest, TableAddressesFollowTheRegisters) {
    SmsState.activeLines = 192;
    SmsVdpForceRegister(2);
    EXPECT_EQ(SmsVdp.nameTableBase, 0x3800u);
    SmsState.activeLines = 224;
    SmsVdpForceRegister(2);
    EXPECT_EQ(SmsVdp.nameTableBase, 0x3700u);
    Register(5, 0xFF);
    EXPECT_EQ(SmsVdp.spriteTableBase, 0x3F00u);
    Register(6, 0xFB);
    EXPECT_EQ(SmsVdp.spritePatternBase, 0x0000u);
    Register(6, 0xFF);
    EXPECT_EQ(SmsVdp.spritePatternBase, 0x2000u);
}

// One colour per rule, pinned in both layouts.
TEST_F(VdpTest, ColourConversion) {
    struct Case {
        const char* what;
        u16 rgb565, rgb555;
        u16 (*convert)(u8 format);
    };
    const Case cases[] = {
        {"Master System r3 g1 b2", 0xC210, 0x6110, [](u8 f) { return SmsVdpSmsHostColour(0x27, f); }},
        {"Game Gear r15 g8 b3", 0xF406, 0x7A06, [](u8 f) { return SmsVdpGgHostColour(0x038F, f); }},
        // Red keeps 4 bits and the lowest bit of every field is cleared.
        {"TMS colour 7", 0x475E, 0x239E, [](u8 f) { return SmsRgbToHost(66, 235, 245, f); }},
        {"white", 0xF7DE, 0x7BDE, [](u8 f) { return SmsRgbToHost(255, 255, 255, f); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.convert(VidPixelFormatRgb565), c.rgb565) << c.what;
        EXPECT_EQ(c.convert(VidPixelFormatRgb555), c.rgb555) << c.what;
    }
}

TEST_F(VdpTest, PaletteWritesOutsideAndDuringTheDisplay) {
    VdpDisplayLine = 255;
    Control(0x03, 0xC0);
    SmsZ80PortOut(0xBE, 0x3F);
    const u32 white = 0xC618u;  // the components fill the top two bits of their fields
    for (u32 k = 0; k < 4; k++) EXPECT_EQ(VdpColorTables[0][3 + 64 * k], white | (white << 16));
    // During the display the change goes to the line's record only.
    VdpDisplayLine = 10;
    VdpLineColorPtr = VdpLineColors[10];
    Control(0x03, 0xC0);
    SmsZ80PortOut(0xBE, 0x03);
    EXPECT_EQ(VdpLineColors[10][3], 0xC000u | 0x01000000u);
    EXPECT_TRUE(VdpLineColors[10][0] & 0x02000000u);
    EXPECT_EQ(VdpColorTables[0][3], white | (white << 16));
}

TEST_F(VdpTest, GameGearCramLatch) {
    Start(1);
    VdpDisplayLine = 255;
    const u32 before = VdpColorTables[0][2];
    Control(0x04, 0xC0);
    SmsZ80PortOut(0xBE, 0xFF);  // even address: latched only
    EXPECT_EQ(VdpCram[4], 0);
    EXPECT_EQ(VdpColorTables[0][2], before);
    SmsZ80PortOut(0xBE, 0x0F);  // odd: the pair lands
    EXPECT_EQ(VdpCram[4], 0xFF);
    EXPECT_EQ(VdpCram[5], 0x0F);
    EXPECT_EQ(VdpColorTables[0][2], 0xF79EF79Eu);
    // A lone odd write pairs with whatever the latch holds.
    Control(0x07, 0xC0);
    SmsZ80PortOut(0xBE, 0x00);
    EXPECT_EQ(VdpCram[6], 0xFF);
}

}  // namespace
