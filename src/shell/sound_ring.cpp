/*
 * Feeds a looping ring of eight one-frame segments through the SndDev calls and reads back where
 * playback stands. SndInit needs the samples per frame set first, because the ring's size comes
 * from it. SndRestart then starts playback with both segment numbers at 0, and the two writers
 * copy to SndWriteSegment, which they leave to their caller to advance.
 */
#include "shell/sound_ring.h"

#include "play/config.h"
#include "shell/sound_ring_internal.h"
#include "shell/sys.h"
#include "sound/mixer.h"

u8 SndWriteSegment = 0;
u8 SndPlaySegment = 0;
u32 SndSilenced = 1;

// Four bytes per stereo sample of 16 bits: 882 samples give 3528 bytes, and a ring of 28224.
static u32 SegmentBytes() { return SndSamplesPerFrame * 4; }

bool SndRingPresent() { return SndDevPresent(); }

bool SndMuted() { return SoundDisabled || !SndDevPresent(); }

int SndInit() {
    u32 rate = SndOutputRate(CurrentWaveFormat);
    SndSetSamplesPerFrame();
    SndSilenced = 1;
    if (SoundDisabled) {
        SndRelease();
        return 0;
    }
    // An open ring is closed first, since opening overwrites the device pointers without releasing
    // them.
    if (SndDevPresent()) SndDevClose();
    if (!SndDevOpen(rate, SegmentBytes() * SndRingSegments, ForceSWBuffer != 0)) return 0;
    SndDevClear();
    return 1;
}

void SndRelease() {
    if (SndDevPresent()) SndDevStop();
    SndDevClose();
}

void SndSilence() {
    if (SndDevPresent()) {
        SndDevStop();
        SndDevRewind();
        SndDevClear();
    }
    SndSilenced = 1;
    if (SoundDisabled) SndRelease();
}

void SndRestart() {
    if (SndDevPresent()) {
        SndDevRewind();
        SndDevPlay();
    }
    SndSilenced = 0;
    SndPlaySegment = 0;
    SndWriteSegment = 0;
    if (SoundDisabled) SndRelease();
}

void SndRestoreLost() {
    if (SndDevPresent()) SndDevRestoreLost();
    if (SoundDisabled) SndRelease();
}

void SndWriteFrame(const u32* samples) {
    if (!SndDevPresent()) return;
    SndDevWrite((SndWriteSegment & 7) * SegmentBytes(), samples, SegmentBytes());
}

bool SndSegmentBusy(u8 w, u8 ps, u8 ws) {
    // Walk from the play cursor's segment to the write cursor's, at most once round.
    u8 s = ps & 7;
    // With play in 6 and write in 1 the walk visits 6, 7, 0, 1, so 2 to 5 are free. Testing w
    // before ws makes the write cursor's own segment busy.
    for (u32 i = 0; i < SndRingSegments; i++) {
        if (s == (w & 7)) return true;
        if (s == (ws & 7)) return false;
        s = (u8)((s + 1) & 7);
    }
    return false;
}

void SndWriteFrameTimed(const u32* samples) {
    if (!SndDevPresent()) return;
    u32 play = 0, write = 0;
    u32 seg = SegmentBytes();
    // The test of seg comes first and guards the divisions below.
    bool ok = seg != 0 && SndDevCursors(&play, &write);
    if (!ok || SndSegmentBusy(SndWriteSegment, (u8)((play / seg) & 7), (u8)((write / seg) & 7))) {
        SndWriteSegment = (u8)((SndWriteSegment - 1) & 7);
        return;
    }
    SndDevWrite((SndWriteSegment & 7) * seg, samples, seg);
}

void SndReadPlaySegment() {
    if (!SndDevPresent()) return;
    u32 play = 0, write = 0;
    u32 seg = SegmentBytes();
    if (seg && SndDevCursors(&play, &write)) SndPlaySegment = (u8)((play / seg) & 7);
}
