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
    for (u32 i = 0; i < SndSamplesPerFrame; i++) SndFrameSamples[i] = SndPair(10000, (i & 1) ? 10000 : -10000);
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
