// PWM: the registers, the FIFOs, the timer's periods and interrupts, the level table and
// the frame's output, against hand-worked values.
#include "mars/mars_internal.h"
#include "mars_fixture.h"
#include "sound/mixer.h"

namespace {

struct MarsPwm : MarsMachine {
    void SetUp() override {
        MarsMachine::SetUp();
        Reset();
        StartMars();
        MarsState = MarsStateRunning;
        Sh2ResetPair();
        PwmState.framePos = 0;
    }
    // Periods of the timer: whole periods of the current cycle.
    void periods(u32 n) {
        PwmState.sliceCycles = n * PwmState.cycle;
        PwmTimerStep();
    }
};

}  // namespace

TEST_F(MarsPwm, StepAndLevelTable) {
    CurrentWaveFormat = 2;
    CurrentCountry = 0;
    PwmSetup();
    EXPECT_EQ(PwmState.step, 34130614u);
    CurrentCountry = 2;
    PwmSetup();
    EXPECT_EQ(PwmState.step, 33978633u);
    CurrentCountry = 0;
    MarsM68kWriteWord(0xA15132, 1025);  // period 1024: 64 per width step
    EXPECT_EQ(PwmState.cycle, 1024u);
    EXPECT_EQ(PwmLevelTable[0], -32768);
    EXPECT_EQ(PwmLevelTable[1], -32704);
    EXPECT_EQ(PwmLevelTable[511], 0);  // the step that crosses zero gives 0
    EXPECT_EQ(PwmLevelTable[512], 0);
    EXPECT_EQ(PwmLevelTable[513], 64);
    EXPECT_EQ(PwmLevelTable[1023], 32704);
    EXPECT_EQ(PwmLevelTable[1024], 32767);  // capped
    EXPECT_EQ(PwmLevelTable[4095], 32767);
}

TEST_F(MarsPwm, CycleRegisterStoresValueMinusOne) {
    struct {
        u16 written;
        u32 stored;
        u16 read;
    } cases[] = {{1, 0, 1}, {0, 0xFFF, 0}, {0x1234, 0x233, 0x234}};
    for (auto& c : cases) {
        Sh2WriteWord(&Sh2Master, 0x20004032, c.written);
        EXPECT_EQ(PwmState.cycle, c.stored) << c.written;
        EXPECT_EQ(MarsM68kReadWord(0xA15132), c.read) << c.written;
    }
}

TEST_F(MarsPwm, FifoPushDropsTheOldestAndStatusBits) {
    EXPECT_EQ(MarsM68kReadWord(0xA15134) >> 8, 0x40);  // empty
    for (u16 w = 1; w <= 5; w++) MarsM68kWriteWord(0xA15134, w);
    EXPECT_EQ(PwmState.countLeft, 4u);
    EXPECT_EQ(PwmState.fifoLeft[0], 2u);  // the first width was dropped
    EXPECT_EQ(PwmState.fifoLeft[3], 5u);
    EXPECT_EQ(MarsM68kReadWord(0xA15134) >> 8, 0x80);  // full
    // Bytes: the even one waits for the odd one.
    Sh2WriteByte(&Sh2Master, 0x20004036, 0x01);
    EXPECT_EQ(PwmState.countRight, 0u);
    Sh2WriteByte(&Sh2Master, 0x20004037, 0x23);
    EXPECT_EQ(PwmState.fifoRight[0], 0x123u);
    // Mono: both at the left FIFO's place.
    MarsM68kWriteWord(0xA15138, 7);
    EXPECT_EQ(PwmState.countLeft, 4u);
    EXPECT_EQ(PwmState.countRight, 4u);
    EXPECT_EQ(PwmState.fifoLeft[3], 7u);
    EXPECT_EQ(PwmState.fifoRight[3], 7u);
    // Control with its low four bits clear empties both.
    MarsM68kWriteByte(0xA15131, 0x00);
    EXPECT_EQ(PwmState.countLeft + PwmState.countRight, 0u);
}

TEST_F(MarsPwm, RoutingByControl) {
    MarsM68kWriteWord(0xA15132, 1025);
    struct {
        u8 control;
        bool leftIsLeft, rightIsRight, bothLeft, bothRight;
    } cases[] = {
        {0x05, true, true, false, false},    // LMD 1, RMD 1: straight
        {0x0A, false, false, false, false},  // LMD 2, RMD 2: swapped
        {0x09, false, false, true, false},   // bit 0 set: both the left level
        {0x06, false, false, false, true},   // else both the right
    };
    for (auto& c : cases) {
        PwmReset();
        PwmState.awaitingWidth = 0;  // playing already: the biases below stand
        PwmState.cycle = 1024;
        PwmState.control = c.control;
        PwmState.fifoLeft[0] = 0x7F0;  // index 0xFF0 with the bias: the top
        PwmState.fifoRight[0] = 0x0;   // index 0x800: the top too, so move it down
        PwmState.biasRight = 0x800;    // index 0: the bottom
        PwmState.countLeft = PwmState.countRight = 1;
        periods(1);
        const s32 top = 32767, bottom = -32768;
        s32 l = PwmState.lastLeft, r = PwmState.lastRight;
        if (c.leftIsLeft) {
            EXPECT_EQ(l, top);
            EXPECT_EQ(r, bottom);
        } else if (c.bothLeft) {
            EXPECT_EQ(l, top);
            EXPECT_EQ(r, top);
        } else if (c.bothRight) {
            EXPECT_EQ(l, bottom);
            EXPECT_EQ(r, bottom);
        } else {
            EXPECT_EQ(l, bottom);
            EXPECT_EQ(r, top);
        }
    }
}

TEST_F(MarsPwm, InterruptEveryTmPeriods) {
    MarsM68kWriteWord(0xA15132, 101);
    Sh2WriteByte(&Sh2Master, 0x20004001, 0x01);  // PWM to the master
    for (u8 tm : {1, 0, 3}) {
        Sh2WriteByte(&Sh2Master, 0x20004030, tm);
        u32 raised = 0;
        for (u32 i = 0; i < 48; i++) {
            periods(1);
            if (Sh2Master.pendingVector[6] == 0x43) {
                raised++;
                Sh2Master.pendingVector[6] = 0;
                Sh2WriteWord(&Sh2Master, 0x2000401C, 0);  // cleared by the CPU
            }
        }
        EXPECT_EQ(raised, tm == 0 ? 3u : 48u / tm) << (int)tm;
    }
}

TEST_F(MarsPwm, BiasStaysInRange) {
    MarsM68kWriteWord(0xA15132, 1025);
    PwmState.control = 0x05;
    PwmState.fifoLeft[0] = 0xFFFF;  // always the top: the bias falls
    PwmState.fifoRight[0] = 0;      // the bottom once the bias is low... it rises
    PwmState.biasRight = 0;
    PwmState.awaitingWidth = 0;
    PwmState.countLeft = PwmState.countRight = 1;
    for (u32 i = 0; i < 20; i++) periods(1000);
    EXPECT_LE(PwmState.biasLeft, 0x1FFFu);
    EXPECT_LE(PwmState.biasRight, 0x1FFFu);
    EXPECT_EQ(PwmState.biasLeft, 0u);  // 20,000 periods: down to the floor
}

TEST_F(MarsPwm, SilentFramePaddedWithTheLastPairAndMixedSaturating) {
    PwmState.lastLeft = 1000;
    PwmState.lastRight = -30000;
    PwmState.framePos = 0;
    for (u32 i = 0; i < SndSamplesPerFrame; i++) SndFrameSamples[i] = SndPair(32000, -10000);
    PwmRenderFrame();
    for (u32 i = 0; i < SndSamplesPerFrame; i++) {
        ASSERT_EQ(SndLeft(SndFrameSamples[i]), 32767) << i;
        ASSERT_EQ(SndRight(SndFrameSamples[i]), -32768) << i;
    }
}

TEST_F(MarsPwm, OutputSamplesAsThePhasePassesTheStep) {
    CurrentWaveFormat = 2;
    PwmSetup();
    MarsM68kWriteWord(0xA15132, 1025);  // 1024 cycles a period
    PwmState.control = 0x05;
    PwmState.countLeft = PwmState.countRight = 1;
    // 1024 * 65536 per period against a step of 34,130,614: 1, 2, 3, 3, 4, ...
    periods(1);
    EXPECT_EQ(PwmState.framePos, 1u);
    periods(1);
    EXPECT_EQ(PwmState.framePos, 3u);
    periods(10);
    EXPECT_EQ(PwmState.framePos, 23u);  // floor(12 * 67108864 / 34130614)
}

TEST_F(MarsPwm, SilentFromTheResetAndTheFirstWidthStartsAtSilence) {
    CurrentWaveFormat = 2;
    PwmSetup();
    MarsM68kWriteWord(0xA15132, 1025);  // 1024 cycles a period: width 512 is the middle
    MarsM68kWriteByte(0xA15131, 0x05);
    // The timer runs before the program's first width: silence, where the reset's bias
    // would play the empty FIFO's width 0 at full scale.
    periods(200);
    EXPECT_EQ(PwmState.lastLeft, 0);
    EXPECT_EQ(PwmState.lastRight, 0);
    ASSERT_GT(PwmState.framePos, 0u);
    for (u32 i = 0; i < PwmState.framePos; i++) ASSERT_EQ(PwmState.frameSamples[i], 0u) << i;
    struct Case {
        u16 first, next;  // widths through the mono register
        s32 nextLevel;    // of the next width, relative to the first
    };
    const Case cases[] = {
        {512, 512 + 100, 100 * 64},
        {700, 700 - 200, -200 * 64},
        {1, 1 + 50, 50 * 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        PwmReset();
        MarsM68kWriteWord(0xA15132, 1025);
        MarsM68kWriteByte(0xA15131, 0x05);
        periods(10);
        MarsM68kWriteWord(0xA15138, c.first);
        periods(1);
        EXPECT_EQ(PwmState.lastLeft, 0);
        EXPECT_EQ(PwmState.lastRight, 0);
        MarsM68kWriteWord(0xA15138, c.next);
        periods(1);
        EXPECT_EQ(PwmState.lastLeft, c.nextLevel);
        EXPECT_EQ(PwmState.lastRight, c.nextLevel);
    }
}
