// YM2413 melody channels: tables, pitch, instruments, levels, envelopes, modulation.
#include <gtest/gtest.h>
#include <algorithm>
#include "ym2413_fixture.h"

using namespace ym2413_test;

namespace {

// A sine-like user instrument: quiet modulator, sustained carrier, instant attack.
void sine_user_patch(u8 carMul) {
    const u8 p[8] = {0x21, (u8)(0x20 | carMul), 0x3F, 0x00, 0xF0, 0xF0, 0x00, 0x00};
    user_patch(p);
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
    // factor: the frequency multiple of the MUL code (0 is one half; 11, 13 and 14 are
    // 10, 12 and 15).
    struct Case {
        u32 rate;
        bool hq;
        u32 fnum, block;
        u8 mul;
        double factor;
    };
    const Case cases[] = {{44100, true, 256, 4, 1, 1},   {44100, false, 256, 4, 1, 1},
                          {44100, true, 400, 3, 2, 2},   {22050, false, 300, 5, 1, 1},
                          {44100, true, 180, 6, 0, 0.5}, {44100, true, 256, 4, 11, 10},
                          {44100, true, 256, 4, 13, 12}, {44100, true, 256, 4, 14, 15}};
    for (const Case& c : cases) {
        setup(c.rate, c.hq);
        sine_user_patch(c.mul);
        w(0x30, 0x00);
        w(0x10, (u8)c.fnum);
        w(0x20, (u8)(0x10 | (c.block << 1) | (c.fnum >> 8)));
        std::vector<s16> s = frames(20);
        double expected = c.fnum * (double)(1u << c.block) * 3579545.0 / 72.0 / 524288.0 * c.factor;
        EXPECT_NEAR(SoundTestFrequency(s, c.rate), expected, expected * 0.005)
            << c.fnum << " " << c.block << " MUL " << (int)c.mul;
        EXPECT_GT(peak(s), 3500);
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
    EXPECT_EQ(peak(s), 0);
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

TEST(Ym2413, KeyOnPassesThroughDampAndKeyOffReleasesBoth) {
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
}

TEST(Ym2413, PercussiveInstrumentDecaysWhileKeyed) {
    setup(44100, true);
    // Not sustained: the sustain phase runs at the release rate.
    const u8 p[8] = {0x01, 0x01, 0x3F, 0x00, 0xF0, 0xF0, 0x07, 0x07};  // RR 7: 327 ms
    user_patch(p);
    w(0x10, 0x80);
    w(0x20, 0x18);
    std::vector<s16> s = frames(30);
    EXPECT_GT(peak(s), 1000);
    std::vector<s16> later = frames(2);
    EXPECT_EQ(peak(later), 0);
    EXPECT_EQ(Ym2413State.ops[0][1].egState, Ym2413EgSustain);
}

TEST(Ym2413, NineChannelsClampToSixteenBits) {
    setup(44100, true);
    const u8 p[8] = {0x21, 0x21, 0x3F, 0x00, 0xF0, 0xF0, 0x00, 0x00};
    user_patch(p);
    SoundOverdrive = 1;
    for (u8 c = 0; c < 9; c++) {
        w((u8)(0x30 + c), 0x00);
        w((u8)(0x10 + c), 0x80);
        w((u8)(0x20 + c), 0x18);
    }
    std::vector<s16> s = frames(3);
    EXPECT_EQ(peak(s), 32767);
    SoundOverdrive = 0;
}

namespace {

// A carrier alone (the modulator's attack rate 0 keeps it silent): byte 1 of the
// instrument, the carrier's key-scale level, its attack and decay byte and its sustain
// level and release rate byte.
void carrier_patch(u8 car, u8 ksl, u8 arDr, u8 slRr) {
    const u8 p[8] = {0x21, car, 0x00, (u8)(ksl << 6), 0x00, arDr, 0x00, slRr};
    user_patch(p);
}

}  // namespace

// The steady level of a held note against the attenuations it is made of: volume in 3 dB
// steps, the sustain level in 3 dB steps, and the key-scale level (KSL 1, 2, 3 taking a
// half, all, twice the table of 21 dB at the top F-numbers of block 7, less 3 dB a block).
TEST(Ym2413, HeldLevel) {
    struct Case {
        u8 sl, ksl, vol;
        u32 fnum, block;
        u8 mul;
        double db;
    };
    const Case cases[] = {
        {0, 0, 0, 256, 4, 1, 0},    {0, 0, 3, 256, 4, 1, 9},      {2, 0, 0, 256, 4, 1, 6},
        {5, 0, 0, 256, 4, 1, 15},   {0, 1, 0, 0x1E0, 7, 0, 10.5},  // 21 dB / 2
        {0, 2, 0, 0x080, 6, 0, 12},                                // 15 dB - 3 dB
        {0, 3, 0, 0x100, 5, 0, 24},                                // 2 x (18 dB - 6 dB)
        {0, 3, 0, 0x1E0, 0, 8, 0},                                 // block 0 has none
    };
    for (const Case& c : cases) {
        setup();
        carrier_patch(0x20 | c.mul, c.ksl, 0xFF, (u8)(c.sl << 4));
        w(0x30, c.vol);
        note(0, c.fnum, c.block, true);
        std::vector<s32> s = chip(8000);
        double expected = 2 * full_scale * std::pow(10.0, -c.db / 20);
        EXPECT_NEAR(peak(s, 4000), expected, expected * 0.02 + 3)
            << "SL " << (int)c.sl << " KSL " << (int)c.ksl << " volume " << (int)c.vol;
    }
}

// The tremolo swings a carrier with AM between 0 and 13 units (4.875 dB), a step every 64
// chip samples (3.7 Hz), and leaves one without AM alone.
TEST(Ym2413, TremoloDepth) {
    for (bool am : {true, false}) {
        setup();
        carrier_patch(am ? 0xA2 : 0x22, 0, 0xF0, 0x00);
        note(0, 300, 6, true);
        std::vector<s32> s = chip(210 * 64);
        s32 lo = 1 << 30, hi = 0;
        for (size_t w = 0; w + 64 <= s.size(); w += 64) {
            s32 p = peak(s, w, w + 64);
            lo = p < lo ? p : lo;
            hi = p > hi ? p : hi;
        }
        EXPECT_NEAR(hi, 2 * full_scale, 2 * full_scale * 0.01);
        EXPECT_NEAR(db((double)hi / lo), am ? 4.875 : 0, 0.2) << "AM " << am;
    }
}

// The tremolo over one whole period and into the next, sample by sample, against the chip's
// table (0 seven times, 1 to 25 four times each, 26 three times, 25 down to 1 four times
// each: 210 steps) and its step: trunc(50,933,760 / R) << 16 added to a 32-bit counter each
// sample at the table rate R, the position moving on at every carry (one step per 64
// samples at the native rate, 3.7 Hz). A held note's envelope with AM carries half the
// table's value over its own level; every block starts where the one before left off.
TEST(Ym2413, TremoloOverOneWholePeriod) {
    u8 table[210];
    u32 t = 0;
    for (u32 i = 0; i < 7; i++) table[t++] = 0;
    for (u32 v = 1; v <= 25; v++)
        for (u32 i = 0; i < 4; i++) table[t++] = (u8)v;
    for (u32 i = 0; i < 3; i++) table[t++] = 26;
    for (u32 v = 25; v >= 1; v--)
        for (u32 i = 0; i < 4; i++) table[t++] = (u8)v;
    ASSERT_EQ(t, 210u);
    struct Case {
        u32 rate;
        bool hq;
        double tableRate;
    };
    const Case cases[] = {{44100, true, chip_rate}, {44100, false, 44100}, {22050, false, 22050}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + (c.hq ? " HQ" : ""));
        setup(c.rate, c.hq);
        carrier_patch(0xA2, 0, 0xF0, 0x00);
        note(0, 300, 6, true);
        chip(500);  // past the attack: a steady level
        const u64 step = (u64)(u32)(50933760.0 / c.tableRate) << 16;
        const u64 period = (210ull << 32) / step + 1;
        const u32 pos0 = Ym2413State.tremPosSaved;
        const u64 counter0 = Ym2413State.tremCounterSaved;
        std::vector<s32> env(Ym2413MaxBlock), level(Ym2413MaxBlock);
        // A block starts three steps before step 210 (step 0 again) and runs past step 11, where
        // its halved value first changes after the wrap.
        ASSERT_LT(pos0, 207u);
        const u64 cut = (((u64)(207 - pos0) << 32) - counter0 + step - 1) / step;
        u64 k = 0, before = pos0;
        u32 mismatches = 0, wraps = 0;
        while (k < period + 1000) {
            const u32 n = k < cut ? (u32)std::min<u64>(700, cut - k) : Ym2413MaxBlock;
            Ym2413Operator op = Ym2413State.ops[0][1];
            Ym2413VoiceOp v = Ym2413State.voices[0].car;
            Ym2413FillEnvelope(op, v, 0, true, env.data(), n);
            op = Ym2413State.ops[0][1];
            v.am = 0;
            Ym2413FillEnvelope(op, v, 0, true, level.data(), n);
            for (u32 i = 0; i < n; i++, k++) {
                const u64 steps = pos0 + ((counter0 + k * step) >> 32);
                wraps += steps != before && steps % 210 == 0;
                before = steps;
                const u32 want = table[steps % 210] >> 1;
                if (env[i] - level[i] != (s32)want && mismatches++ < 5)
                    ADD_FAILURE() << "sample " << k << ": " << env[i] - level[i] << ", want " << want
                                  << " (step " << steps % 210 << ")";
            }
            // The block as the chip renders it, which moves the tremolo on for the next.
            Ym2413SamplesRendered = 0;
            Ym2413RenderTo(n);
        }
        EXPECT_EQ(mismatches, 0u);
        EXPECT_GE(wraps, 1u);  // the run passed step 209 back to 0
    }
}

// Release rates after key-off, measured as the fall in dB per second (96 dB over the
// counter's range at 500 / D[rate] ranges per second): the channel's sustain bit gives rate
// 5, otherwise a sustained instrument releases at its RR and a percussive one at 7.
TEST(Ym2413, ReleaseRates) {
    struct Case {
        bool sustained;
        u8 rr;
        bool susBit;
        double decayMs;  // D of rate index 4 x rate (key scale 0 at block 1)
    };
    const Case cases[] = {
        {true, 6, true, 1307.91},   // rate 5
        {true, 6, false, 653.95},   // RR 6
        {false, 0, false, 326.98},  // rate 7
        {false, 0, true, 1307.91},  // rate 5
    };
    for (const Case& c : cases) {
        setup();
        carrier_patch((c.sustained ? 0x20 : 0x00) | 8, 0, 0xF0, c.rr);
        note(0, 256, 1, true, c.susBit);
        chip(2000);
        note(0, 256, 1, false, c.susBit);
        double slope = 96.0 * 500.0 / c.decayMs;
        u32 t = (u32)(15.0 / slope * chip_rate);
        std::vector<s32> s = chip(t + 1000);
        double fall = db((double)peak(s, 0, 1000) / peak(s, t, t + 1000));
        EXPECT_NEAR(fall / (t / chip_rate), slope, slope * 0.08)
            << "sustained " << c.sustained << " RR " << (int)c.rr << " sustain bit " << c.susBit;
    }
}

// A key-on from silence leaves damp at once and starts the attack at phase 0: a note
// played again after its release starts sample for sample like the first one, from the
// sine's first index.
TEST(Ym2413, AttackStartsAtPhaseZero) {
    setup();
    carrier_patch(0x21, 0, 0xF0, 0x0F);
    note(0, 300, 4, true);
    std::vector<s32> first = chip(300);
    note(0, 300, 4, false);
    chip(1000);
    ASSERT_EQ(Ym2413State.ops[0][1].egState, Ym2413EgOff);
    note(0, 300, 4, true);
    std::vector<s32> again = chip(300);
    EXPECT_EQ(again, first);
    EXPECT_NEAR(again[0], 2 * model(0, 0), 4);
    EXPECT_NEAR(again[20], 2 * model((20 * Ym2413State.ops[0][1].phaseInc) >> 16, 0), 8);
}

// The carrier's sine index moves by twice the modulator's output, and with feedback FB 1-7
// the modulator's own index by the sum of its last two outputs shifted right by 8 - FB (the
// memory 0 at the start). Both operators at the same phase, the modulator at TL 20
// (15 dB), sample by sample against that model while it stays predictable (the loop
// amplifies level errors at FB 7).
TEST(Ym2413, ModulationDepthAndFeedback) {
    for (u8 fb = 0; fb <= 7; fb++) {
        setup();
        const u8 p[8] = {0x21, 0x21, 20, fb, 0xF0, 0xF0, 0x00, 0x00};
        user_patch(p);
        note(0, 256, 4, true);
        std::vector<s32> s = chip(fb == 7 ? 4 : 200);
        u32 inc = Ym2413State.ops[0][1].phaseInc;
        ASSERT_EQ(Ym2413State.ops[0][0].phaseInc, inc);
        double o1 = 0, o2 = 0;
        for (u32 i = 0; i < s.size(); i++) {
            s32 theta = (s32)(((u64)i * inc) >> 16);
            s32 k = theta + (fb ? ((s32)o1 + (s32)o2) >> (8 - fb) : 0);
            double o = std::trunc(model(k & 0x3FF, 2 * 20));
            o2 = o1;
            o1 = o;
            double expected = 2 * model((theta + 2 * (s32)o) & 0x3FF, 0);
            EXPECT_NEAR(s[i], expected, 200) << "FB " << (int)fb << " sample " << i;
        }
    }
}

// FB 0 clears the feedback memory: after a block at FB 0 the same instrument at FB 7
// starts over exactly as a fresh note does.
TEST(Ym2413, FeedbackZeroClearsMemory) {
    const u8 fb7[8] = {0x21, 0x21, 0x00, 0x07, 0xF0, 0xF0, 0x00, 0x00};
    setup();
    user_patch(fb7);
    note(0, 0, 0, true);
    std::vector<s32> fresh = chip(32);
    chip(500);
    w(0x03, 0x00);
    chip(16);
    w(0x03, 0x07);
    EXPECT_EQ(chip(32), fresh);
}

// An attack rate of 0 never leaves silence, whatever the key scaling adds.
TEST(Ym2413, AttackRateZeroStaysSilent) {
    struct Case {
        u8 ksr;
        u32 block;
    };
    const Case cases[] = {{0, 1}, {1, 7}};
    for (const Case& c : cases) {
        setup();
        carrier_patch((u8)(0x21 | (c.ksr << 4)), 0, 0x00, 0x00);
        note(0, 0x1FF, c.block, true);
        EXPECT_EQ(peak(chip(20000)), 0) << "KSR " << (int)c.ksr;
        note(0, 0x1FF, c.block, false);
        EXPECT_EQ(peak(chip(2000)), 0) << "KSR " << (int)c.ksr;
    }
}

// A key-off during the attack releases from the level the attack has reached: AR 2
// (865 ms) stopped after 100 ms stands at position 29.6 of 256, curve 256 x (226/256)^8 =
// 94 units (35 dB), and carries on from there instead of jumping to 29 units.
TEST(Ym2413, KeyOffDuringAttack) {
    setup();
    carrier_patch(0x28, 0, 0x20, 0x00);
    note(0, 256, 1, true);
    std::vector<s32> before = chip((u32)(0.1 * chip_rate));
    ASSERT_EQ(Ym2413State.ops[0][1].egState, Ym2413EgAttack);
    note(0, 256, 1, false);
    std::vector<s32> after = chip(600);
    double reached = 2 * full_scale * std::pow(10.0, -0.375 * 94 / 20);
    EXPECT_NEAR(peak(before, before.size() - 600), reached, reached * 0.15);
    EXPECT_NEAR(peak(after), reached, reached * 0.15);
}

// In a two-operator channel the modulator holds its level after key-off: a strongly
// modulated tone with a fast modulator release rate keeps its many zero crossings while
// the carrier fades.
TEST(Ym2413, ModulatorHoldsAfterKeyOff) {
    setup();
    const u8 p[8] = {0x21, 0x21, 0x00, 0x00, 0xF0, 0xF0, 0x0F, 0x02};
    user_patch(p);
    note(0, 256, 4, true);
    auto crossings = [](const std::vector<s32>& s) {
        u32 n = 0;
        for (size_t i = 1; i < s.size(); i++) n += (s[i - 1] < 0) != (s[i] < 0);
        return n;
    };
    u32 held = crossings(chip(2000));
    note(0, 256, 4, false);
    chip(2000);
    u32 released = crossings(chip(2000));
    EXPECT_GT(held, 40u);  // a plain 388 Hz sine crosses 31 times in 2,000 samples
    EXPECT_NEAR((double)released, (double)held, held * 0.1);
}
