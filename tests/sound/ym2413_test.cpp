// YM2413: tables, instrument pitch, instruments, rhythm mode, envelopes.
#include <gtest/gtest.h>
#include "sound/ym2413_internal.h"
#include "sound_test_util.h"

namespace {

void setup(u32 rate, bool hq) {
    SoundSuperHQ = hq ? 1 : 0;
    SoundFilter = 0;
    SoundOverdrive = 0;
    SndSamplesPerFrame = rate / 60;
    MdLinesPerFrame = 262;
    PsgInit(rate, 3579545, 60);
    Ym2413Init(rate, 3579545, 60);
    PsgReset();
    Ym2413Reset();
    MixResetFilters();
    MdLine = 0;
    Ym2413SamplesRendered = PsgSamplesDone = 0;
}

void w(u8 reg, u8 value) {
    Ym2413State.regAddress = reg;
    Ym2413Write(value);
}

std::vector<s16> frames(u32 n) {
    std::vector<s16> out;
    for (u32 f = 0; f < n; f++) {
        MdLine = MdLinesPerFrame;
        Ym2413Update();
        MixResampleFm();
        PsgUpdate();
        PsgMixOutput();
        MixFilterMerge();
        MdLine = 0;
        Ym2413SamplesRendered = 0;
        PsgSamplesDone = 0;
        for (u32 i = 0; i < SndSamplesPerFrame; i++) {
            EXPECT_EQ(SndLeft(SndFrameSamples[i]), SndRight(SndFrameSamples[i]));  // mono
            out.push_back(SndLeft(SndFrameSamples[i]));
        }
    }
    return out;
}

// A sine-like user instrument: quiet modulator, sustained carrier, instant attack.
void sine_user_patch(u8 carMul) {
    const u8 p[8] = {0x21, (u8)(0x20 | carMul), 0x3F, 0x00, 0xF0, 0xF0, 0x00, 0x00};
    for (u8 i = 0; i < 8; i++) w(i, p[i]);
}

s16 peak_of(const std::vector<s16>& s) {
    s16 p = 0;
    for (s16 v : s) p = v > p ? v : p;
    return p;
}

}  // namespace

TEST(Ym2413, TableCheckpoints) {
    setup(44100, true);
    EXPECT_EQ(Ym2413LevelTable[0], 2042);
    EXPECT_EQ(Ym2413LevelTable[1], -2042);
    EXPECT_EQ(Ym2413LevelTable[(11 * 256) * 2], 0);
    EXPECT_EQ(Ym2413AttackCurve[0], 248);
    EXPECT_EQ(Ym2413AttackCurve[127], 0 + (u8)(256.0 * std::pow(128 / 256.0, 8)));
    EXPECT_EQ(Ym2413AttackCurve[128], 0);
    EXPECT_EQ(Ym2413AttackCurve[255], 0);
    EXPECT_EQ(Ym2413TremoloTable[6], 0);
    EXPECT_EQ(Ym2413TremoloTable[7], 1);
    EXPECT_EQ(Ym2413TremoloTable[107], 26);
    EXPECT_EQ(Ym2413TremoloTable[209], 1);
    EXPECT_EQ(Ym2413KslTable[0][15], 0);
    EXPECT_EQ(Ym2413KslTable[7][15], 112);  // 21 dB / 0.1875
    EXPECT_EQ(Ym2413KsrTable[15], 3);
    EXPECT_EQ(Ym2413KsrTable[31], 15);
    EXPECT_EQ(Ym2413AttackSteps[63], 0x40000000u);
    EXPECT_EQ(Ym2413DecaySteps[3], 0u);
    EXPECT_EQ(Ym2413Waves[1][600], 2 * Ym2413SilentPosition);
}

TEST(Ym2413, InstrumentPitch) {
    struct Case {
        u32 rate;
        bool hq;
        u32 fnum, block;
        u8 mul;
    };
    const Case cases[] = {{44100, true, 256, 4, 1},
                          {44100, false, 256, 4, 1},
                          {44100, true, 400, 3, 2},
                          {22050, false, 300, 5, 1},
                          {44100, true, 180, 6, 0}};
    for (const Case& c : cases) {
        setup(c.rate, c.hq);
        sine_user_patch(c.mul);
        w(0x30, 0x00);
        w(0x10, (u8)c.fnum);
        w(0x20, (u8)(0x10 | (c.block << 1) | (c.fnum >> 8)));
        std::vector<s16> s = frames(20);
        double mul = c.mul ? c.mul : 0.5;
        double expected = c.fnum * (double)(1u << c.block) * 3579545.0 / 72.0 / 524288.0 * mul;
        EXPECT_NEAR(SoundTestFrequency(s, c.rate), expected, expected * 0.005) << c.fnum << " " << c.block;
        EXPECT_GT(peak_of(s), 3500);
    }
}

TEST(Ym2413, ResetState) {
    setup(44100, true);
    w(0x05, 0x77);
    w(0x30, 0x15);
    Ym2413Reset();
    const u8 user[8] = {0x49, 0x4C, 0x4C, 0x12, 0, 0, 0, 0};
    for (u32 i = 0; i < 8; i++) EXPECT_EQ(Ym2413State.userPatch[i], user[i]);
    EXPECT_EQ(Ym2413State.instVolRegs[0], 0);
    for (u32 c = 0; c < 9; c++)
        for (u32 o = 0; o < 2; o++) {
            EXPECT_EQ(Ym2413State.ops[c][o].egState, Ym2413EgOff);
            EXPECT_EQ(Ym2413State.ops[c][o].egCounter, 0x40000000u);
        }
    std::vector<s16> s = frames(1);
    EXPECT_EQ(peak_of(s), 0);
}

TEST(Ym2413, UserPatchWriteReachesChannelsOnInstrumentZero) {
    setup(44100, true);
    w(0x30, 0x00);
    w(0x31, 0x10);
    w(0x02, 0x05);
    EXPECT_EQ(Ym2413State.voices[0].mod.tl, 10);
    EXPECT_EQ(Ym2413State.voices[1].mod.tl, (Ym2413RomPatches[0][2] & 0x3F) * 2);
    w(0x04, 0xA3);
    EXPECT_EQ(Ym2413State.voices[0].mod.ar, 0xA);
    EXPECT_EQ(Ym2413State.voices[0].mod.dr, 0x3);
}

TEST(Ym2413, RegisterMirrorsAndVolume) {
    setup(44100, true);
    w(0x19, 0x44);  // 0x19 acts on channel 0
    EXPECT_EQ(Ym2413State.fnumRegs[0], 0x44);
    w(0x3F, 0x2A);  // channel 6
    EXPECT_EQ(Ym2413State.instVolRegs[6], 0x2A);
    EXPECT_EQ(Ym2413State.voices[6].car.tl, 10 * 8);
}

TEST(Ym2413, KeyOnDoesNotRetrigger) {
    setup(44100, true);
    sine_user_patch(1);
    w(0x10, 0x80);
    w(0x20, 0x18);
    frames(1);
    u8 state = Ym2413State.ops[0][1].egState;
    u32 counter = Ym2413State.ops[0][1].egCounter;
    EXPECT_NE(state, Ym2413EgDamp);
    w(0x20, 0x19);  // still keyed, F-number bit 8 changed
    EXPECT_EQ(Ym2413State.ops[0][1].egState, state);
    EXPECT_EQ(Ym2413State.ops[0][1].egCounter, counter);
}

TEST(Ym2413, KeyOnPassesThroughDampAndModulatorHoldsAfterKeyOff) {
    setup(44100, true);
    sine_user_patch(1);
    w(0x10, 0x80);
    w(0x20, 0x18);
    EXPECT_EQ(Ym2413State.ops[0][1].egState, Ym2413EgDamp);
    MdLine = 1;
    Ym2413Update();  // a few samples
    EXPECT_NE(Ym2413State.ops[0][1].egState, Ym2413EgDamp);
    frames(1);
    w(0x20, 0x08);  // key off
    EXPECT_EQ(Ym2413State.ops[0][1].egState, Ym2413EgRelease);
    EXPECT_EQ(Ym2413State.ops[0][0].egState, Ym2413EgRelease);
    u32 modCounter = Ym2413State.ops[0][0].egCounter;
    frames(2);
    EXPECT_EQ(Ym2413State.ops[0][0].egCounter, modCounter);  // the modulator never releases
}

TEST(Ym2413, PercussiveInstrumentDecaysWhileKeyed) {
    setup(44100, true);
    // Not sustained: the sustain phase runs at the release rate.
    const u8 p[8] = {0x01, 0x01, 0x3F, 0x00, 0xF0, 0xF0, 0x07, 0x07};  // RR 7: 327 ms
    for (u8 i = 0; i < 8; i++) w(i, p[i]);
    w(0x10, 0x80);
    w(0x20, 0x18);
    std::vector<s16> s = frames(30);
    EXPECT_GT(peak_of(s), 1000);
    std::vector<s16> later = frames(2);
    EXPECT_EQ(peak_of(later), 0);
    EXPECT_EQ(Ym2413State.ops[0][1].egState, Ym2413EgSustain);
}

TEST(Ym2413, RhythmModeSwitching) {
    setup(44100, true);
    w(0x36, 0x50);
    w(0x37, 0x63);
    w(0x38, 0x74);
    w(0x26, 0x10);  // channel 6 keyed as a melody channel
    w(0x0E, 0x20);  // rhythm on: all five voices keyed off first
    EXPECT_EQ(Ym2413State.ops[6][1].egState, Ym2413EgRelease);
    EXPECT_EQ(Ym2413State.voices[7].mod.tl, 6 * 8);  // hi-hat volume from 0x37 bits 4-7
    EXPECT_EQ(Ym2413State.voices[7].car.tl, 3 * 8);  // snare volume
    EXPECT_EQ(Ym2413State.voices[8].mod.tl, 7 * 8);  // tom
    EXPECT_EQ(Ym2413State.voices[8].car.tl, 4 * 8);  // cymbal
    EXPECT_EQ(Ym2413State.voices[6].mod.ar, Ym2413RomPatches[15][4] >> 4);
    // 0x36 in rhythm mode changes only the bass drum's volume.
    w(0x36, 0x92);
    EXPECT_EQ(Ym2413State.voices[6].car.tl, 2 * 8);
    EXPECT_EQ(Ym2413State.voices[6].mod.ar, Ym2413RomPatches[15][4] >> 4);
    // All five keys.
    w(0x0E, 0x3F);
    EXPECT_EQ(Ym2413State.ops[6][0].egState, Ym2413EgDamp);
    EXPECT_EQ(Ym2413State.ops[7][0].egState, Ym2413EgDamp);
    EXPECT_EQ(Ym2413State.ops[8][1].egState, Ym2413EgDamp);
    std::vector<s16> s = frames(3);
    EXPECT_GT(peak_of(s), 500);
    // Rhythm off: channels 6-8 reload their instruments from 0x36-0x38.
    w(0x0E, 0x00);
    EXPECT_EQ(Ym2413State.voices[6].mod.ar, Ym2413RomPatches[8][4] >> 4);
    EXPECT_EQ(Ym2413State.voices[7].mod.tl, (Ym2413RomPatches[5][2] & 0x3F) * 2);
}

TEST(Ym2413, NineChannelsClampToSixteenBits) {
    setup(44100, true);
    const u8 p[8] = {0x21, 0x21, 0x3F, 0x00, 0xF0, 0xF0, 0x00, 0x00};
    for (u8 i = 0; i < 8; i++) w(i, p[i]);
    SoundOverdrive = 1;
    for (u8 c = 0; c < 9; c++) {
        w((u8)(0x30 + c), 0x00);
        w((u8)(0x10 + c), 0x80);
        w((u8)(0x20 + c), 0x18);
    }
    std::vector<s16> s = frames(3);
    EXPECT_EQ(peak_of(s), 32767);
    SoundOverdrive = 0;
}
