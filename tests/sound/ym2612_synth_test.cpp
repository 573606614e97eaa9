// YM2612 synthesis measured in the output: pitch, routing, DAC, channel 6 and the LFO.
#include <gtest/gtest.h>
#include "sound/ym2612_internal.h"
#include "sound_test_util.h"

namespace {

// A pure sine on channel c (0-5): algorithm 7, S4 alone at TL 0, instant attack.
void sine_patch(u32 c, u8 mul, u8 detune = 0) {
    u32 part = c / 3, ch = c % 3;
    SoundTestYm(part, 0xB0 + ch, 0x07);
    SoundTestYm(part, 0xB4 + ch, 0xC0);
    for (u32 op = 0; op < 4; op++) {
        u8 off = (u8)(op * 4 + ch);
        SoundTestYm(part, 0x30 + off, (u8)((detune << 4) | mul));
        SoundTestYm(part, 0x40 + off, op == 3 ? 0 : 0x7F);
        SoundTestYm(part, 0x50 + off, 0x1F);
        SoundTestYm(part, 0x60 + off, 0);
        SoundTestYm(part, 0x70 + off, 0);
        SoundTestYm(part, 0x80 + off, 0x0F);
    }
}

// Channel codes skip 3, so channel index 3 has code 4 and its key on is 0xF4. The upper four bits
// switch all four operators together.
void key(u32 c, bool on) {
    u8 code = (u8)((c / 3) * 4 + c % 3);
    SoundTestYm(0, 0x28, (u8)((on ? 0xF0 : 0) | code));
}

// The high byte goes first; the pair takes effect with the low one. F-number 653 (0x28D) at block
// 4 is written as 0x22, then 0x8D.
void note(u32 c, u32 fnum, u32 block) {
    u32 part = c / 3, ch = c % 3;
    SoundTestYm(part, 0xA4 + ch, (u8)((block << 3) | (fnum >> 8)));
    SoundTestYm(part, 0xA0 + ch, (u8)fnum);
}

// Collects one side of consecutive frames without a gap, so that periods can be measured across
// frame borders.
std::vector<s16> run_frames(u32 frames, bool right = false) {
    std::vector<s16> out;
    for (u32 f = 0; f < frames; f++) {
        SoundTestMdFrame();
        for (u32 i = 0; i < SndSamplesPerFrame; i++)
            out.push_back(right ? SndRight(SndFrameSamples[i]) : SndLeft(SndFrameSamples[i]));
    }
    return out;
}

}  // namespace

TEST(Ym2612Synth, NoteFrequencyFromFnumAndBlock) {
    struct Case {
        u32 rate;
        bool hq;
        u32 fnum, block;
        u8 mul;
    };
    const Case cases[] = {
        {44100, true, 653, 4, 1},  {44100, true, 1200, 2, 1}, {44100, true, 300, 5, 3},
        {44100, false, 653, 4, 1}, {22050, false, 900, 3, 2}, {22050, true, 653, 4, 0},
    };
    for (const Case& c : cases) {
        SoundTestSetupMd(c.rate, 60, c.hq);
        sine_patch(0, c.mul);
        note(0, c.fnum, c.block);
        key(0, true);
        std::vector<s16> s = run_frames(30);
        double mulf = c.mul ? c.mul : 0.5;
        // The divisor is 2 to the 21st: a sine period is 2 to the 20th phase units, and the block
        // counts from half the F-number. At 53,280 Hz, F-number 653 in block 4 with multiple 1
        // gives about 265.4 Hz. Multiple 0 stands for one half.
        double expected = MixFmRate * (double)c.fnum * (1u << c.block) / 2097152.0 * mulf;
        double got = SoundTestFrequency(s, c.rate);
        EXPECT_NEAR(got, expected, expected * 0.003) << c.fnum << " " << c.block << " hq " << c.hq;
    }
}

TEST(Ym2612Synth, FullLevelSineAndPanning) {
    SoundTestSetupMd(44100, 60, true);
    sine_patch(1, 1);
    note(1, 653, 4);
    // This must follow sine_patch, which sets both sides on.
    SoundTestYm(0, 0xB5, 0x80);  // left only
    key(1, true);
    std::vector<s16> l = run_frames(4), r;
    s16 peak = 0;
    for (s16 v : l) peak = v > peak ? v : peak;
    EXPECT_GE(peak, 8000);
    EXPECT_LE(peak, 8168);
    SoundTestMdFrame();
    for (u32 i = 0; i < SndSamplesPerFrame; i++) ASSERT_EQ(SndRight(SndFrameSamples[i]), 0);
}

TEST(Ym2612Synth, KeyOnTwiceKeepsThePhase) {
    SoundTestSetupMd(44100, 60, true);
    sine_patch(0, 1);
    note(0, 653, 4);
    key(0, true);
    MdLine = 100;
    Ym2612Update();
    u32 phase = Ym2612State.channels[0].ops[3].phase;
    key(0, true);
    EXPECT_EQ(Ym2612State.channels[0].ops[3].phase, phase);
    EXPECT_NE(phase, 0u);
}

TEST(Ym2612Synth, ChannelCodeThreeIsIgnored) {
    SoundTestSetupMd(44100, 60, true);
    SoundTestYm(0, 0x28, 0xF3);
    SoundTestYm(0, 0x28, 0xF7);
    for (u32 c = 0; c < 6; c++)
        for (u32 o = 0; o < 4; o++) EXPECT_EQ(Ym2612State.channels[c].ops[o].keyOn, 0);
    SoundTestYm(0, 0x33, 0x0F);
    EXPECT_EQ(Ym2612State.regsPart1[0x33], 0x0F);
    // Part II writes to the global registers only reach its register file.
    SoundTestYm(1, 0x28, 0xF0);
    SoundTestYm(1, 0x22, 0x0F);
    EXPECT_EQ(Ym2612State.channels[0].ops[0].keyOn, 0);
    EXPECT_EQ(Ym2612State.lfoStep, 0u);
    EXPECT_EQ(Ym2612State.regsPart2[0x28], 0xF0);
}

TEST(Ym2612Synth, ClippingBeforePanningAndInTheSum) {
    SoundTestSetupMd(44100, 60, true);
    // Algorithm 7 with all four operators at full level: 4 x 8168 clipped to 8191.
    for (u32 c = 0; c < 6; c++) {
        u32 part = c / 3, ch = c % 3;
        sine_patch(c, 1);
        for (u32 op = 0; op < 4; op++) SoundTestYm(part, 0x40 + op * 4 + ch, 0);
        note(c, 653, 4);
        key(c, true);
    }
    std::vector<s16> s = run_frames(2);
    s16 peak = 0;
    for (s16 v : s) peak = v > peak ? v : peak;
    EXPECT_EQ(peak, 32767);  // six channels of 8191 exceed 16 bits
    // One channel alone separates the two clips: 4 x 8168 = 32672 would still fit 16 bits, so a
    // peak of 8191 can only come from the clip per channel.
    SoundTestSetupMd(44100, 60, true);
    sine_patch(0, 1);
    for (u32 op = 0; op < 4; op++) SoundTestYm(0, 0x40 + op * 4, 0);
    note(0, 653, 4);
    key(0, true);
    s = run_frames(2);
    peak = 0;
    for (s16 v : s) peak = v > peak ? v : peak;
    EXPECT_EQ(peak, 8191);
}

TEST(Ym2612Synth, DacReplacesChannelSixWhoseEnvelopesRunOn) {
    SoundTestSetupMd(44100, 60, false);
    sine_patch(5, 1);
    note(5, 653, 4);
    key(5, true);
    SoundTestYm(0, 0x2B, 0x80);
    std::vector<s16> s = run_frames(2);
    for (s16 v : s) ASSERT_EQ(v, 0);  // DAC held at 0, FM of channel 6 muted
    EXPECT_EQ(Ym2612State.channels[5].ops[3].egPhase, Ym2612EgSustain);
    SoundTestYm(0, 0x2B, 0x00);
    s = run_frames(1);
    s16 peak = 0;
    for (s16 v : s) peak = v > peak ? v : peak;
    EXPECT_GE(peak, 8000);
}

TEST(Ym2612Synth, DacPassThroughAtItsLinePosition) {
    struct Case {
        u32 line, linePos;
        u8 value;
    };
    const Case cases[] = {{0, 486, 0xC0}, {100, 486, 0x00}, {100, 100, 0xFF}, {261, 0, 0x81}};
    for (const Case& c : cases) {
        SoundTestSetupMd(44100, 60, false);
        SoundTestYm(0, 0x2B, 0x80);
        // The write takes its time from the line and the position within it, so both are set
        // before the DAC data is sent.
        MdLine = c.line;
        Ym2612LinePos = c.linePos;
        SoundTestYm(0, 0x2A, c.value);
        u32 pos = Ym2612LineTarget[c.line] + Ym2612LineOffset[c.linePos];
        SoundTestMdFrame();
        // Flipping the top bit turns the unsigned sample into a signed one, which is scaled by 64:
        // 0xC0 gives 4096, 0x00 gives -8192 and 0x81 gives 64. Samples before the write stay at 0.
        s32 expected = (s8)(c.value ^ 0x80) * 64;
        for (u32 i = 0; i < SndSamplesPerFrame; i++) {
            s32 want = i < pos ? 0 : expected;
            ASSERT_EQ(SndLeft(SndFrameSamples[i]), want) << i;
            ASSERT_EQ(SndRight(SndFrameSamples[i]), want) << i;
        }
    }
}

TEST(Ym2612Synth, DacSecondWriteAtOnePositionWins) {
    SoundTestSetupMd(44100, 60, false);
    SoundTestYm(0, 0x2B, 0x80);
    MdLine = 50;
    SoundTestYm(0, 0x2A, 0x10);
    SoundTestYm(0, 0x2A, 0xF0);
    SoundTestMdFrame();
    u32 pos = Ym2612LineTarget[50];
    EXPECT_EQ(SndLeft(SndFrameSamples[pos - 1]), 0);
    // 0xF0 becomes 0x70, or 112 x 64 = 7168. The first value, 0x10, would have given -7168.
    EXPECT_EQ(SndLeft(SndFrameSamples[pos]), 0x70 * 64);
}

TEST(Ym2612Synth, DacOneSideHoldsAndDecays) {
    SoundTestSetupMd(44100, 60, false);
    SoundTestYm(0, 0x2B, 0x80);
    SoundTestYm(1, 0xB6, 0x80);  // channel 6 on the left only
    SoundTestYm(0, 0x2A, 0x00);  // -128 on the left
    // Panning decides which side a DAC write reaches, and the other side keeps its value.
    // Switching it between the two writes therefore leaves -128 on the left and +32 on the right.
    SoundTestYm(1, 0xB6, 0x40);
    SoundTestYm(0, 0x2A, 0xA0);  // +32 on the right
    SoundTestMdFrame();
    EXPECT_EQ(SndLeft(SndFrameSamples[10]), -128 * 64);
    EXPECT_EQ(SndRight(SndFrameSamples[10]), 32 * 64);
    // No more writes: both sides decay by one per frame; -128 reaches 0 after 128 frames.
    for (int f = 1; f < 128; f++) SoundTestMdFrame();
    // The frame with the writes did not decay, and 127 more took one each: -128 + 127 = -1. The
    // right side reached 0 after 32 frames and stays there. The decay comes before the frame is
    // rendered, so its first sample is already -64.
    EXPECT_EQ(Ym2612State.dacLeft, -1);
    EXPECT_EQ(SndLeft(SndFrameSamples[0]), -64);
    SoundTestMdFrame();
    EXPECT_EQ(Ym2612State.dacLeft, 0);
    EXPECT_EQ(Ym2612State.dacRight, 0);
    EXPECT_EQ(SndFrameSamples[0], 0u);
}

TEST(Ym2612Synth, LfoOffAfterWriteAttenuatesAmOperators) {
    SoundTestSetupMd(44100, 60, true);
    sine_patch(0, 1);
    SoundTestYm(0, 0x6C, 0x80);  // AM on S4
    SoundTestYm(0, 0xB4, 0xF0);  // AMS 3
    note(0, 653, 4);
    key(0, true);
    std::vector<s16> s = run_frames(2);
    s16 peak = 0;
    for (s16 v : s) peak = v > peak ? v : peak;
    EXPECT_GE(peak, 8000);  // after a reset the LFO rests at AM 0
    // Writing 0 is not the same as the state after a reset: the AM now rests at its maximum of 126
    // units, which AMS 3 passes on in full. The peak falls from about 8168 to about 2096.
    SoundTestYm(0, 0x22, 0x00);
    s = run_frames(2);
    peak = 0;
    for (s16 v : s) peak = v > peak ? v : peak;
    // 126 envelope units = 11.8 dB.
    EXPECT_NEAR(peak, 8168 * std::pow(10.0, -126 * 0.09375 / 20), 60);
}

TEST(Ym2612Synth, FeedbackAndAlgorithmFive) {
    // Feedback 0: S1 alone is a pure sine; FB 7 self-modulates into a different wave.
    auto s1_only = [](u8 fb) {
        // A fresh setup for each run starts both from the same state, so the two outputs can be
        // compared sample by sample. Panning is not written here: a reset leaves both sides on.
        SoundTestSetupMd(44100, 60, true);
        SoundTestYm(0, 0xB0, (u8)((fb << 3) | 7));
        for (u32 op = 0; op < 4; op++) {
            SoundTestYm(0, 0x30 + op * 4, 1);
            SoundTestYm(0, 0x40 + op * 4, op == 0 ? 0 : 0x7F);
            SoundTestYm(0, 0x50 + op * 4, 0x1F);
            SoundTestYm(0, 0x80 + op * 4, 0x0F);
        }
        note(0, 653, 4);
        key(0, true);
        return run_frames(3);
    };
    std::vector<s16> plain = s1_only(0), fed = s1_only(7);
    double diff = 0;
    for (size_t i = 0; i < plain.size(); i++) diff += std::abs(plain[i] - fed[i]);
    EXPECT_GT(diff / plain.size(), 500);

    // Algorithm 5: S1 modulates S2, S3 and S4; with S1 silent the three carriers sum.
    SoundTestSetupMd(44100, 60, true);
    sine_patch(0, 1);
    SoundTestYm(0, 0xB0, 0x05);
    // Records 1 to 3 go to full level while S1 stays at TL 0x7F. Three carriers reach 3 x 8168 =
    // 24504, which the channel clip cuts to 8191.
    for (u32 op = 1; op < 4; op++) SoundTestYm(0, 0x40 + op * 4, 0);
    note(0, 653, 4);
    key(0, true);
    std::vector<s16> sum = run_frames(2);
    s16 peak = 0;
    for (s16 v : sum) peak = v > peak ? v : peak;
    EXPECT_EQ(peak, 8191);
    // S1 has three targets in this algorithm, which one pointer cannot express; null tells the
    // renderer to feed all three.
    EXPECT_EQ(Ym2612State.channels[0].connect1, nullptr);
}

// Channel 3 special mode: S4 plays the channel's frequency, S3 the set of 0xA8/0xAC, S1
// that of 0xA9/0xAD and S2 that of 0xAA/0xAE; switching the mode takes effect at once.
TEST(Ym2612Synth, ChannelThreeSpecialFrequencies) {
    struct Case {
        u32 record;  // the operator record left audible
        u8 mode;     // register 0x27 bits 6-7
        u32 fnum, block;
    };
    const Case cases[] = {
        {3, 0x40, 653, 4}, {1, 0x40, 500, 4}, {0, 0x40, 400, 5}, {2, 0x80, 800, 3}, {1, 0x00, 653, 4}};
    // Records follow the register order, S1, S3, S2, S4, so record 1 is S3 at offset 4 and record
    // 2 is S2 at offset 8.
    static const u8 record_reg_offset[4] = {0, 4, 8, 12};
    for (const Case& c : cases) {
        SoundTestSetupMd(44100, 60, true);
        sine_patch(2, 1);
        for (u32 r = 0; r < 4; r++)
            SoundTestYm(0, (u8)(0x42 + record_reg_offset[r]), r == c.record ? 0 : 0x7F);
        SoundTestYm(0, 0x27, c.mode);
        note(2, 653, 4);
        // Extra sets: 0xA8 -> S3 (record 1), 0xA9 -> S1 (record 0), 0xAA -> S2 (record 2).
        const u32 extra_reg[3] = {0xA9, 0xA8, 0xAA};
        for (u32 r = 0; r < 3; r++) {
            // The sets of the silent operators get a clearly different pitch, so reading the wrong
            // set would miss the expected frequency. For record 3 no set matches, and all three
            // hold 300 at block 2.
            u32 f = r == c.record ? c.fnum : 300;
            u32 b = r == c.record ? c.block : 2;
            SoundTestYm(0, (u8)(extra_reg[r] + 4), (u8)((b << 3) | (f >> 8)));
            SoundTestYm(0, (u8)extra_reg[r], (u8)f);
        }
        key(2, true);
        std::vector<s16> s = run_frames(20);
        double expected = 53280.0 * c.fnum * (1u << c.block) / 2097152.0;
        EXPECT_NEAR(SoundTestFrequency(s, 44100), expected, expected * 0.003)
            << c.record << " " << (int)c.mode;
    }
}

TEST(Ym2612Synth, PhaseModulationWobblesThePitch) {
    // Returns the spread between the longest and the shortest period, in output samples, taken
    // from upward zero crossings. The first crossing only starts the count.
    auto intervals = [](u8 pms) {
        SoundTestSetupMd(44100, 60, true);
        sine_patch(0, 1);
        SoundTestYm(0, 0x22, 0x0F);  // LFO on, fastest rate
        SoundTestYm(0, 0xB4, (u8)(0xC0 | pms));
        // This note is about 832 Hz, or 53 samples a period at 44,100 Hz, long enough for a pitch
        // change to show in whole samples.
        note(0, 0x7FF, 4);
        key(0, true);
        std::vector<s16> s = run_frames(30);
        std::vector<int> gaps;
        int last = -1;
        for (size_t i = 1; i < s.size(); i++)
            if (s[i - 1] < 0 && s[i] >= 0) {
                if (last >= 0) gaps.push_back((int)i - last);
                last = (int)i;
            }
        int lo = 1 << 30, hi = 0;
        for (int g : gaps) {
            lo = g < lo ? g : lo;
            hi = g > hi ? g : hi;
        }
        return hi - lo;
    };
    EXPECT_LE(intervals(0), 1);  // steady: periods differ by the sampling only
    EXPECT_GE(intervals(7), 3);
}

// The logger sees every accepted data-port write, before the register files change, and
// no address write.
TEST(Ym2612Synth, WriteLatchAndLogger) {
    SoundTestSetupMd(44100, 60, true);
    static u8 seenBefore;
    u32 calls = LogTestYm2612Calls;
    SndLog = SoundTestLog;
    // Port 2 selects an address in part II and port 3 writes its data. The address stays selected,
    // so the later write held in reset would also go to 0x34.
    Ym2612WritePort(2, 0x34);
    EXPECT_EQ(LogTestYm2612Calls, calls);
    EXPECT_EQ(Ym2612WriteLatch.port, 2u);
    EXPECT_EQ(Ym2612WriteLatch.data, 0x34);
    seenBefore = Ym2612State.regsPart2[0x34];
    Ym2612WritePort(3, 0x71);
    EXPECT_EQ(LogTestYm2612Calls, calls + 1);
    EXPECT_EQ(Ym2612WriteLatch.port, 3u);
    EXPECT_EQ(Ym2612WriteLatch.data, 0x71);
    EXPECT_EQ(Ym2612State.regsPart2[0x34], 0x71);
    // Held in reset: nothing is accepted, nothing logged.
    MdZ80BusState.reset = 0;
    Ym2612WritePort(3, 0x72);
    MdZ80BusState.reset = 1;
    SndLog = {};
    EXPECT_EQ(LogTestYm2612Calls, calls + 1);
    EXPECT_EQ(Ym2612State.regsPart2[0x34], 0x71);
    EXPECT_EQ(seenBefore, 0);
    // The state loader's path applies the latch without the gate and the logger.
    MdZ80BusState.reset = 0;
    // The latch is filled by hand, address first and data second, as the data write needs the
    // address already selected. Register value 5 is stored doubled, as multiple 10.
    Ym2612WriteLatch = {0, 0x30};
    Ym2612WriteLatched();
    Ym2612WriteLatch = {1, 0x05};
    Ym2612WriteLatched();
    MdZ80BusState.reset = 1;
    EXPECT_EQ(Ym2612State.regsPart1[0x30], 0x05);
    EXPECT_EQ(Ym2612State.channels[0].ops[0].multiple, 10);
}

TEST(Ym2612Synth, ResetAndReloadTimers) {
    SoundTestSetupMd(44100, 60, true);
    SoundTestYm(0, 0x24, 0x80);
    SoundTestYm(0, 0x25, 0x02);
    SoundTestYm(0, 0x26, 0x40);
    // A nonzero expiry makes the clearing by the reload visible. Timer A joins 0x24 as the high
    // eight bits with the low two of 0x25: 0x80 x 4 + 2 = 0x202, a period of 144 x 510 = 73440.
    Ym2612State.timerAExpiry = 1234;
    Ym2612ReloadTimers();
    EXPECT_EQ(Ym2612State.timerAValue, 0x202u);
    EXPECT_EQ(Ym2612State.timerAPeriod, 144 * (1024 - 0x202));
    EXPECT_EQ(Ym2612State.timerBPeriod, 2304 * (256 - 0x40));
    EXPECT_EQ(Ym2612State.timerAExpiry, 0);
    Ym2612Reset();
    EXPECT_EQ(Ym2612State.regsPart1[0xB4], 0xC0);
    EXPECT_EQ(Ym2612State.regsPart2[0xB6], 0xC0);
    EXPECT_EQ(Ym2612State.regsPart1[0x24], 0);
    // The reset leaves one count of each timer as its period. It does not derive them from the
    // cleared registers, which by the reload's formula would give 144 x 1024 for timer A.
    EXPECT_EQ(Ym2612State.timerAPeriod, 144);
    EXPECT_EQ(Ym2612State.timerBPeriod, 2304);
    EXPECT_EQ(Ym2612State.timerAValue, 0x202u);  // kept
    for (u32 c = 0; c < 6; c++) {
        EXPECT_EQ(Ym2612State.channels[c].leftOn, 1);
        EXPECT_EQ(Ym2612State.channels[c].ops[2].envOut, 0x3FF);
        EXPECT_EQ(Ym2612State.channels[c].connect4, &Ym2612State.slotOut);
    }
}
