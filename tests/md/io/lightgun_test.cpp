// Light-gun timing of the external interrupt and the H/V counter latch.
#include "md/md_fixture.h"
#include "md/vdp/vdp.h"

namespace {

struct LightGun : MdMachine {
    void SetUp() override {
        MdMachine::SetUp();
        Joystick2Type = MdDeviceMenacer;
        MdBusWriteWord(0xC00004, 0x8B08);  // external interrupt enable
        MdBusWriteWord(0xC00004, 0x8C81);  // H40
        MdIoRegs[10] = 0x80;
        RomGunOffsetX = RomGunOffsetY = 0;
        InpPointerX = 0;
        InpPointerY = 100;
        M68kMainContext.cycles = 0;
        M68kMainContext.hold = 0;
        M68kMainContext.pending = 0;
    }
    void TearDown() override {
        // The gun offsets are globals, so a value left by the latch cases would shift the aim in
        // later tests.
        RomGunOffsetX = RomGunOffsetY = 0;
        MdMachine::TearDown();
    }
};

TEST_F(LightGun, DelayByGunKind) {
    struct Case {
        u8 type;
        u8 write;
        s32 delay;
    };
    // Pointer and offsets are zero here, so each delay is that gun's figure for the left edge.
    const Case cases[] = {{MdDeviceMenacer, 0x30, 291}, {MdDeviceJustifier, 0x00, 189}};
    for (const Case& c : cases) {
        Joystick2Type = c.type;
        MdIoWritePort2(c.write);
        // Cleared per case so that the second gun has to raise the hold bit itself.
        M68kMainContext.hold = 0;
        MdIoLightGunLine(100);
        EXPECT_EQ(VdpState.extIntDelay, c.delay);
        EXPECT_TRUE(M68kMainContext.hold & M68kHoldExtIntDelay);
        EXPECT_TRUE(M68kMainContext.pending & M68kPendingAttention);
    }
}

TEST_F(LightGun, OtherLinesAndDisabledInterrupt) {
    MdIoWritePort2(0x30);
    MdIoLightGunLine(99);
    EXPECT_EQ(M68kMainContext.hold, 0);
    MdIoRegs[10] = 0x00;  // neither port enables its interrupt
    MdIoLightGunLine(100);
    EXPECT_EQ(M68kMainContext.hold, 0);
    // Set by hand so that the zero below proves the latch was dropped.
    VdpHvLatched = 1;
    MdBusWriteWord(0xC00004, 0x8B00);
    MdIoLightGunLine(100);
    EXPECT_EQ(VdpHvLatched, 0);
}

TEST_F(LightGun, LatchStaysInsideTheCounterTable) {
    MdBusWriteWord(0xC00004, 0x8016);  // H/V counter latch on
    MdIoWritePort2(0x30);
    struct Case {
        s32 cycles;
        s32 offsetX;
        s32 pointerX;
        u8 v;
        u8 h;
    };
    // The index falls as the beam moves right: 486 - 291 = 195 at X 0. At X 319 the position is
    // 647, past 486, so 486 is added back, giving index 325 and V 101. Indexes stay within 0 to
    // 486.
    const Case cases[] = {
        {0, 0, 0, 100, VdpHCounterTables.h40[486 - 291]},
        {0, 0, 100000, 101, VdpHCounterTables.h40[486 - 647 + 486]},  // pointer clamped to 319
        {700, 0, 0, 101, VdpHCounterTables.h40[0]},                   // past the line: next line, clamped
        {0, -2000, 0, 100, VdpHCounterTables.h40[486]},               // negative offset: clamped
        {-900, 0, 0, 100, VdpHCounterTables.h40[486]},
    };
    for (const Case& c : cases) {
        M68kMainContext.cycles = c.cycles;
        RomGunOffsetX = c.offsetX;
        InpPointerX = c.pointerX;
        MdIoLightGunLine(100);
        EXPECT_EQ(VdpHvLatched, 1);
        EXPECT_EQ(VdpHvLatchV, c.v) << c.cycles << " " << c.offsetX;
        EXPECT_EQ(VdpHvLatchH, c.h) << c.cycles << " " << c.offsetX;
    }
    // A Menacer write with TH and TR low ends the latch and withdraws level 2.
    M68kMainContext.pending |= 0x04;
    // The last case left the latch set and bit 2 was just raised, so both checks need this write
    // to clear them.
    MdIoWritePort2(0x00);
    EXPECT_EQ(VdpHvLatched, 0);
    EXPECT_EQ(M68kMainContext.pending & 0x04, 0);
}

}  // namespace
