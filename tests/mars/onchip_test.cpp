// Each SH-2's on-chip units through region 0xFF: the divider, the DMA controller, the
// watchdog, the serial link between the CPUs and the cache model.
#include "common/endian.h"
#include "mars/mars_internal.h"
#include "mars_fixture.h"

namespace {

struct MarsOnChip : MarsMachine {
    void SetUp() override {
        MarsMachine::SetUp();
        Reset();
        StartMars();
        Sh2ResetPair();
        Sh2Master.cycles = Sh2Slave.cycles = 100000;
    }
    void TearDown() override {
        Sh2CacheDisable();
        MarsMachine::TearDown();
    }
    Sh2Context* m = &Sh2Master;
};

}  // namespace

TEST_F(MarsOnChip, DividerThroughTheRegisters) {
    struct {
        u32 dvsr, dividend;
        u32 quotient, remainder, overflow;
    } cases[] = {
        {3, (u32)-7, (u32)-2, (u32)-1, 0}, {0, 5, 5, 0, 1},  // by zero: DVDNT kept, OVF
    };
    for (auto& c : cases) {
        Sh2WriteLong(m, 0xFFFFFF08, 0);
        Sh2WriteLong(m, 0xFFFFFF00, c.dvsr);
        Sh2WriteLong(m, 0xFFFFFF04, c.dividend);
        EXPECT_EQ(Sh2ReadLong(m, 0xFFFFFF04), c.quotient);
        EXPECT_EQ(Sh2ReadLong(m, 0xFFFFFF14), c.dvsr ? c.quotient : c.dividend);
        EXPECT_EQ(Sh2ReadLong(m, 0xFFFFFF10), c.remainder);
        EXPECT_EQ(Sh2ReadLong(m, 0xFFFFFF08) & 1, c.overflow);
    }
    // 64 / 32 through DVDNTH then DVDNTL (FF18/FF1C are the same registers).
    Sh2WriteLong(m, 0xFFFFFF08, 0);
    Sh2WriteLong(m, 0xFFFFFF00, 1);
    Sh2WriteLong(m, 0xFFFFFF18, 1);
    Sh2WriteLong(m, 0xFFFFFF1C, 0);
    EXPECT_EQ(Sh2ReadLong(m, 0xFFFFFF04), 0x7FFFFFFFu);
    EXPECT_EQ(Sh2ReadLong(m, 0xFFFFFF10), 0u);
    EXPECT_EQ(Sh2ReadLong(m, 0xFFFFFF08) & 1, 1u);
    // A word write stores a half without dividing.
    Sh2WriteLong(m, 0xFFFFFF00, 2);
    Sh2WriteWord(m, 0xFFFFFF06, 10);
    EXPECT_EQ(Sh2ReadLong(m, 0xFFFFFF04), 0x7FFF000Au);
}

TEST_F(MarsOnChip, AutoRequestDmaWordsToOneAddress) {
    WriteBe16(MarsSdram + 0x100, 0x1111);
    WriteBe16(MarsSdram + 0x102, 0x2222);
    WriteBe16(MarsSdram + 0x104, 0x3333);
    Sh2WriteByte(m, 0xFFFFFEE2, 0x0A);  // DMAC level 10
    Sh2WriteLong(m, 0xFFFFFFA0, 0x55);  // VCRDMA0
    Sh2WriteLong(m, 0xFFFFFF80, 0x26000100);
    Sh2WriteLong(m, 0xFFFFFF84, 0x26000200);
    Sh2WriteLong(m, 0xFFFFFF88, 3);
    Sh2WriteLong(m, 0xFFFFFF8C, 0x1605);  // SM +, DM fixed, TS word, AR, IE, DE
    EXPECT_EQ(ReadBe16(MarsSdram + 0x200), 0x3333);
    EXPECT_EQ(ReadBe16(MarsSdram + 0x202), 0);
    EXPECT_EQ(Sh2ReadLong(m, 0xFFFFFF80), 0x26000106u);
    EXPECT_EQ(Sh2ReadLong(m, 0xFFFFFF8C) & 2, 2u);  // TE
    EXPECT_EQ(m->pendingVector[10], 0x55);
}

TEST_F(MarsOnChip, DmaCountZeroIsTheFullCountAndEnds) {
    // Bytes from a fixed source to a fixed destination: 16,777,216 of them, then TE.
    MarsSdram[0x10] = 0x5A;
    Sh2WriteLong(m, 0xFFFFFF90, 0x26000010);
    Sh2WriteLong(m, 0xFFFFFF94, 0x26000020);
    Sh2WriteLong(m, 0xFFFFFF98, 0);
    Sh2WriteLong(m, 0xFFFFFF9C, 0x0201);
    EXPECT_EQ(MarsSdram[0x20], 0x5A);
    EXPECT_EQ(Sh2ReadLong(m, 0xFFFFFF9C) & 2, 2u);
    EXPECT_EQ(Sh2ReadLong(m, 0xFFFFFF98), 0u);
}

TEST_F(MarsOnChip, DmaSixteenByteUnitsMoveLongsWithTheSourceAlwaysAdvancing) {
    // TS = 3 with the source step set to fixed: longs, the source still steps by 4.
    for (u32 i = 0; i < 12; i++) MarsSdram[0x100 + i] = (u8)(0xA0 + i);
    Sh2WriteLong(m, 0xFFFFFF80, 0x26000100);
    Sh2WriteLong(m, 0xFFFFFF84, 0x26000200);
    Sh2WriteLong(m, 0xFFFFFF88, 3);
    Sh2WriteLong(m, 0xFFFFFF8C, 0x4E01);  // DM +, SM fixed, TS 3, AR, DE
    for (u32 i = 0; i < 12; i++) EXPECT_EQ(MarsSdram[0x200 + i], 0xA0 + i) << i;
    EXPECT_EQ(MarsSdram[0x20C], 0);
    EXPECT_EQ(Sh2ReadLong(m, 0xFFFFFF80), 0x2600010Cu);
    EXPECT_EQ(Sh2ReadLong(m, 0xFFFFFF84), 0x2600020Cu);
    EXPECT_EQ(Sh2ReadLong(m, 0xFFFFFF8C) & 2, 2u);
}

TEST_F(MarsOnChip, DmaWithoutAutoRequestWaits) {
    Sh2WriteLong(m, 0xFFFFFF8C, 0x0001);
    EXPECT_EQ(Sh2DmaWaiting, 1);
    EXPECT_EQ(Sh2ReadLong(m, 0xFFFFFF8C) & 2, 0u);
}

TEST_F(MarsOnChip, WatchdogIntervalOverflowsInTheThirdSlice) {
    Sh2WriteByte(m, 0xFFFFFEE3, 0x30);  // WDT level 3
    Sh2WriteByte(m, 0xFFFFFEE4, 0x70);
    Sh2WriteWord(m, 0xFFFFFE80, 0x5A00);  // WTCNT 0
    Sh2WriteWord(m, 0xFFFFFE80, 0xA520);  // TME, interval, clock 0
    for (int slice = 1; slice <= 3; slice++) {
        EXPECT_EQ(m->pendingVector[3], 0) << slice;
        Sh2WatchdogSliceEnd(m, 234);
    }
    EXPECT_EQ(m->pendingVector[3], 0x70);
    EXPECT_EQ(Sh2ReadByte(m, 0xFFFFFE80) & 0x80, 0x80u);
    // Keys: other high bytes are ignored.
    Sh2WriteWord(m, 0xFFFFFE80, 0x1200);
    EXPECT_EQ(Sh2ReadByte(m, 0xFFFFFE80), 0xA0u);
}

TEST_F(MarsOnChip, WatchdogCountsAtEachClockSelectsRate) {
    // WTCNT counts once every 2, 64, 128, 256, 512, 1024, 4096 or 8192 cycles.
    const u32 cyclesPerCount[8] = {2, 64, 128, 256, 512, 1024, 4096, 8192};
    for (u32 cks = 0; cks < 8; cks++) {
        SCOPED_TRACE(testing::Message() << "clock select " << cks);
        Sh2WriteWord(m, 0xFFFFFE80, 0x5A00);
        Sh2WriteWord(m, 0xFFFFFE80, (u16)(0xA520 | cks));
        // A slice of the budget b counts b + 1 cycles: three counts less one cycle, then one more.
        Sh2WatchdogSliceEnd(m, 3 * cyclesPerCount[cks] - 2);
        EXPECT_EQ(Sh2ReadByte(m, 0xFFFFFE81), 2u);
        Sh2WatchdogSliceEnd(m, 0);
        EXPECT_EQ(Sh2ReadByte(m, 0xFFFFFE81), 3u);
    }
}

TEST_F(MarsOnChip, SerialLinkSendsOnlyToAReceiver) {
    Sh2Context* s = &Sh2Slave;
    Sh2WriteByte(m, 0xFFFFFE02, 0x20);  // TE
    Sh2WriteByte(m, 0xFFFFFE03, 0x99);
    Sh2WriteByte(m, 0xFFFFFE04, 0x00);                 // clear TDRE: send
    EXPECT_EQ(Sh2ReadByte(m, 0xFFFFFE04) & 0x80, 0u);  // the slave's RE is clear
    EXPECT_EQ(Sh2ReadByte(s, 0xFFFFFE05), 0u);
    Sh2WriteWord(s, 0xFFFFFE60, 0x5000);  // SCI level 5
    Sh2WriteWord(s, 0xFFFFFE62, 0x0042);
    Sh2WriteByte(s, 0xFFFFFE02, 0x50);  // RE, RIE
    Sh2WriteByte(m, 0xFFFFFE04, 0x00);
    EXPECT_EQ(Sh2ReadByte(s, 0xFFFFFE05), 0x99u);
    EXPECT_EQ(Sh2ReadByte(s, 0xFFFFFE04) & 0x40, 0x40u);
    EXPECT_EQ(Sh2ReadByte(m, 0xFFFFFE04) & 0x84, 0x84u);
    EXPECT_EQ(s->pendingVector[5], 0x42);
}

TEST_F(MarsOnChip, CacheModelHidesTheOtherCpusWritesUntilPurged) {
    Sh2CacheEnable();
    Sh2WriteByte(m, 0xFFFFFE92, 0x01);  // CE
    WriteBe32(MarsSdram + 0x40, 0x11111111);
    EXPECT_EQ(Sh2ReadLong(m, 0x06000040), 0x11111111u);  // a miss fills the line
    Sh2WriteLong(&Sh2Slave, 0x26000040, 0x22222222);     // the slave writes through
    EXPECT_EQ(Sh2ReadLong(m, 0x06000040), 0x11111111u);  // still the master's line
    EXPECT_EQ(Sh2ReadLong(m, 0x26000040), 0x22222222u);  // uncached
    Sh2WriteLong(m, 0x46000040, 0);                      // associative purge
    EXPECT_EQ(Sh2ReadLong(m, 0x06000040), 0x22222222u);
    Sh2WriteLong(&Sh2Slave, 0x26000040, 0x33333333);
    Sh2WriteByte(m, 0xFFFFFE92, 0x11);  // CP: purge all
    EXPECT_EQ(Sh2ReadByte(m, 0xFFFFFE92), 0x01u);
    EXPECT_EQ(Sh2ReadLong(m, 0x06000040), 0x33333333u);
    // A write hit updates the line and SDRAM alike.
    Sh2WriteLong(m, 0x06000040, 0x44444444);
    EXPECT_EQ(ReadBe32(MarsSdram + 0x40), 0x44444444u);
    EXPECT_EQ(Sh2ReadLong(m, 0x06000040), 0x44444444u);
}

TEST_F(MarsOnChip, CacheReplacementFillsWaysThreeToZeroThenReusesTheOldest) {
    Sh2CacheEnable();
    Sh2WriteByte(m, 0xFFFFFE92, 0x01);
    // Five addresses of set 0: the fifth replaces the first one read.
    for (u32 i = 0; i < 5; i++) Sh2ReadLong(m, 0x06000000 + 0x400 * i);
    EXPECT_EQ(m->cacheTag[3][0], 0x06001000u);  // way 3 was the oldest
    EXPECT_EQ(m->cacheTag[2][0], 0x06000400u);
    EXPECT_EQ(m->cacheTag[1][0], 0x06000800u);
    EXPECT_EQ(m->cacheTag[0][0], 0x06000C00u);
    // Two-way mode: only ways 3 and 2.
    Sh2WriteByte(m, 0xFFFFFE92, 0x19);
    Sh2ReadLong(m, 0x06000000);
    Sh2ReadLong(m, 0x06000400);
    EXPECT_EQ(m->cacheTag[3][0], 0x06000000u);
    EXPECT_EQ(m->cacheTag[2][0], 0x06000400u);
}

TEST_F(MarsOnChip, DmaFeedsThePwmFifosFromTheSlaveFirst) {
    for (u32 i = 0; i < 8; i++) WriteBe16(MarsSdram + 0x300 + 2 * i, (u16)(0x100 + i));
    for (Sh2Context* c : {&Sh2Master, &Sh2Slave}) {
        Sh2WriteLong(c, 0xFFFFFFB0, 1);
        Sh2WriteLong(c, 0xFFFFFF90, c == &Sh2Slave ? 0x26000300 : 0x26000308);
        Sh2WriteLong(c, 0xFFFFFF94, 0x20004038);
        Sh2WriteLong(c, 0xFFFFFF98, 6);
        Sh2WriteLong(c, 0xFFFFFF9C, 0x0405);  // word units, IE, DE, no auto request
    }
    EXPECT_EQ(Sh2DmaWaiting & 2, 2);
    PwmState.countLeft = PwmState.countRight = 1;
    Sh2DmaToPwm();
    EXPECT_EQ(PwmState.countLeft, 4u);
    EXPECT_EQ(PwmState.fifoLeft[1], 0x100u);  // the slave's source
    EXPECT_EQ(PwmState.fifoRight[3], 0x102u);
    EXPECT_EQ(Sh2ReadLong(&Sh2Slave, 0xFFFFFF98), 3u);
    PwmState.countLeft = PwmState.countRight = 0;
    Sh2DmaToPwm();  // three more end the transfer
    EXPECT_EQ(PwmState.countLeft, 3u);
    EXPECT_EQ(Sh2ReadLong(&Sh2Slave, 0xFFFFFF9C) & 2, 2u);
    PwmState.countLeft = PwmState.countRight = 0;
    Sh2DmaToPwm();  // now the master's channel
    EXPECT_EQ(PwmState.fifoLeft[0], 0x104u);
}
