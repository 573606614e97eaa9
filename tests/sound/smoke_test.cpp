/*
 * Renders one frame without register writes and expects every sample zero.
 */
#include <gtest/gtest.h>
#include "sound_test_util.h"

TEST(SoundSmoke, SilentFrameAfterReset) {
    SoundTestSetupMd(44100, 60, true);
    SoundTestMdFrame();
    for (u32 i = 0; i < SndSamplesPerFrame; i++) ASSERT_EQ(SndFrameSamples[i], 0u) << i;
}
