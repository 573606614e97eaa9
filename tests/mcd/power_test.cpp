// The Mega-CD's start-up: the clock tables, the region's rate and version, the missing and
// short BIOS files, an init without reset, the lamps and the reset's held sub CPU.
#include <cstdio>
#include <vector>

#include "common/test_files.h"
#include "common/watched_files.h"
#include "cpu/z80/z80.h"
#include "mcd_fixture.h"
#include "video/video.h"

namespace {

TEST(McdClocks, CycleTableAndTimerRateCheckpoints) {
    struct Case {
        u32 n, ntsc, pal;
    };
    const Case cases[] = {{0, 0, 0},       {1, 1, 1},       {2, 3, 3},       {16, 26, 26},    {38, 62, 62},
                          {64, 104, 105},  {70, 114, 115},  {378, 617, 623}, {416, 679, 685}, {470, 768, 774},
                          {486, 794, 801}, {487, 796, 802}, {511, 835, 842}, {512, 0, 0}};
    for (u8 country : {0, 1, 2}) {
        CurrentCountry = country;
        McdBuildCycleTable();
        McdSetTimerRate();
        EXPECT_EQ(McdTimerRate, country == 2 ? 1101415u : 1091813u);
        for (const Case& c : cases)
            EXPECT_EQ(M68kMainToSubCycles[c.n], country == 2 ? c.pal : c.ntsc) << "n " << c.n;
    }
    CurrentCountry = 0;
}

TEST_F(McdMachine, RegionSetsRateAndVersion) {
    struct Case {
        u8 region;
        u32 rate;
        u8 version;
    };
    const Case cases[] = {{0, 60, 0x80}, {1, 60, 0x00}, {2, 50, 0xC0}};
    for (const Case& c : cases) {
        ASSERT_EQ(McdInit(c.region, 2, 0), 1);
        EXPECT_EQ(SysFrameRate, c.rate);
        EXPECT_EQ(MdVersion, c.version);
        EXPECT_EQ(CurrentCountry, c.region);
    }
    // Another region value changes neither.
    ASSERT_EQ(McdInit(3, 2, 1), 1);
    EXPECT_EQ(SysFrameRate, 50u);
    EXPECT_EQ(MdVersion, 0xC0);
    McdInit(0, 2, 0);
}

TEST_F(McdMachine, MissingBiosShowsTheRegionsBoxAndLoopsAtZero) {
    const char* texts[3] = {
        "\xD3\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xE5 BIOS \xE4\xEB\xFF \xD1\xD8\xC0 \xE2 "
        "\xCE\xEF\xF6\xE8\xE8=>\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8=>Sega CD",
        "\xD3\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xE5 BIOS \xE4\xEB\xFF \xDF\xEF\xEE\xED\xE8\xE8 \xE2 "
        "\xCE\xEF\xF6\xE8\xE8=>\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8=>Sega CD",
        "\xD3\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xE5 BIOS \xE4\xEB\xFF \xC5\xE2\xF0\xEE\xEF\xFB \xE2 "
        "\xCE\xEF\xF6\xE8\xE8=>\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8=>Sega CD",
    };
    for (u8 region = 0; region < 3; region++) {
        // An earlier BIOS's vectors must not survive.
        memset(MdRomImage, 0xAA, McdBiosSize);
        McdLastBox = McdBox();
        ASSERT_EQ(McdInit(region, 2, 1), 1);
        EXPECT_EQ(McdLastBox.shown, 1);
        EXPECT_EQ(McdLastBox.text, texts[region]);
        EXPECT_EQ(McdLastBox.caption, "BIOS \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED");
        EXPECT_EQ(MdRomImage[0], 0x60);
        EXPECT_EQ(MdRomImage[1], 0xFE);
        for (u32 a = 2; a < McdBiosSize; a++)
            if (MdRomImage[a]) FAIL() << "BIOS byte " << a << " left over";
        EXPECT_EQ(M68kMainContext.pc, 0u);
    }
}

std::string write_file(const char* name, const std::vector<u8>& bytes) {
    std::string path = std::string(DRAVIK_BINARY_DIR) + "/mcd_power_" + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    return path;
}

TEST_F(McdMachine, BiosFilesShorterThan128KbAreRefusedLongerOnesReadTo128Kb) {
    // "Install the BIOS for the USA (131072 bytes) in Options=>Settings=>Sega CD"
    const std::string tooShort =
        "\xD3\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xE5 BIOS \xE4\xEB\xFF \xD1\xD8\xC0 (131072 \xE1\xE0\xE9\xF2) "
        "\xE2 "
        "\xCE\xEF\xF6\xE8\xE8=>\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8=>Sega CD";
    struct Case {
        u32 size;
        bool refused;
    };
    const Case cases[] = {{0, true}, {0x100, true}, {0x1FFFF, true}, {0x20000, false}, {0x30000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<u8> bytes(c.size);
        for (size_t i = 0; i < bytes.size(); i++) bytes[i] = (u8)(i >> 12 | 1);
        std::string path = write_file("bios.bin", bytes);
        snprintf(SCDUSABIOS, sizeof SCDUSABIOS, "%s", path.c_str());
        memset(MdRomImage, 0xAA, 0x30000);
        McdLastBox = McdBox();
        ASSERT_EQ(McdInit(0, 2, 1), 1);
        if (c.refused) {
            EXPECT_EQ(McdLastBox.shown, 1);
            EXPECT_EQ(McdLastBox.text, tooShort);
            EXPECT_EQ(McdLastBox.caption, "BIOS \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED");
            // As with no file: the main CPU loops at 0, nothing of the file or the last BIOS.
            EXPECT_EQ(MdRomImage[0], 0x60);
            EXPECT_EQ(MdRomImage[1], 0xFE);
            for (u32 a = 2; a < McdBiosSize; a++)
                if (MdRomImage[a]) FAIL() << "BIOS byte " << a << " left over";
        } else {
            EXPECT_EQ(McdLastBox.shown, 0);
            EXPECT_EQ(MdRomImage[0], 0x01);
            EXPECT_EQ(MdRomImage[0x1FFFF], 0x1F);
            EXPECT_EQ(MdRomImage[0x20000], 0xAA);  // read to 128 KB only
        }
    }
    SCDUSABIOS[0] = 0;
}

// A BIOS that is no file is a missing one, at the start and at the look before a disc goes
// in: the region's box says so, and a FIFO of that name is never opened.
TEST_F(McdMachine, BiosThatIsNoFileIsAMissingOne) {
    // "Install the BIOS for the USA in Options=>Settings=>Sega CD"
    const std::string missing =
        "\xD3\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xE5 BIOS \xE4\xEB\xFF \xD1\xD8\xC0 \xE2 "
        "\xCE\xEF\xF6\xE8\xE8=>\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8=>Sega CD";
    ScratchFolder scratch("mcd_bios");
    ASSERT_FALSE(scratch.path.empty());
    NoFileNames none(scratch.path, ".bin");
    ASSERT_TRUE(none.made());
    for (const std::string& path : none.paths()) {
        SCOPED_TRACE(path);
        snprintf(SCDUSABIOS, sizeof SCDUSABIOS, "%s", path.c_str());
        McdLastBox = McdBox();
        EXPECT_FALSE(McdBiosReady(0));
        EXPECT_EQ(McdLastBox.text, missing);
        memset(MdRomImage, 0xAA, McdBiosSize);
        McdLastBox = McdBox();
        ASSERT_EQ(McdInit(0, 2, 1), 1);
        EXPECT_EQ(McdLastBox.text, missing);
        EXPECT_EQ(MdRomImage[0], 0x60);
        EXPECT_EQ(MdRomImage[2], 0);
    }
    EXPECT_FALSE(none.opened());
    SCDUSABIOS[0] = 0;
}

TEST_F(McdMachine, InitWithoutResetKeepsBiosAndMemories) {
    MdRomImage[0x10] = 0x77;
    McdPrgRam[0x100] = 5;
    ASSERT_EQ(McdInit(0, 1, 0), 1);
    EXPECT_EQ(McdLastBox.shown, 0);
    EXPECT_EQ(MdRomImage[0x10], 0x77);
    EXPECT_EQ(McdPrgRam[0x100], 5);
    EXPECT_EQ(CurrentWaveFormat, 1);
    McdInit(0, 2, 0);
}

// The on-screen display's lamps follow the sub CPU's LED register while the machine runs.
TEST_F(McdMachine, LedsAreBoundWhileTheMachineRuns) {
    ASSERT_EQ(McdLedByte, &McdSubRegs[0]);
    McdSubWriteByte(0xFF8000, 0x02);
    EXPECT_EQ(*McdLedByte & 3, 2);
    McdFreeBuffers();
    EXPECT_EQ(McdLedByte, nullptr);
}

TEST_F(McdMachine, ResetLeavesTheSubCpuHeldWithItsBusRequested) {
    McdPrgRam[0x100] = 5;
    McdReset();
    EXPECT_EQ(McdMainRegs[1], McdSubBusRequest);
    EXPECT_EQ(McdMainRegs[3], McdModeReturn);  // 2M, Word RAM with the main CPU
    EXPECT_EQ(McdPrgRam[0], 0x60);
    EXPECT_EQ(McdPrgRam[1], 0xFE);
    EXPECT_EQ(McdPrgRam[0x100], 0);
    EXPECT_EQ(MdZ80Ram[0x2000], 0xC3);
    EXPECT_EQ(Z80Cpu.sp, 0x1FFF);
    EXPECT_EQ(M68kMainContext.map, M68kMapMcdMain);
    EXPECT_EQ(M68kSubContext.map, M68kMapMcdSub);
    EXPECT_EQ(M68kCurrentContext, &M68kMainContext);
}

}  // namespace
