// YM2413 test helpers: chip set-up, register writes, rendered samples and a float model
// of one operator's output to compare them with.
#pragma once
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "sound/mixer.h"
#include "sound/ym2413_internal.h"
#include "sound_test_util.h"

namespace ym2413_test {

// The native chip rate of a 3,579,545 Hz clock at 60 frames: 60 x round(49,715 / 60).
constexpr double chip_rate = 49740.0;
// Full-scale operator output: the level at attenuation 0.
constexpr double full_scale = 2042.0;

inline void setup(u32 rate = 44100, bool hq = true) {
    SoundSuperHQ = hq ? 1 : 0;
    SoundFilter = 0;
    SoundOverdrive = 0;
    SndSamplesPerFrame = rate / 60;
    MdLinesPerFrame = 262;
    SoundTestLinkLines();
    PsgInit(rate, 3579545, 60);
    Ym2413Init(rate, 3579545, 60);
    PsgReset();
    Ym2413Reset();
    MixResetFilters();
    MdLine = 0;
    Ym2413SamplesRendered = PsgSamplesDone = 0;
    // The tremolo and the feedback memories run on across resets; start every case afresh.
    Ym2413State.tremPosSaved = Ym2413State.tremCounterSaved = 0;
    memset(Ym2413State.feedback, 0, sizeof Ym2413State.feedback);
}

inline void w(u8 reg, u8 value) {
    Ym2413State.regAddress = reg;
    Ym2413Write(value);
}

inline void user_patch(const u8 (&p)[8]) {
    for (u8 i = 0; i < 8; i++) w(i, p[i]);
}

// Writes a channel's F-number and block, keyed (bit 4) and with the sustain bit (bit 5).
inline void note(u32 ch, u32 fnum, u32 block, bool key, bool sus = false) {
    w((u8)(0x10 + ch), (u8)fnum);
    w((u8)(0x20 + ch), (u8)((sus ? 0x20 : 0) | (key ? 0x10 : 0) | (block << 1) | ((fnum >> 8) & 1)));
}

// Whole frames through the mixer at the output rate.
inline std::vector<s16> frames(u32 n) {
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

// The chip's own mix at its native rate (super HQ), n samples in render blocks.
inline std::vector<s32> chip(u32 n) {
    std::vector<s32> out;
    while (n) {
        u32 part = n < 800 ? n : 800;
        Ym2413SamplesRendered = 0;
        Ym2413RenderTo(part);
        for (u32 i = 0; i < part; i++) out.push_back(SndLeft(SndFrameSamples[i]));
        n -= part;
    }
    return out;
}

template <class T>
inline s32 peak(const std::vector<T>& s, size_t from = 0, size_t to = ~(size_t)0) {
    s32 p = 0;
    for (size_t i = from; i < s.size() && i < to; i++) p = std::abs((s32)s[i]) > p ? std::abs((s32)s[i]) : p;
    return p;
}

inline double db(double ratio) { return 20.0 * std::log10(ratio); }

// An operator's output at sine index k (0-1023, the second half negative) and an
// attenuation of e units of 0.375 dB.
inline double model(double k, double e) {
    return full_scale * std::pow(10.0, -0.375 * e / 20.0) * std::sin(2.0 * M_PI * (k + 0.5) / 1024.0);
}

}  // namespace ym2413_test
