// End-of-frame mixing: resampling of native-rate FM, the two first-order low-pass filters,
// and the merge into the frame's sample buffer; the chips' links to their machine and log.
#include <cstring>
#include "sound/mixer.h"
#include "session/settings.h"
#include "sound/psg.h"
#include "sound/sound_internal.h"
#include "sound/ym2612.h"

u32 SndFrameSamples[2112];
u32 SndSamplesPerFrame;
SndFilterPair SndFmFilterCoefficients;
SndFilterPair SndOutputFilterCoefficients;
u32 MixFmRate;
u32 MixResampleStep;
u32 MixFmFrameSamples;
static u32 MixFmBuffer[2112];

static const u32 no_machine_line = 0, no_machine_lines = 262;
SndHostLinks SndHost = {&no_machine_line, &no_machine_lines};
SndLogHooks SndLog;

void SndSetSamplesPerFrame() {
    SndSamplesPerFrame = SndOutputRate(CurrentWaveFormat) / (SysFrameRate ? SysFrameRate : 60);
}
static void no_ring_release() {}
static int no_ring_init() {
    SndSetSamplesPerFrame();
    return 0;
}
SndOutputHostLinks SndOutputHost = {no_ring_release, no_ring_init, no_ring_release};

namespace {

struct FilterSide {
    s32 p;  // previous input times k1
    s16 y;  // previous output
};
struct FilterHistory {
    FilterSide side[2];
};
FilterHistory fm_history;
FilterHistory output_history;

// y[n] = (k1 (x[n] + x[n-1]) + k2 y[n-1]) / 65536. The sum is formed in 64 bits and
// saturated: at 11,025 Hz k1 exceeds half of 65,536 and two loud inputs overflow 32 bits.
inline s16 filter_one(FilterSide& h, const SndFilterPair& k, s32 x) {
    s32 p = k.k1 * x;
    s64 sum = (s64)h.p + p + (s64)k.k2 * h.y;
    s64 y = sum >> 16;
    if (y > 32767) y = 32767;
    if (y < -32768) y = -32768;
    h.p = p;
    h.y = (s16)y;
    return h.y;
}

void filter_buffer(u32* dst, const u32* src, u32 n, FilterHistory& h, const SndFilterPair& k) {
    for (u32 i = 0; i < n; i++) {
        u32 v = src[i];
        s16 l = filter_one(h.side[0], k, SndLeft(v));
        s16 r = filter_one(h.side[1], k, SndRight(v));
        dst[i] = SndPair(l, r);
    }
}

u32 output_count() {
    return SndSamplesPerFrame < SndMaxFrameSamples ? SndSamplesPerFrame : SndMaxFrameSamples;
}

inline s32 lerp(s32 a, s32 b, s32 f) { return a + (s32)(((s64)(b - a) * f) >> 16); }

// Linear interpolation of count native-rate samples of src into n output samples, in
// place when dst is src (the output never runs ahead of its input). With psg, the PSG's
// accumulators (shifted right by psgShift) are added with the PSG's saturation as well, for
// the first psgCount samples.
template <bool PSG>
void resample(u32* dst, const u32* src, u32 count, u32 n, u32 psgCount, u32 psgShift) {
    const u32 step = MixResampleStep;
    // Samples whose right neighbour lies inside the frame need no clamping: i x step below
    // (count - 1) << 16.
    u64 limit = (u64)(count - 1) << 16;
    u32 safe = step ? (u32)((limit + step - 1) / step) : (count > 1 ? n : 0);
    if (safe > n) safe = n;
    if (PSG && safe > psgCount) safe = psgCount;
    u32 pos = 0;
    u32 i = 0;
    for (; i < safe; i++, pos += step) {
        u32 p = pos >> 16;
        s32 f = (s32)(pos & 0xFFFF);
        u32 a = src[p], b = src[p + 1];
        s32 l = lerp(SndLeft(a), SndLeft(b), f);
        s32 r = lerp(SndRight(a), SndRight(b), f);
        if (PSG) {
            l = SndClamp(l + (PsgAccum[i][0] >> psgShift), -32767, 32767);
            r = SndClamp(r + (PsgAccum[i][1] >> psgShift), -32767, 32767);
        }
        dst[i] = SndPair(l, r);
    }
    for (; i < n; i++, pos += step) {
        u32 p = pos >> 16;
        s32 f = (s32)(pos & 0xFFFF);
        if (p >= count) p = count - 1;
        u32 q = p + 1 < count ? p + 1 : p;
        u32 a = src[p], b = src[q];
        s32 l = lerp(SndLeft(a), SndLeft(b), f);
        s32 r = lerp(SndRight(a), SndRight(b), f);
        if (PSG && i < psgCount) {
            l = SndClamp((s16)l + (PsgAccum[i][0] >> psgShift), -32767, 32767);
            r = SndClamp((s16)r + (PsgAccum[i][1] >> psgShift), -32767, 32767);
        }
        dst[i] = SndPair(l, r);
    }
}

// The PSG's mix, the output filter and, with MERGE, the merge of the resampled FM, taken
// sample by sample in one pass: each stage sees exactly the samples it would see alone.
template <bool MERGE>
void psg_filter_merge(u32 n, u32 psgCount, u32 psgShift) {
    const SndFilterPair k = SndOutputFilterCoefficients;
    FilterHistory h = output_history;
    for (u32 i = 0; i < n; i++) {
        u32 v = SndFrameSamples[i];
        s32 l = SndLeft(v), r = SndRight(v);
        if (i < psgCount) {
            l = SndClamp(l + (PsgAccum[i][0] >> psgShift), -32767, 32767);
            r = SndClamp(r + (PsgAccum[i][1] >> psgShift), -32767, 32767);
        }
        l = filter_one(h.side[0], k, l);
        r = filter_one(h.side[1], k, r);
        if (MERGE) {
            u32 b = MixFmBuffer[i];
            l = SndClamp(l + SndLeft(b), -32768, 32767);
            r = SndClamp(r + SndRight(b), -32768, 32767);
        }
        SndFrameSamples[i] = SndPair(l, r);
    }
    output_history = h;
}

}  // namespace

void SndSetFilterCoefficients(u8 pair, float f1, float f2) {
    double w1 = 2.0 * 3.141592653 * (double)f1;
    double w2 = 2.0 * 3.141592653 * (double)f2;
    double sum = w1 + w2;
    SndFilterPair k = {0, 0};
    if (sum != 0.0) {
        k.k1 = (s32)(65536.0 * w1 / sum);
        k.k2 = (s32)(65536.0 * (w2 - w1) / sum);
    }
    if (pair == 0)
        SndFmFilterCoefficients = k;
    else
        SndOutputFilterCoefficients = k;
}

SndFmRates SndSetupFmRates(u32 outputRate, u32 clock, u32 divider, u32 frameRate, u32 maxFrameSamples) {
    SndFmRates r;
    r.fps = frameRate ? frameRate : 60;
    if (outputRate == 0) outputRate = 44100;
    MixFmRate = r.fps * ((clock / divider + r.fps / 2) / r.fps);
    MixResampleStep = (u32)(((u64)MixFmRate << 16) / outputRate);
    r.frameSamples = SndSamplesPerFrame;
    r.tableRate = outputRate;
    if (SndSuperHQ()) {
        r.frameSamples = MixFmRate / r.fps;
        r.tableRate = MixFmRate;
    }
    if (r.frameSamples > maxFrameSamples) r.frameSamples = maxFrameSamples;
    MixFmFrameSamples = r.frameSamples;
    return r;
}

void SndBuildLineTargets(u32 (&targets)[314], u32 fps, u32 frameSamples) {
    u32 lines = fps == 60 ? 262 : 313;
    for (u32 i = 0; i < 314; i++) targets[i] = i < lines ? i * frameSamples / lines : frameSamples;
}

void MixEndFrameMd() {
    Ym2612RebaseTimers();
    Ym2612Update();
    Ym2612MixDac();
    u32 count = MixFmFrameSamples < SndMaxFrameSamples ? MixFmFrameSamples : SndMaxFrameSamples;
    if (SndSuperHQ() && !SndFilterOn() && count != 0) {
        // The default settings: the PSG renders first (it reads nothing of the frame's
        // samples) and is added in the resampler's pass.
        PsgUpdate();
        u32 n = output_count();
        u32 psgCount = n < 1056 ? n : 1056;
        resample<true>(SndFrameSamples, SndFrameSamples, count, n, psgCount, SndOverdrive() ? 16 : 17);
        return;
    }
    if (SndFilterOn()) {
        MixResampleFm();
        PsgUpdate();
        u32 n = output_count();
        u32 psgCount = n < 1056 ? n : 1056;
        if (SndSuperHQ())
            psg_filter_merge<true>(n, psgCount, SndOverdrive() ? 16 : 17);
        else
            psg_filter_merge<false>(n, psgCount, SndOverdrive() ? 16 : 17);
        return;
    }
    MixResampleFm();
    PsgUpdate();
    PsgMixOutput();
    MixFilterMerge();
}

void MixResampleFm() {
    if (!SndSuperHQ()) return;
    u32 count = MixFmFrameSamples < SndMaxFrameSamples ? MixFmFrameSamples : SndMaxFrameSamples;
    u32* src = SndFrameSamples;
    if (SndFilterOn()) {
        filter_buffer(MixFmBuffer, SndFrameSamples, count, fm_history, SndFmFilterCoefficients);
        memset(SndFrameSamples, 0, count * sizeof(u32));
        src = MixFmBuffer;
    }
    if (count == 0) return;
    resample<false>(src, src, count, output_count(), 0, 0);
}

void MixFilterOutput() {
    if (!SndFilterOn()) return;
    filter_buffer(SndFrameSamples, SndFrameSamples, output_count(), output_history,
                  SndOutputFilterCoefficients);
}

void MixFilterMerge() {
    if (!SndFilterOn()) return;
    u32 n = output_count();
    filter_buffer(SndFrameSamples, SndFrameSamples, n, output_history, SndOutputFilterCoefficients);
    if (!SndSuperHQ()) return;
    for (u32 i = 0; i < n; i++) {
        u32 a = SndFrameSamples[i], b = MixFmBuffer[i];
        SndFrameSamples[i] = SndPair(SndClamp(SndLeft(a) + SndLeft(b), -32768, 32767),
                                     SndClamp(SndRight(a) + SndRight(b), -32768, 32767));
    }
}

void MixClearOutput() { memset(SndFrameSamples, 0, output_count() * sizeof(u32)); }

void MixResetFilters() {
    memset(&fm_history, 0, sizeof fm_history);
    memset(&output_history, 0, sizeof output_history);
}
