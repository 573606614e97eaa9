// The PCM chip. A register write renders every channel up to the current line first, so a
// frame costs one pass per active channel whatever the number of writes.
#include "mcd/mcd_pcm.h"

#include <cstring>

#include "mcd/mcd.h"
#include "md/md.h"
#include "session/settings.h"
#include "sound/mixer.h"

// Plays eight looping channels from wave memory into a per-frame stereo accumulator, then adds
// that to the finished output. PcmBeginFrame sets the frame's sample budget and line table and
// must come first. Register writes and position reads call PcmRender, which catches up to MdLine,
// so a change takes effect only from that line on. PcmMix does not render, so the frame must be
// rendered to its end before it runs.
PcmStateRecord PcmState;
float PcmFrameCarry = 0;
u32 PcmSamplesThisFrame = 0;
u32 PcmLineTable[PcmMaxLines + 2];

static u32 pcm_lines = 262;

// The start byte is the high byte of the 16-bit wave address: 0x12 gives 0x12000000, wave byte
// 0x1200, fraction 0.
static void Restart(PcmChannel& c) { c.address = (u32)c.start << 24; }

void PcmReset() {
    memset(PcmState.channels, 0, sizeof PcmState.channels);
    PcmState.selectedChannel = 0;
    PcmState.onMask = 0;
    PcmState.soundOn = 0;
}

void PcmBeginFrame(u32 rate, u32 fps) {
    if (!fps) return;
    float x = fps == 50 ? 654.96140625f : (float)(32604.2109375 / fps);
    // The carry keeps the long-term rate exact: at 60 fps 543.40 samples a frame come out as 543,
    // 543, 544.
    PcmFrameCarry = PcmFrameCarry + x;
    u32 d = (u32)PcmFrameCarry;
    PcmFrameCarry = PcmFrameCarry - (float)d;
    if (d > PcmAccumPairs) d = PcmAccumPairs;
    PcmSamplesThisFrame = d;
    u32 perFrame = rate / fps;
    // With 543 samples for 735 outputs the step is 48416, about 0.74 sample each.
    PcmState.mixStep = perFrame ? (d * 65536u) / perFrame : 0;
    pcm_lines = fps == 60 ? 262 : 313;
    for (u32 l = 0; l < pcm_lines; l++) PcmLineTable[l] = l * d / pcm_lines;
    // Both entries past the last line hold the full count, so a late render completes the frame.
    PcmLineTable[pcm_lines] = PcmLineTable[pcm_lines + 1] = d;
    PcmState.renderPos = 0;
}

static void PcmChannelLoop(int n) {
    PcmChannel& c = PcmState.channels[n];
    const u8* wave = PcmWaveRam;
    u32 address = c.address;
    s16(*acc)[2] = PcmState.accum + PcmState.renderPos;
    for (u32 k = 0; k < PcmState.renderCount; k++) {
        // The address steps before the read, and its 32-bit overflow wraps it within the 64 KB.
        address += c.step;
        u8 b = wave[address >> 16];
        if (b == 0xFF) {
            // The loop marker: play from the loop start, keeping the fraction.
            b = wave[c.loopStart];
            // A marker at the loop start itself is played as a sample, so this cannot spin.
            address = (u32)c.loopStart << 16 | (address & 0xFFFF);
        }
        c.lastSample = b;
        s32 m = b & 0x7F;
        s32 l = (s32)((c.leftVolume * (u32)m) >> 6), r = (s32)((c.rightVolume * (u32)m) >> 6);
        if (b & 0x80) {
            l = -l;
            r = -r;
        }
        // Clamped after each channel, so the channel order can affect a loud mix.
        s32 al = acc[k][0] + l, ar = acc[k][1] + r;
        acc[k][0] = (s16)(al > 16383 ? 16383 : al < -16383 ? -16383 : al);
        acc[k][1] = (s16)(ar > 16383 ? 16383 : ar < -16383 ? -16383 : ar);
    }
    c.address = address;
}

void PcmRender() {
    u32 line = MdLine <= pcm_lines + 1 ? MdLine : pcm_lines + 1;
    u32 target = PcmLineTable[line];
    if (target <= PcmState.renderPos) return;
    PcmState.renderCount = target - PcmState.renderPos;
    // Channels add into the span, so it is cleared first; with sound off it stays silent.
    memset(PcmState.accum + PcmState.renderPos, 0, PcmState.renderCount * sizeof PcmState.accum[0]);
    if ((PcmState.soundOn & 1) && PcmWaveRam)
        for (int n = 0; n < 8; n++)
            if (PcmState.onMask & (1 << n)) PcmChannelLoop(n);
    PcmState.renderPos = target;
}

void PcmMix() {
    u32 p = 0;
    int shift = SoundOverdrive ? 1 : 0;
    for (u32 i = 0; i < SndSamplesPerFrame; i++, p += PcmState.mixStep) {
        // Nearest earlier sample, without interpolation.
        u32 k = p >> 16;
        if (k >= PcmAccumPairs) k = PcmAccumPairs - 1;
        u32 v = SndFrameSamples[i];
        s32 l = (s16)(v & 0xFFFF) + (PcmState.accum[k][0] << shift);
        s32 r = (s16)(v >> 16) + (PcmState.accum[k][1] << shift);
        l = l > 32767 ? 32767 : l < -32767 ? -32767 : l;
        r = r > 32767 ? 32767 : r < -32767 ? -32767 : r;
        SndFrameSamples[i] = (u32)(u16)l | (u32)(u16)r << 16;
    }
}

static u32 Index(u32 address) { return (address & 0x3FFF) >> 1; }

void PcmWrite(u32 address, u8 value) {
    if (!(address & 1)) return;
    u32 i = Index(address);
    PcmStateRecord& s = PcmState;
    if (i >= 0x1000) {
        // Wave bytes go in without rendering first.
        if (PcmWaveRam) PcmWaveRam[s.waveBank * 4096u + (i & 0xFFF)] = value;
        return;
    }
    if (i > 8) return;
    PcmRender();
    if (i == 7) {
        s.soundOn = value >> 7;
        if (!(value & 0x80))
            for (PcmChannel& c : s.channels) Restart(c);
        // Bit 6 picks the meaning of the low bits: 0xC3 selects channel 3, 0x83 selects bank 3.
        if (value & 0x40)
            s.selectedChannel = value & 7;
        else
            s.waveBank = value & 0x0F;
        return;
    }
    if (i == 8) {
        // A clear bit turns a channel on: 0xFE leaves only channel 0 playing. Silent channels are
        // rewound, so they begin at their start when enabled.
        s.onMask = (u8)~value;
        for (int n = 0; n < 8; n++)
            if (!(s.soundOn & 1) || !(s.onMask & (1 << n))) Restart(s.channels[n]);
        return;
    }
    PcmChannel& c = s.channels[s.selectedChannel];
    switch (i) {
        case 0: c.envelope = value; break;
        case 1: c.pan = value; break;
        case 2: c.frequencyStep = (u16)((c.frequencyStep & 0xFF00) | value); break;
        case 3: c.frequencyStep = (u16)((c.frequencyStep & 0x00FF) | value << 8); break;
        case 4: c.loopStart = (u16)((c.loopStart & 0xFF00) | value); break;
        case 5: c.loopStart = (u16)((c.loopStart & 0x00FF) | value << 8); break;
        case 6:
            c.start = value;
            // A playing channel keeps its position.
            if (!(s.soundOn & 1) || !(s.onMask & (1 << s.selectedChannel))) Restart(c);
            break;
    }
    c.leftVolume = (u32)c.envelope * (c.pan & 0x0F);
    c.rightVolume = (u32)c.envelope * (c.pan >> 4);
    // Step 0x0800 becomes 0x10000, one wave byte per sample.
    c.step = (u32)c.frequencyStep * 32;
}

u8 PcmRead(u32 address) {
    if (!(address & 1)) return 0xFF;
    u32 i = Index(address);
    if (i >= 0x1000) return PcmWaveRam ? PcmWaveRam[PcmState.waveBank * 4096u + (i & 0xFFF)] : 0xFF;
    if (i >= 0x10 && i <= 0x1F) {
        PcmRender();
        const PcmChannel& c = PcmState.channels[(i - 0x10) >> 1];
        // Even registers give the low byte of the wave address, odd ones the high: 0x13 is channel
        // 1's high byte.
        return (u8)(c.address >> (i & 1 ? 24 : 16));
    }
    return 0xFF;
}
