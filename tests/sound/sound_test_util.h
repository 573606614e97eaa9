// Helpers of the sound tests: machine stand-ins, chip set-up and measurements.
#pragma once
#include <cmath>
#include <vector>
#include "md/md.h"
#include "play/config.h"
#include "shell/sys.h"
#include "sound/sound.h"

// Log hooks that count the calls of each chip's logger (the sound log while a test sets them).
extern const SndLogHooks SoundTestLog;
extern u32 LogTestYm2612Calls;
extern u32 LogTestPsgCalls;
extern u32 LogTestYm2413Calls;

// The chips read the line stand-ins, as a machine's power-on links them.
inline void SoundTestLinkLines() { SndHost = {&MdLine, &MdLinesPerFrame}; }

// A Mega Drive style sound set-up at an output rate and frame rate.
inline void SoundTestSetupMd(u32 rate, u32 fps, bool superHq, bool filter = false) {
    SoundSuperHQ = superHq ? 1 : 0;
    SoundFilter = filter ? 1 : 0;
    SoundOverdrive = 0;
    SmsModel = 0;
    SndSamplesPerFrame = rate / fps;
    MdLinesPerFrame = fps == 60 ? 262 : 313;
    SoundTestLinkLines();
    MdZ80BusState.reset = 1;
    Ym2612Host.resetLine = &MdZ80BusState.reset;  // as the Z80 glue links it
    Ym2612Init(rate, fps == 50 ? 7600489 : 7670453, fps);
    PsgInit(rate, fps == 50 ? 3546894 : 3579545, fps);
    SndSetFilterCoefficients(0, (float)(MixFmRate / 4), (float)MixFmRate);
    SndSetFilterCoefficients(1, (float)(MixFmRate / 4), (float)rate);
    Ym2612Reset();
    PsgReset();
    MixResetFilters();
    MdLine = 0;
    Ym2612LinePos = 486;
    Ym2612SamplesDone = Ym2612DacPos = PsgSamplesDone = Ym2413SamplesRendered = 0;
}

// One Mega Drive frame end, in the frame routine's order.
inline void SoundTestMdFrame() {
    MdLine = MdLinesPerFrame;
    MixEndFrameMd();
    MdLine = 0;
    Ym2612SamplesDone = 0;
    Ym2612DacPos = 0;
    PsgSamplesDone = 0;
}

inline void SoundTestYm(u32 part, u8 reg, u8 value) {
    Ym2612WritePort(part * 2, reg);
    Ym2612WritePort(part * 2 + 1, value);
}

// Rising zero crossings of one side of a sample run, with the mean removed first.
inline double SoundTestFrequency(const std::vector<s16>& s, double rate) {
    if (s.size() < 4) return 0;
    double mean = 0;
    for (s16 v : s) mean += v;
    mean /= s.size();
    int first = -1, last = -1, count = 0;
    for (size_t i = 1; i < s.size(); i++) {
        if (s[i - 1] - mean < 0 && s[i] - mean >= 0) {
            if (first < 0) first = (int)i;
            last = (int)i;
            count++;
        }
    }
    if (count < 2) return 0;
    return (count - 1) * rate / (last - first);
}
