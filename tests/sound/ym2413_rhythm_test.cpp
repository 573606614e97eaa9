// YM2413 rhythm mode: the switch, the rhythm instruments and volumes, the noise and the
// phase bits of the four single-operator voices, and their mix.
#include <gtest/gtest.h>
#include "ym2413_fixture.h"

using namespace ym2413_test;

namespace {

// Noise bit 0 at each sample of a render from the reset value 0xFFFF, worked out of the
// generator's rule (a set bit 0 flips bits 1, 8, 9 and 23, then the register shifts right).
const char noise_bits[] =
    "1010101000000000000000011001100110011001100110111011100110011011"
    "1011111000011100001110011001000110111110000111000010000110001001"
    "1010011000100100001110011011000111000001100111000010000100100011"
    "0000110010001111000010110001101011110001000101010011001110001111"
    "1011110000000110000100111011110001001011100011100010000100111011";

}  // namespace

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
    EXPECT_GT(peak(s), 500);
    // Rhythm off: channels 6-8 reload their instruments from 0x36-0x38.
    w(0x0E, 0x00);
    EXPECT_EQ(Ym2413State.voices[6].mod.ar, Ym2413RomPatches[8][4] >> 4);
    EXPECT_EQ(Ym2413State.voices[7].mod.tl, (Ym2413RomPatches[5][2] & 0x3F) * 2);
}

// Starting rhythm mode keys off the voices that were playing on channels 6-8 before it
// keys the rhythm voices, so a rhythm key set in the same write starts its voice afresh.
TEST(Ym2413, RhythmStartRetriggersKeyedChannels) {
    setup();
    const u8 p[8] = {0x21, 0x21, 0x3F, 0x00, 0xF0, 0xF0, 0x00, 0x00};
    user_patch(p);
    for (u32 c = 6; c < 9; c++) note(c, 256, 4, true);
    chip(500);
    ASSERT_EQ(Ym2413State.ops[7][0].egState, Ym2413EgSustain);
    w(0x0E, 0x3F);
    for (u32 c = 6; c < 9; c++)
        for (u32 o = 0; o < 2; o++) EXPECT_EQ(Ym2413State.ops[c][o].egState, Ym2413EgDamp) << c << " " << o;
}

// Channels 6-8 take the rhythm instruments 16-18 and keep them: against the instrument
// bytes (bass drum 01 01 16 00 FD F8 2F 6D, hi-hat and snare 01 01 00 00 D8 D8 F9 F8, tom
// and cymbal 05 01 00 00 F8 BA 49 55), after the switch, after user-instrument writes (which
// reach only channels 0-5), after a reload and after 0x36 (the bass drum's volume alone).
TEST(Ym2413, RhythmInstruments) {
    struct Op {
        u8 mult, ar, dr, sl, rr;
    };
    struct Case {
        u32 ch;
        Op mod, car;
        u8 modTl;  // bass drum: 0x16 x 2; hi-hat and tom: their volumes (0) x 8
    };
    const Case cases[] = {
        {6, {1, 0xF, 0xD, 2, 0xF}, {1, 0xF, 8, 6, 0xD}, 44},
        {7, {1, 0xD, 8, 0xF, 9}, {1, 0xD, 8, 0xF, 8}, 0},
        {8, {5, 0xF, 8, 4, 9}, {1, 0xB, 0xA, 5, 5}, 0},
    };
    auto check = [&](const char* when) {
        for (const Case& c : cases) {
            const Ym2413Voice& v = Ym2413State.voices[c.ch];
            const Op got[2] = {{v.mod.mult, v.mod.ar, v.mod.dr, v.mod.sl, v.mod.rr},
                               {v.car.mult, v.car.ar, v.car.dr, v.car.sl, v.car.rr}};
            const Op* want[2] = {&c.mod, &c.car};
            for (u32 o = 0; o < 2; o++) {
                EXPECT_EQ(got[o].mult, want[o]->mult) << when << " channel " << c.ch << " op " << o;
                EXPECT_EQ(got[o].ar, want[o]->ar) << when << " channel " << c.ch << " op " << o;
                EXPECT_EQ(got[o].dr, want[o]->dr) << when << " channel " << c.ch << " op " << o;
                EXPECT_EQ(got[o].sl, want[o]->sl) << when << " channel " << c.ch << " op " << o;
                EXPECT_EQ(got[o].rr, want[o]->rr) << when << " channel " << c.ch << " op " << o;
            }
            EXPECT_EQ(v.mod.tl, c.modTl) << when << " channel " << c.ch;
            EXPECT_EQ(v.feedback, 0) << when << " channel " << c.ch;
        }
    };
    setup();
    w(0x36, 0x0A);  // instrument 0 on channels 6-8: the user instrument must not reach them
    w(0x37, 0x03);
    w(0x38, 0x04);
    w(0x0E, 0x20);
    check("switch");
    const u8 p[8] = {0x4F, 0x4F, 0x3F, 0xFF, 0x11, 0x11, 0x11, 0x11};
    user_patch(p);
    EXPECT_EQ(Ym2413State.voices[5].mod.mult, 15);
    check("user instrument");
    Ym2413ReloadPatches();
    check("reload");
    w(0x36, 0x92);
    EXPECT_EQ(Ym2413State.voices[6].car.tl, 2 * 8);
    check("0x36");
}

// The snare sounds sine index 0x100 (the crest) or, when the noise bit is set, 0: with
// channel 7 at F-number 0 its samples follow the noise sequence, across render blocks.
TEST(Ym2413, SnareFollowsNoise) {
    setup();
    w(0x37, 0x00);
    note(7, 0, 0, false);
    w(0x0E, 0x28);
    std::vector<s32> s = chip(150);
    std::vector<s32> more = chip(150);
    s.insert(s.end(), more.begin(), more.end());
    for (u32 i = 40; i < s.size(); i++) {
        if (noise_bits[i] == '1')
            EXPECT_LT(std::abs(s[i]), 100) << "sample " << i;
        else
            EXPECT_GT(s[i], 3000) << "sample " << i;
    }
}

// The hi-hat's sine index from the phases of channel 7's modulator (x7) and channel 8's
// carrier (x8), bits 16-23: 0x234 when (x7 bit 2 XOR bit 7) OR x7 bit 3 OR x8 bit 3 OR
// x8 bit 5, else 0xD0; the noise turns 0x234 into 0x2D0 and 0xD0 into 0x34. The four
// indexes give a large positive, small positive, small negative and large negative sample.
TEST(Ym2413, HiHatPhaseBits) {
    struct Case {
        u32 fnum7, block7, fnum8, block8;
    };
    const Case cases[] = {{0x1FF, 7, 0, 0}, {0, 0, 0x1FF, 7}, {0x123, 5, 0x0AB, 6}, {0x155, 3, 0x1C0, 4}};
    for (const Case& c : cases) {
        setup();
        w(0x37, 0x00);
        note(7, c.fnum7, c.block7, false);
        note(8, c.fnum8, c.block8, false);
        w(0x0E, 0x21);
        std::vector<s32> s = chip(150);
        std::vector<s32> more = chip(150);
        s.insert(s.end(), more.begin(), more.end());
        u32 inc7 = Ym2413State.ops[7][0].phaseInc, inc8 = Ym2413State.ops[8][1].phaseInc;
        s32 top = peak(s, 40);
        for (u32 i = 40; i < s.size(); i++) {
            u32 x7 = (u32)(((u64)i * inc7) >> 16) & 0xFF, x8 = (u32)(((u64)i * inc8) >> 16) & 0xFF;
            bool bit = (((x7 >> 2) ^ (x7 >> 7)) & 1) | ((x7 >> 3) & 1) | ((x8 >> 3) & 1) | ((x8 >> 5) & 1);
            u32 k = bit ? 0x234 : 0xD0;
            if (noise_bits[i] == '1') k = bit ? 0x2D0 : 0x34;
            double want = std::sin(2 * M_PI * (k + 0.5) / 1024);  // +-0.96 or +-0.31
            EXPECT_EQ(s[i] > 0, want > 0) << "case " << c.fnum7 << "/" << c.fnum8 << " sample " << i;
            EXPECT_EQ(std::abs(s[i]) > top * 0.6, std::abs(want) > 0.5)
                << "case " << c.fnum7 << "/" << c.fnum8 << " sample " << i;
        }
    }
}

// Rhythm voices mix at four times their output (eight with overdrive), melody channels at
// twice (four): the tom and a melody tone of the same pitch at full level.
TEST(Ym2413, RhythmMixScale) {
    struct Case {
        bool rhythm, overdrive;
        double scale;
    };
    const Case cases[] = {{true, false, 4}, {true, true, 8}, {false, false, 2}, {false, true, 4}};
    for (const Case& c : cases) {
        setup();
        SoundOverdrive = c.overdrive;
        if (c.rhythm) {
            w(0x38, 0x00);
            note(8, 256, 4, false);
            w(0x0E, 0x24);
        } else {
            const u8 p[8] = {0x21, 0x25, 0x00, 0x00, 0x00, 0xF0, 0x00, 0x00};  // carrier alone, MUL 5
            user_patch(p);
            note(0, 256, 4, true);
        }
        EXPECT_NEAR(peak(chip(40)), c.scale * full_scale, c.scale * full_scale * 0.015)
            << "rhythm " << c.rhythm << " overdrive " << c.overdrive;
        SoundOverdrive = 0;
    }
}
