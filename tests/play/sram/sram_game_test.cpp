// A cartridge that counts its starts in battery RAM: its save is written at power-off and
// comes back with the next start.
#include <gtest/gtest.h>

#include "play/cart/cart_fixture.h"
#include "play/open_file.h"
#include "shell/sys.h"

namespace {

TEST_F(CartFixture, BatteryRamSurvivesPowerOffAndComesBack) {
    Offer("counter.bin", CounterCartridge());
    const std::string srm = Path("counter.srm");
    struct Run {
        u8 count;
    };
    const Run runs[] = {{0x00}, {0x01}, {0x02}};  // a new save starts from 0xFF
    for (const Run& r : runs) {
        SCOPED_TRACE((int)r.count);
        ASSERT_EQ(OpenStartGame(OpenKindMegaDrive), OpenKindMegaDrive);
        for (int f = 0; f < 10; f++) SysRunFrame();
        EXPECT_EQ(SramUsedEnd, 0xFFu);
        SysPowerOff();
        RomBytes file;
        ASSERT_TRUE(ReadFileBytes(srm, &file));
        ASSERT_EQ(file.size(), 0x100u);
        EXPECT_EQ(file[0x21], r.count);
        EXPECT_EQ(file[0x20], 0x20);
        EXPECT_EQ(file[0xFF], 0xFF);
    }
}

}  // namespace
