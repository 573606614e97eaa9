// Power-on by region, the hard and soft resets, and the border lines.
#include "md/md_fixture.h"
#include "md/vdp/vdp.h"
#include "shell/sys.h"
#include "video/present.h"

namespace {

using PowerTest = MdMachine;

TEST_F(PowerTest, RegionValues) {
    struct Case {
        u8 region;
        u32 rate;
        u8 version;
    };
    const Case cases[] = {{0, 60, 0xA0}, {1, 60, 0x20}, {2, 50, 0xE0}, {9, 50, 0xE0}};
    for (const Case& c : cases) {
        ASSERT_EQ(MdPowerOn(c.region, 2, 0), 1);
        EXPECT_EQ(SysFrameRate, c.rate) << (int)c.region;
        EXPECT_EQ(MdVersion, c.version) << (int)c.region;
        MdRunFrame();
        EXPECT_EQ(MdLinesPerFrame, c.rate == 50 ? 313u : 262u);
    }
}

TEST_F(PowerTest, StartOffsetIsWholeLines) {
    MdDeterministicReset = 0;
    NetActive = 1;
    MdHardReset();
    EXPECT_EQ(M68kMainContext.cycles, 0);
    NetActive = 0;
    bool nonZero = false;
    for (int i = 0; i < 64; i++) {
        MdSoftReset();
        s32 late = -M68kMainContext.cycles;
        EXPECT_EQ(late % 486, 0);
        EXPECT_GE(late / 486, 0);
        EXPECT_LE(late / 486, 311);
        nonZero |= late != 0;
    }
    EXPECT_TRUE(nonZero);
    MdDeterministicReset = 1;
}

TEST_F(PowerTest, SoftResetKeepsMemoriesHardResetClears) {
    MdWorkRam[5] = 1;
    VdpVram[7] = 2;
    MdIoRegs[9] = 0x40;
    MdZ80Ram[3] = 4;
    MdBusWriteByte(0xA11200, 1);
    MdSoftReset();
    EXPECT_EQ(MdWorkRam[5], 1);
    EXPECT_EQ(VdpVram[7], 2);
    EXPECT_EQ(MdIoRegs[9], 0x40);
    EXPECT_EQ(MdZ80Ram[3], 4);
    EXPECT_EQ(MdZ80BusState.reset, 0);  // the Z80 is held again
    MdHardReset();
    EXPECT_EQ(MdWorkRam[5], 0);
    EXPECT_EQ(VdpVram[7], 0);
    EXPECT_EQ(MdIoRegs[9], 0);
    EXPECT_EQ(MdZ80Ram[3], 0);
    EXPECT_EQ(MdVersion, 0xA0);
    EXPECT_EQ(MdZ80Ram[0x2000], 0xC3);
}

// A hard reset is a power cycle: what the last game left of the horizontal-interrupt line
// must not reach the next one (a netplay game or a recording starts from this reset).
TEST_F(PowerTest, HardResetForgetsTheHorizontalInterruptLine) {
    // An interrupt on every line leaves the counter on the first blanking line.
    MdBusWriteWord(0xC00004, 0x8164);
    MdBusWriteWord(0xC00004, 0x8A00);
    MdRunFrame();
    MdRunFrame();
    MdHardReset();
    MdBusWriteWord(0xC00004, 0x8AFF);  // the next game wants no line of the display
    MdRunFrame();
    MdBusWriteWord(0xC00004, 0x8014);  // and turns the interrupt on
    EXPECT_EQ(M68kMainContext.pending & 0x10, 0);
    EXPECT_EQ(VdpStatus & VdpStatusHintDue, 0);
}

TEST_F(PowerTest, ResetFetchesVectorsThroughTheMegaDriveMap) {
    M68kMainContext.map = M68kMapMcdMain;  // as a Mega-CD would leave it
    MdHardReset();
    EXPECT_EQ(M68kMainContext.map, M68kMapMegaDrive);
    EXPECT_EQ(M68kMainContext.pc, 0x200u);
    EXPECT_EQ(M68kMainContext.a[7], 0xFFFE00u);
    // Power-on without the reset flag leaves the 68000 alone.
    M68kMainContext.pc = 0x1234;
    ASSERT_EQ(MdPowerOn(0, 2, 0), 1);
    EXPECT_EQ(M68kMainContext.pc, 0x1234u);
    EXPECT_EQ(MdRomImage[0x200], 0x60);  // the loaded image is kept
}

TEST_F(PowerTest, BorderLines) {
    struct Case {
        u8 borderDisable;
        u8 skip;
        u8 width;
        bool drawn;
    };
    const Case cases[] = {{0, 0, 0x20, true}, {1, 0, 0, true}, {0, 1, 0, false}};
    for (const Case& c : cases) {
        GenBorderDisable = c.borderDisable;
        SysSkipRender = c.skip;
        VdpRegs[7] = 0x45;
        VdpFrameWidth = 0x20;
        memset(VdpLineBuffer, 0xEE, 9 * VdpLineSlotBytes);
        VdpLinePtr = VdpLineBuffer;
        VdpLineColorPtr = &VdpLineColors[0][0];
        MdBlankBorderLines();
        if (c.drawn) {
            EXPECT_EQ(VdpLinePtr, VdpLineBuffer + 8 * VdpLineSlotBytes);
            EXPECT_EQ(VdpLineColorPtr, &VdpLineColors[8][0]);
            for (u32 l = 0; l < 8; l++) {
                const u8* p = VdpLineBuffer + l * VdpLineSlotBytes;
                EXPECT_EQ(p[0], c.width);
                EXPECT_EQ(p[1], 0);
                EXPECT_EQ(p[4], 0xEE);  // the rest of the header is left alone
                EXPECT_EQ(p[VdpLinePixels], 0x05);
                EXPECT_EQ(p[VdpLineSlotBytes - 1], 0x05);
            }
            EXPECT_EQ(VdpLineBuffer[8 * VdpLineSlotBytes], 0xEE);
        } else {
            EXPECT_EQ(VdpLinePtr, VdpLineBuffer);
            EXPECT_EQ(VdpLineBuffer[0], 0xEE);
        }
    }
    GenBorderDisable = 0;
    SysSkipRender = 0;
}

// A runner that powers the machine on by itself, without the shell's machine selection,
// still gets its colours in the display's layout.
TEST_F(PowerTest, ColoursFollowTheDisplaysLayout) {
    struct Case {
        u8 format;
        u32 colour;  // CRAM 0x0E02: blue 7, green 0, red 1
    };
    const Case cases[] = {{VidPixelFormatRgb555, 0x101C}, {VidPixelFormatRgb565, 0x201C}};
    static const u8 unlinked = VidPixelFormatRgb565;
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.format);
        VdpHost.pixelFormat = &unlinked;
        VidPixelFormat = c.format;
        ASSERT_EQ(MdPowerOn(0, 2, 0), 1);
        VdpDisplayLine = 255;
        VdpCram[2] = 0x0E;
        VdpCram[3] = 0x02;
        VdpCramConverted[1] = 0;
        VdpUpdateColor(2);
        EXPECT_EQ(VdpColorTables[0][1], c.colour | (c.colour << 16));
    }
    VidPixelFormat = VidPixelFormatRgb565;
}

}  // namespace
