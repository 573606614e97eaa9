// The context record in save states: its layout field by field, the round trip, and
// what a load does with values a file should not hold.
#include <gtest/gtest.h>

#include <cstring>

#include "common/endian.h"
#include "cpu/sh2/sh2.h"

namespace {

// Gives the fields recognisable values, mostly different from one another, so that a swapped or
// shifted field shows up in the tests. Whatever is not set here stays zero.
void Fill(Sh2Context* c) {
    memset(c, 0, sizeof *c);
    for (u32 i = 0; i < 16; i++) c->r[i] = 0x01010101u * i + 0x10000000;
    c->sr = 0xA0;
    c->gbr = 0x0600AAAA;
    c->vbr = 0x06000100;
    c->mach = 0x11112222;
    c->macl = 0x33334444;
    c->pr = 0x06001234;
    c->pc = 0x06005678;
    c->t = 1;
    c->qm = 2;
    c->s = 1;
    // A negative budget checks that the sign survives: it is stored as 0xFFFFFFEF.
    c->cycles = -17;
    c->isMaster = 1;
    c->sleeping = 1;
    c->sciRxLevel = 9;
    c->sciRxVector = 0x44;
    for (u32 i = 0; i < 16; i++) c->pendingVector[i] = (u8)(0x40 + i);
    c->dvsr = 3;
    c->dvdnt = 4;
    c->dvcr = 1;
    c->vcrdiv = 5;
    c->dvdnth = 6;
    c->dvdntl = 7;
    c->wdtCount = 0xAB000000;
    c->wtcsr = 0x3A;
    c->wdtShift = 16;
    c->rstcsr = 0x1F;
    c->wdtVector = 0x70;
    c->wdtLevel = 3;
    c->divuLevel = 4;
    c->dmacLevel = 5;
    c->dvdnthWritten = 1;
    for (u32 i = 0; i < 42; i++) c->ubcImage[i] = (u8)(0x80 + i);
    c->scr = 0x30;
    c->ssr = 0x84;
    for (u32 i = 0; i < 13; i++) c->dmac[i] = 0xD0000000 + i;
}

TEST(Sh2State, LayoutFieldByField) {
    Sh2Context c;
    Fill(&c);
    u8 out[kSh2ContextStateSize];
    // The filler is nonzero so that a byte the save forgets to write cannot pass for a zero.
    memset(out, 0xEE, sizeof out);
    Sh2SaveContext(&c, out);
    struct Field {
        u32 offset, size, value;
    };
    // The record is packed, with longs at odd offsets such as 99 and 123. Arrays are checked at
    // both ends: the 16 pending vectors span 107 to 122, and the 13 DMAC longs start at 203, which
    // puts the last at 203 + 48 = 251.
    const Field fields[] = {
        {0, 4, c.r[0]},       {60, 4, c.r[15]},     {64, 4, 0xA0},   {68, 4, c.gbr},
        {72, 4, c.vbr},       {76, 4, c.mach},      {80, 4, c.macl}, {84, 4, c.pr},
        {88, 4, c.pc},        {92, 1, 1},           {93, 1, 2},      {94, 1, 1},
        {99, 4, (u32)-17},    {103, 1, 1},          {104, 1, 1},     {105, 1, 9},
        {106, 1, 0x44},       {107, 1, 0x40},       {122, 1, 0x4F},  {123, 4, 3},
        {143, 4, 7},          {147, 4, 0xAB000000}, {151, 1, 0x3A},  {152, 1, 16},
        {153, 1, 0x1F},       {154, 1, 0x70},       {157, 1, 5},     {158, 1, 1},
        {159, 1, 0x80},       {200, 1, 0x80 + 41},  {201, 1, 0x30},  {202, 1, 0x84},
        {203, 4, 0xD0000000}, {251, 4, 0xD000000C},
    };
    for (const Field& f : fields) {
        // Longs are little-endian in the record whatever the host, so they are read bytewise from
        // the buffer and not through a cast.
        u32 v = f.size == 4 ? ReadLe32(out + f.offset) : out[f.offset];
        EXPECT_EQ(v, f.value) << "offset " << f.offset;
    }
    // The last long ends at 254; the rest of the record is padding that must be written as zero.
    for (u32 i = 255; i < kSh2ContextStateSize; i++) EXPECT_EQ(out[i], 0) << i;
}

TEST(Sh2State, RoundTripKeepsThePersistentFields) {
    Sh2Context a, b;
    Fill(&a);
    u8 out[kSh2ContextStateSize];
    Sh2SaveContext(&a, out);
    // The pattern differs from what Fill sets, so a compared field that the load skips shows as a
    // mismatch.
    memset(&b, 0x5A, sizeof b);
    // The load keeps the role of the receiving context, so it needs a proper value before the
    // call.
    b.isMaster = 1;
    Sh2LoadContext(&b, out);
    a.hostDelta = 0;  // taken again at the next run
    EXPECT_EQ(memcmp(a.r, b.r, sizeof a.r), 0);
    EXPECT_EQ(Sh2GetSr(&a), Sh2GetSr(&b));
    EXPECT_EQ(a.pc, b.pc);
    EXPECT_EQ(a.cycles, b.cycles);
    EXPECT_EQ(memcmp(a.pendingVector, b.pendingVector, 16), 0);
    // One compare covers the six divider registers from dvsr to dvdntl, which relies on their
    // being adjacent in the context.
    EXPECT_EQ(memcmp(&a.dvsr, &b.dvsr, 6 * 4), 0);
    EXPECT_EQ(a.wdtCount, b.wdtCount);
    EXPECT_EQ(a.wdtShift, b.wdtShift);
    EXPECT_EQ(memcmp(a.ubcImage, b.ubcImage, 42), 0);
    EXPECT_EQ(memcmp(a.dmac, b.dmac, sizeof a.dmac), 0);
    EXPECT_EQ(b.ssr, 0x84);
    // Not part of the record: the cache arrays are left alone.
    EXPECT_EQ(b.cacheData[0], 0x5A);
}

TEST(Sh2State, LoadBringsOddValuesIntoRange) {
    Sh2Context a, b;
    Fill(&a);
    u8 out[kSh2ContextStateSize];
    Sh2SaveContext(&a, out);
    out[64] = 0xFF;   // SR: only the mask survives
    out[92] = 0xFF;   // T
    out[93] = 0xFF;   // Q and M
    out[94] = 0xFE;   // S
    out[103] = 1;     // a file claiming the slave is the master
    out[104] = 0xFE;  // sleeping
    out[151] = 0x05;  // WTCSR clock select 5
    out[152] = 77;    // a shift no clock select gives
    // Zeroing makes the receiver the slave, which the record's master flag must not change.
    memset(&b, 0, sizeof b);
    Sh2LoadContext(&b, out);
    // 0x3F1 is Q and M (0x300), the mask (0xF0) and T (1). S is clear because 0xFE has bit 0
    // clear, and the set bits in the saved SR byte add nothing outside the mask.
    EXPECT_EQ(Sh2GetSr(&b), 0x3F1u);
    EXPECT_EQ(b.t, 1);
    EXPECT_EQ(b.s, 0);
    EXPECT_EQ(b.isMaster, 0);
    EXPECT_EQ(b.sleeping, 0);
    // The saved 77 is dropped and the shift is derived from WTCSR instead, where clock select 5
    // gives 14.
    EXPECT_EQ(b.wdtShift, 14);
}

}  // namespace
