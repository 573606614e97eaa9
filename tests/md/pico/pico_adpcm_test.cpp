// The Pico's speech unit: block headers, the decoder against hand-worked codes,
// the clamps, the FIFO's wrap and the output written line by line.
#include "cpu/m68k/m68k.h"
#include "md/md.h"
#include "md/pico/pico.h"
#include "play/config.h"
#include "sound/mixer.h"
#include "sound/psg.h"
#include "sound/ym2612.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Adpcm : ::testing::Test {
    void SetUp() override {
        PicoAdpcm = PicoAdpcmRecord{};
        PicoAdpcm.outputRate = 44100;
        PicoAdpcmSetRate();
        M68kMainContext.pending = 0;
    }
    static void Push(std::initializer_list<u8> bytes) {
        for (u8 b : bytes) PicoAdpcmPush(b);
    }
    // One tick; true when it raised the level-3 interrupt.
    static bool Tick() {
        M68kMainContext.pending = 0;
        PicoAdpcmNextSample();
        return (M68kMainContext.pending & 0x08) != 0;
    }
};

TEST_F(Adpcm, RateStepAt44100) { EXPECT_EQ(PicoAdpcm.rateStep, 475520u); }

TEST_F(Adpcm, HandWorkedSequence) {
    PicoAdpcmControl(0x4000);
    Push({0x00, 0x41, 0x75});  // skipped byte; 256 codes held 1 tick more each; codes 7, 5
    struct Step {
        bool irq;
        s32 sample;
        u8 index;
        u32 hold;
    };
    const Step steps[] = {
        {true, 0, 0, 0},                      // first byte dropped
        {true, 10, 3, 1},                     // header, then code 7 at index 0: +10, index +3
        {false, 10, 3, 0},                    // held
        {true, 19, 5, 1},                     // code 5 at index 3: +9, index +2
        {false, 19, 5, 0}, {true, 19, 5, 1},  // no byte waiting: nothing decoded
    };
    for (const Step& s : steps) {
        EXPECT_EQ(Tick(), s.irq);
        EXPECT_EQ(PicoAdpcm.sample, s.sample);
        EXPECT_EQ(PicoAdpcm.stepIndex, s.index);
        EXPECT_EQ(PicoAdpcm.holdCounter, s.hold);
    }
    Push({0xF8});  // code 15 = -(index 5, code 7), then code 8 = -(index 8, code 0)
    Tick();
    EXPECT_TRUE(Tick());
    EXPECT_EQ(PicoAdpcm.sample, -10);
    EXPECT_EQ(PicoAdpcm.stepIndex, 8);
    Tick();
    Tick();
    EXPECT_EQ(PicoAdpcm.sample, -11);
    EXPECT_EQ(PicoAdpcm.stepIndex, 7);
    EXPECT_EQ(PicoAdpcm.nibblesLeft, 252u);
    EXPECT_EQ(PicoAdpcm.status & 0x80, 0);
}

// Steps and index changes from the tables (index 8: 1, 4, 8, 13, 18, 25, 35, 53; changes
// -1, -1, 0, 0, 1, 2, 2, 3, the same for c + 8 with the step negated), and the clamps.
TEST_F(Adpcm, DecoderStepsAndClamps) {
    struct Case {
        s32 sample;
        u8 index, code;
        s32 after;
        u8 indexAfter;
    };
    const Case cases[] = {
        {0, 15, 7, 214, 15}, {400, 15, 7, 511, 15}, {-400, 15, 15, -512, 15}, {5, 0, 0, 5, 0},
        {5, 0, 8, 5, 0},     {0, 9, 4, 22, 10},     {0, 255, 7, 214, 15},  // a damaged index is read as its low four bits
        {0, 8, 1, 4, 7},     {0, 8, 9, -4, 7},      {0, 8, 2, 8, 8},          {0, 8, 3, 13, 8},
        {0, 8, 5, 25, 10},   {0, 8, 14, -35, 10},
    };
    for (const Case& c : cases) {
        PicoAdpcm.sample = c.sample;
        PicoAdpcm.stepIndex = c.index;
        PicoAdpcmDecode(c.code);
        EXPECT_EQ(PicoAdpcm.sample, c.after) << c.sample << " " << (int)c.index << " " << (int)c.code;
        EXPECT_EQ(PicoAdpcm.stepIndex, c.indexAfter);
    }
}

TEST_F(Adpcm, BlockHeaders) {
    struct Case {
        std::initializer_list<u8> bytes;
        u32 period, nibbles;
        u8 state;
    };
    const Case cases[] = {
        {{0x05}, 1280, 0, PicoAdpcmPlaying},               // silence: 5 x 256 ticks
        {{0x00}, 0, 0, PicoAdpcmIdle},                     // the end
        {{0x43}, 3, 256, PicoAdpcmPlaying},                // 256 codes, none waiting yet
        {{0x43, 0x12}, 3, 255, PicoAdpcmPlaying},          // the first decoded at once
        {{0x82, 0x09}, 2, 10, PicoAdpcmPlaying},           // b + 1 codes
        {{0xC3, 0x64, 0x01}, 0x24, 8, PicoAdpcmPlaying},   // period b1 & 0x3F, (b2 + 1) x ((h & 7) + 1)
        {{0xCD, 0x64, 0x01}, 0x24, 12, PicoAdpcmPlaying},  // h & 7 = 5: 2 x 6 (bit 3 not counted)
        {{0x82}, 0, 0, PicoAdpcmPlaying},                  // waits for its second byte
    };
    for (const Case& c : cases) {
        SetUp();
        PicoAdpcmControl(0x4000);
        PicoAdpcmPush(0);
        Tick();
        Push(c.bytes);
        Tick();
        EXPECT_EQ(PicoAdpcm.state, c.state);
        EXPECT_EQ(PicoAdpcm.period, c.period);
        EXPECT_EQ(PicoAdpcm.nibblesLeft, c.nibbles);
    }
    // Silence holds 1280 ticks and then reads the next header.
    SetUp();
    PicoAdpcmControl(0x4000);
    Push({0, 0x05, 0x00});
    Tick();
    Tick();
    for (int i = 0; i < 1280; i++) EXPECT_FALSE(Tick());
    EXPECT_EQ(PicoAdpcm.state, PicoAdpcmPlaying);
    EXPECT_FALSE(Tick());  // the end header: no interrupt
    EXPECT_EQ(PicoAdpcm.state, PicoAdpcmIdle);
    Tick();
    EXPECT_EQ(PicoAdpcm.status & 0x80, 0x80);
}

TEST_F(Adpcm, InterruptOnlyWhileFewerThanTenWait) {
    PicoAdpcmControl(0x4000);
    for (int i = 0; i < 12; i++) PicoAdpcmPush(0x05);
    EXPECT_FALSE(Tick());  // 11 waiting
    EXPECT_FALSE(Tick());  // 10 waiting
    for (int i = 0; i < 1280; i++) Tick();
    EXPECT_TRUE(Tick());  // 9 waiting
    PicoAdpcmControl(0x0000);
    EXPECT_FALSE(Tick());  // idle: never
}

TEST_F(Adpcm, FifoWrapsAndItsCountKeepsGrowing) {
    for (int i = 0; i < 70; i++) PicoAdpcmPush((u8)i);
    EXPECT_EQ(PicoAdpcm.count, 70);
    EXPECT_EQ(PicoAdpcm.writeIndex, 6);
    EXPECT_EQ(PicoAdpcm.fifo[0], 64);  // overwritten by the 65th byte
    for (int i = 0; i < 250; i++) PicoAdpcmPush(0);
    EXPECT_EQ(PicoAdpcm.count, (u8)320);
}

TEST_F(Adpcm, ResetKeepsStatusPeriodAndRate) {
    PicoAdpcm.status = 0x80;
    PicoAdpcm.period = 9;
    PicoAdpcm.volume = 5;
    PicoAdpcm.sample = 100;
    PicoAdpcmReset();
    EXPECT_EQ(PicoAdpcm.status, 0x80);
    EXPECT_EQ(PicoAdpcm.period, 9u);
    EXPECT_EQ(PicoAdpcm.rateStep, 475520u);
    EXPECT_EQ(PicoAdpcm.volume, 0);
    EXPECT_EQ(PicoAdpcm.sample, 0);
}

TEST_F(Adpcm, RenderStoresTheScaledSampleUpToTheLineTarget) {
    const u32 savedTarget = PsgLineTarget[5];
    const u8 savedOverdrive = SoundOverdrive;
    PsgLineTarget[5] = 40;
    MdLine = 5;
    Ym2612SamplesDone = 30;
    PicoAdpcm.sample = -3;
    PicoAdpcm.volume = 7;
    SoundOverdrive = 0;
    SndFrameSamples[29] = 0x12345678;
    PicoAdpcmRenderLine();
    EXPECT_EQ(Ym2612SamplesDone, 40u);
    EXPECT_EQ(SndFrameSamples[29], 0x12345678u);
    EXPECT_EQ(SndFrameSamples[30], SndPair(-84, -84));
    EXPECT_EQ(SndFrameSamples[39], SndPair(-84, -84));
    SoundOverdrive = 1;
    PsgLineTarget[5] = 41;
    PicoAdpcmRenderLine();
    EXPECT_EQ(SndFrameSamples[40], SndPair(-168, -168));
    // A target past the buffer (a damaged table) stops at its end.
    PsgLineTarget[5] = 100000;
    PicoAdpcmRenderLine();
    EXPECT_EQ(Ym2612SamplesDone, 2112u);
    // About 7.26 ticks per output sample: 44,100 samples are 320,000 ticks.
    PicoAdpcm.phase = 0;
    PicoAdpcmControl(0x4000);
    Push({0, 0x3F});  // silence far longer than the run
    Ym2612SamplesDone = 0;
    PsgLineTarget[5] = 2000;
    PicoAdpcmRenderLine();
    EXPECT_EQ(PicoAdpcm.holdCounter, 0x3Fu * 256 - (2000u * 475520 / 65536 - 2));
    PsgLineTarget[5] = savedTarget;
    SoundOverdrive = savedOverdrive;
    MdLine = 0;
}

}  // namespace

namespace {

TEST_F(Adpcm, DamagedFifoIndicesStayInsideTheFifo) {
    PicoAdpcm.writeIndex = 200;
    PicoAdpcm.readIndex = 255;
    PicoAdpcmPush(0x5A);
    EXPECT_EQ(PicoAdpcm.fifo[200 & 63], 0x5A);
    EXPECT_EQ(PicoAdpcm.writeIndex, (200 + 1) & 63);
    PicoAdpcmControl(0x4000);
    PicoAdpcm.readIndex = 255;
    PicoAdpcm.fifo[63] = 0x00;
    PicoAdpcmNextSample();  // the skipped first byte comes from slot 63
    EXPECT_EQ(PicoAdpcm.readIndex, 0);
    EXPECT_EQ(PicoAdpcm.state, PicoAdpcmPlaying);
}

}  // namespace

namespace {

// The line output one decoder tick at a time, as each tick is specified.
void RenderLineTickByTick() {
    const u32 target = PsgLineTarget[MdLine];
    const s32 gain = (SoundOverdrive & 1) ? 8 : 4;
    PicoAdpcmRecord& V = PicoAdpcm;
    for (u32 i = Ym2612SamplesDone; i < target; i++) {
        const s16 v = (s16)(V.sample * gain * V.volume);
        SndFrameSamples[i] = SndPair(v, v);
        V.phase += V.rateStep;
        while (V.phase >= 0x10000) {
            PicoAdpcmNextSample();
            V.phase -= 0x10000;
        }
    }
    Ym2612SamplesDone = target;
}

// What a line leaves of the unit, with the interrupt request.
struct LineEnd {
    u8 fifo[64], writeIndex, readIndex, count, state, status, stepIndex, pendingNibble, volume, pending;
    s32 sample;
    u32 period, holdCounter, nibblesLeft, phase;
    bool operator==(const LineEnd&) const = default;
};
LineEnd EndOfLine() {
    const PicoAdpcmRecord& V = PicoAdpcm;
    LineEnd e;
    memcpy(e.fifo, V.fifo, sizeof e.fifo);
    e.writeIndex = V.writeIndex, e.readIndex = V.readIndex, e.count = V.count, e.state = V.state;
    e.status = V.status, e.stepIndex = V.stepIndex, e.pendingNibble = V.pendingNibble, e.volume = V.volume;
    e.pending = M68kMainContext.pending, e.sample = V.sample, e.period = V.period;
    e.holdCounter = V.holdCounter, e.nibblesLeft = V.nibblesLeft, e.phase = V.phase;
    return e;
}

// Voices of held codes, counted blocks, silences and ends, fed as the level-3 interrupt asks
// for bytes and started again when they end, rendered line by line: the renderer takes runs
// of held and idle ticks at once and leaves the unit, the interrupt request and the samples
// as ticking one at a time does.
TEST_F(Adpcm, LinesComeOutAsTickingOneAtATime) {
    u32 savedTargets[4];
    memcpy(savedTargets, PsgLineTarget, sizeof savedTargets);
    u32 seed = 3;
    auto random = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    // Voices of one to three blocks, each started with the byte the unit skips.
    std::vector<std::vector<u8>> voices(40);
    for (std::vector<u8>& voice : voices) {
        voice.push_back(0x00);
        for (u32 blocks = 1 + random() % 3; blocks > 0; blocks--) {
            switch (random() % 4) {
                case 0:  // 256 codes, each held 0-1 ticks
                    voice.push_back((u8)(0x40 | (random() % 2)));
                    for (int i = 0; i < 128; i++) voice.push_back((u8)random());
                    break;
                case 1: {  // n + 1 codes
                    voice.push_back((u8)(0x80 | (random() % 8)));
                    const u32 n = random() % 16;
                    voice.push_back((u8)n);
                    for (u32 i = 0; i < (n + 2) / 2; i++) voice.push_back((u8)random());
                    break;
                }
                case 2: {  // (b2 + 1) x (h + 1) codes
                    const u32 h = random() % 4, b2 = random() % 8;
                    voice.push_back((u8)(0xC0 | h));
                    voice.push_back((u8)(random() % 4));
                    voice.push_back((u8)b2);
                    for (u32 i = 0; i < ((b2 + 1) * (h + 1) + 1) / 2; i++) voice.push_back((u8)random());
                    break;
                }
                default: voice.push_back((u8)(1 + random() % 2)); break;  // silence, 256 or 512 ticks
            }
        }
        voice.push_back(0x00);  // the end
    }
    const u32 perLine[] = {1, 1, 7, 0};  // output samples a line: most voices end in a line's last
    auto run = [&](bool tickByTick, std::vector<LineEnd>* ends, std::vector<u32>* samples) {
        PicoAdpcm = PicoAdpcmRecord{};
        PicoAdpcm.outputRate = 44100;
        PicoAdpcmSetRate();
        M68kMainContext.pending = 0;
        // As a state file may leave it: a code held with the idle bit still set, then the end.
        PicoAdpcm.state = PicoAdpcmPlaying;
        PicoAdpcm.holdCounter = 100;
        PicoAdpcm.status = 0x80;
        PicoAdpcmPush(0x00);
        size_t playing = 0, fed = 0;
        for (u32 line = 0; line < 6000; line++) {
            // The next voice once the last has been fed whole and has ended, as the 68000 does.
            if (PicoAdpcm.state == PicoAdpcmIdle && playing < voices.size() &&
                fed == voices[playing].size()) {
                playing++;
                fed = 0;
            }
            if (playing == voices.size()) break;
            if (PicoAdpcm.state == PicoAdpcmIdle) PicoAdpcmControl(0x4002);
            if (M68kMainContext.pending & 0x08)
                while (fed < voices[playing].size() && PicoAdpcm.count < 60)
                    PicoAdpcmPush(voices[playing][fed++]);
            M68kMainContext.pending = 0;
            MdLine = line & 3;
            PsgLineTarget[MdLine] = perLine[MdLine];
            Ym2612SamplesDone = 0;
            tickByTick ? RenderLineTickByTick() : PicoAdpcmRenderLine();
            ends->push_back(EndOfLine());
            samples->insert(samples->end(), SndFrameSamples, SndFrameSamples + perLine[MdLine]);
        }
        return playing;
    };
    std::vector<LineEnd> ticked, rendered;
    std::vector<u32> tickedSamples, renderedSamples;
    EXPECT_EQ(run(true, &ticked, &tickedSamples), voices.size());
    run(false, &rendered, &renderedSamples);
    ASSERT_EQ(rendered.size(), ticked.size());
    for (size_t i = 0; i < ticked.size(); i++) ASSERT_TRUE(rendered[i] == ticked[i]) << "line " << i;
    EXPECT_EQ(renderedSamples, tickedSamples);
    memcpy(PsgLineTarget, savedTargets, sizeof savedTargets);
    MdLine = 0;
    Ym2612SamplesDone = 0;
}

}  // namespace
