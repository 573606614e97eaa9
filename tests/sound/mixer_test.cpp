// End-of-frame mixing: filter coefficients, the filters, resampling and the merge.
#include <gtest/gtest.h>
#include "sound_test_util.h"

TEST(Mixer, FilterCoefficients) {
    struct Case {
        u8 pair;
        float f1, f2;
        s32 k1, k2;
    };
    const Case cases[] = {
        {0, 13320, 53280, 13107, 39321},
        {1, 13320, 44100, (s32)(65536.0 * 13320 / 57420), (s32)(65536.0 * (44100 - 13320) / 57420)},
        {7, 13320, 11025, (s32)(65536.0 * 13320 / 24345), (s32)(65536.0 * (11025.0 - 13320) / 24345)},
    };
    for (const Case& c : cases) {
        SndSetFilterCoefficients(c.pair, c.f1, c.f2);
        const SndFilterPair& k = c.pair == 0 ? SndFmFilterCoefficients : SndOutputFilterCoefficients;
        EXPECT_NEAR(k.k1, c.k1, 1);
        EXPECT_NEAR(k.k2, c.k2, 1);
    }
    SndSetFilterCoefficients(0, 13320, 53280);
    EXPECT_EQ(SndFmFilterCoefficients.k1, 13107);
    EXPECT_EQ(SndFmFilterCoefficients.k2, 39321);
    SndSetFilterCoefficients(1, 13320, 11025);
    EXPECT_LT(SndOutputFilterCoefficients.k2, 0);
}

// At 11,025 Hz loud passages overflowed 32 bits and clicked: the filter saturates.
TEST(Mixer, FilterAtLowRateSaturatesInsteadOfWrapping) {
    SoundTestSetupMd(11025, 60, false, true);
    for (int f = 0; f < 20; f++) {
        for (u32 i = 0; i < SndSamplesPerFrame; i++) SndFrameSamples[i] = SndPair(32767, -32768);
        MixFilterOutput();
        for (u32 i = 0; i < SndSamplesPerFrame; i++) {
            ASSERT_GT(SndLeft(SndFrameSamples[i]), 15000) << f << " " << i;
            ASSERT_LT(SndRight(SndFrameSamples[i]), -15000) << f << " " << i;
        }
    }
    // A constant settles close to its value.
    EXPECT_GE(SndLeft(SndFrameSamples[SndSamplesPerFrame - 1]), 32760);
}

TEST(Mixer, FilterPassesConstantsAndLowersHighs) {
    SoundTestSetupMd(44100, 60, false, true);
    for (int f = 0; f < 5; f++) {
        for (u32 i = 0; i < SndSamplesPerFrame; i++)
            SndFrameSamples[i] = SndPair(10000, (i & 1) ? 10000 : -10000);
        MixFilterOutput();
    }
    EXPECT_NEAR(SndLeft(SndFrameSamples[100]), 10000, 2);
    EXPECT_LT(std::abs(SndRight(SndFrameSamples[100])), 8000);
    // Without SoundFilter nothing changes.
    SoundFilter = 0;
    SndFrameSamples[5] = SndPair(123, -456);
    MixFilterOutput();
    MixFilterMerge();
    EXPECT_EQ(SndFrameSamples[5], SndPair(123, -456));
}

TEST(Mixer, ResampleInterpolatesWithinTheFrame) {
    SoundTestSetupMd(44100, 60, true);
    // A ramp at the native rate resamples to a ramp at the output rate.
    for (u32 i = 0; i < MixFmFrameSamples; i++) SndFrameSamples[i] = SndPair((s32)i * 30, -(s32)i * 30);
    MixResampleFm();
    for (u32 i = 0; i < SndSamplesPerFrame; i++) {
        u32 pos = i * MixResampleStep;
        s32 want = (s32)((pos >> 16) * 30) + (s32)(((u64)30 * (pos & 0xFFFF)) >> 16);
        ASSERT_NEAR(SndLeft(SndFrameSamples[i]), want, 1) << i;
        ASSERT_NEAR(SndRight(SndFrameSamples[i]), -want, 1) << i;
    }
}

TEST(Mixer, HighQualityWithFilterMergesAtTheEnd) {
    SoundTestSetupMd(44100, 60, true, true);
    for (u32 i = 0; i < MixFmFrameSamples; i++) SndFrameSamples[i] = SndPair(30000, 30000);
    MixResampleFm();
    // The FM waits in its own buffer; the frame buffer starts silent for the PSG.
    for (u32 i = 0; i < SndSamplesPerFrame; i++) ASSERT_EQ(SndFrameSamples[i], 0u);
    for (u32 i = 0; i < SndSamplesPerFrame; i++) SndFrameSamples[i] = SndPair(20000, -100);
    MixFilterMerge();
    // 30000 filtered at the native rate plus 20000 filtered at the output rate, saturated.
    EXPECT_EQ(SndLeft(SndFrameSamples[SndSamplesPerFrame - 1]), 32767);
}

TEST(Mixer, ClearOutput) {
    SndSamplesPerFrame = 735;
    for (u32 i = 0; i < 2112; i++) SndFrameSamples[i] = 0x12345678;
    MixClearOutput();
    for (u32 i = 0; i < 735; i++) ASSERT_EQ(SndFrameSamples[i], 0u);
}

// Every combination of the options and rates ends the frame with SndSamplesPerFrame
// pairs made from the chips, the PSG summed once with saturation.
TEST(Mixer, FrameEndsWithPsgAndFmSummed) {
    for (u32 rate : {11025u, 22050u, 44100u}) {
        for (int hq = 0; hq < 2; hq++) {
            SoundTestSetupMd(rate, 60, hq, false);
            SoundTestYm(0, 0x2B, 0x80);
            SoundTestYm(0, 0x2A, 0xC0);  // DAC +64 -> 4096
            PsgWrite(0x80 | 3);
            PsgWrite(0x00);
            PsgWrite(0x90);  // tone 0 period 3: constant +2815
            SoundTestMdFrame();
            SoundTestYm(0, 0x2A, 0xC0);
            SoundTestMdFrame();
            for (u32 i = 0; i < SndSamplesPerFrame; i++) {
                ASSERT_EQ(SndLeft(SndFrameSamples[i]), 4096 + 2815) << rate << " " << i;
                ASSERT_EQ(SndRight(SndFrameSamples[i]), 4096 + 2815) << rate << " " << i;
            }
        }
    }
}

// The one-call frame end must leave the same samples as the frame routine's steps taken
// one by one, whatever the settings: loud FM with the DAC and a PSG at full volume, so
// that both saturations are reached.
TEST(Mixer, EndFrameMdMatchesTheStepsOneByOne) {
    struct Case {
        u32 rate, fps;
        bool hq, filter, overdrive;
    };
    const Case cases[] = {
        {44100, 60, true, false, false}, {44100, 60, true, false, true},  {11025, 50, true, false, false},
        {22050, 60, true, true, false},  {44100, 50, false, false, true}, {11025, 60, false, true, false},
    };
    auto play = [](const Case& c, bool oneCall, std::vector<u32>& out) {
        SoundTestSetupMd(c.rate, c.fps, c.hq, c.filter);
        SoundOverdrive = c.overdrive ? 1 : 0;
        // The PSG's counters outlive its reset; both runs start them alike.
        memset(PsgState.psgCounters, 0, sizeof PsgState.psgCounters);
        PsgState.psgNoiseShift = 0x8000;
        for (u32 ch = 0; ch < 3; ch++) {
            SoundTestYm(0, (u8)(0xB0 + ch), 0x07);
            for (u32 op = 0; op < 4; op++) {
                u8 off = (u8)(op * 4 + ch);
                SoundTestYm(0, (u8)(0x30 + off), (u8)(1 + op));
                SoundTestYm(0, (u8)(0x40 + off), 0);
                SoundTestYm(0, (u8)(0x50 + off), 0x1F);
                SoundTestYm(0, (u8)(0x80 + off), 0x0F);
            }
            SoundTestYm(0, (u8)(0xA4 + ch), 0x22);
            SoundTestYm(0, (u8)(0xA0 + ch), (u8)(0x60 + 40 * ch));
            SoundTestYm(0, 0x28, (u8)(0xF0 | ch));
        }
        SoundTestYm(0, 0x2B, 0x80);
        for (u32 t = 0; t < 3; t++) {
            PsgWrite((u8)(0x80 | (t << 5) | 3));
            PsgWrite((u8)(2 + t));
            PsgWrite((u8)(0x90 | (t << 5)));
        }
        out.clear();
        for (u32 f = 0; f < 8; f++) {
            for (u32 line = 0; line < MdLinesPerFrame; line += 40) {
                MdLine = line;
                Ym2612LinePos = 200;
                SoundTestYm(0, 0x2A, (u8)(line * 7 + f * 50));
            }
            MdLine = MdLinesPerFrame;
            if (oneCall) {
                MixEndFrameMd();
            } else {
                Ym2612RebaseTimers();
                Ym2612Update();
                Ym2612MixDac();
                MixResampleFm();
                PsgUpdate();
                PsgMixOutput();
                MixFilterMerge();
            }
            out.insert(out.end(), SndFrameSamples, SndFrameSamples + SndSamplesPerFrame);
            MdLine = 0;
            Ym2612SamplesDone = Ym2612DacPos = PsgSamplesDone = 0;
        }
        SoundOverdrive = 0;
    };
    for (const Case& c : cases) {
        std::vector<u32> steps, one;
        play(c, false, steps);
        play(c, true, one);
        ASSERT_EQ(steps.size(), one.size());
        for (size_t i = 0; i < steps.size(); i++)
            ASSERT_EQ(steps[i], one[i])
                << c.rate << " hq " << c.hq << " filter " << c.filter << " sample " << i;
    }
}
