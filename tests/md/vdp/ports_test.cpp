/*
 * Drives the VDP through its ports and checks what the memories, registers, counters, status flags
 * and interrupts make of it. A test sets up global state with register writes and command words,
 * triggers the effect with a port access or direct call, then looks straight into VdpState, the
 * memory arrays or the 68000 context. As that state is shared, a test that needs a fresh start
 * midway calls SetUp again itself. Time is set by hand: frame_line and At place the beam before a
 * counter is used, and VdpIrqDelayTick spends the interrupt delays.
 */
#include "vdp_fixture.h"

namespace vdptest {
namespace {

// Access code 0 means a VRAM read, so the data word has no write target: neither the old address
// 0x1000 nor the cleared address 0 may change.
TEST_F(VdpTest, DataAfterRegisterWriteIsAVramRead) {
    VramWrite(0x1000);
    Reg(15, 2);  // clears the access code and the address
    EXPECT_EQ(VdpState.accessCode, 0);
    EXPECT_EQ(VdpState.address, 0u);
    Data(0x1234);
    EXPECT_EQ(vram[0x1000], 0);
    EXPECT_EQ(vram[0], 0);
}

TEST_F(VdpTest, LoneFirstWordKeepsThePreviousSecondWord) {
    VramWrite(0xC000);        // second word carries address bits 15-14 = 3
    // The first word supplies the low address bits 0x0010 and the write code, the kept second word
    // supplies 0xC000, so the data lands at 0xC010. The data access also ends the half-finished
    // command.
    VdpWritePort(4, 0x4010);  // first word only
    Data(0xABCD);
    EXPECT_EQ(vram[0xC010], 0xAB);
    EXPECT_EQ(vram[0xC011], 0xCD);
    EXPECT_EQ(VdpState.commandPending, 0);
}

TEST_F(VdpTest, AddressMaskingAndByteOrder) {
    struct Case {
        const char* what;
        void (*command)(u32);
        u32 address;
        u8* memory;
        u32 at;
        u8 first, second;
    };
    // An odd VRAM address writes to the even word below with its bytes swapped, while CRAM and
    // VSRAM drop bit 0 and keep the order. CRAM also ignores bits above its 128 bytes: 0x3F82 &
    // 0x7F = 0x02.
    const Case cases[] = {
        {"vram even", VramWrite, 0x2000, vram, 0x2000, 0x12, 0x34},
        {"vram odd swaps", VramWrite, 0x2001, vram, 0x2000, 0x34, 0x12},
        {"cram odd", CramWrite, 0x0B, VdpCram, 0x0A, 0x12, 0x34},
        {"cram high bits", CramWrite, 0x3F82, VdpCram, 0x02, 0x12, 0x34},
        {"vsram odd", VsramWrite, 0x13, VdpVsram, 0x12, 0x12, 0x34},
    };
    for (const Case& c : cases) {
        SetUp();
        c.command(c.address);
        Data(0x1234);
        EXPECT_EQ(c.memory[c.at], c.first) << c.what;
        EXPECT_EQ(c.memory[c.at + 1], c.second) << c.what;
    }
}

TEST_F(VdpTest, AutoIncrementIsMaskedAtUseNotWrapped) {
    Reg(15, 0);
    VramWrite(0x100);
    Data(0x1111);
    Data(0x2222);
    EXPECT_EQ(ReadBe16(vram + 0x100), 0x2222);
    EXPECT_EQ(VdpState.address, 0x100u);

    // The stored address runs on past 16 bits: 0xFF80 + 0x80 = 0x10000, then 0x10080 after the
    // second write. Only the memory access cuts it to 16 bits.
    Reg(15, 0x80);
    VramWrite(0xFF80);
    Data(0xAAAA);
    Data(0xBBBB);  // address 0x10000 is used as 0
    EXPECT_EQ(VdpState.address, 0x10080u);
    EXPECT_EQ(ReadBe16(vram + 0), 0xBBBB);
    EXPECT_EQ(ReadBe16(vram + 0xFF80), 0xAAAA);
}

TEST_F(VdpTest, DataReads) {
    PokeWord(0x400, 0xBEEF);
    PokeWord(0x402, 0xCAFE);
    VramRead(0x401);  // word reads take the even address
    EXPECT_EQ(ReadData(), 0xBEEF);
    EXPECT_EQ(ReadData(), 0xCAFE);

    WriteBe16(VdpCram + 0x10, 0x0ACE);
    CramRead(0x10);
    EXPECT_EQ(ReadData(), 0x0ACE);

    WriteBe16(VdpVsram + 0x4E, 0x0123);
    VsramRead(0x4E);
    EXPECT_EQ(ReadData(), 0x0123);
    EXPECT_EQ(ReadData(), 0);  // offset 80 lies past VSRAM
    // Two steps of 2 from 0x4E: the read past the end returns 0 but still advances the address,
    // unlike the read with an unanswered access code below.
    EXPECT_EQ(VdpState.address, 0x52u);

    Command(0x0000, 0x0030);  // access code 0x0C: no memory answers
    u32 before = VdpState.address;
    EXPECT_EQ(ReadData(), 0);
    EXPECT_EQ(VdpState.address, before);
}

TEST_F(VdpTest, RegistersAboveTenNeedMode5) {
    Reg(1, 0x40);  // Mode 5 off
    Reg(13, 0x3F);
    EXPECT_EQ(VdpRegs[13], 0);
    Reg(10, 0x33);
    EXPECT_EQ(VdpRegs[10], 0x33);
    Reg(1, 0x44);
    Reg(13, 0x3F);
    EXPECT_EQ(VdpRegs[13], 0x3F);
    // The base is the register value times 0x400: 0x3F << 10 = 0xFC00.
    EXPECT_EQ(VdpState.hscrollTable, 0xFC00u);
    Reg(0x1F, 0x55);  // numbers 24-31 are stored without effect
    EXPECT_EQ(VdpRegs[31], 0x55);
}

TEST_F(VdpTest, WidthAndTableBases) {
    struct Case {
        u8 reg12;
        u32 cells;
    };
    const Case cases[] = {{0x00, 32}, {0x01, 40}, {0x80, 40}, {0x81, 40}, {0x06, 32}};
    for (const Case& c : cases) {
        Reg(3, 0x3E);
        Reg(5, 0x7F);
        // Written last, so the width change itself must renew both bases. At 40 cells each loses
        // its lowest usable bit: 0x3E << 10 = 0xF800 becomes 0xF000, and 0x7F << 9 = 0xFE00
        // becomes 0xFC00.
        Reg(12, c.reg12);
        EXPECT_EQ(VdpState.widthCells, c.cells);
        EXPECT_EQ(VdpState.windowTable, c.cells == 40 ? 0xF000u : 0xF800u);
        EXPECT_EQ(VdpState.spriteTable, c.cells == 40 ? 0xFC00u : 0xFE00u);
    }
    Reg(2, 0xFF);
    Reg(4, 0xFF);
    EXPECT_EQ(VdpState.planeATable, 0xE000u);
    EXPECT_EQ(VdpState.planeBTable, 0xE000u);
}

TEST_F(VdpTest, PlaneSizes) {
    struct Case {
        u8 value;
        u32 columnMask, rowMask;
        u8 shift;
    };
    const Case cases[] = {
        {0x00, 0x3E, 0xF8, 3},  {0x03, 0xFE, 0xF8, 5},   {0x11, 0x7E, 0x1F8, 4}, {0x21, 0x7E, 0xF8, 4},
        {0x30, 0x3E, 0x3F8, 3}, {0x32, 0x3E, 0x3F8, 31}, {0x33, 0xFE, 0xF8, 5},
    };
    for (const Case& c : cases) {
        Reg(16, c.value);
        EXPECT_EQ(VdpState.planeColumnMask, c.columnMask) << int(c.value);
        EXPECT_EQ(VdpState.planeRowMask, c.rowMask) << int(c.value);
        EXPECT_EQ(VdpState.planeRowShift, c.shift) << int(c.value);
    }
}

TEST_F(VdpTest, WindowRegisters) {
    // Horizontal edges are in bytes of the name row: 5 units of two cells are 10 cells, or 20
    // bytes, and the 40-cell line ends at 80. Bit 7 picks the side from the edge onwards. Vertical
    // edges are in lines, 10 * 8 = 80.
    Reg(17, 0x85);
    EXPECT_EQ(VdpState.windowLeft, 20u);
    EXPECT_EQ(VdpState.windowRight, 80u);
    Reg(17, 0x05);
    EXPECT_EQ(VdpState.windowLeft, 0u);
    EXPECT_EQ(VdpState.windowRight, 20u);
    Reg(18, 0x8A);
    EXPECT_EQ(VdpState.windowTop, 80u);
    EXPECT_EQ(VdpState.windowBottom, 224u);
    Reg(18, 0x0A);
    EXPECT_EQ(VdpState.windowTop, 0u);
    EXPECT_EQ(VdpState.windowBottom, 80u);
}

TEST_F(VdpTest, StatusReadClearsFlagsAndCancelsACommand) {
    VdpStatus |= VdpStatusCollision | VdpStatusOverflow | VdpStatusHintDue | VdpStatusVintDue;
    VdpWritePort(4, 0x4000);
    ASSERT_EQ(VdpState.commandPending, 1);
    u16 s = VdpReadPort(4);
    // The value returned still carries the flags that the read clears in VdpStatus.
    EXPECT_EQ(s & 0x0C60, 0x0C60);
    EXPECT_EQ(VdpStatus & 0x60, 0);
    EXPECT_TRUE(VdpStatus & VdpStatusFifoEmpty);
    EXPECT_EQ(VdpState.commandPending, 0);
    // The next control word is a first word again.
    VdpWritePort(4, 0x4000);
    EXPECT_EQ(VdpState.commandPending, 1);
}

TEST_F(VdpTest, HvCounterAndInterlaceRotation) {
    Reg(12, 0x81);
    frame_line = 38 + 0x81;  // NTSC: V counter 0x81
    At(0);
    u16 hv = VdpReadPort(8);
    EXPECT_EQ(hv, 0x81A6);
    VdpInterlace = 1;
    hv = VdpReadPort(12);
    // Interlace rotates the V counter left by one, the top bit coming back in at the bottom: 0x81
    // becomes 0x03.
    EXPECT_EQ(hv >> 8, 0x03);
    VdpHvLatched = 1;
    VdpHvLatchV = 0x12;
    VdpHvLatchH = 0x34;
    VdpInterlace = 0;
    EXPECT_EQ(VdpReadPort(10), 0x1234);
    VdpWritePort(8, 0xFFFF);  // ignored
    EXPECT_EQ(VdpReadPort(20), 0xFFFF);
}

TEST_F(VdpTest, PsgWritesPassTheLowByte) {
    VdpWritePort(0x11, 0x9F9F);
    EXPECT_EQ(psg_writes, 1u);
    EXPECT_EQ(psg_last, 0x9F);
}

// The V counter and the display line over whole frames, per mode.
TEST_F(VdpTest, VCounterPerMode) {
    struct Case {
        bool pal;
        bool v30;
        u32 lines, first;
        u8 firstV;
    };
    // Lines are counted from the start of vertical blanking, so the picture fills the end of the
    // frame: 262 - 38 = 224 lines, or 313 - 73 = 240 with V30. The first V value is that picture
    // height, 0xE0 or 0xF0.
    const Case cases[] = {
        {false, false, 262, 38, 0xE0},
        {false, true, 262, 38, 0xE0},  // V30 needs a 50 Hz console
        {true, false, 313, 89, 0xE0},
        {true, true, 313, 73, 0xF0},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.pal) VdpStatus |= VdpStatusPal;
        Reg(1, c.v30 ? 0x5C : 0x54);
        // The PAL bit was set directly in VdpStatus, not through a port, so the derived state is
        // renewed explicitly.
        VdpRefreshState();
        u32 visible = c.lines - c.first;
        EXPECT_EQ(VdpState.visibleLines, visible);
        u32 displayed = 0;
        u8 previous = 0;
        for (u32 line = 0; line < c.lines; ++line) {
            frame_line = line;
            At(200);
            VdpUpdateStatus();
            if (line == 0) {
                EXPECT_EQ(VdpVCounter, c.firstV);
            }
            bool blank = VdpStatus & VdpStatusVBlank;
            EXPECT_EQ(blank, line < c.first) << line;
            if (!blank) {
                EXPECT_EQ(VdpDisplayLine, line - c.first);
                EXPECT_EQ(VdpVCounter, (u8)(line - c.first));
                ++displayed;
            } else {
                EXPECT_EQ(VdpDisplayLine, 255);
                // blanking counts up, with one jump back
                if (line > 0 && VdpVCounter != (u8)(previous + 1)) {
                    // The jump makes the count fit the blanking: NTSC runs 0xE0-0xEA (11 lines),
                    // then 0xE5-0xFF (27 lines), 38 in all. PAL's pass from 0xFF to 0x00 is an
                    // ordinary step, thanks to the u8 cast above.
                    u8 back = c.pal ? (c.v30 ? 0xD2 : 0xCA) : 0xE5;
                    EXPECT_EQ(VdpVCounter, back) << line;
                }
            }
            previous = VdpVCounter;
        }
        EXPECT_EQ(displayed, visible);
    }
}

TEST_F(VdpTest, InterlaceTogglesOddFrame) {
    Reg(12, 0x87);
    VdpStartFrame();
    EXPECT_EQ(VdpInterlace, 1);
    u16 first = VdpStatus & VdpStatusOddFrame;
    VdpStartFrame();
    EXPECT_NE(VdpStatus & VdpStatusOddFrame, first);
    Reg(12, 0x83);  // interlace without double resolution
    VdpStartFrame();
    EXPECT_EQ(VdpInterlace, 0);
    EXPECT_EQ(VdpStatus & VdpStatusOddFrame, 0);
    EXPECT_EQ(VdpFrameWidth, 0x28u);
}

TEST_F(VdpTest, VerticalInterruptEnabledLateWaitsTwentyCycles) {
    Reg(1, 0x54);  // vertical interrupt off
    VdpStatus |= VdpStatusVint | VdpStatusVintDue;
    M68kContext& m = M68kMainContext;
    Reg(1, 0x74);
    EXPECT_TRUE(m.pending & M68kPendingAttention);
    EXPECT_TRUE(m.hold & M68kHoldVintDelay);
    // The first tick leaves 8 of the 20 cycles and the second uses them up. Pending holds one bit
    // per interrupt level, so 0x40 is level 6.
    VdpIrqDelayTick(&m, 12);
    EXPECT_FALSE(m.pending & 0x40);
    VdpIrqDelayTick(&m, 12);
    EXPECT_TRUE(m.pending & 0x40);
    EXPECT_FALSE(m.pending & M68kPendingAttention);
    EXPECT_EQ(VdpStatus & (VdpStatusVint | VdpStatusVintDue), 0);

    // Disabled again before it is raised: cancelled.
    SetUp();
    Reg(1, 0x54);
    VdpStatus |= VdpStatusVintDue;
    Reg(1, 0x74);
    VdpIrqDelayTick(&m, 8);
    Reg(1, 0x54);
    EXPECT_EQ(m.hold, 0);
    EXPECT_EQ(m.pending, 0);
}

TEST_F(VdpTest, ExternalInterruptDelay) {
    M68kContext& m = M68kMainContext;
    m.hold = M68kHoldExtIntDelay;
    m.pending = M68kPendingAttention;
    VdpState.extIntDelay = 10;
    // Using up the delay exactly does not raise the interrupt yet; the next tick does, as level 2
    // (0x04).
    VdpIrqDelayTick(&m, 10);
    EXPECT_EQ(m.pending, M68kPendingAttention);
    VdpIrqDelayTick(&m, 4);
    EXPECT_EQ(m.pending, 0x04);
    EXPECT_EQ(m.hold, 0);
}

TEST_F(VdpTest, HorizontalInterruptHandedOverByRegister0) {
    M68kContext& m = M68kMainContext;
    VdpStatus |= VdpStatusHintDue;
    // Bit 4 enables the interrupt. One already due is raised at once as level 4 (0x10), with no
    // delay, and its due flag is used up; disabling it withdraws the request.
    Reg(0, 0x14);
    EXPECT_TRUE(m.pending & 0x10);
    EXPECT_EQ(VdpStatus & VdpStatusHintDue, 0);
    Reg(0, 0x04);
    EXPECT_FALSE(m.pending & 0x10);
}

TEST_F(VdpTest, DisplaySwitchRunsUseTheRealCounter) {
    VdpRenderLine();
    // A switch recorded from the latch would be stored as 0x10 instead of 0x40.
    VdpHvLatched = 1;  // a light gun latched elsewhere on the screen
    VdpHvLatchH = 0x10;
    At(FindH40(0x40));
    Reg(1, 0x14);  // display off at H 0x40
    EXPECT_EQ(VdpState.displayRuns[1], 0x40);
    EXPECT_EQ(VdpState.displayRuns[2], 0xFF);
    At(FindH40(0xB0));
    Reg(1, 0x54);  // at 0xB0: counts from the start of the line
    // The counter reads 0xA6 at cycle 0 of a line, so 0xB0 comes before the first pixel. Such a
    // switch sets byte 0, which tells whether the line starts with the display off.
    EXPECT_EQ(VdpState.displayRuns[0], 0);
    // Far more switches than the list holds: byte 63 keeps the end mark.
    for (int i = 0; i < 100; ++i) {
        At(FindH40((u8)(0x10 + (i & 0x3F))));
        Reg(1, (i & 1) ? 0x54 : 0x14);
    }
    EXPECT_EQ(VdpState.displayRuns[63], 0xFF);
    EXPECT_EQ(VdpState.displayRunCursor, &VdpState.displayRuns[63]);
}

TEST_F(VdpTest, ResetKeepsRegistersPowerOnRestoresDefaults) {
    Reg(7, 0x21);
    VramWrite(0x10);
    VdpReset();
    EXPECT_EQ(VdpRegs[7], 0x21);
    EXPECT_EQ(VdpState.accessCode, 0);
    EXPECT_EQ(VdpState.commandLatch, 0u);
    VdpPowerOn();
    EXPECT_EQ(VdpRegs[7], 0);
    EXPECT_EQ(VdpRegs[12], 0x81);
    EXPECT_EQ(VdpRegs[15], 0x02);
    // Power-on must renew the values derived from the registers too, not just the register bytes.
    EXPECT_EQ(VdpState.widthCells, 40u);
}

}  // namespace
}  // namespace vdptest
