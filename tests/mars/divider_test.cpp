// The division unit's results, overflow cases included (none may trap the host).
#include <gtest/gtest.h>

#include <cstring>

#include "mars/mars.h"

namespace {

TEST(Sh2Divider, ThirtyTwoBitDivision) {
    struct Case {
        u32 dvsr, dvdnt;
        u32 quotient, remainder, ovf;
    };
    const Case cases[] = {
        {3, (u32)-7, (u32)-2, (u32)-1, 0},
        {(u32)-3, 7, (u32)-2, 1, 0},
        {0, 5, 5, 0, 1},                             // nothing but OVF
        {0, (u32)-5, (u32)-5, 0xFFFFFFFF, 1},        // DVDNTH is the sign extension
        {0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0, 1},  // no 32-bit quotient
        {1, 0x80000000, 0x80000000, 0, 0},
    };
    for (const Case& k : cases) {
        Sh2Context c;
        memset(&c, 0, sizeof c);
        c.dvsr = k.dvsr;
        c.dvdnt = k.dvdnt;
        Sh2DivuDivide32(&c);
        EXPECT_EQ(c.dvdnt, k.quotient) << k.dvsr << " " << k.dvdnt;
        EXPECT_EQ(c.dvdntl, k.quotient);
        EXPECT_EQ(c.dvdnth, k.remainder);
        EXPECT_EQ(c.dvcr & 1, k.ovf);
    }
}

TEST(Sh2Divider, SixtyFourBitDivision) {
    struct Case {
        u32 dvsr, high, low;
        u32 quotient, remainder, ovf;
    };
    const Case cases[] = {
        {1, 1, 0, 0x7FFFFFFF, 0, 1},                 // does not fit
        {(u32)-1, 1, 0, 0x80000000, 0, 1},           // signs differ
        {(u32)-1, 0x80000000, 0, 0x7FFFFFFF, 0, 1},  // the most negative dividend
        {1, 0x80000000, 0, 0x80000000, 0, 1},
        {0, 7, 9, 9, 7, 1},                                   // DVDNT = DVDNTL, nothing else
        {0x10000, 0x00007FFF, 0xFFFF0005, 0x7FFFFFFF, 5, 0},  // the largest quotient
        {7, 0xFFFFFFFF, (u32)-100, (u32)-14, (u32)-2, 0},
        {0x80000000, 0xC0000000, 0, 0x7FFFFFFF, 0, 1},  // quotient +2^31 does not fit
        {0x80000000, 0x3FFFFFFF, 0x80000000, 0x80000001, 0, 0},
    };
    for (const Case& k : cases) {
        Sh2Context c;
        memset(&c, 0, sizeof c);
        c.dvsr = k.dvsr;
        c.dvdnth = k.high;
        c.dvdntl = k.low;
        c.dvdnthWritten = 1;
        Sh2DivuDivide64(&c);
        EXPECT_EQ(c.dvdnt, k.quotient) << std::hex << k.dvsr << " " << k.high << ":" << k.low;
        EXPECT_EQ(c.dvdntl, k.quotient);
        EXPECT_EQ(c.dvdnth, k.remainder);
        EXPECT_EQ(c.dvcr & 1, k.ovf);
        EXPECT_EQ(c.dvdnthWritten, 0);
    }
}

}  // namespace
