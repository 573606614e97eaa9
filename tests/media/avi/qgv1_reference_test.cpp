// The encoder against a plain transcription of its rules, over frames of the shared
// cartridge: the same choices, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "avi_test_util.h"
#include "mdtest_frames.h"
#include "media/avi.h"

namespace {

// The rules step by step, with nothing made faster.
struct Reference {
    // Links an inserted position to the ring slot of the one inserted before it under the same
    // key; 0xFFFF ends the chain.
    struct Entry {
        u32 position;
        u16 next;
    };
    std::vector<u16> prev, cur;
    u32 prevCount = 0, count = 0;
    Entry ring[8192];
    u16 heads[65536];
    u16 write = 0;
    u32 predictors[8] = {};
    std::vector<u8> out;

    // Mixes a pixel with its right neighbour, so the last pixel needs the extra entry encode
    // appends. Two pixels of 0x1234 give 0x3412 ^ 0x1234 = 0x2626; other pairs can give the same
    // key.
    u16 key(u32 k) const { return (u16)((((cur[k] & 0xFF) << 8) | (cur[k] >> 8)) ^ cur[k + 1]); }
    void insert(u32 k) {
        const u16 head = heads[key(k)];
        // A head equal to write is the slot about to be overwritten; linking to it would make the
        // entry point at itself.
        ring[write] = {k, head == write ? (u16)0xFFFF : head};
        heads[key(k)] = write;
        write = (u16)((write + 1) % 8192);
    }
    void match(u32 i, u32* len, u32* src) const {
        *len = 0;
        if (i == 0 || i >= count - 2) return;
        u16 h = heads[key(i)];
        if (h == 0xFFFF) return;
        for (int probe = 0; probe < 16; probe++) {
            const Entry& e = ring[h];
            const u32 p = e.position;
            if (i - p > 8192) break;
            u32 n = 0;
            // Different pairs can share a key, so both pixels are compared first. The source may
            // run past i, which lets distance 1 repeat one colour; the frame's last pixel is never
            // taken.
            if (cur[p] == cur[i] && cur[p + 1] == cur[i + 1])
                while (n < 259 && i + n < count - 1 && cur[p + n] == cur[i + n]) n++;
            if (n > *len) {
                *len = n;
                *src = p;
            }
            // Links must lead to smaller positions; a larger one means the slot has since been
            // reused.
            if (*len == 259 || e.next == 0xFFFF || ring[e.next].position > p) break;
            h = e.next;
        }
    }
    void motion(u32 i, u32* len, u32* slot) const {
        u32 best = 0, s = 0;
        for (u32 k = 0; k < 8; k++) {
            // Slot 0 is tried even at offset 0, the same place in the previous frame; elsewhere 0
            // means unset.
            if (k && !predictors[k]) continue;
            u32 n = 0;
            u32 from = (i + predictors[k]) % count;
            while (n < 1026 && i + n < count && cur[i + n] == prev[from]) {
                n++;
                from = (from + 1) % count;
            }
            if (n > best) {
                best = n;
                s = k;
            }
            if (best >= 128) break;
        }
        *len = best >= 3 ? best : 0;
        *slot = s;
    }
    void put16(u32 v) {
        out.push_back((u8)v);
        out.push_back((u8)(v >> 8));
    }
    void encode(const u16* frame, u32 w, u32 h, bool key) {
        cur.assign(frame, frame + w * h);
        cur.push_back(frame[w * h]);  // what the buffer holds after the frame
        memset(heads, 0xFF, sizeof heads);
        write = 0;
        count = w * h;
        // motion wraps by count and indexes prev with the result, so both frames must hold equally
        // many pixels.
        if (count != prevCount) key = true;
        prevCount = count;
        bool sent[8] = {};
        out.assign({(u8)(w / 8 - 1), (u8)(h / 8 - 1)});
        for (u32 i = 0; i < count;) {
            u32 ml = 0, slot = 0, len = 0, src = 0;
            if (!key) motion(i, &ml, &slot);
            // A motion run of 128 or more skips this search and leaves len at 0. Below that, a tie
            // goes to the copy.
            if (ml < 128) match(i, &len, &src);
            u32 n;
            if (ml > len) {
                n = ml;
                // Slot 1 with 312 pixels gives 0xE000 + 0x400 + 309 = 0xE535; the longest run,
                // 1026, fills the ten length bits.
                put16(0xE000 + (slot << 10) + n - 3);
                if (!sent[slot]) {
                    sent[slot] = true;
                    out.push_back((u8)predictors[slot]);
                    out.push_back((u8)(predictors[slot] >> 8));
                    out.push_back((u8)(predictors[slot] >> 16));
                }
            } else if (len < 2) {
                n = 1;
                put16(cur[i]);
            } else {
                n = len;
                const u32 d = i - src - 1;
                // Distances 1 to 8192 are stored less one, in 13 bits: 259 pixels at distance 1
                // become 0xC000 and the byte 255.
                put16((n == 2 ? 0x8000 : n == 3 ? 0xA000 : 0xC000) + d);
                if (n >= 4) out.push_back((u8)(n - 4));
            }
            // Pixels covered by motion enter the chains too. Inserting before match would let
            // pixel i find itself.
            for (u32 k = i; k < i + n; k++) insert(k);
            i += n;
        }
        if (out.size() & 1) out.push_back(0);
        prev = cur;
        prev.pop_back();
    }
};

TEST(Qgv1Reference, RecordedFramesEncodeAsTheRulesSay) {
    ASSERT_TRUE(MdtestPowerOn());
    AviCodec* c = AviCodecInit();
    ASSERT_NE(c, nullptr);
    AviCodec* saved = AviRecorder;
    AviRecorder = c;
    static Reference ref;
    ref = Reference();
    u32 motionFrames = 0;
    for (int f = 0; f < 150; f++) {
        MdtestRunFrame();
        s32 w = 0, h = 0;
        VidRenderFrameRgb555(AviGetFrameBuffer(), &w, &h);
        AviSetMotionPredictors((u32)w, (u32)h);
        memcpy(ref.predictors, c->predictors, sizeof ref.predictors);
        const u16* frame = AviGetFrameBuffer();
        // Every 50th frame a forced key frame, as a new part starts with.
        const bool key = f % 50 == 0;
        ref.encode(frame, (u32)w, (u32)h, key);
        const u32 n = AviCodecEncodeFrame(c, c->output, (u32)w, (u32)h, key);
        ASSERT_EQ(n, ref.out.size()) << "frame " << f;
        ASSERT_EQ(memcmp(c->output, ref.out.data(), n), 0) << "frame " << f;
        // Frames 0, 50 and 100 are forced key frames, so at most 147 can count.
        if (!(AviCodecIndexEntry(c, (u32)f) & AviIndexKeyFrame)) motionFrames++;
    }
    // The cartridge scrolls: most frames copy from the one before.
    EXPECT_GT(motionFrames, 100u);
    AviRecorder = saved;
    AviCodecFree(c);
    MdFreeBuffers();
}

}  // namespace
