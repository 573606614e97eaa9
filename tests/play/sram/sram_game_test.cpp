// A cartridge that counts its starts in battery RAM: its save is written at power-off and
// comes back with the next start.
#include <gtest/gtest.h>

#include "play/cart/cart_fixture.h"
#include "play/open_file.h"
#include "shell/sys.h"

namespace {

// At 0x200:
//   move.w #0x2700,sr ; move.b #1,0xA130F1        (battery RAM on)
//   lea 0x200000,a0 ; move.b 0x21(a0),d0 ; addq.b #1,d0 ; move.b d0,0x21(a0)
//   moveq #0,d1
//   fill: move.b d1,(a0,d1.w) ; addq.w #1,d1 ; cmp.w #0x100,d1 ; bne.s fill
//   move.b d0,0x21(a0)                             (the count survives the pattern)
//   spin: bra.s spin
const u8 kProgram[] = {
    0x46, 0xFC, 0x27, 0x00, 0x13, 0xFC, 0x00, 0x01, 0x00, 0xA1, 0x30, 0xF1, 0x41, 0xF9, 0x00, 0x20,
    0x00, 0x00, 0x10, 0x28, 0x00, 0x21, 0x52, 0x00, 0x11, 0x40, 0x00, 0x21, 0x72, 0x00, 0x11, 0x81,
    0x10, 0x00, 0x52, 0x41, 0x0C, 0x41, 0x01, 0x00, 0x66, 0xF4, 0x11, 0x40, 0x00, 0x21, 0x60, 0xFE,
};

RomBytes CounterCartridge() {
    RomBytes rom = MakeRom(0x20000, "JUE", "SRAM COUNTER");
    const u8 vectors[8] = {0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x02, 0x00};
    memcpy(&rom[0], vectors, sizeof vectors);
    memcpy(&rom[0x200], kProgram, sizeof kProgram);
    return rom;
}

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
