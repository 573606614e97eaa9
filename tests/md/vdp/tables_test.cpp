/*
 * Compares the lookup tables that VdpBuildTables fills with listed values, with rules that hold
 * along a whole line, and with the same result computed another way. The tables are globals, so
 * each test first calls EnsureTables; whichever test runs first in the process builds them and the
 * others reuse them. After that the tests only read the tables, so they can run alone or in any
 * order. The last test turns the check round: the plane table serves as the reference for
 * VdpMergePlanes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "md/vdp/vdp_internal.h"

namespace {

struct TablesOnce {
    TablesOnce() { VdpBuildTables(); }
};

// The function-local static is constructed on the first call only, so later calls cost nothing and
// the tables are not rebuilt.
void EnsureTables() { static TablesOnce once; }

TEST(VdpTables, HCounterCheckpoints) {
    EnsureTables();
    struct Case {
        u32 p;
        u8 h40, h32;
    };
    const Case cases[] = {
        {0, 0xA6, 0x85},   {3, 0xA4, 0x84},   {50, 0x90, 0x74},  {200, 0x4F, 0x3F}, {350, 0x0E, 0x0A},
        {383, 0xFF, 0xFE}, {446, 0xE4, 0xE8}, {447, 0xE4, 0xE8}, {448, 0xB6, 0x93}, {486, 0xA6, 0x86},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VdpHCounterTables.h40[c.p], c.h40) << "p=" << c.p;
        EXPECT_EQ(VdpHCounterTables.h32[c.p], c.h32) << "p=" << c.p;
    }
}

// Along a line (p falling) the counter only rises, except the one jump into
// horizontal blanking at p 448 -> 447 and the wrap from 0xFF to 0.
TEST(VdpTables, HCounterRunsOnceAroundTheLine) {
    EnsureTables();
    const u8* tables[2] = {VdpHCounterTables.h40, VdpHCounterTables.h32};
    for (const u8* t : tables) {
        int jumps = 0, wraps = 0;
        for (int p = 486; p > 0; --p) {
            u8 a = t[p], b = t[p - 1];
            // The wrap needs its own branch: a + 1 is computed as int, so 0xFF + 1 is 256 and
            // never equals the u8 value 0.
            if (a == 0xFF && b == 0)
                ++wraps;
            else if (b == a || b == a + 1)
                continue;
            else {
                ++jumps;
                EXPECT_EQ(p, 448);
            }
        }
        EXPECT_EQ(jumps, 1);
        EXPECT_EQ(wraps, 1);
    }
}

TEST(VdpTables, CycleTables) {
    EnsureTables();
    // 486 * 0.46817 is about 227.53 and 227 * 2.13596 about 484.86; both are cut, not rounded, so
    // a round trip loses two cycles here.
    EXPECT_EQ(MdCycleTables.m68kToZ80[486], 227u);
    EXPECT_EQ(MdCycleTables.z80ToM68k[227], 484u);
    EXPECT_EQ(MdCycleTables.lineCycleBase[312], 312u * 487);
    // The single-precision forms give the same values.
    for (u32 i = 0; i < 487; ++i)
        EXPECT_EQ(MdCycleTables.m68kToZ80[i], (u32)(float)(i * 0.46817249059677124));
    for (u32 i = 0; i < 228; ++i) EXPECT_EQ(MdCycleTables.z80ToM68k[i], (u32)(float)(i * 2.135964870452881));
}

TEST(VdpTables, PatternExpansion) {
    EnsureTables();
    // The low byte 0x12 of the index gives the first two pixels and 0x34 the next two; the second
    // four are the same pixels mirrored.
    const u8 want[8] = {0xF1, 0xF2, 0xF3, 0xF4, 0xF4, 0xF3, 0xF2, 0xF1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(VdpPatternTable[0x3412][i], want[i]);
}

TEST(VdpTables, MergeCases) {
    EnsureTables();
    struct Case {
        const u8* table;
        u8 upper, lower, result;
    };
    // In a plane pixel bit 6 is priority and a zero low nibble is transparent. A winning high
    // pixel comes out with bit 7 instead: 0x00 over 0x45 gives 0x85. Bit 6 in a result means that
    // only the losing pixel was high, as in 0x40 over 0x05.
    const Case cases[] = {
        {VdpMixTables.plane, 0x00, 0x45, 0x85},
        {VdpMixTables.plane, 0x40, 0x05, 0x45},
        {VdpMixTables.plane, 0x40, 0x00, 0x40},
        {VdpMixTables.plane, 0x13, 0x45, 0x85},  // priority B over low A
        {VdpMixTables.plane, 0x53, 0x45, 0x93},  // both high: A in front
        {VdpMixTables.plane, 0x03, 0x05, 0x03},
        {VdpMixTables.plane, 0x20, 0x10, 0x00},  // both transparent: palette bits dropped
        {VdpMixTables.spriteNormal, 0x13, 0x85, 0x85},
        {VdpMixTables.spriteNormal, 0x53, 0x85, 0x53},
        {VdpMixTables.spriteNormal, 0x13, 0x05, 0x13},
        {VdpMixTables.spriteShadow, 0x3F, 0x45, 0x05},
        {VdpMixTables.spriteShadow, 0x3F, 0x85, 0x85},
        {VdpMixTables.spriteShadow, 0x7F, 0x85, 0x05},
        {VdpMixTables.spriteShadow, 0x3E, 0x45, 0xC5},
        {VdpMixTables.spriteShadow, 0x3E, 0x05, 0x85},
        {VdpMixTables.spriteShadow, 0x12, 0x05, 0x12},
        {VdpMixTables.spriteShadow, 0x1E, 0x05, 0x9E},
        {VdpMixTables.spriteShadow, 0x52, 0x05, 0x92},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.table[(c.upper << 8) | c.lower], c.result)
            << std::hex << int(c.upper) << " over " << int(c.lower);
}

// The renderer merges whole rows without the table: every pair of pixels,
// in runs whose length also leaves a tail shorter than sixteen.
TEST(VdpTables, RowMergeMatchesThePlaneTable) {
    EnsureTables();
    u8 a[256], b[256], out[256];
    const u32 counts[] = {256, 253};
    for (u32 count : counts) {
        for (u32 upper = 0; upper < 256; ++upper) {
            for (u32 i = 0; i < 256; ++i) {
                a[i] = (u8)upper;
                b[i] = (u8)i;
            }
            // The filler shows an overrun: with a count of 253, out[253] must still be 0xEE.
            memset(out, 0xEE, sizeof out);
            VdpMergePlanes(out, a, b, count);
            for (u32 i = 0; i < count; ++i)
                ASSERT_EQ(out[i], VdpMixTables.plane[(upper << 8) | i]) << std::hex << upper << " over " << i;
            if (count < 256) EXPECT_EQ(out[count], 0xEE);
        }
    }
}

}  // namespace
