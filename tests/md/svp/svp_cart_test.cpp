// The SVP test cartridge end to end: the 68000 starts the SVP, trades XST with
// it and copies its results from DRAM; the SVP then stays busy.
#include <gtest/gtest.h>

#include "md/addon_cart.h"

namespace {

class SvpCartridge : public ::testing::Test {
  protected:
    // A skip raised in SetUp keeps the test body from running, so the tests need no check of their
    // own at run time.
    void SetUp() override {
#ifndef DRAVIK_ADDON_ROMS
        GTEST_SKIP() << "the m68k tools or python3 were not found";
#endif
    }
};

// Two blocks of work RAM are read: the 68000's own results from offset 0, and the copy of the
// SVP's DRAM from 0x100.
TEST_F(SvpCartridge, ReportsItsResultsThroughDram) {
    AddonRam r;
    ASSERT_TRUE(RunAddonCart("svp_test.bin", "svp", "--frames 12", &r));
    EXPECT_EQ(r.l(0x00), 0x600DF00Du);  // both handshakes done
    EXPECT_EQ(r.w(0x04), 0x5A5A);       // XST as the SVP wrote it
    EXPECT_EQ(r.w(0x06), 0x0001);
    // The SVP's own results, DRAM words 0-47.
    static const struct {
        // An index in 16-bit words, not bytes: word 40 is read at 0x100 + 80 = 0x150.
        u32 word;
        u16 value;
        const char* what;
    } cases[] = {
        {0, 0x5350, "marker: the SVP started at ROM word 0x400"},
        {1, 0x1235, "add of a long immediate into the high half"},
        {2, 0x5678, "low half kept by add"},
        {3, 0x0000, "flags: non-zero, positive"},
        {4, 0x2000, "and with a short immediate clears A: Z"},
        {5, 0x8000, "subtract below zero: N"},
        {6, 0xFFFF, "A after the subtract"},
        {7, 0x8000, "arithmetic shift right"},
        {8, 0x8000, "negate, low half"},
        {9, 0x0000, "negate, high half"},
        {10, 0x00AA, "branch on Z not taken while Z is clear"},
        {11, 0x0B0B, "branch on Z taken; condition 3 never"},
        {12, 0x0C01, "call"},
        {13, 0x0C02, "return"},
        {14, 0x7777, "push then pop through STACK"},
        {15, 0x0107, "modulo 4, post-increment: RAM[7]"},
        {16, 0x0004, "pointer wrapped from 7 to 4"},
        {17, 0x0104, "modulo 4, post-decrement: RAM[4]"},
        {18, 0x0007, "pointer wrapped from 4 to 7"},
        {19, 0x0301, "r3 addresses word m of its bank"},
        {20, 0x2222, "program read through a RAM word, twice"},
        {21, 0x0002, "the RAM word counted up by two"},
        {22, 0x1000, "mld, mpya, mpya, mpys"},
        {23, 0x0000, "low half of the accumulated product"},
        {24, 0x8000, "product of -32768 and -32768, doubled"},
        {25, 0xFFFF, "P's high half of -2 x 3 x 2"},
        {26, 0xFFF4, "its low half through ld A, P"},
        {27, 0x1111, "PM1 programmed to read ROM"},
        {28, 0x2222, "ROM pointer advanced"},
        {29, 0x0802, "PMC read back: the address half"},
        {30, 0x8020, "PMC read back: the rotated address"},
        {31, 0x1235, "PM2 programmed to read DRAM"},
        {32, 0x5678, "DRAM pointer advanced by its increment"},
        {33, 0x1A1A, "code copied into internal RAM through PM2 and called"},
        {34, 0xA5A5, "XST as the 68000 wrote it"},
        {35, 0x600D, "done"},
        {40, 0x1F34, "overwrite mode keeps nibbles written as 0"},
        {41, 0x0000, "nothing else written"},
    };
    // A mismatch does not stop the loop, so one run lists all the wrong results, each with its
    // description.
    for (const auto& c : cases) EXPECT_EQ(r.w(0x100 + c.word * 2), c.value) << c.what;
}

TEST_F(SvpCartridge, RunsItsFullBudgetEveryLine) {
    AddonRam r;
    ASSERT_TRUE(RunAddonCart("svp_test.bin", "svp_busy", "--frames 20", &r));
    // Equals the number of frames asked for, so it changes together with --frames.
    EXPECT_EQ(r.l(0x08), 20u);
    // 262 lines of 850 instructions, 5 a turn of the busy loop.
    EXPECT_EQ(r.w(0x0C), (u16)(262 * 850 / 5));
}

TEST_F(SvpCartridge, EuropeanFramesGiveMoreLines) {
    AddonRam r;
    ASSERT_TRUE(RunAddonCart("svp_test.bin", "svp_eur", "--frames 20 --region eur", &r));
    EXPECT_EQ(r.l(0x00), 0x600DF00Du);
    // 313 x 170 turns is 53210, still below 65536. The 16-bit count would wrap from 386 lines on.
    EXPECT_EQ(r.w(0x0C), (u16)(313 * 850 / 5));
}

TEST_F(SvpCartridge, BackdropTurnsGreenOnceTheSvpRunsItsBudget) {
#ifdef DRAVIK_ADDON_ROMS
    // The fixture's skip acts only at run time, so the guard around this body is what keeps it
    // from being compiled without the cartridges.
    std::string raw = AddonPath("svp_pic.raw");
    AddonRam r;
    ASSERT_TRUE(
        RunAddonCart("svp_test.bin", "svp_pic", "--frames 12 --convert-mode 0 --raw \"" + raw + "\"", &r));
    FILE* f = fopen(raw.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    u8 p[2] = {0, 0};
    // Row 100, column 100 of a picture 320 pixels wide at two bytes each: byte 64200.
    fseek(f, (100 * 320 + 100) * 2, SEEK_SET);
    size_t got = fread(p, 1, 2, f);
    // Closed before the check below, which leaves the test at once on a short read.
    fclose(f);
    ASSERT_EQ(got, 2u);
    // The pixel is little-endian with red in bits 11-15, green in 5-10 and blue in 0-4. Full
    // green, 0x07E0, gives 0, 0x3F and 0. The green test accepts anything above 0x30, so the exact
    // shade is left open.
    const u16 pixel = ReadLe16(p);
    EXPECT_EQ(pixel >> 11, 0);             // no red
    EXPECT_GT((pixel >> 5) & 0x3F, 0x30);  // green
    EXPECT_EQ(pixel & 0x1F, 0);            // no blue
#endif
}

TEST_F(SvpCartridge, HarnessRefusesAMissingImage) {
    AddonRam r;
    // Shows that the true result the other tests assert is not given for every run. The RAM is not
    // looked at after a refusal.
    EXPECT_FALSE(RunAddonCart("no_such_cartridge.bin", "svp_missing", "--frames 1", &r));
}

}  // namespace
