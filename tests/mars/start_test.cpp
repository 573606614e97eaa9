// The 32X start-up: BIOS files or the built-in boot code, the per-game table, the
// interleave and the VDP's fill, frame select and palette.
#include <unistd.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/endian.h"
#include "common/test_files.h"
#include "common/told_messages.h"
#include "common/watched_files.h"
#include "mars/mars_internal.h"
#include "mars_fixture.h"

namespace {

struct MarsStartUp : MarsMachine {
    std::string files[3];
    void SetUp() override {
        MarsMachine::SetUp();
        const u32 sizes[3] = {0x100, 0x800, 0x400};
        for (int i = 0; i < 3; i++) {
            char name[] = "/tmp/mars-bios-XXXXXX";
            int fd = mkstemp(name);
            ASSERT_GE(fd, 0);
            // One byte more than the area: the read stops at the area's size.
            std::string data(sizes[i] + 1, (char)(0x11 * (i + 1)));
            ASSERT_EQ(write(fd, data.data(), data.size()), (ssize_t)data.size());
            close(fd);
            files[i] = name;
        }
    }
    void TearDown() override {
        for (auto& f : files) unlink(f.c_str());
        NetActive = 0;
        MarsMachine::TearDown();
    }
    void use(bool m68k, bool master, bool slave) {
        snprintf(Mars32XM68KBIOS, sizeof Mars32XM68KBIOS, "%s", m68k ? files[0].c_str() : "");
        snprintf(Mars32XMSH2BIOS, sizeof Mars32XMSH2BIOS, "%s", master ? files[1].c_str() : "");
        snprintf(Mars32XSSH2BIOS, sizeof Mars32XSSH2BIOS, "%s", slave ? files[2].c_str() : "");
    }
};

}  // namespace

TEST_F(MarsStartUp, AllThreeBiosFilesOrTheBuiltInCodeForAll) {
    use(true, true, true);
    ASSERT_EQ(MarsStart(), 1);
    EXPECT_EQ(MarsMissingBios, 0);
    EXPECT_EQ(MarsBootArea[0xFF], 0x11);
    EXPECT_EQ(MarsBootArea[0x8FF], 0x22);
    EXPECT_EQ(MarsBootArea[0x900], 0x33);
    EXPECT_EQ(MarsBootArea[0xCFF], 0x33);
    use(true, true, false);  // one missing: the built-in code for all three
    ASSERT_EQ(MarsStart(), 1);
    EXPECT_EQ(MarsMissingBios, 4);
    EXPECT_EQ(ReadBe32(MarsBootArea + 4), 0x880200u);  // the 68000's reset vector
    EXPECT_EQ(ReadBe32(MarsBootArea + 4 * 47), 0x880200u + 6 * 46);
    EXPECT_EQ(ReadBe32(MarsBootArea + MarsBootMasterOffset), 8u);
    EXPECT_EQ(ReadBe32(MarsBootArea + MarsBootSlaveOffset + 4), 0x0603F800u);
    use(true, true, true);  // netplay: never the files
    NetActive = 1;
    ASSERT_EQ(MarsStart(), 1);
    EXPECT_EQ(MarsMissingBios, 7);
}

TEST_F(MarsStartUp, ShortBiosFilesCountAsMissingAndAreNamed) {
    struct Case {
        int file;
        off_t length;
        const char* shown;
    };
    // "Install the ... BIOS (... bytes) in Options=>Settings=>32X", in the program's code page.
    const Case cases[] = {
        {0, 0,
         "\xD3\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xE5 BIOS M68K (256 \xE1\xE0\xE9\xF2) \xE2 "
         "\xCE\xEF\xF6\xE8\xE8=>\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8=>32X"},
        {1, 0x7FF,
         "\xD3\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xE5 BIOS Master (2048 \xE1\xE0\xE9\xF2) \xE2 "
         "\xCE\xEF\xF6\xE8\xE8=>\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8=>32X"},
        {2, 1,
         "\xD3\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xE5 BIOS Slave (1024 \xE1\xE0\xE9\xF2) \xE2 "
         "\xCE\xEF\xF6\xE8\xE8=>\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8=>32X"},
    };
    const off_t whole[3] = {0x100, 0x800, 0x400};
    use(true, true, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(truncate(files[c.file].c_str(), c.length), 0);
        ToldMessages told;
        ASSERT_EQ(MarsStart(), 1);
        EXPECT_EQ(MarsMissingBios, 1 << c.file);
        EXPECT_EQ(ReadBe32(MarsBootArea + 4), 0x880200u);  // the built-in code
        EXPECT_EQ(ReadBe32(MarsBootArea + MarsBootMasterOffset), 8u);
        EXPECT_EQ(told.texts(), std::vector<std::string>{c.shown});
        ASSERT_EQ(truncate(files[c.file].c_str(), whole[c.file]), 0);
    }
    // Files of their full size: read, and nothing to tell.
    ToldMessages told;
    ASSERT_EQ(MarsStart(), 1);
    EXPECT_EQ(MarsMissingBios, 0);
    EXPECT_TRUE(told.texts().empty());
}

// A BIOS that is no file is a missing one, without a word (the size is told only of a file
// that is short): the built-in code boots, and a FIFO of that name is never opened.
TEST_F(MarsStartUp, BiosThatIsNoFileIsAMissingOne) {
    ScratchFolder scratch("mars_bios");
    ASSERT_FALSE(scratch.path.empty());
    NoFileNames none(scratch.path, ".bin");
    ASSERT_TRUE(none.made());
    for (int file = 0; file < 3; file++)
        for (const std::string& path : none.paths()) {
            SCOPED_TRACE(std::to_string(file) + " " + path);
            use(true, true, true);
            char* settings[3] = {Mars32XM68KBIOS, Mars32XMSH2BIOS, Mars32XSSH2BIOS};
            snprintf(settings[file], sizeof Mars32XM68KBIOS, "%s", path.c_str());
            ToldMessages told;
            ASSERT_EQ(MarsStart(), 1);
            EXPECT_EQ(MarsMissingBios, 1 << file);
            EXPECT_EQ(ReadBe32(MarsBootArea + 4), 0x880200u);  // the built-in code
            EXPECT_TRUE(told.texts().empty());
        }
    EXPECT_FALSE(none.opened());
}

TEST_F(MarsStartUp, CartridgeCodeCopiedBehindTheMasterBootRom) {
    for (u32 i = 0; i < 0x400; i++) MdRomImage[0x400 + i] = (u8)i;
    ASSERT_EQ(MarsStart(), 1);
    EXPECT_EQ(MarsBootArea[0x46C], 0);
    EXPECT_EQ(MarsBootArea[0x46C + 0x3FF], 0xFF);
}

TEST_F(MarsStartUp, GameTableBySliceAndBiosChoice) {
    struct {
        u32 crc;
        bool bios;
        u8 fast;
        u32 slice;
        u8 writable;
    } cases[] = {
        {0x773C0A85, true, 0, 50, 0},  {0x773C0A85, false, 0, 78, 0}, {0x7A72C939, false, 1, 24, 0},
        {0x12345678, false, 1, 32, 0}, {0x12345678, true, 0, 78, 0},  {0x8EB7CD2C, false, 0, 78, 1},
    };
    for (auto& c : cases) {
        RomCrc32 = c.crc;
        Fast32XTiming = c.fast;
        use(c.bios, c.bios, c.bios);
        ASSERT_EQ(MarsStart(), 1);
        EXPECT_EQ(MarsSliceCycles, c.slice) << std::hex << c.crc;
        EXPECT_EQ(MarsRomWritable, c.writable) << std::hex << c.crc;
    }
    Fast32XTiming = 0;
    RomCrc32 = 0x6B7994AA;  // the one row with a patch list
    ASSERT_EQ(MarsStart(), 1);
    EXPECT_EQ(ReadBe16(MdRomImage + 0x029238), 0x4E71);
    EXPECT_EQ(ReadBe16(MdRomImage + 0x399412), 0xC208);
    RomCrc32 = 0xD1A60A47;  // the cache model
    ASSERT_EQ(MarsStart(), 1);
    EXPECT_NE(Sh2MemMap.readLong[0x06], Sh2SdramReadLong);
    EXPECT_EQ(Sh2MemMap.readLong[0x26], Sh2SdramReadLong);
    RomCrc32 = 0;
    ASSERT_EQ(MarsStart(), 1);
    EXPECT_EQ(Sh2MemMap.readLong[0x06], Sh2SdramReadLong);
}

TEST_F(MarsStartUp, InterleaveSlicesAndTheHblankFlag) {
    Reset();
    ASSERT_EQ(MarsStart(), 1);
    MarsState = MarsStateRunning;
    MarsSliceCycles = 78;
    M68kMainContext.cycles = -100000;  // the 68000 held: the SH-2s still get their cycles
    struct {
        s32 piece;
        u8 hblankAfter;
        u32 lastSlice;
    } cases[] = {{70, MarsFbHblank, 210}, {78, MarsFbHblank, 234}, {79, 0, 3}, {470, 0, 6}};
    for (auto& c : cases) {
        MarsRegs.fbStatus = MarsFbHblank;
        M68kMainContext.lineCyclesAfterSlice = 0;
        MarsRunLineCycles(c.piece);
        EXPECT_EQ(MarsRegs.fbStatus & MarsFbHblank, c.hblankAfter) << c.piece;
        EXPECT_EQ(PwmState.sliceCycles, c.lastSlice) << c.piece;
        EXPECT_EQ(M68kMainContext.lineCyclesAfterSlice, 0) << c.piece;
    }
}

TEST_F(MarsStartUp, FillBusyAsSeenByTheReadingCpu) {
    Reset();
    ASSERT_EQ(MarsStart(), 1);
    Sh2ResetPair();
    MarsSliceStartBudget[0] = 1000;
    Sh2Master.cycles = 1000;
    Sh2WriteByte(&Sh2Master, 0x20004105, 0xFF);
    Sh2WriteWord(&Sh2Master, 0x20004108, 0x1234);  // runs the fill: busy 3 * 255 + 7
    EXPECT_EQ(MarsRegs.fillBusy, 772);
    Sh2Master.cycles = 1000 - 700;
    EXPECT_EQ(Sh2ReadByte(&Sh2Master, 0x2000410B) & 2, 2u);
    Sh2Master.cycles = 1000 - 780;
    EXPECT_EQ(Sh2ReadByte(&Sh2Master, 0x2000410B) & 2, 0u);
    // 68000 reads alternate.
    const u8 a = MarsM68kReadByte(0xA1518B) & 2;
    EXPECT_NE(MarsM68kReadByte(0xA1518B) & 2, a);
    EXPECT_EQ(MarsM68kReadByte(0xA1518B) & 2, a);
}

TEST_F(MarsStartUp, AutoFillWrapsInsideItsBlock) {
    ASSERT_EQ(MarsStart(), 1);
    u8* draw = MarsFrameBuffer + 0x20000;
    MarsM68kWriteWord(0xA15184, 3);
    MarsM68kWriteWord(0xA15186, 0x01FE);
    MarsM68kWriteWord(0xA15188, 0xABCD);
    for (u32 w : {0x1FEu, 0x1FFu, 0x100u, 0x101u}) EXPECT_EQ(ReadBe16(draw + 2 * w), 0xABCD) << w;
    EXPECT_EQ(ReadBe16(draw + 2 * 0x200), 0);
    EXPECT_EQ(MarsM68kReadWord(0xA15186), 0x0102);
    // FM set: the 68000's VDP writes are ignored.
    MarsM68kWriteByte(0xA15100, 0x80);
    MarsM68kWriteWord(0xA15188, 0x1111);
    EXPECT_EQ(ReadBe16(draw + 2 * 0x102), 0);
}

TEST_F(MarsStartUp, FrameSelectWaitsForTheBlankUnlessTheModeIsBlank) {
    ASSERT_EQ(MarsStart(), 1);
    MarsRegs.bitmapMode = 1;
    Sh2WriteByte(&Sh2Master, 0x2000410B, 1);
    EXPECT_EQ(MarsRegs.fbControl & 1, 0);
    MarsRegs.bitmapMode = 0;
    Sh2WriteByte(&Sh2Master, 0x2000410B, 1);
    EXPECT_EQ(MarsRegs.fbControl & 1, 1);
}

TEST_F(MarsStartUp, PaletteHostColourIgnoresThePriorityBit) {
    ASSERT_EQ(MarsStart(), 1);
    MarsM68kWriteWord(0xA15202, 0x801F);
    EXPECT_EQ(MarsPaletteHost[1], 0xF800F800u);  // RGB565 red in both halves
    EXPECT_EQ(MarsM68kReadWord(0xA15202), 0x801F);
}

TEST_F(MarsStartUp, HCounterRunsOnActiveLinesUnlessHenIsSet) {
    Reset();
    ASSERT_EQ(MarsStart(), 1);
    MarsState = MarsStateRunning;
    Sh2ResetPair();
    MarsRegs.hCount = 9;  // every 10 lines
    MarsRegs.hen = 0;
    for (u8 start : {1, 7}) {
        MarsRegs.hCounter = start;
        MarsRunFrame();
        // Reloaded to 10 as the display starts, then 224 lines: 224 = 22 * 10 + 4.
        EXPECT_EQ(MarsRegs.hCounter, 6) << (int)start;
    }
    MarsRegs.hen = 0x80;  // the blank lines count too: 262 lines from where it stood
    MarsRegs.hCounter = 6;
    MarsRunFrame();
    EXPECT_EQ(MarsRegs.hCounter, 4);  // 6 down to 0, then 256 = 25 * 10 + 6 more from 10
    EXPECT_EQ(MarsRegs.fbStatus & (MarsFbVblank | MarsFbPen), 0);
    // Without HEN the 37 blanking lines after line 0 do not count: a counter that would run
    // out there raises nothing (the SH-2s stopped, so the pending bit stays as the frame left
    // it), and the display's 224 lines take the reloaded 255 down to 31.
    MarsState = MarsStateStarted;
    M68kMainContext.cycles = -100000000;
    MarsRegs.hen = 0;
    MarsRegs.hCount = 254;
    MarsRegs.hCounter = 20;
    MarsRegs.intMask[0] = 1u << 2;  // the master takes H
    MarsRegs.pending = 0;
    MarsRunFrame();
    EXPECT_EQ(MarsRegs.pending & (1u << 2), 0);
    EXPECT_EQ(MarsRegs.hCounter, 31);
}
