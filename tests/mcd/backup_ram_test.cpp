// The backup RAM's blank format at every size.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mcd/mcd_backup_ram.h"
#include "mcd/mcd_disc.h"
#include "md/md.h"

namespace {

TEST(McdBackupRam, BlankFormatForEverySize) {
    struct Case {
        u8 which, code;
        u32 size, blocks;
    };
    // Blocks are size / 64 - 3, so 8192 bytes give 128 - 3 = 125. The internal RAM's row carries
    // code 9, outside the cartridge's 0 to 4, so its size must not depend on the code.
    const Case cases[] = {{0, 9, 8192, 125},  {1, 0, 8192, 125},   {1, 1, 16384, 253},
                          {1, 2, 32768, 509}, {1, 3, 65536, 1021}, {1, 4, 131072, 2045}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // A nonzero fill shows both bytes the format failed to clear and bytes it wrote outside
        // its area.
        memset(SramBuffer, 0xA5, McdBackupRamSize + 0x20000);
        RamCartSizeCode = c.code;
        McdFormatBackupRam(c.which);
        const u8* area = c.which ? RamCartBuffer() : McdBackupRam;
        std::vector<u8> want(c.size, 0);
        u8* t = want.data() + c.size - 64;
        memset(t, '_', 11);
        t[15] = 0x40;
        // The count is stored high byte first, four times over: 2045 becomes 07 FD.
        for (int i = 0; i < 4; i++) {
            t[16 + 2 * i] = (u8)(c.blocks >> 8);
            t[17 + 2 * i] = (u8)c.blocks;
        }
        memcpy(t + 32, "SEGA_CD_ROM\0\x01\0\0\0RAM_CARTRIDGE___", 32);
        EXPECT_EQ(memcmp(area, want.data(), c.size), 0);
        // Nothing outside the area.
        if (c.which == 0) EXPECT_EQ(RamCartBuffer()[0], 0xA5);
        // The largest cartridge ends with the fill, so no byte after it can be checked.
        if (c.which == 1 && c.size < 0x20000) EXPECT_EQ(RamCartBuffer()[c.size], 0xA5);
        if (c.which == 1) EXPECT_EQ(McdBackupRam[0], 0xA5);
    }
    // An out-of-range size code must format nothing; any valid size would change byte 0x1FFF, to
    // '_' at 8 KB and to 0 above.
    RamCartSizeCode = 5;
    memset(SramBuffer, 0xA5, McdBackupRamSize + 0x20000);
    McdFormatBackupRam(1);
    EXPECT_EQ(RamCartBuffer()[0x1FFF], 0xA5);
}

}  // namespace
