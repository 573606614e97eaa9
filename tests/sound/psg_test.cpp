// SN76489 PSG: tone frequencies, the noise shift register, volumes, Game Gear stereo.
#include <gtest/gtest.h>
#include "sound_test_util.h"

namespace {

void tone(u32 c, u32 period, u8 attenuation) {
    PsgWrite((u8)(0x80 | (c << 5) | (period & 15)));
    PsgWrite((u8)(period >> 4));
    PsgWrite((u8)(0x90 | (c << 5) | attenuation));
}

std::vector<s16> frames(u32 n, bool right = false) {
    std::vector<s16> out;
    for (u32 f = 0; f < n; f++) {
        SoundTestMdFrame();
        for (u32 i = 0; i < SndSamplesPerFrame; i++)
            out.push_back(right ? SndRight(SndFrameSamples[i]) : SndLeft(SndFrameSamples[i]));
    }
    return out;
}

}  // namespace

TEST(Psg, ToneFrequencyIsClockOver32N) {
    struct Case {
        u32 rate;
        bool hq;
        u32 period;
    };
    const Case cases[] = {{44100, false, 254}, {44100, true, 254},  {44100, true, 1000}, {22050, false, 100},
                          {22050, true, 60},   {11025, false, 400}, {44100, true, 20}};
    for (const Case& c : cases) {
        SoundTestSetupMd(c.rate, 60, c.hq);
        tone(0, c.period, 0);
        double expected = 3579545.0 / (32.0 * c.period);
        double got = SoundTestFrequency(frames(30), c.rate);
        EXPECT_NEAR(got, expected, expected * 0.002) << c.period << " hq " << c.hq;
    }
}

TEST(Psg, VolumeTableAndFullScale) {
    SoundTestSetupMd(44100, 60, false);
    const s32 expected[16] = {5631, 4200, 3338, 2577, 1988, 1521, 1197, 913,
                              689,  507,  385,  284,  202,  131,  91,   0};
    for (u32 i = 0; i < 16; i++) EXPECT_EQ(PsgVolumeTable[i], expected[i]);
    // Period 0-8: a constant positive level, at full volume 5631 * 65536 >> 17.
    tone(0, 5, 0);
    std::vector<s16> s = frames(1);
    for (s16 v : s) ASSERT_EQ(v, 2815);
    // Four channels at full volume reach +11,262 (the noise is unipolar).
    SoundTestSetupMd(44100, 60, false);
    for (u32 c = 0; c < 3; c++) tone(c, 3, 0);
    PsgWrite(0xE4);
    PsgWrite(0xF0);
    s = frames(3);
    s16 peak = 0;
    for (s16 v : s) peak = v > peak ? v : peak;
    EXPECT_EQ(peak, 11262);  // the accumulators are summed before the shift
}

TEST(Psg, SilencedChannelFreezesItsPhase) {
    SoundTestSetupMd(44100, 60, false);
    tone(1, 300, 0);
    frames(1);
    u32 counter = PsgState.psgCounters[1];
    PsgWrite(0xBF);
    frames(2);
    EXPECT_EQ(PsgState.psgCounters[1], counter);
}

// The noise shift register: taps 0x0009 on 16 bits, restarted at 0x8000 by every write
// of the noise control, silent until the set bit reaches bit 0.
TEST(Psg, NoiseShiftRegisterSequence) {
    struct Case {
        u8 control;
        u32 period;
    };
    const Case cases[] = {{0x04, 57337}, {0x00, 16}};  // white, periodic
    for (const Case& c : cases) {
        SoundTestSetupMd(44100, 60, false);
        PsgWrite((u8)(0xE0 | c.control));
        PsgWrite(0xF0);
        EXPECT_EQ(PsgState.psgNoiseShift, 0x8000u);
        // One shift per output sample.
        PsgStepTable[16] = 0x1000000;
        PsgState.psgCounters[3] = 0;
        std::vector<u8> bits;
        u32 start = 0;
        for (u32 f = 0; f < 200 && bits.size() < 140000; f++) {
            SoundTestMdFrame();
            for (u32 i = 0; i < SndSamplesPerFrame; i++) bits.push_back(SndLeft(SndFrameSamples[i]) > 0);
        }
        // Silent until the fifteenth shift brings bit 15 down to bit 0.
        for (u32 i = 0; i < 14; i++) ASSERT_EQ(bits[i], 0) << i;
        EXPECT_EQ(bits[14], 1);
        // The sequence repeats with the register's period.
        for (u32 i = start; i < 1000; i++) ASSERT_EQ(bits[i], bits[i + c.period]) << i;
        u32 ones = 0;
        for (u32 i = 0; i < c.period; i++) ones += bits[i];
        if (c.control == 0) EXPECT_EQ(ones, 1u);
    }
}

TEST(Psg, NoiseControlWriteRestarts) {
    SoundTestSetupMd(44100, 60, false);
    PsgWrite(0xE4);
    PsgWrite(0xF0);
    frames(2);
    EXPECT_NE(PsgState.psgNoiseShift, 0x8000u);
    PsgWrite(0xE4);  // the same value
    EXPECT_EQ(PsgState.psgNoiseShift, 0x8000u);
    frames(1);
    PsgWrite(0x04);  // a data byte to the latched noise register also restarts it
    EXPECT_EQ(PsgState.psgNoiseShift, 0x8000u);
}

TEST(Psg, NoiseModeThreeFollowsToneTwo) {
    SoundTestSetupMd(44100, 60, false);
    tone(2, 4, 15);  // period 4: a tone would be constant, the noise still runs
    PsgWrite(0xE7);
    PsgWrite(0xF0);
    frames(1);
    EXPECT_NE(PsgState.psgNoiseShift, 0x8000u);
}

// Game Gear stereo: bit n right, bit n + 4 left; both clear mutes the channel.
TEST(Psg, GameGearStereo) {
    struct Case {
        u8 reg;
        bool left, right;
    };
    const Case cases[] = {{0xFF, true, true},
                          {0x10, true, false},
                          {0x01, false, true},
                          {0x00, false, false},
                          {0xEE, false, false}};
    for (const Case& c : cases) {
        SoundTestSetupMd(44100, 60, false);
        SysMachine = MachineMasterSystem;
        SmsModel = 1;
        u8 reg = c.reg;
        PsgStereoRegister = &reg;
        tone(0, 5, 0);
        SoundTestMdFrame();
        EXPECT_EQ(SndLeft(SndFrameSamples[10]), c.left ? 2815 : 0) << (int)c.reg;
        EXPECT_EQ(SndRight(SndFrameSamples[10]), c.right ? 2815 : 0) << (int)c.reg;
        SmsModel = 0;
        SoundTestMdFrame();
        EXPECT_EQ(SndRight(SndFrameSamples[10]), 2815);  // other models ignore the register
        // A Mega Drive game after a Game Gear game, whose model number is still set.
        SmsModel = 1;
        SysMachine = MachineMegaDrive;
        SoundTestMdFrame();
        EXPECT_EQ(SndLeft(SndFrameSamples[10]), 2815) << (int)c.reg;
        EXPECT_EQ(SndRight(SndFrameSamples[10]), 2815) << (int)c.reg;
        SmsModel = 0;
        SysMachine = MachineNone;
    }
    static const u8 all = 0xFF;
    PsgStereoRegister = &all;
}

TEST(Psg, ResetSilencesAndKeepsCounters) {
    SoundTestSetupMd(44100, 60, false);
    tone(0, 100, 0);
    frames(1);
    u32 counter = PsgState.psgCounters[0];
    PsgReset();
    EXPECT_EQ(PsgState.psgRegs[1], 15);
    EXPECT_EQ(PsgState.psgRegs[7], 15);
    EXPECT_EQ(PsgState.psgPeriodHigh[0], 0);
    EXPECT_EQ(PsgState.psgCounters[0], counter);
    std::vector<s16> s = frames(1);
    for (s16 v : s) ASSERT_EQ(v, 0);
}

TEST(Psg, WriteLatchAndLogger) {
    SoundTestSetupMd(44100, 60, false);
    u32 calls = LogTestPsgCalls;
    PsgWrite(0x9A);
    EXPECT_EQ(PsgWriteLatch, 0x9A);
    EXPECT_EQ(LogTestPsgCalls, calls);
    SndLog = SoundTestLog;
    PsgWrite(0x9B);
    SndLog = {};
    EXPECT_EQ(LogTestPsgCalls, calls + 1);
}

// With SoundSuperHQ every output sample is the sum of 32 sub-steps; the generators count
// the sub-steps on each side of an edge instead of taking them one by one. Compared here
// with the sub-steps taken one by one, for tones and both kinds of noise.
TEST(Psg, OversampledEdgesEqualThirtyTwoSubSteps) {
    struct Case {
        u32 rate;
        u32 period;  // tone 0, or tone 2 for noise mode 3
        u8 noise;    // 0xFF: tone only; else noise control
    };
    const Case cases[] = {{44100, 9, 0xFF},  {44100, 10, 0xFF},   {44100, 254, 0xFF},
                          {11025, 12, 0xFF}, {11025, 1023, 0xFF}, {44100, 1, 0x04},
                          {44100, 20, 0x07}, {11025, 3, 0x07},    {22050, 100, 0x03}};
    for (const Case& c : cases) {
        SoundTestSetupMd(c.rate, 60, true);
        if (c.noise == 0xFF) {
            PsgWrite((u8)(0x80 | (c.period & 15)));
            PsgWrite((u8)(c.period >> 4));
            PsgWrite(0x90);
        } else {
            PsgWrite((u8)(0xC0 | (c.period & 15)));
            PsgWrite((u8)(c.period >> 4));
            PsgWrite((u8)(0xE0 | c.noise));
            PsgWrite(0xF0);
        }
        PsgState.psgCounters[0] = 0x0ABCDEF1;  // an arbitrary phase
        u32 counter = c.noise == 0xFF ? PsgState.psgCounters[0] : PsgState.psgCounters[3];
        u32 r = PsgState.psgNoiseShift;
        u32 period = c.noise == 0xFF ? c.period : ((c.noise & 3) == 3 ? c.period : 16u << (c.noise & 3));
        u32 step = PsgStepTable[period];
        s32 hi = 5631 * 2048;
        MdLine = MdLinesPerFrame;
        PsgUpdate();
        for (u32 i = 0; i < SndSamplesPerFrame; i++) {
            s32 sum = 0;
            for (u32 k = 0; k < 32; k++) {
                counter += step;
                if (c.noise == 0xFF) {
                    sum += (counter & 0x10000000) ? -hi : hi;
                } else {
                    if (counter & 0x20000000) {
                        counter &= 0x1FFFFFFF;
                        u32 feedback = (r & 1) ^ ((c.noise & 4) ? (r >> 3) & 1 : 0);
                        r = (r | feedback << 16) >> 1;
                    }
                    if (r & 1) sum += hi;
                }
            }
            ASSERT_EQ(PsgAccum[i][0], sum) << c.period << " noise " << (int)c.noise << " sample " << i;
        }
    }
}
