// YM2612 tables: the checkpoint values of their formulas (the checksums of every table,
// the same in the Windows build, are checked through chipplay).
#include <gtest/gtest.h>
#include "sound/ym2612_internal.h"
#include "sound_test_util.h"

TEST(Ym2612Tables, Checkpoints) {
    SoundTestSetupMd(44100, 60, true);
    EXPECT_EQ(Ym2612LevelTable[0], 8168);
    EXPECT_EQ(Ym2612LevelTable[1], -8168);
    EXPECT_EQ(Ym2612LevelTable[255 * 2], 4104);
    EXPECT_EQ(Ym2612LevelTable[(12 * 256) * 2], 8168 >> 12);
    EXPECT_EQ(Ym2612SineTable[0], 4290);
    EXPECT_EQ(Ym2612SineTable[511], 4290);
    EXPECT_EQ(Ym2612SineTable[255], 0);
    EXPECT_EQ(Ym2612SineTable[256], 0);
    EXPECT_EQ(Ym2612SineTable[512 + 255], 1);
    EXPECT_EQ(Ym2612TimerAPeriods[0], 144 * 1024);
    EXPECT_EQ(Ym2612TimerAPeriods[1023], 144);
    EXPECT_EQ(Ym2612TimerBPeriods[0], 2304 * 256);
    EXPECT_EQ(Ym2612TimerBPeriods[255], 2304);
    // g = 1 at the native rate.
    EXPECT_EQ(Ym2612FreqTable[1], 2048u);
    EXPECT_EQ(Ym2612DetuneTable[3][31], 22 * 64);
    EXPECT_EQ(Ym2612DetuneTable[7][31], -22 * 64);
    EXPECT_EQ(Ym2612LfoStepTable[0], 16777216u / 108);
    EXPECT_EQ(Ym2612State.egTimerStep, 65536u);
    EXPECT_EQ(Ym2612State.incrementMask, 0x7FFFFFu);
    // Phase modulation: PMS 7, every F-number bit, step 7 = 1+3+6+12+24+48+96; mirrored and negated.
    EXPECT_EQ(Ym2612PmTable[127 * 256 + 7 * 32 + 7], 190);
    EXPECT_EQ(Ym2612PmTable[127 * 256 + 7 * 32 + 8], 190);
    EXPECT_EQ(Ym2612PmTable[127 * 256 + 7 * 32 + 23], -190);
    EXPECT_EQ(Ym2612PmTable[127 * 256 + 7 * 32 + 15], 0);
    EXPECT_EQ(Ym2612PmTable[64 * 256 + 1 * 32 + 4], 4);
    // Step words: rate 0 never changes, rates 0-3 shift 11, rates 60+ row 16.
    EXPECT_EQ(Ym2612EgStepTable[0], 18 * 8);
    EXPECT_EQ(Ym2612EgStepTable[32], 11 << 8);
    EXPECT_EQ(Ym2612EgStepTable[32 + 47], 3 * 8);
    EXPECT_EQ(Ym2612EgStepTable[32 + 48], 4 * 8);
    EXPECT_EQ(Ym2612EgStepTable[32 + 59], 15 * 8);
    EXPECT_EQ(Ym2612EgStepTable[127], 16 * 8);
}

TEST(Ym2612Tables, ScaledForDirectSynthesis) {
    struct Case {
        u32 rate;
        u32 freq4095;
        u32 egStep;
    };
    // g = 53,280 / rate.
    const Case cases[] = {{44100, (u32)(4095 * 2048.0 * 53280 / 44100), (u32)(65536.0 * 53280 / 44100)},
                          {22050, (u32)(4095 * 2048.0 * 53280 / 22050), (u32)(65536.0 * 53280 / 22050)},
                          {11025, (u32)(4095 * 2048.0 * 53280 / 11025), (u32)(65536.0 * 53280 / 11025)}};
    for (const Case& c : cases) {
        SoundTestSetupMd(c.rate, 60, false);
        EXPECT_EQ(Ym2612FreqTable[4095], c.freq4095);
        EXPECT_EQ(Ym2612State.egTimerStep, c.egStep);
        EXPECT_EQ(Ym2612State.incrementMask, 0x7FFFFFFFu);
    }
}
