// The settings sheet's backup-RAM switch while a disc runs: the game's backup RAM is saved
// under its own name and the region's internal one is loaded.
#include <gtest/gtest.h>

#include <cstring>

#include "md/md.h"
#include "play/cart/cart_fixture.h"
#include "play/cart_load.h"
#include "play/sram_files.h"
#include "shell/settings.h"

namespace {

TEST_F(CartFixture, BackupRamPerGameToPerBiosSavesTheGameAndLoadsTheInternalFile) {
    CurrentCountry = 0;
    BRMPerGame = 1;
    memset(RomGameName, ' ', sizeof RomGameName);
    memcpy(RomGameName, "SONIC CD", 8);
    SramPrepareBrm(RomGameName, sizeof RomGameName);
    ASSERT_EQ(SramKind, SramKindMegaCd);
    memset(SramBuffer, 0xA5, 0x2000);
    RomBytes internal(0x2000, 0x3C);
    ASSERT_TRUE(WriteFileBytes(Path("internal_u.brm"), internal));

    // Unchanged: nothing happens.
    DlgAfterSettings(1);
    EXPECT_FALSE(FileExists(Path("SONIC CD.brm")));

    BRMPerGame = 0;
    DlgAfterSettings(1);
    RomBytes game;
    ASSERT_TRUE(ReadFileBytes(Path("SONIC CD.brm"), &game));
    ASSERT_GE(game.size(), 0x2000u);
    EXPECT_EQ(game[0], 0xA5);
    EXPECT_EQ(game[0x1FFF], 0xA5);
    EXPECT_NE(strstr(SramFileName, "internal_u.brm"), nullptr) << SramFileName;
    EXPECT_EQ(SramBuffer[0], 0x3C);
    EXPECT_EQ(SramBuffer[0x1FFF], 0x3C);

    // Without a disc running the switch touches no file.
    SramKind = SramKindCartridge;
    BRMPerGame = 1;
    memset(SramBuffer, 0x11, 0x2000);
    DlgAfterSettings(0);
    ASSERT_TRUE(ReadFileBytes(Path("internal_u.brm"), &game));
    EXPECT_EQ(game[0], 0x3C);
    SramKind = SramKindNone;
    SramFileName[0] = 0;
}

}  // namespace
