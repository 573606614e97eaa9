/*
 * Drives the sound ring against a fake device whose memory, cursors and failures are plain
 * variables, so the tests can place the cursors and read the ring's bytes directly. The ring is
 * eight segments of one frame each: SndInit sizes it and leaves it silent, SndRestart starts it,
 * and a write copies one frame into SndWriteSegment. The timed write drops the frame instead when
 * that segment is busy. This state is global, so the fixture calls SndRelease before and after
 * each of its tests.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "play/config.h"
#include "shell/sound_ring.h"
#include "shell/sound_ring_internal.h"
#include "shell/sys.h"
#include "sound/mixer.h"

namespace {

struct RingFixture : ::testing::Test {
    void SetUp() override {
        SndRelease();
        SndFakeAvailable = true;
        SndFakeCursorsFail = false;
        SndFakePlayCursor = SndFakeWriteCursor = 0;
        SoundDisabled = 0;
        ForceSWBuffer = 0;
        CurrentWaveFormat = 1;
        SysFrameRate = 60;
    }
    void TearDown() override {
        SndRelease();
        SndFakeAvailable = false;
    }
    // Bytes in one segment, four for each pair. It reads SndSamplesPerFrame, so SndInit must have
    // run first; with the fixture's settings it gives 367 * 4 = 1468.
    static u32 Seg() { return SndSamplesPerFrame * 4; }
};

TEST_F(RingFixture, SegmentSizeFollowsRateAndFrameRate) {
    struct Case {
        u8 wave;
        u32 frameRate;
        u32 pairs;
        u32 ringBytes;
    };
    // Pairs are rounded down and the ring holds eight segments: 441 pairs at 50 frames make 22050
    // a second, 22050 / 60 gives 367, and 367 * 4 * 8 = 11744 bytes.
    const Case cases[] = {
        {1, 50, 441, 14112}, {2, 60, 735, 23520}, {1, 60, 367, 11744},
        {2, 50, 882, 28224}, {0, 60, 183, 5856},  {0, 50, 220, 7040},
    };
    for (const Case& c : cases) {
        CurrentWaveFormat = c.wave;
        SysFrameRate = c.frameRate;
        SndRelease();
        ASSERT_EQ(SndInit(), 1);
        EXPECT_EQ(SndSamplesPerFrame, c.pairs);
        EXPECT_EQ(SndFakeRingBytes, c.ringBytes);
        EXPECT_EQ(SndSilenced, 1u);
        EXPECT_FALSE(SndFakePlaying);  // the main loop starts it
    }
}

TEST_F(RingFixture, MutedOrMissingDeviceLeavesNoRing) {
    SoundDisabled = 1;
    EXPECT_EQ(SndInit(), 0);
    EXPECT_FALSE(SndRingPresent());
    EXPECT_EQ(SndSamplesPerFrame, 367u);  // computed all the same
    SoundDisabled = 0;
    SndFakeAvailable = false;
    EXPECT_EQ(SndInit(), 0);
    EXPECT_FALSE(SndRingPresent());
    // Writes and reads without a ring do nothing.
    SndWriteSegment = 3;
    SndWriteFrameTimed(SndFrameSamples);
    EXPECT_EQ(SndWriteSegment, 3);
}

TEST_F(RingFixture, RestartAndSilence) {
    ASSERT_EQ(SndInit(), 1);
    SndWriteSegment = 5;
    SndPlaySegment = 4;
    SndRestart();
    EXPECT_TRUE(SndFakePlaying);
    EXPECT_EQ(SndSilenced, 0u);
    EXPECT_EQ(SndWriteSegment, 0);
    EXPECT_EQ(SndPlaySegment, 0);
    // A nonzero fill, so that a zero in the very last byte shows the clearing reached the ring's
    // end.
    memset(SndFakeRing, 0x55, SndFakeRingBytes);
    SndSilence();
    EXPECT_FALSE(SndFakePlaying);
    EXPECT_EQ(SndSilenced, 1u);
    EXPECT_EQ(SndFakeRing[SndFakeRingBytes - 1], 0);
    // A mute switched on meanwhile releases the ring at the next silence.
    SoundDisabled = 1;
    SndSilence();
    EXPECT_FALSE(SndRingPresent());
}

TEST_F(RingFixture, WriteGoesToTheWriteSegment) {
    ASSERT_EQ(SndInit(), 1);
    // Four different bytes show the order and both ends of the copy: the low byte 0x44 comes first
    // in segment 6 and 0x11 last, while the bytes just outside stay 0.
    for (u32 i = 0; i < SndSamplesPerFrame; i++) SndFrameSamples[i] = 0x11223344;
    SndWriteSegment = 6;
    SndWriteFrame(SndFrameSamples);
    EXPECT_EQ(SndFakeRing[6 * Seg()], 0x44);
    EXPECT_EQ(SndFakeRing[7 * Seg() - 1], 0x11);
    EXPECT_EQ(SndFakeRing[6 * Seg() - 1], 0);
    EXPECT_EQ(SndFakeRing[7 * Seg()], 0);
}

TEST(SndSegmentBusy, FromPlayToWriteCursorInclusive) {
    struct Case {
        u8 w, ps, ws;
        bool busy;
    };
    // The span from play to write segment wraps at eight: with play 7 and write 1, segments 7, 0
    // and 1 are busy, 2 and 6 are free.
    const Case cases[] = {
        {3, 3, 3, true}, {3, 3, 4, true}, {4, 3, 4, true},  {5, 3, 4, false}, {2, 3, 4, false},
        {0, 7, 1, true}, {1, 7, 1, true}, {2, 7, 1, false}, {6, 7, 1, false}, {7, 7, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SndSegmentBusy(c.w, c.ps, c.ws), c.busy)
            << (int)c.w << " " << (int)c.ps << " " << (int)c.ws;
}

TEST_F(RingFixture, TimedWriteDropsBusySegments) {
    ASSERT_EQ(SndInit(), 1);
    SndRestart();
    for (u32 i = 0; i < SndSamplesPerFrame; i++) SndFrameSamples[i] = 0xFFFFFFFF;
    struct Case {
        u8 w;
        u32 playSeg, writeSeg;
        bool cursorsFail;
        bool written;
    };
    const Case cases[] = {
        {2, 2, 3, false, false}, {3, 2, 3, false, false}, {4, 2, 3, false, true},
        {1, 2, 3, false, true},  {4, 4, 4, true, false},
    };
    for (const Case& c : cases) {
        memset(SndFakeRing, 0, SndFakeRingBytes);
        SndFakePlayCursor = c.playSeg * Seg() + 8;
        SndFakeWriteCursor = c.writeSeg * Seg() + 8;
        SndFakeCursorsFail = c.cursorsFail;
        SndWriteSegment = c.w;
        SndWriteFrameTimed(SndFrameSamples);
        // The caller's increment must leave a dropped frame's segment where it was.
        u8 after = (u8)((SndWriteSegment + 1) & 7);
        // A frame dropped at segment 2 leaves SndWriteSegment at 1, so the increment gives 2
        // again; one written at 4 leaves 4 and gives 5.
        EXPECT_EQ(after, c.written ? (u8)((c.w + 1) & 7) : c.w) << (int)c.w;
        EXPECT_EQ(SndFakeRing[c.w * Seg()], c.written ? 0xFF : 0) << (int)c.w;
    }
}

TEST_F(RingFixture, PlaySegmentFromCursor) {
    ASSERT_EQ(SndInit(), 1);
    // The last byte of segment 5 must still count as 5, so the division rounds down.
    SndFakePlayCursor = 5 * Seg() + Seg() - 1;
    SndReadPlaySegment();
    EXPECT_EQ(SndPlaySegment, 5);
    SndFakePlayCursor = 8 * Seg();  // wraps
    SndReadPlaySegment();
    EXPECT_EQ(SndPlaySegment, 0);
}

}  // namespace
