#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "avi_test_util.h"
#include "md/vdp/vdp.h"
#include "media/avi.h"
#include "shell/sys.h"

namespace {

struct CodecFree {
    void operator()(AviCodec* c) const { AviCodecFree(c); }
};
using Codec = std::unique_ptr<AviCodec, CodecFree>;

// Pixels whose pairs repeat only 32,768 pixels apart, beyond the reach of a copy: no two
// sequences of different steps share a pair either.
void Noise(u16* f, u32 n, u32 step) {
    for (u32 i = 0; i < n; i++) f[i] = (u16)((i * step + 5) & 0x7FFF);
}

u32 Encode(AviCodec* c, u32 w, u32 h, bool key = false) {
    return AviCodecEncodeFrame(c, c->output, w, h, key || c->indexCount == 0);
}

TEST(Qgv1Codec, OneColourFrameThenTheSameFrameAgain) {
    Codec c(AviCodecInit());
    ASSERT_TRUE(c);
    for (u16& p : c->frames[0]) p = 0x1234;
    const u32 n = Encode(c.get(), 320, 240);
    // Size bytes, a literal, 296 copies of 259 at distance 1, one of 134 (a match may not
    // take the last pixel), the last pixel as a literal, and the pad byte.
    ASSERT_EQ(n, 898u);
    EXPECT_EQ(c->output[0], 39);
    EXPECT_EQ(c->output[1], 29);
    std::vector<AviItem> items = AviItems(c->output, n);
    ASSERT_EQ(items.size(), 299u);
    EXPECT_EQ(items[0].kind, AviItem::Literal);
    EXPECT_EQ(items[0].value, 0x1234u);
    for (u32 k = 1; k <= 296; k++) {
        EXPECT_EQ(items[k].kind, AviItem::Copy);
        EXPECT_EQ(items[k].value, 1u);
        EXPECT_EQ(items[k].length, 259u);
    }
    EXPECT_EQ(c->output[4], 0x00);
    EXPECT_EQ(c->output[5], 0xC0);
    EXPECT_EQ(c->output[6], 255);
    EXPECT_EQ(items[297].length, 134u);
    EXPECT_EQ(items[298].kind, AviItem::Literal);
    EXPECT_EQ(c->output[897], 0);
    EXPECT_EQ(AviCodecIndexEntry(c.get(), 0), 898u | AviIndexKeyFrame);

    // The next identical frame: motion copies of slot 0, 1,026 pixels each, its offset 0
    // sent once; odd, so padded.
    for (u16& p : c->frames[1]) p = 0x1234;
    AviCodecSetPredictor(c.get(), 0, 0, 0);
    const u32 m = Encode(c.get(), 320, 240);
    ASSERT_EQ(m, 156u);
    items = AviItems(c->output, m);
    ASSERT_EQ(items.size(), 75u);
    for (u32 k = 0; k < 75; k++) {
        EXPECT_EQ(items[k].kind, AviItem::Motion);
        EXPECT_EQ(items[k].value, 0u);
        EXPECT_EQ(items[k].length, k < 74 ? 1026u : 76800u - 74 * 1026);
        EXPECT_EQ(items[k].offsetSent, k == 0);
    }
    EXPECT_EQ(AviCodecIndexEntry(c.get(), 1), 156u);
}

// A copy reaches 8,192 pixels back and no further.
TEST(Qgv1Codec, ACopyReachesTheWholeWindowAndNoFurther) {
    struct Case {
        u32 distance;
        bool copied;
    };
    const Case cases[] = {{8191, true}, {8192, true}, {8193, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.distance);
        Codec c(AviCodecInit());
        ASSERT_TRUE(c);
        u16* f = c->frames[0];
        Noise(f, 320 * 240, 7919);
        const u32 at = 40000;
        for (u32 j = 0; j < 4; j++) f[at + j] = f[at - k.distance + j];
        const u32 n = Encode(c.get(), 320, 240);
        u32 pos = 0;
        bool found = false;
        for (const AviItem& it : AviItems(c->output, n)) {
            if (pos == at) {
                found = true;
                EXPECT_EQ(it.kind, k.copied ? AviItem::Copy : AviItem::Literal);
                if (k.copied) {
                    EXPECT_EQ(it.value, k.distance);
                    EXPECT_EQ(it.length, 4u);
                }
            }
            pos += it.length;
        }
        EXPECT_TRUE(found);
    }
}

TEST(Qgv1Codec, NoiseFillsTheOutputBufferWithoutAPad) {
    Codec c(AviCodecInit());
    ASSERT_TRUE(c);
    Noise(c->frames[0], 320 * 480, 7919);
    const u32 n = Encode(c.get(), 320, 480);
    EXPECT_EQ(n, 307202u);
    EXPECT_LE(n, AviOutputSize);
    EXPECT_EQ(c->output[1], 59);
    std::vector<AviItem> items = AviItems(c->output, n);
    EXPECT_EQ(items.size(), 153600u);
}

TEST(Qgv1Codec, PredictorOffsetsWrapIntoThePreviousFrame) {
    Codec c(AviCodecInit());
    ASSERT_TRUE(c);
    // Before the first frame there is no pixel count to wrap into: every offset is 0.
    c->width = 320;
    AviCodecSetPredictor(c.get(), 3, -8, 5);
    EXPECT_EQ(c->predictors[3], 0u);
    Encode(c.get(), 320, 240);
    struct Case {
        int slot;
        s32 dx, dy;
        u32 offset;  // of the stored predictor; kNone when nothing is stored
        u8 count;    // predictors set afterwards
    };
    const u32 kNone = 0xFFFFFFFF;
    const Case cases[] = {
        {0, 0, 0, 0, 1},        {-1, -8, 0, 76800 - 8, 2}, {-1, 8, 0, 8, 3},   {-1, 0, -1, 76800 - 320, 4},
        {-1, -8, 0, kNone, 4},   // already there
        {-1, 0, 240, kNone, 4},  // a whole frame down is no motion: predictor 0
        {-1, 3, 1, 323, 5},     {-1, 4, 1, 324, 6},        {-1, 5, 1, 325, 7}, {-1, 6, 1, 326, 8},
        {-1, 7, 1, kNone, 8},  // full
        {2, 1, 0, 1, 1},       // a slot form starts the list again
    };
    c->width = 320;
    for (const Case& k : cases) {
        AviCodecSetPredictor(c.get(), k.slot, k.dx, k.dy);
        SCOPED_TRACE(::testing::Message() << k.slot << " " << k.dx << " " << k.dy);
        EXPECT_EQ(c->predictorsSet, k.count);
        if (k.offset != kNone) EXPECT_EQ(c->predictors[k.slot < 0 ? k.count - 1 : k.slot], k.offset);
    }
    EXPECT_EQ(c->predictors[7], 326u);
}

// Plane A scrolled right by 8 between two frames of noise: the band's scroll gives the
// predictor -8, and the second frame is one motion copy per line plus the 8 new pixels.
TEST(Qgv1Codec, AScrollByEightBecomesOneMotionCopyPerLine) {
    Codec c(AviCodecInit());
    ASSERT_TRUE(c);
    AviCodec* saved = AviRecorder;
    const u8 machine = SysMachine;
    AviRecorder = c.get();
    SysMachine = MachineMegaDrive;
    auto bands = [](u32 h) {
        for (u32 b = 0; b < 4; b++) {
            const u32 a[4] = {h, 0, 0x1FF, 0xFF}, bb[4] = {0, 0, 0x1FF, 0xFF};
            memcpy(VdpScrollBands[0][b], a, sizeof a);
            memcpy(VdpScrollBands[1][b], bb, sizeof bb);
        }
    };
    const u32 w = 320, h = 240;
    std::vector<u16> a(w * h), fresh(w * h);
    Noise(a.data(), w * h, 7919);
    Noise(fresh.data(), w * h, 104729);
    bands(100);
    memcpy(AviGetFrameBuffer(), a.data(), a.size() * 2);
    AviSetMotionPredictors(w, h);
    Encode(c.get(), w, h);
    // Plane A's value rises by 8: the picture moves 8 pixels right.
    u16* f = AviGetFrameBuffer();
    for (u32 y = 0; y < h; y++)
        for (u32 x = 0; x < w; x++) f[y * w + x] = x < 8 ? fresh[y * w + x] : a[y * w + x - 8];
    bands(108);
    AviSetMotionPredictors(w, h);
    EXPECT_EQ(c->predictorsSet, 2);
    EXPECT_EQ(c->predictors[1], w * h - 8);
    const u32 n = Encode(c.get(), w, h);
    std::vector<AviItem> items = AviItems(c->output, n);
    // Each line: its 8 new pixels as literals, then the rest copied from 8 pixels left.
    ASSERT_EQ(items.size(), h * 9u);
    for (u32 k = 0; k < 8; k++) EXPECT_EQ(items[k].kind, AviItem::Literal);
    for (u32 k = 8, line = 0; k < items.size(); k += 9, line++) {
        SCOPED_TRACE(line);
        EXPECT_EQ(items[k].kind, AviItem::Motion);
        EXPECT_EQ(items[k].value, 1u);
        EXPECT_EQ(items[k].length, w - 8);
        EXPECT_EQ(items[k].offsetSent, k == 8);
        if (k == 8) EXPECT_EQ(items[k].offset, w * h - 8);
        for (u32 j = 1; j < 9 && k + j < items.size(); j++) EXPECT_EQ(items[k + j].kind, AviItem::Literal);
    }
    EXPECT_EQ(AviCodecIndexEntry(c.get(), 1) & AviIndexKeyFrame, 0u);
    AviRecorder = saved;
    SysMachine = machine;
}

TEST(Qgv1Codec, ANewFrameSizeIsAKeyFrame) {
    Codec c(AviCodecInit());
    ASSERT_TRUE(c);
    for (u16& p : c->frames[0]) p = 7;
    Encode(c.get(), 320, 240);
    for (u16& p : c->frames[1]) p = 7;
    const u32 n = Encode(c.get(), 256, 240);
    EXPECT_EQ(c->output[0], 31);
    for (const AviItem& it : AviItems(c->output, n)) EXPECT_NE(it.kind, AviItem::Motion);
    EXPECT_NE(AviCodecIndexEntry(c.get(), 1) & AviIndexKeyFrame, 0u);
    // The same size again: motion from the 256-pixel frame.
    const u32 m = Encode(c.get(), 256, 240);
    EXPECT_EQ(AviItems(c->output, m)[0].kind, AviItem::Motion);
    EXPECT_EQ(AviCodecIndexEntry(c.get(), 2) & AviIndexKeyFrame, 0u);
}

TEST(Qgv1Codec, FrameIndexDoublesWhenFull) {
    Codec c(AviCodecInit());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->indexCapacity, AviIndexStart);
    c->indexCount = AviIndexStart - 1;
    for (u16& p : c->frames[0]) p = 1;
    const u32 n = Encode(c.get(), 320, 240, true);
    EXPECT_EQ(c->indexCapacity, 2 * AviIndexStart);
    EXPECT_EQ(c->indexFull, 0);
    EXPECT_EQ(AviCodecIndexEntry(c.get(), AviIndexStart - 1), n | AviIndexKeyFrame);
    // A full index that could not grow takes no more frames.
    c->indexFull = 1;
    EXPECT_EQ(Encode(c.get(), 320, 240), 0u);
    EXPECT_EQ(c->indexCount, AviIndexStart);
}

}  // namespace
