// YM2612 envelope generator: rates against the step tables, SSG-EG, key on and off.
#include <gtest/gtest.h>
#include "sound/ym2612_internal.h"
#include "sound_test_util.h"

namespace {

Ym2612Operator& s4() { return Ym2612State.channels[0].ops[3]; }

void patch(u8 ar, u8 d1r, u8 d2r, u8 sl, u8 rr, u8 ssg = 0) {
    SoundTestYm(0, 0x3C, 0x01);
    SoundTestYm(0, 0x4C, 0x00);
    SoundTestYm(0, 0x5C, ar);
    SoundTestYm(0, 0x6C, d1r);
    SoundTestYm(0, 0x7C, d2r);
    SoundTestYm(0, 0x8C, (u8)((sl << 4) | rr));
    SoundTestYm(0, 0x9C, ssg);
    SoundTestYm(0, 0xA4, 0x00);  // block 0: key code 0, no rate scaling
    SoundTestYm(0, 0xA0, 0x80);
}

// Renders one envelope step (three native samples) at a time; returns the steps until
// the predicate holds, or 0 after a bound.
template <typename F>
u32 steps_until(F done, u32 bound = 100000) {
    for (u32 k = 1; k <= bound; k++) {
        u32 next = Ym2612SamplesDone + 3;
        if (next > MixFmFrameSamples) {
            Ym2612SamplesDone = 0;
            next = 3;
        }
        Ym2612RenderTo(next);
        if (done()) return k;
    }
    return 0;
}

}  // namespace

TEST(Ym2612Envelope, DecayStepsByRate) {
    // Effective rate 2 x D1R (key code 0): rates 48, 52, 56 step every envelope clock by
    // 1, 2, 4; SL 1 (32 units) is reached after 32 / increment steps. Rates 60 and up use
    // row 16 (4, 8, 8, 8, 8, 8, 8, 8).
    struct Case {
        u8 d1r;
        u32 steps, slack;
    };
    const Case cases[] = {{24, 32, 0}, {26, 16, 0}, {28, 8, 0}, {30, 4, 1}, {31, 4, 1}};
    for (const Case& c : cases) {
        SoundTestSetupMd(44100, 60, true);
        patch(0x1F, c.d1r, 0, 1, 15);
        SoundTestYm(0, 0x28, 0x80);  // key S4 of channel 1
        u32 attack = steps_until([] { return s4().egPhase == Ym2612EgDecay; });
        EXPECT_EQ(attack, 1u);  // attack rate 31 reaches 0 at once
        EXPECT_EQ(s4().envLevel, 0);
        u32 decay = steps_until([] { return s4().egPhase == Ym2612EgSustain; });
        EXPECT_NEAR(decay, c.steps, c.slack) << (int)c.d1r;
        EXPECT_EQ(s4().envLevel, 32);
    }
}

TEST(Ym2612Envelope, DecayAndReleaseRatesScaleWithTheKeyCode) {
    // Key code kc (block x 4 with this F-number) adds kc >> (3 - KS) to the effective rate:
    // D1R 23 gives 46 + ks, RR 11 gives 46 + ks too. Rates 48, 52, 56 take 1, 2, 4 units a
    // clock, so the 32 units to SL 1 and 32 more of release take 32, 16 or 8 steps.
    struct Case {
        u8 ks, block;
        u32 steps;
    } const cases[] = {{2, 1, 32}, {2, 3, 16}, {2, 5, 8}, {1, 2, 32}, {1, 6, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "KS " << (int)c.ks << ", block " << (int)c.block);
        SoundTestSetupMd(44100, 60, true);
        patch(0x1F, 23, 0, 1, 11);
        SoundTestYm(0, 0x5C, (u8)(c.ks << 6 | 0x1F));
        SoundTestYm(0, 0xA4, (u8)(c.block << 3));
        SoundTestYm(0, 0xA0, 0x80);
        SoundTestYm(0, 0x28, 0x80);
        steps_until([] { return s4().egPhase == Ym2612EgDecay; });
        EXPECT_EQ(steps_until([] { return s4().egPhase == Ym2612EgSustain; }), c.steps);
        SoundTestYm(0, 0x28, 0x00);
        EXPECT_EQ(steps_until([] { return s4().envLevel >= 64; }), c.steps);
    }
}

TEST(Ym2612Envelope, SlowRatesFollowTheCounterShift) {
    // Rate 40: shift 1, row 0 (0,1,0,1,...): one unit per four envelope clocks.
    SoundTestSetupMd(44100, 60, true);
    patch(0x1F, 20, 0, 2, 15);
    SoundTestYm(0, 0x28, 0x80);
    steps_until([] { return s4().egPhase == Ym2612EgDecay; });
    u32 decay = steps_until([] { return s4().egPhase == Ym2612EgSustain; });
    EXPECT_NEAR(decay, 64 * 4, 4);
}

TEST(Ym2612Envelope, AttackShapeAndZeroRates) {
    SoundTestSetupMd(44100, 60, true);
    patch(0x00, 0, 0, 0, 15);  // attack rate 0 never leaves the attack
    SoundTestYm(0, 0x28, 0x80);
    EXPECT_EQ(steps_until([] { return s4().egPhase != Ym2612EgAttack; }, 2000), 0u);
    EXPECT_EQ(s4().envLevel, 0x3FF);
    // A moderate attack rate falls exponentially: every step closes 1/16 of the rest per
    // increment, so levels shrink fast first and slowly near 0.
    SoundTestSetupMd(44100, 60, true);
    patch(0x14, 0, 0, 0, 15);  // AR 20: rate 40, one update every other clock
    SoundTestYm(0, 0x28, 0x80);
    u32 toHalf = steps_until([] { return s4().envLevel < 0x200; });
    u32 toZero = steps_until([] { return s4().envLevel == 0; });
    EXPECT_GT(toHalf, 0u);
    EXPECT_GT(toZero, toHalf);
    // With SL 0 the attack goes straight to sustain; D2R 0 holds the level.
    EXPECT_EQ(s4().egPhase, Ym2612EgSustain);
    steps_until([] { return false; }, 200);
    EXPECT_EQ(s4().envLevel, 0);
}

TEST(Ym2612Envelope, ReleaseAndRetrigger) {
    SoundTestSetupMd(44100, 60, true);
    patch(0x1F, 0, 0, 0, 15);
    SoundTestYm(0, 0x28, 0x80);
    steps_until([] { return s4().egPhase == Ym2612EgSustain; });
    SoundTestYm(0, 0x28, 0x00);
    EXPECT_EQ(s4().egPhase, Ym2612EgRelease);
    // RR 15: index 4 x 15 + 1 + 33 = 94 -> row 16, 60 units per eight steps.
    u32 release = steps_until([] { return s4().envLevel >= 0x100; });
    EXPECT_NEAR(release, 34, 1);
    // Key on during the release attacks from the current level, not from silence.
    s32 level = s4().envLevel;
    SoundTestYm(0, 0x5C, 0x0A);  // a slow attack
    SoundTestYm(0, 0x28, 0x80);
    EXPECT_EQ(s4().egPhase, Ym2612EgAttack);
    EXPECT_EQ(s4().envLevel, level);
    steps_until([] { return false; }, 50);
    EXPECT_LT(s4().envLevel, level);
    // Off at the end of a release.
    SoundTestYm(0, 0x28, 0x00);
    steps_until([] { return s4().egPhase == Ym2612EgOff; });
    EXPECT_EQ(s4().envOut, 0x3FF);
}

TEST(Ym2612Envelope, SsgHoldAndAlternate) {
    struct Case {
        u8 ssg;
        s32 heldOut;  // envOut once the hold is reached
    };
    // Hold: full attenuation; hold with alternate: inverted, so full volume (0x3FF ^ 0x1FF).
    const Case cases[] = {{0x09, 0x3FF}, {0x0B, 0x1FF ^ 0x1FF}};
    for (const Case& c : cases) {
        SoundTestSetupMd(44100, 60, true);
        patch(0x1F, 31, 31, 15, 15, c.ssg);
        SoundTestYm(0, 0x28, 0x80);
        steps_until([] { return (s4().ssgState & 1) != 0; }, 5000);
        steps_until([] { return false; }, 300);
        EXPECT_EQ(s4().envOut, c.heldOut) << (int)c.ssg;
    }
    // Repeat (no hold): the envelope restarts its attack, the phase reset with it.
    SoundTestSetupMd(44100, 60, true);
    patch(0x1F, 31, 31, 15, 15, 0x08);
    SoundTestYm(0, 0x28, 0x80);
    steps_until([] { return s4().egPhase == Ym2612EgSustain; });
    u32 again = steps_until([] { return s4().egPhase == Ym2612EgAttack; }, 5000);
    EXPECT_GT(again, 0u);
}

TEST(Ym2612Envelope, SsgSpeedsUpDecayFourfold) {
    SoundTestSetupMd(44100, 60, true);
    patch(0x1F, 24, 0, 4, 15, 0x08);  // 128 units at 1 per step, x4 with SSG-EG
    SoundTestYm(0, 0x28, 0x80);
    steps_until([] { return s4().egPhase == Ym2612EgDecay; });
    EXPECT_EQ(steps_until([] { return s4().egPhase == Ym2612EgSustain; }), 32u);
}

TEST(Ym2612Envelope, KeyOffFromInvertedOutputKeepsTheHeardLevel) {
    SoundTestSetupMd(44100, 60, true);
    patch(0x1F, 31, 31, 15, 0, 0x0B);
    SoundTestYm(0, 0x28, 0x80);
    steps_until([] { return (s4().ssgState & 1) != 0; }, 5000);
    steps_until([] { return false; }, 50);
    s32 heard = s4().envOut;
    SoundTestYm(0, 0x28, 0x00);
    EXPECT_EQ(s4().envLevel, heard);
    EXPECT_EQ(s4().ssgState & 3, 0);
}

// At 11,025 Hz without SoundSuperHQ an output sample spans 4.83 chip samples: every
// envelope step that is due is taken, so the envelopes keep the chip's speed.
TEST(Ym2612Envelope, LowRateTakesEveryDueStep) {
    for (u32 rate : {11025u, 22050u, 44100u}) {
        SoundTestSetupMd(rate, 60, false);
        u32 before = Ym2612State.egCounter;
        for (int f = 0; f < 60; f++) SoundTestMdFrame();
        u64 expected = (u64)Ym2612State.egTimerStep * SndSamplesPerFrame * 60 / 0x30000;
        EXPECT_NEAR((double)(Ym2612State.egCounter - before), (double)expected, 1.0) << rate;
        // One second of chip time is 53,280 / 3 envelope clocks whatever the output rate.
        EXPECT_NEAR((double)(Ym2612State.egCounter - before), 53280.0 / 3, 53280.0 / 3 * 0.01);
    }
}
