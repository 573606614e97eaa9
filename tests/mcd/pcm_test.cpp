// The PCM chip: a channel's start, loop and marker, restarts, sound off, the mix's clamp,
// the frame's sample counts and the wave window's bank.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mcd/mcd.h"
#include "mcd/mcd_pcm.h"
#include "md/md.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"
#include "sound/mixer.h"

namespace {

// Register i of the chip at its odd sub-CPU address.
void Reg(u32 i, u8 v) { PcmWrite(0xFF0001 + 2 * i, v); }

// Each test runs the chip on the fixture's own wave RAM and plays sound by moving MdLine on and
// calling PcmRender, which adds the samples due since the last call.
struct Pcm : ::testing::Test {
    std::vector<u8> wave = std::vector<u8>(PcmWaveRamSize, 0);
    u8* saved = nullptr;
    u32 savedSamples = 0;
    void SetUp() override {
        saved = PcmWaveRam;
        savedSamples = SndSamplesPerFrame;
        // 735 is 44100 / 60, matching the rate given to PcmBeginFrame below.
        SndSamplesPerFrame = 735;
        PcmWaveRam = wave.data();
        PcmReset();
        // The carry is cleared before PcmBeginFrame so that no test's sample count depends on the
        // one before.
        PcmFrameCarry = 0;
        MdLine = 0;
        SoundOverdrive = 0;
        PcmBeginFrame(44100, 60);
    }
    void TearDown() override {
        // The global must stop pointing into wave, which is destroyed with the fixture.
        PcmWaveRam = saved;
        SndSamplesPerFrame = savedSamples;
        SoundOverdrive = 0;
    }
    // Channel ch: envelope, pan, 1 byte per sample (or step), loop start, start page.
    void Setup(u8 ch, u8 env, u8 pan, u16 loop, u8 start, u16 step = 2048) {
        // Bit 7 keeps the sound on and bit 6 makes the low bits a channel number, so the writes
        // after it reach channel ch.
        Reg(7, (u8)(0xC0 | ch));
        Reg(0, env);
        Reg(1, pan);
        Reg(2, (u8)step);
        Reg(3, (u8)(step >> 8));
        Reg(4, (u8)loop);
        Reg(5, (u8)(loop >> 8));
        Reg(6, start);
    }
    void RenderFrame() {
        // The last line of a 60 Hz frame, where the line table holds the frame's full sample
        // count.
        MdLine = 262;
        PcmRender();
    }
    std::vector<int> Left(int n) {
        std::vector<int> v;
        for (int i = 0; i < n; i++) v.push_back(PcmState.accum[i][0]);
        return v;
    }
};

TEST_F(Pcm, ChannelPlaysFromOneStepPastItsStartAndLoops) {
    const u8 bytes[] = {0x10, 0x90, 0x20, 0xFF};
    memcpy(&wave[0x100], bytes, sizeof bytes);
    Setup(0, 64, 0x21, 0x101, 0x01);
    Reg(8, 0xFE);
    RenderFrame();
    // Play begins at 0x101: 0x90 has bit 7 set and gives -16, 0x20 gives 32, then the marker 0xFF
    // leads back to 0x101. Envelope 64 with pan level 1 leaves the size unchanged.
    EXPECT_EQ(Left(6), (std::vector<int>{-16, 32, -16, 32, -16, 32}));
    EXPECT_EQ(PcmState.accum[0][1], -32);  // right level 2
    EXPECT_EQ(PcmState.accum[1][1], 64);
    // The samples alternate from 0x90, so an odd count ends on it and an even one on 0x20.
    EXPECT_EQ(PcmState.channels[0].lastSample, PcmSamplesThisFrame % 2 ? 0x90 : 0x20);
}

TEST_F(Pcm, AMarkerAtTheLoopStartIsPlayedAsASample) {
    wave[0x200] = 0x00;
    wave[0x201] = 0xFF;  // the loop start itself
    wave[0x202] = 0xFF;  // the marker after it
    Setup(0, 64, 0x01, 0x201, 0x02);
    Reg(8, 0xFE);
    RenderFrame();
    // 0xFF taken as a sample is bit 7 plus size 127, hence -127.
    EXPECT_EQ(Left(3), (std::vector<int>{-127, -127, -127}));
}

TEST_F(Pcm, StartMovesOnlyARestartedChannel) {
    for (int i = 0; i < 0x400; i++)
        wave[0x300 + i] = (u8)(i % 100 + 1), wave[0x800 + i] = (u8)(0x40 + i % 20);
    Setup(0, 64, 0x01, 0x300, 0x03);
    Reg(8, 0xFE);
    MdLine = 100;
    PcmRender();
    u32 at = PcmState.renderPos;
    Reg(6, 0x08);  // running: keeps its place
    MdLine = 101;
    PcmRender();
    // Sample n comes from 0x300 + n + 1, so its value still follows the old page's pattern.
    EXPECT_EQ(PcmState.accum[at][0], (int)((at + 1) % 100 + 1));
    Reg(8, 0xFF);  // off: waits at the new start
    // The address has 16 fraction bits: page 8 is byte 0x800, or 0x08000000.
    EXPECT_EQ(PcmState.channels[0].address, 0x08000000u);
    // Address registers read the byte address of channel 0.
    EXPECT_EQ(PcmRead(0xFF0021), 0x00);
    EXPECT_EQ(PcmRead(0xFF0023), 0x08);
    Reg(8, 0xFE);
    u32 from = PcmState.renderPos;
    MdLine = 110;
    PcmRender();
    // The first sample is again one step past the start: byte 0x801 holds 0x40 + 1.
    EXPECT_EQ(PcmState.accum[from][0], 0x41);
}

TEST_F(Pcm, SoundOffClearsAndHoldsEveryChannel) {
    wave[0x100] = 0x7F;
    // Step 0 holds the channel on byte 0x100, so it would sound for the whole frame unless
    // switched off.
    Setup(0, 255, 0xFF, 0x101, 0x01, 0);
    Reg(8, 0x00);
    MdLine = 50;
    PcmRender();
    EXPECT_NE(PcmState.accum[0][0], 0);
    Reg(7, 0x00);  // sound off (and bank 0)
    for (const PcmChannel& c : PcmState.channels) EXPECT_EQ(c.address, (u32)c.start << 24);
    u32 from = PcmState.renderPos;
    RenderFrame();
    for (u32 i = from; i < PcmSamplesThisFrame; i++) ASSERT_EQ(PcmState.accum[i][0], 0) << i;
}

TEST_F(Pcm, EightChannelsClampAndOverdriveDoubles) {
    wave[0x101] = 0x7F;
    wave[0x102] = 0xFF;
    for (u8 ch = 0; ch < 8; ch++) Setup(ch, 255, 0xFF, 0x101, 0x01);
    Reg(8, 0x00);
    RenderFrame();
    // One channel gives 127 * 255 * 15 / 64, about 7590; eight far exceed the limit of 16383.
    EXPECT_EQ(PcmState.accum[0][0], 16383);
    EXPECT_EQ(PcmState.accum[5][1], 16383);
    struct Case {
        u8 overdrive;
        s16 before;
        s16 after;
    };
    // Overdrive makes 16383 into 32766: 100 more is cut to 32767, while -2 gives 32764.
    const Case cases[] = {{0, 100, 16483}, {1, 100, 32767}, {1, -2, 32764}};
    for (const Case& c : cases) {
        SoundOverdrive = c.overdrive;
        for (u32 i = 0; i < SndSamplesPerFrame; i++) SndFrameSamples[i] = SndPair(c.before, c.before);
        PcmMix();
        EXPECT_EQ((s16)(SndFrameSamples[0] & 0xFFFF), c.after);
        // The other half of the pair, at the frame's last sample, shows that the mix reaches the
        // end.
        EXPECT_EQ((s16)(SndFrameSamples[SndSamplesPerFrame - 1] >> 16), c.after);
    }
}

TEST_F(Pcm, FrameSampleCountsFollowTheCarry) {
    struct Case {
        u32 fps, low, high, lines;
    };
    const Case cases[] = {{60, 543, 544, 262}, {50, 654, 655, 313}};
    for (const Case& c : cases) {
        PcmFrameCarry = 0;
        u32 sum = 0, n = 1000;
        for (u32 f = 0; f < n; f++) {
            PcmBeginFrame(44100, c.fps);
            ASSERT_TRUE(PcmSamplesThisFrame == c.low || PcmSamplesThisFrame == c.high) << PcmSamplesThisFrame;
            sum += PcmSamplesThisFrame;
        }
        double want = c.fps == 50 ? 654.96140625 * n : 32604.2109375 / 60 * n;
        // The fraction carried between frames keeps the total within one sample of the exact rate;
        // dropping it would lose hundreds over 1000 frames.
        EXPECT_NEAR(sum, want, 1.0);
        u32 d = PcmSamplesThisFrame;
        // A 16.16 step through the chip's samples for each output sample: 543 over 735 gives
        // 48416.
        EXPECT_EQ(PcmState.mixStep, d * 65536 / (44100 / c.fps));
        EXPECT_EQ(PcmLineTable[0], 0u);
        EXPECT_EQ(PcmLineTable[c.lines / 2], c.lines / 2 * d / c.lines);
        EXPECT_EQ(PcmLineTable[c.lines], d);
        // The entry past the last line repeats the full count.
        EXPECT_EQ(PcmLineTable[c.lines + 1], d);
    }
}

TEST_F(Pcm, WaveWindowFollowsTheBank) {
    Reg(7, 0x03);
    PcmWrite(0xFF2001, 0x5A);  // window byte 0
    PcmWrite(0xFF3FFF, 0xA5);  // window byte 0xFFF
    PcmWrite(0xFF2002, 0x11);  // even address: ignored
    EXPECT_EQ(wave[3 * 4096], 0x5A);
    EXPECT_EQ(wave[3 * 4096 + 0xFFF], 0xA5);
    EXPECT_EQ(wave[3 * 4096 + 1], 0);
    EXPECT_EQ(PcmRead(0xFF6001), 0x5A);  // the upper half repeats the lower
    EXPECT_EQ(PcmRead(0xFF2000), 0xFF);
    EXPECT_EQ(PcmRead(0xFF0001), 0xFF);
    // The low four bits are 0xF, yet only the low three are used, as channel 7.
    Reg(7, 0x4F);  // bit 6: a channel select, the bank stays
    EXPECT_EQ(PcmState.waveBank, 3);
    EXPECT_EQ(PcmState.selectedChannel, 7);
}

}  // namespace
