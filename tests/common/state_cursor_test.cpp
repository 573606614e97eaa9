// The state files' cursor: one walk saves and loads a layout, and a walk that runs out of
// input or room stops where it is.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/state_cursor.h"

namespace {

struct Sample {
    u8 flag;
    s8 small;   // kept in one byte
    u32 wide;   // kept in two bytes
    s32 count;  // kept in four
    u16 words[2];
    u8 swapped[4];
    u8 last;  // as it lies in memory
};

void Walk(StateCursor* k, Sample& s) {
    k->U8(s.flag);
    k->U8(s.small);
    k->Le16(s.wide);
    k->Zero(3);
    k->Le32(s.count);
    k->Le16s(s.words, 2);
    k->Swapped(s.swapped, 4);
    k->Bytes(&s.last, 1);
}

const Sample kSample = {0xA5, -2, 0xBEEF, -100000, {0x1234, 0xFFFE}, {1, 2, 3, 4}, 0x5A};
// flag, small, wide, three zeros, count, the words, the swapped bytes, last
const u8 kBytes[] = {0xA5, 0xFE, 0xEF, 0xBE, 0,    0, 0, 0x60, 0x79, 0xFE,
                     0xFF, 0x34, 0x12, 0xFE, 0xFF, 2, 1, 4,    3,    0x5A};

TEST(StateCursor, OneWalkSavesAndLoadsTheLayout) {
    u8 out[sizeof kBytes + 1];
    memset(out, 0xCC, sizeof out);
    Sample s = kSample;
    StateCursor save = StateCursor::ToBuffer(out, sizeof kBytes);
    Walk(&save, s);
    ASSERT_TRUE(save.Ok());
    EXPECT_EQ(save.at, sizeof kBytes);
    EXPECT_EQ(memcmp(out, kBytes, sizeof kBytes), 0);
    EXPECT_EQ(out[sizeof kBytes], 0xCC);
    EXPECT_EQ(memcmp(s.swapped, kSample.swapped, 4), 0);  // saving leaves the fields alone

    Sample back = {};
    StateCursor load = StateCursor::FromBuffer(kBytes, sizeof kBytes);
    Walk(&load, back);
    ASSERT_TRUE(load.Ok());
    EXPECT_EQ(load.Left(), 0u);
    EXPECT_EQ(back.flag, kSample.flag);
    EXPECT_EQ(back.small, kSample.small);
    EXPECT_EQ(back.wide, kSample.wide);
    EXPECT_EQ(back.count, kSample.count);
    EXPECT_EQ(back.words[0], kSample.words[0]);
    EXPECT_EQ(back.words[1], kSample.words[1]);
    EXPECT_EQ(memcmp(back.swapped, kSample.swapped, 4), 0);
    EXPECT_EQ(back.last, kSample.last);

    // The same walk to a file gives the same bytes.
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    StateCursor file = StateCursor::ToFile(f);
    Walk(&file, s);
    ASSERT_TRUE(file.Ok());
    EXPECT_EQ(file.at, sizeof kBytes);
    std::vector<u8> written(sizeof kBytes + 1);
    rewind(f);
    EXPECT_EQ(fread(written.data(), 1, written.size(), f), sizeof kBytes);
    fclose(f);
    EXPECT_EQ(memcmp(written.data(), kBytes, sizeof kBytes), 0);
}

// A walk cut anywhere stops there: the field it could not fill and every later one keep
// what they held, even a later field small enough for the bytes that are left.
TEST(StateCursor, AShortInputStopsTheWalk) {
    for (size_t cut = 0; cut < sizeof kBytes; cut++) {
        Sample s = {7, 7, 7, 7, {7, 7}, {7, 7, 7, 7}, 7};
        StateCursor load = StateCursor::FromBuffer(kBytes, cut);
        Walk(&load, s);
        EXPECT_FALSE(load.Ok()) << cut;
        EXPECT_EQ(s.flag, cut >= 1 ? kSample.flag : 7) << cut;
        EXPECT_EQ(s.small, cut >= 2 ? kSample.small : 7) << cut;
        EXPECT_EQ(s.wide, cut >= 4 ? kSample.wide : 7u) << cut;
        EXPECT_EQ(s.count, cut >= 11 ? kSample.count : 7) << cut;
        EXPECT_EQ(s.words[0], cut >= 13 ? kSample.words[0] : 7) << cut;
        EXPECT_EQ(s.words[1], cut >= 15 ? kSample.words[1] : 7) << cut;
        EXPECT_EQ(s.swapped[0], cut >= 19 ? kSample.swapped[0] : 7) << cut;
        EXPECT_EQ(s.last, 7) << cut;
    }
}

TEST(StateCursor, ASaveWithoutRoomFails) {
    for (size_t room = 0; room < sizeof kBytes; room++) {
        std::vector<u8> out(sizeof kBytes, 0xCC);
        Sample s = kSample;
        StateCursor save = StateCursor::ToBuffer(out.data(), room);
        Walk(&save, s);
        EXPECT_FALSE(save.Ok()) << room;
        EXPECT_LE(save.at, room) << room;
        for (size_t i = room; i < out.size(); i++) EXPECT_EQ(out[i], 0xCC) << room << " " << i;
    }
    // A file that takes no bytes.
    FILE* f = fopen("/dev/null", "rb");
    ASSERT_NE(f, nullptr);
    Sample s = kSample;
    StateCursor save = StateCursor::ToFile(f);
    Walk(&save, s);
    fclose(f);
    EXPECT_FALSE(save.Ok());
}

// A walk that is not where the layout says fails, in both directions.
TEST(StateCursor, AWalkOffItsPlaceFails) {
    u8 out[8] = {};
    u8 v = 0;
    StateCursor save = StateCursor::ToBuffer(out, sizeof out);
    save.U8(v);
    save.At(1);
    EXPECT_TRUE(save.Ok());
    save.At(2);
    EXPECT_FALSE(save.Ok());
    StateCursor load = StateCursor::FromBuffer(out, sizeof out);
    load.Zero(2);
    load.At(1);
    EXPECT_FALSE(load.Ok());
}

// The overlay's bytes go into the zero stretches it names, in both directions, and zeros
// everywhere else; a walk that does not meet each of its areas where it lies, whole and in
// order, has not kept to the layout.
void OverlaidWalk(StateCursor& k, u8& first, u8& second) {
    k.U8(first);
    k.Zero(3);
    k.U8(second);
    k.Zero(2);
    k.Zero(4);
}

TEST(StateCursor, AnOverlayFillsTheZeroStretchesItNames) {
    const StateOverlay::Area areas[] = {{1, 3}, {7, 4}};
    u8 fields[7] = {1, 2, 3, 4, 5, 6, 7};
    const u8 expected[11] = {0xA1, 1, 2, 3, 0xB2, 0, 0, 4, 5, 6, 7};
    u8 out[11], first = 0xA1, second = 0xB2;
    StateOverlay overlay{.areas = areas, .count = 2, .bytes = fields};
    StateCursor save = StateCursor::ToBuffer(out, sizeof out);
    save.overlay = &overlay;
    OverlaidWalk(save, first, second);
    ASSERT_TRUE(save.Ok());
    EXPECT_TRUE(overlay.Complete());
    EXPECT_EQ(memcmp(out, expected, sizeof out), 0);

    u8 back[7] = {};
    StateOverlay into{.areas = areas, .count = 2, .bytes = back};
    StateCursor load = StateCursor::FromBuffer(expected, sizeof expected);
    load.overlay = &into;
    first = second = 0;
    OverlaidWalk(load, first, second);
    ASSERT_TRUE(load.Ok());
    EXPECT_TRUE(into.Complete());
    EXPECT_EQ(memcmp(back, fields, sizeof back), 0);
    EXPECT_EQ(first, 0xA1);
    EXPECT_EQ(second, 0xB2);

    // Without the overlay the stretches are zeros.
    StateCursor plain = StateCursor::ToBuffer(out, sizeof out);
    OverlaidWalk(plain, first, second);
    ASSERT_TRUE(plain.Ok());
    for (u32 i : {1u, 2u, 3u, 5u, 6u, 7u, 8u, 9u, 10u}) EXPECT_EQ(out[i], 0) << i;

    struct Case {
        const char* what;
        StateOverlay::Area areas[3];
        u32 count;
    };
    const Case cases[] = {
        {"an area off its place", {{2, 3}, {7, 4}}, 2},
        {"an area shorter than its stretch", {{1, 2}, {7, 4}}, 2},
        {"an area longer than its stretch", {{1, 3}, {7, 5}}, 2},
        {"the areas out of order", {{7, 4}, {1, 3}}, 2},
        {"an area past the walk", {{1, 3}, {7, 4}, {11, 1}}, 3},
    };
    for (const Case& c : cases) {
        u8 bytes[16] = {};
        StateOverlay wrong{.areas = c.areas, .count = c.count, .bytes = bytes};
        StateCursor k = StateCursor::ToBuffer(out, sizeof out);
        k.overlay = &wrong;
        OverlaidWalk(k, first, second);
        EXPECT_FALSE(k.Ok() && wrong.Complete()) << c.what;
    }
}

}  // namespace
