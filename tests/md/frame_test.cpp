// Cycle totals of a frame and the points of the vertical, horizontal and Z80
// interrupts, measured with small programs through the machine API.
#include "md/md_fixture.h"
#include "common/endian.h"
#include "md/vdp/vdp.h"
#include "shell/sys.h"
#include "video/present.h"

namespace {

using FrameTest = MdMachine;

// addq.l #1,d0 (8) ; bra.s -4 (10): one iteration every 18 cycles.
void counting_loop(u32 at) {
    const u8 loop[] = {0x52, 0x80, 0x60, 0xFC};
    memcpy(MdRomImage + at, loop, sizeof(loop));
}

TEST_F(FrameTest, CyclesPerFrame) {
    struct Case {
        u8 region;
        u32 lines;
        u32 cycles;
    };
    const Case cases[] = {{0, 262, 127332}, {2, 313, 152118}};
    for (const Case& c : cases) {
        ASSERT_EQ(MdPowerOn(c.region, 2, 0), 1);
        counting_loop(0x200);
        MdHardReset();
        M68kMainContext.d[0] = 0;
        const int frames = 10;
        for (int i = 0; i < frames; i++) MdRunFrame();
        EXPECT_EQ(MdLinesPerFrame, c.lines);
        s64 spent = (s64)M68kMainContext.d[0] * 18;
        EXPECT_NEAR((double)spent, (double)c.cycles * frames, 18.0) << (int)c.region;
    }
}

TEST_F(FrameTest, VerticalInterruptPoint) {
    // move #0x2000,sr ; loop. Level 6 handler: move.l d0,(a0)+ ; rte.
    const u8 prog[] = {0x46, 0xFC, 0x20, 0x00, 0x41, 0xF9, 0x00, 0xFF, 0x00, 0x00, 0x52, 0x80, 0x60, 0xFC};
    memcpy(MdRomImage + 0x200, prog, sizeof(prog));
    const u8 handler[] = {0x20, 0xC0, 0x4E, 0x73};
    memcpy(MdRomImage + 0x300, handler, sizeof(handler));
    MdRomImage[0x7A] = 0x03;  // vector 0x78 -> 0x000300
    MdBusWriteWord(0xC00004, 0x8164);
    for (int i = 0; i < 4; i++) MdRunFrame();
    // First entry ~108 cycles into the frame, less the 16 cycles of set-up.
    u32 first = ReadBe32(MdWorkRam);
    EXPECT_GE(first, 4u);
    EXPECT_LE(first, 6u);
    for (int i = 1; i < 4; i++) {
        u32 step = ReadBe32(MdWorkRam + 4 * i) - ReadBe32(MdWorkRam + 4 * (i - 1));
        // One frame less the 76 cycles of interrupt entry, handler and return.
        EXPECT_NEAR((double)step, (127332.0 - 76) / 18, 1.0);
    }
}

TEST_F(FrameTest, HorizontalInterruptsAndDisabledVertical) {
    struct Case {
        u8 reg10;
        u32 perFrame;
    };
    // The counter that runs out after the last display line fires on the first
    // blanking line only when it lands on that line's V counter (interval 0).
    const Case cases[] = {{0, 225}, {1, 112}, {223, 1}};
    for (const Case& c : cases) {
        SetUp();
        // move #0x2000,sr ; bra.s self. Level 4 handler: addq.l #1,d1 ; rte.
        const u8 prog[] = {0x46, 0xFC, 0x20, 0x00, 0x60, 0xFE};
        memcpy(MdRomImage + 0x200, prog, sizeof(prog));
        const u8 handler[] = {0x52, 0x81, 0x4E, 0x73};
        memcpy(MdRomImage + 0x300, handler, sizeof(handler));
        MdRomImage[0x72] = 0x03;  // vector 0x70 -> 0x000300
        MdBusWriteWord(0xC00004, 0x8014);
        MdBusWriteWord(0xC00004, (u16)(0x8A00 | c.reg10));
        MdBusWriteWord(0xC00004, 0x8144);  // display on, vertical interrupt off
        MdRunFrame();
        MdRunFrame();
        u32 before = M68kMainContext.d[1];
        MdRunFrame();
        EXPECT_EQ(M68kMainContext.d[1] - before, c.perFrame) << (int)c.reg10;
        // The vertical interrupt stays due while disabled.
        EXPECT_EQ(VdpStatus & (VdpStatusVint | VdpStatusVintDue), VdpStatusVint | VdpStatusVintDue);
    }
}

TEST_F(FrameTest, Z80InterruptLastsOneLine) {
    // Z80: ei ; halt ; jr -3 with a handler at 0x38 that counts and returns
    // without re-enabling: one interrupt per frame, taken on line 0.
    const u8 z80[] = {0xFB, 0x76, 0x18, 0xFC};
    memcpy(MdZ80Ram, z80, sizeof(z80));
    const u8 isr[] = {0x21, 0x00, 0x01, 0x34, 0xFB, 0xC9};  // ld hl,0x100 ; inc (hl) ; ei ; ret
    memcpy(MdZ80Ram + 0x38, isr, sizeof(isr));
    MdBusWriteByte(0xA11200, 1);
    for (int i = 0; i < 5; i++) MdRunFrame();
    EXPECT_EQ(MdZ80Ram[0x100], 5);
    EXPECT_EQ(Z80PendingIrq & Z80IrqInt, 0);

    // With interrupts disabled the line drops at Z80 cycle 50 of line 1 unseen.
    MdZ80Ram[0] = 0xF3;  // di
    MdBusWriteByte(0xA11200, 0);
    MdBusWriteByte(0xA11200, 1);
    MdRunFrame();
    EXPECT_EQ(MdZ80Ram[0x100], 5);
    EXPECT_EQ(Z80PendingIrq & Z80IrqInt, 0);
}

TEST_F(FrameTest, SkippedFramesLeaveTheLineBuffer) {
    SysSkipRender = 1;
    MdRunFrame();
    EXPECT_EQ(VdpLinePtr, VdpLineBuffer);
    SysSkipRender = 0;
    MdRunFrame();
    EXPECT_EQ(VdpLinePtr, VdpLineBuffer + 240 * VdpLineSlotBytes);
}

// The colour-record pointer ends the frame one past the last record, so a CRAM
// write in the tail of the last line (the state the frame leaves behind) goes
// to the colour tables instead of recolouring a line already drawn.
TEST_F(FrameTest, CramWriteAfterLastLineGoesToTables) {
    struct Case {
        u8 region;
        u16 mode;
        u32 visible;
    };
    const Case cases[] = {{2, 0x814C, 240}, {2, 0x8144, 224}, {0, 0x8144, 224}};
    for (const Case& c : cases) {
        ASSERT_EQ(MdPowerOn(c.region, 2, 0), 1);
        MdHardReset();
        SysSkipRender = 0;
        VidPixelFormat = VidPixelFormatRgb565;
        MdBusWriteWord(0xC00004, c.mode);
        MdRunFrame();
        MdRunFrame();
        ASSERT_EQ(VdpState.visibleLines, c.visible) << (int)c.region;
        EXPECT_EQ(VdpLineColorPtr, &VdpLineColors[0][0] + VdpLineColorRecords * VdpLineColorWords);
        EXPECT_NE(VdpDisplayLine, 255);

        MdBusWriteWord(0xC00004, 0xC00A);  // CRAM entry 5
        MdBusWriteWord(0xC00004, 0x0000);
        MdBusWriteWord(0xC00000, 0x0EEE);
        EXPECT_EQ(VdpColorTables[0][5], 0xE71CE71Cu) << c.visible;
        EXPECT_EQ(VdpLineColors[VdpLineColorRecords - 1][5] & 0x01000000, 0u) << c.visible;
        EXPECT_EQ(VdpLineColors[VdpLineColorRecords - 1][0] & 0x02000000, 0u) << c.visible;
    }
}

}  // namespace
