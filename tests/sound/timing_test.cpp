// Sound timing set-up: native rates, resampling steps, samples per frame and line targets.
#include <gtest/gtest.h>
#include "sound_test_util.h"

TEST(SoundTiming, NativeRatesAndSteps) {
    struct Case {
        bool ym2413;
        u32 fps;
        u32 rate;
        u32 fmRate, fmFrame, step;
    };
    // Each fmRate is fmFrame times fps, as in 888 x 60 = 53280. The step is fmRate / rate in 16.16
    // fixed point, truncated: 52800 x 65536 / 44100 = 78464.87 gives 78464.
    const Case cases[] = {
        {false, 60, 44100, 53280, 888, 79178},
        {false, 50, 44100, 52800, 1056, 78464},
        {true, 60, 44100, 49740, 829, 73917},
        {true, 50, 44100, 49250, 985, 73189},
    };
    for (const Case& c : cases) {
        SoundSuperHQ = 1;
        SndSamplesPerFrame = c.rate / c.fps;
        u32 clock = c.ym2413 ? (c.fps == 50 ? 3546894 : 3579545) : (c.fps == 50 ? 7600489 : 7670453);
        if (c.ym2413)
            Ym2413Init(c.rate, clock, c.fps);
        else
            Ym2612Init(c.rate, clock, c.fps);
        // Both chips' set-ups fill these same mixer globals, so they are checked before the next
        // case overwrites them.
        EXPECT_EQ(MixFmRate, c.fmRate);
        EXPECT_EQ(MixFmFrameSamples, c.fmFrame);
        EXPECT_EQ(MixResampleStep, c.step);
        if (c.ym2413) EXPECT_EQ(Ym2413FrameSamples, c.fmFrame);
    }
}

TEST(SoundTiming, LineTargetsEndOnTheFrame) {
    struct Case {
        u32 rate, fps, spf;
    };
    // spf is rate / fps rounded down: 11025 / 60 = 183.75 gives 183.
    const Case cases[] = {{11025, 60, 183}, {22050, 60, 367}, {44100, 60, 735},
                          {11025, 50, 220}, {22050, 50, 441}, {44100, 50, 882}};
    for (const Case& c : cases) {
        for (u8 hq = 0; hq < 2; hq++) {
            SoundTestSetupMd(c.rate, c.fps, hq);
            ASSERT_EQ(SndSamplesPerFrame, c.spf);
            u32 lines = c.fps == 60 ? 262 : 313;
            // SoundTestMdFrame sets MdLine to this index at a frame's end, so its entry has to be
            // the full frame count.
            EXPECT_EQ(Ym2612LineTarget[lines], MixFmFrameSamples);
            EXPECT_EQ(PsgLineTarget[lines], c.spf);
            EXPECT_EQ(MixFmFrameSamples, hq ? MixFmRate / c.fps : c.spf);
            for (u32 i = 1; i <= lines; i++) ASSERT_GE(Ym2612LineTarget[i], Ym2612LineTarget[i - 1]);
            // Lines past the table's count read the frame's end.
            EXPECT_EQ(Ym2612LineTarget[313], MixFmFrameSamples);
            EXPECT_EQ(Ym2612LineOffset[485], 0u);
            EXPECT_EQ(Ym2612LineOffset[486], 0u);
            EXPECT_EQ(Ym2612LineOffset[487], 0u);
            // The interpolation's last read stays inside the frame's FM samples.
            u32 lastPos = (c.spf - 1) * MixResampleStep;
            // Interpolating reads a sample and the one after it, hence the + 1. At 44100 Hz, 60
            // frames and super HQ: 734 x 79178 >> 16 = 886, so the last read is 887 of 888
            // samples.
            EXPECT_LT((lastPos >> 16) + 1, MixFmRate / c.fps) << c.rate << " " << c.fps;
        }
    }
}

TEST(SoundTiming, EveryFrameRendersTheSameCount) {
    for (u32 fps : {60u, 50u}) {
        SoundTestSetupMd(44100, fps, true);
        for (u32 f = 0; f < 50; f++) {
            // Writes spread over the frame render in pieces; the frame still ends exactly.
            for (u32 line = 0; line < MdLinesPerFrame; line += 37) {
                // The chips read MdLine through SndHost, so it must be set before the writes,
                // which render up to that line's target.
                MdLine = line;
                SoundTestYm(0, 0x30, (u8)line);
                PsgWrite(0x9F);
                ASSERT_EQ(Ym2612SamplesDone, Ym2612LineTarget[line]);
                ASSERT_EQ(PsgSamplesDone, PsgLineTarget[line]);
            }
            MdLine = MdLinesPerFrame;
            Ym2612Update();
            PsgUpdate();
            // These checks must come before SoundTestMdFrame, which zeroes both counters for the
            // next frame.
            ASSERT_EQ(Ym2612SamplesDone, MixFmFrameSamples);
            ASSERT_EQ(PsgSamplesDone, SndSamplesPerFrame);
            SoundTestMdFrame();
        }
    }
}
