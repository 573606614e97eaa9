// The code search rounds over a work-RAM fixture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "md/md.h"
#include "media/cheat.h"
#include "shell/sys.h"

namespace {

// Runs the search rounds over a 64 KB buffer put in place of the work RAM. A test starts a search,
// changes bytes in ram, runs a round and checks which candidates are left through the count or the
// report. The search and machine settings are globals that outlive a test, so TearDown frees the
// search and puts them back.
struct CheatSearch : ::testing::Test {
    std::vector<u8> ram = std::vector<u8>(0x10000);
    u8* oldRam = MdWorkRam;
    void SetUp() override {
        MdWorkRam = ram.data();
        SysMachine = MachineMegaDrive;
    }
    void TearDown() override {
        CheatSearchFree();
        CheatSearchState = CheatSearchChoose;
        MdWorkRam = oldRam;
        SysMachine = MachineNone;
    }
    // The round's message followed by its lines.
    std::string Report() {
        char message[80];
        std::string lines;
        CheatSearchReport(
            message, sizeof message,
            [](const char* t, void* ctx) { *(std::string*)ctx += std::string(" ") + t; }, &lines);
        return message + lines;
    }
};

TEST_F(CheatSearch, ValueKeepsTheReadingEachByteFirstMatched) {
    // Three readings of "10" match: the decimal value 10, one less (9), and the digits taken as
    // hexadecimal (0x10). 11 fits none.
    ram[0x10] = 10, ram[0x20] = 9, ram[0x30] = 0x10, ram[0x40] = 11;
    ASSERT_TRUE(CheatSearchStart());
    CheatSearchState = CheatSearchByValue;
    CheatSearchValueRound("10");
    EXPECT_EQ(Report(), "Possible codes found: 3 FF0010:000A FF0020:0009 FF0030:0010");
    // The three survivors follow their own readings of "9": 9, one less (8) and 0x09.
    ram[0x10] = 9, ram[0x20] = 8, ram[0x30] = 0x09, ram[0x40] = 10;
    CheatSearchValueRound("9");
    EXPECT_EQ(CheatSearchCount(), 3);
    ram[0x10] = 8;  // one less is not this byte's reading
    CheatSearchValueRound("9");
    EXPECT_EQ(Report(), "Possible codes found: 2 FF0020:0009 FF0030:0010");
    // A byte first read as one less leaves once it shows the value itself.
    ram[0x20] = 9;
    CheatSearchValueRound("9");
    EXPECT_EQ(Report(), "Possible codes found: 1 FF0030:0010");
    // Zero never matches "one less".
    ASSERT_TRUE(CheatSearchStart());
    // 0xFF is what 0 - 1 would wrap to in a byte.
    ram.assign(ram.size(), 0xFF);
    CheatSearchValueRound("0");
    EXPECT_EQ(CheatSearchCount(), 0);
}

TEST_F(CheatSearch, PercentageWindow) {
    struct Case {
        u8 now;
        bool kept;
    };
    // The first round makes 0x40 (64) the full amount, so 50 percent is 32. The window runs from 3
    // below to 2 above: 29 to 34.
    const Case cases[] = {{28, false}, {29, true}, {32, true}, {34, true}, {35, false}};
    for (const Case& c : cases) {
        ram.assign(ram.size(), 0);
        ram[0x100] = 0x40;
        ASSERT_TRUE(CheatSearchStart());
        CheatSearchPercentRound(100);
        ram[0x100] = c.now;
        CheatSearchPercentRound(50);
        EXPECT_EQ(CheatSearchCount(), c.kept ? 1 : 0) << (int)c.now;
    }
}

TEST_F(CheatSearch, TooManyCandidatesAreCountedNotListed) {
    ASSERT_TRUE(CheatSearchStart());
    EXPECT_EQ(Report(), "Possible codes found: 65536 - too many to list");
}

TEST_F(CheatSearch, StateSearchListsTheValueToWrite) {
    ram[0x200] = 1, ram[0x201] = 0xFF, ram[0x202] = 2;
    ASSERT_TRUE(CheatSearchStart());
    CheatSearchState = CheatSearchByState;
    CheatSearchStateBegin(CheatStateActive);
    // For an active switch 1 and 0xFF are candidates, while 2 is not.
    EXPECT_EQ(Report(), "Possible codes found: 2 FF0200:0001 FF0201:00FF");
    CheatSearchStateRound(false);  // nothing moved
    EXPECT_EQ(CheatSearchCount(), 2);
    ram[0x200] = 0;
    CheatSearchStateRound(true);
    // The byte is 0 by now, but the list shows the 1 it held while the state was active. 0xFF did
    // not move, so it left.
    EXPECT_EQ(Report(), "Possible codes found: 1 FF0200:0001");

    ram.assign(ram.size(), 0);
    ram[0x300] = 5;
    ASSERT_TRUE(CheatSearchStart());
    CheatSearchStateBegin(CheatStateInactive);  // the switch is off: its byte is 0 now
    ram[0x400] = 7;
    CheatSearchStateRound(true);
    EXPECT_EQ(Report(), "Possible codes found: 1 FF0400:0007");
}

TEST_F(CheatSearch, DifferenceModulo256) {
    ram[0x500] = 1, ram[0x501] = 10, ram[0x502] = 200;
    ASSERT_TRUE(CheatSearchStart());
    // Against the values at the start, 1 - 3 wraps to 0xFE and 10 - 3 is 7, so both fell by 3; 200
    // rose to 203 and drops out. The report gives the values before the fall.
    ram[0x500] = 0xFE, ram[0x501] = 7, ram[0x502] = 203;
    for (u32 i = 0x503; i < 0x10000; i++) ram[i] = 1;  // moved, but not by 3
    CheatSearchDiffRound("3", false);
    EXPECT_EQ(Report(), "Possible codes found: 2 FF0500:0001 FF0501:000A");
    ASSERT_TRUE(CheatSearchStart());
    ram[0x502] = 206;
    CheatSearchDiffRound("-3", true);  // the sign is the button's
    // 203 rose to 206, and 0xCB is the 203 held at the start.
    EXPECT_EQ(Report(), "Possible codes found: 1 FF0502:00CB");
}

TEST_F(CheatSearch, ASearchNeverCarriesOverToTheOtherFamily) {
    ASSERT_TRUE(CheatSearchStart());
    std::vector<u8> image(0x10000, 0x55);
    CheatSms = {image.data(), nullptr, 0, nullptr};
    SysMachine = MachineMasterSystem;
    EXPECT_FALSE(CheatSearchMatchesMachine());
    CheatSearchValueRound("1");  // the Mega Drive buffer is not compared with 8 KB of RAM
    EXPECT_EQ(CheatSearchCount(), 0x10000);
    ASSERT_TRUE(CheatSearchStart());
    EXPECT_EQ(CheatSearchSize, 0x2000u);
    // The 8,192 bytes all hold 0x55, so a prefixed hexadecimal value keeps the full count.
    CheatSearchValueRound("0x55");
    EXPECT_EQ(CheatSearchCount(), 0x2000);
    // CheatSms points into image, which is destroyed when the test body ends.
    CheatSms = {};
}

}  // namespace
