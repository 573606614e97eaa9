// The block renderer against the chip's rules taken literally, sample by sample: every
// operator, the routing slots, the LFO and the envelope clock of one sample before the next.
#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include "sound/ym2612_internal.h"
#include "sound_test_util.h"

namespace {

// Dropping the phase fraction first keeps it from carrying into the sine index once the modulation
// is added; negative modulation wraps through the unsigned cast. Attenuation is scaled by 8 to
// address the level table, so the cut at 0x340 matches its end: 8 x 0x340 = 6656.
s32 op_value(const Ym2612Operator& op, s32 m, u32 amChannel) {
    s32 e = op.envOut + op.totalLevel + (op.amOn ? (s32)amChannel : 0);
    if (e >= 0x340) return 0;
    u32 k = (((op.phase & 0xFFFF0000u) + (u32)m) >> 16) & 0x3FF;
    u32 t = (u32)(8 * e) + Ym2612SineTable[k];
    return t < 6656 ? Ym2612LevelTable[t] : 0;
}

// With no depth, or a zero offset at this LFO step, the stored increment stands. Otherwise the
// frequency is looked up again at twice the F-number's resolution, so an offset of 1 is half a
// unit. The multiple is held doubled, hence the final halving.
u32 advance(const Ym2612Operator& op, u32 fnum, u32 block, u32 pmsIndex, u32 pmStep, u32 mask) {
    if (pmsIndex == 0) return op.phaseIncrement;
    s32 o = Ym2612PmTable[(fnum >> 4) * 256 + pmsIndex + pmStep];
    if (o == 0) return op.phaseIncrement;
    u32 base = Ym2612FreqTable[(2 * fnum + (u32)o) & 0xFFF] >> (7 - block);
    return ((base + (u32)op.detuneIncrement) & mask) * op.multiple >> 1;
}

// Finished envelopes are not enough: S1's output and memValue are each delivered one sample late,
// so both must have drained too.
bool idle(const Ym2612Channel& ch) {
    for (const Ym2612Operator& o : ch.ops)
        if (o.egPhase != Ym2612EgOff || o.envOut != 0x3FF) return false;
    return ch.op1Out[0] == 0 && ch.op1Out[1] == 0 && ch.memValue == 0;
}

// One sample at a time; channels at rest are left as they are, and with the DAC on
// channel 6 runs unheard.
void reference_render(u32 n, std::vector<u32>& out) {
    Ym2612Chip& s = Ym2612State;
    for (u32 c = 0; c < 6; c++) Ym2612RefreshChannel(c);
    bool skip[6];
    // Decided once per call, because register writes, key on among them, come only between blocks.
    // The envelope loop still steps the operators of skipped channels.
    for (u32 c = 0; c < 6; c++) skip[c] = idle(s.channels[c]);
    const bool dac = (s.regsPart1[0x2B] & 0x80) != 0;
    const bool special = (s.regsPart1[0x27] & 0xC0) != 0;
    for (u32 i = 0; i < n; i++) {
        s32 left = 0, right = 0;
        s.lfoCounter += s.lfoStep;
        // AM is a triangle over 128 positions: 10 gives 20, 63 gives 126, 70 gives 126 - 12 = 114,
        // and 127 is back at 0. PM moves every fourth position, in 32 steps.
        u32 pos = (s.lfoCounter >> 24) & 0x7F;
        u32 am = pos < 64 ? 2 * pos : 126 - 2 * (pos & 0x3F);
        u32 pm = pos >> 2;
        s.egTimer += s.egTimerStep;
        // 0x30000 is three chip samples in 16.16 fixed point. At a low output rate one sample can
        // span more than that, hence a loop. The counter moves on only after all operators have
        // stepped with the same value.
        while (s.egTimer >= 0x30000) {
            for (Ym2612Channel& ch : s.channels)
                for (Ym2612Operator& o : ch.ops) Ym2612EnvStep(o, s.egCounter);
            s.egCounter++;
            s.egTimer -= 0x30000;
        }
        for (u32 c = 0; c < 6; c++) {
            if (skip[c]) continue;
            Ym2612Channel& ch = s.channels[c];
            u32 amChannel = am >> ch.amsShift;
            s.slotC1 = s.slotM2 = s.slotC2 = s.slotMem = s.slotOut = 0;
            *ch.memConnect = ch.memValue;
            s32 x = ch.op1Out[0];
            s32 fb = ch.op1Out[0] + ch.op1Out[1];
            ch.op1Out[1] = x;
            if (!ch.connect1)
                s.slotC1 = s.slotC2 = s.slotMem = x;
            else
                *ch.connect1 += x;
            // S3 (record 1) reads slotM2 before S2 (record 2) has run, so a value from S2 to S3
            // must wait in slotMem and arrive through memConnect in the next sample. S1's new
            // result likewise goes out one sample later. The shift by 15 makes two output units
            // one sine step.
            ch.op1Out[0] = op_value(ch.ops[0], ch.feedbackShift ? fb << ch.feedbackShift : 0, amChannel);
            *ch.connect3 += op_value(ch.ops[1], s.slotM2 << 15, amChannel);
            *ch.connect2 += op_value(ch.ops[2], s.slotC1 << 15, amChannel);
            *ch.connect4 += op_value(ch.ops[3], s.slotC2 << 15, amChannel);
            ch.memValue = s.slotMem;
            for (u32 r = 0; r < 4; r++) {
                u32 fnum = ch.fnum, block = ch.block;
                // These sets matter only while PM displaces the pitch; otherwise advance returns
                // the operator's stored increment. S4 (record 3) keeps the channel's own
                // frequency.
                if (c == 2 && special && r != 3) {
                    static const u32 set_of_record[3] = {1, 0, 2};
                    fnum = ch.extraFnum[set_of_record[r]];
                    block = ch.extraBlock[set_of_record[r]];
                }
                ch.ops[r].phase += advance(ch.ops[r], fnum, block, ch.pmsIndex, pm, s.incrementMask);
            }
            if (c == 5 && dac) continue;
            // The channel is clipped before overdrive doubles it and before panning; six channels
            // can still reach 6 x 8191 = 49146, so the sum is clipped again below.
            s32 v = SndClamp(s.slotOut, -8191, 8191) << (SoundOverdrive & 1);
            if (ch.leftOn) left += v;
            if (ch.rightOn) right += v;
        }
        out.push_back(SndPair(SndClamp(left, -32768, 32767), SndClamp(right, -32768, 32767)));
    }
    s.samplesDone += n;
}

void random_voice(std::mt19937& rng, u32 c, bool ssg) {
    u32 part = c / 3, ch = c % 3;
    auto r = [&](u32 n) { return (u8)(rng() % n); };
    SoundTestYm(part, (u8)(0xB0 + ch), r(64));
    SoundTestYm(part, (u8)(0xB4 + ch), r(256));
    for (u32 op = 0; op < 4; op++) {
        u8 off = (u8)(op * 4 + ch);
        SoundTestYm(part, (u8)(0x30 + off), r(128));
        SoundTestYm(part, (u8)(0x40 + off), r(4) ? r(0x30) : r(128));
        SoundTestYm(part, (u8)(0x50 + off), r(256));
        SoundTestYm(part, (u8)(0x60 + off), r(256));
        SoundTestYm(part, (u8)(0x70 + off), r(32));
        SoundTestYm(part, (u8)(0x80 + off), r(256));
        SoundTestYm(part, (u8)(0x90 + off), ssg && r(2) ? (u8)(8 | r(8)) : 0);
    }
    SoundTestYm(part, (u8)(0xA4 + ch), r(64));
    SoundTestYm(part, (u8)(0xA0 + ch), r(256));
}

}  // namespace

// Each step renders a random length with the block renderer, rewinds the chip to the state before
// it, and renders the same samples with the reference. Odd seeds also use SSG-EG.
TEST(Ym2612Render, BlocksMatchSampleBySample) {
    struct Case {
        u32 rate;
        bool hq, overdrive;
        u32 seed;
    };
    const Case cases[] = {
        {44100, true, false, 1},  {44100, false, false, 2}, {22050, false, true, 3},
        {11025, false, false, 4}, {11025, true, false, 5},
    };
    for (const Case& c : cases) {
        SoundTestSetupMd(c.rate, 60, c.hq);
        SoundOverdrive = c.overdrive ? 1 : 0;
        std::mt19937 rng(c.seed);
        for (u32 ch = 0; ch < 6; ch++) random_voice(rng, ch, c.seed & 1);
        for (u32 ch = 0; ch < 6; ch++) SoundTestYm(0, 0x28, (u8)(0xF0 | ((ch / 3) * 4 + ch % 3)));
        u32 spf = MixFmFrameSamples;
        for (u32 step = 0; step < 60; step++) {
            // A few writes between blocks, as a game makes them.
            for (u32 w = rng() % 4; w > 0; w--) {
                u32 ch = rng() % 6, kind = rng() % 8;
                if (kind == 0)
                    SoundTestYm(0, 0x28, (u8)((rng() % 16) << 4 | ((ch / 3) * 4 + ch % 3)));
                else if (kind == 1)
                    random_voice(rng, ch, c.seed & 1);
                else if (kind == 2)
                    SoundTestYm(0, 0x22, (u8)(rng() % 16));
                else if (kind == 3)
                    SoundTestYm(0, 0x27, (u8)((rng() % 4) << 6));
                else if (kind == 4)
                    SoundTestYm(0, (u8)(0xA8 + rng() % 3), (u8)rng());
                else if (kind == 5)
                    SoundTestYm(0, 0x2B, (u8)(rng() % 2 ? 0x80 : 0));
                else if (kind == 6)
                    SoundTestYm(ch / 3, (u8)(0xB4 + ch % 3), (u8)rng());
                else
                    SoundTestYm(ch / 3, (u8)(0x40 + (rng() % 4) * 4 + ch % 3), (u8)(rng() % 0x40));
            }
            // A finished frame must wrap first, or the modulus below would be zero. The length
            // then runs from 1 to the rest of the frame.
            if (Ym2612SamplesDone >= spf) Ym2612SamplesDone = 0;
            u32 start = Ym2612SamplesDone;
            u32 n = 1 + rng() % (spf - start);
            // The channel routing pointers in a copy still point into Ym2612State, so a copy is
            // only ever assigned back to it, never rendered from.
            static Ym2612Chip before;
            before = Ym2612State;
            Ym2612RenderTo(start + n);
            std::vector<u32> block(SndFrameSamples + start, SndFrameSamples + start + n);
            static Ym2612Chip after;
            after = Ym2612State;
            Ym2612State = before;
            std::vector<u32> expected;
            reference_render(n, expected);
            for (u32 i = 0; i < n; i++)
                ASSERT_EQ(block[i], expected[i])
                    << c.rate << " seed " << c.seed << " block " << step << " sample " << i;
            for (u32 ch = 0; ch < 6; ch++)
                for (u32 r = 0; r < 4; r++) {
                    // Envelopes are compared as well as samples, because a difference in a silent
                    // operator or in muted channel 6 would not be heard.
                    ASSERT_EQ(after.channels[ch].ops[r].envOut, Ym2612State.channels[ch].ops[r].envOut)
                        << ch << " " << r;
                    ASSERT_EQ(after.channels[ch].ops[r].egPhase, Ym2612State.channels[ch].ops[r].egPhase)
                        << ch << " " << r;
                }
            Ym2612State = after;
        }
        SoundOverdrive = 0;
    }
}
