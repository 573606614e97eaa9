// The test boot program as a stub BIOS and as a cartridge in the cartridge mode, run
// through mdrun; assertions on its report block in work RAM and on the sub side's dump.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/endian.h"
#include "common/types.h"

namespace {

#ifdef DRAVIK_MCD_TEST_ROMS
const char* const kBios = DRAVIK_MCD_TEST_ROMS "/stub_bios.bin";
const char* const kCart = DRAVIK_MCD_TEST_ROMS "/stub_cart.bin";
const char* const kMdrun = DRAVIK_MDRUN;
#endif

// Work RAM (64 KB), Z80 RAM (8 KB), PRG-RAM (512 KB), Word RAM (256 KB).
struct Dump {
    std::vector<u8> ram;
    u32 l(u32 o) const { return ReadBe32(&ram[o]); }
    u16 w(u32 o) const { return ReadBe16(&ram[o]); }
    u8 b(u32 o) const { return ram[o]; }
    u32 prg(u32 o) const { return ReadBe32(&ram[0x12000 + o]); }
    u32 wordRam(u32 o) const { return ReadBe32(&ram[0x92000 + o]); }
};
constexpr size_t kDumpSize = 0x10000 + 0x2000 + 0x80000 + 0x40000;

bool run(const std::string& name, const std::string& args, Dump* out) {
#ifdef DRAVIK_MCD_TEST_ROMS
    std::string ram = std::string(DRAVIK_BINARY_DIR) + "/mcd_e2e_" + name + ".ram";
    std::remove(ram.c_str());
    std::string cmd = std::string("\"") + kMdrun + "\" " + args + " --dump-ram \"" + ram + "\" 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return false;
    FILE* f = fopen(ram.c_str(), "rb");
    if (!f) return false;
    out->ram.resize(kDumpSize + 1);
    size_t got = fread(out->ram.data(), 1, out->ram.size(), f);
    fclose(f);
    out->ram.resize(kDumpSize);
    return got == kDumpSize;
#else
    return false;
#endif
}

class McdBoot : public ::testing::Test {
  protected:
    void SetUp() override {
#ifndef DRAVIK_MCD_TEST_ROMS
        GTEST_SKIP() << "the m68k assembler or Python was not found";
#endif
    }
    std::string bios() const {
#ifdef DRAVIK_MCD_TEST_ROMS
        return std::string("--bios \"") + kBios + "\"";
#else
        return "";
#endif
    }
    std::string cart() const {
#ifdef DRAVIK_MCD_TEST_ROMS
        return std::string("\"") + kCart + "\" --mcd-cart";
#else
        return "";
#endif
    }
};

// What both packagings must show: the sub CPU started from PRG-RAM, talked back, took and
// returned Word RAM, and took the interrupts the main CPU and its timer raised.
void expect_sub_report(const Dump& d, u32 frames) {
    EXPECT_EQ(d.w(0x00), 0x5AB1);       // the sub CPU runs its program
    EXPECT_EQ(d.w(0x02), 0x1234);       // main command word seen by the sub CPU
    EXPECT_EQ(d.l(0x04), 0x21111111u);  // font data of colours 0x21, bits 0x80 0x01 (first half)
    EXPECT_EQ(d.w(0x08), 0x1357);       // the word the main CPU left in Word RAM
    EXPECT_GT(d.w(0x0A), 0);            // level 2 from the main CPU
    // Timer interval 20: one level 3 every 20 / 2.082 lines, about 27 a frame.
    EXPECT_GE(d.w(0x0C), frames * 26);
    EXPECT_LE(d.w(0x0C), frames * 28);
    EXPECT_GT(d.w(0x0E), 0);                // sub loops
    EXPECT_EQ(d.l(0x14), frames);           // one vertical interrupt a frame
    EXPECT_EQ(d.l(0x20), 0xCAFEBABEu);      // Word RAM as the sub CPU returned it
    EXPECT_EQ(d.l(0x24), 0x12345678u);      // the graphics ASIC's 8 pixels of the stamp
    EXPECT_EQ(d.prg(0x1004) & 0xFFFF, 1u);  // and its one level-1 interrupt
    EXPECT_EQ(d.b(0x30) & 7, 0x01);         // 2M, returned to the main CPU
    EXPECT_EQ(d.b(0x31), 0x01);             // sub CPU running, bus released
    EXPECT_EQ(d.prg(0), 0x0007FF00u);       // the sub program's vectors in PRG-RAM
    EXPECT_EQ(d.wordRam(0), 0xCAFEBABEu);   // Word RAM in the dump
}

TEST_F(McdBoot, StubBiosStartsTheSubCpu) {
    Dump d;
    ASSERT_TRUE(run("bios", bios() + " --frames 30", &d));
    expect_sub_report(d, 30);
    EXPECT_EQ(d.b(0x32), 0);  // packaged as the BIOS
    // Register 0x06 moved the horizontal interrupt into the counting slot: 225 a frame
    // once the program has switched it on in the first frame.
    EXPECT_GT(d.l(0x18), 29u * 225);
    EXPECT_LE(d.l(0x18), 30u * 225);
}

TEST_F(McdBoot, CartridgeModeRunsTheCartridge) {
    Dump d;
    ASSERT_TRUE(run("cart", bios() + " " + cart() + " --frames 30", &d));
    expect_sub_report(d, 30);
    EXPECT_EQ(d.b(0x32), 1);   // the code at 0 is the cartridge's
    EXPECT_EQ(d.l(0x18), 0u);  // its own level-4 vector, which register 0x06 does not move
}

// With the two 68000s in lock step both packagings give the same report; only the
// interleaving of the CPUs differs.
TEST_F(McdBoot, PerfectSyncGivesTheSameReport) {
    struct Case {
        const char* name;
        std::string args;
        u8 cartridge;
        bool hintMoved;
    };
    const Case cases[] = {{"sync_bios", bios(), 0, true}, {"sync_cart", bios() + " " + cart(), 1, false}};
    for (const Case& c : cases) {
        Dump d;
        ASSERT_TRUE(run(c.name, c.args + " --perfect-sync --frames 30", &d)) << c.name;
        expect_sub_report(d, 30);
        EXPECT_EQ(d.b(0x32), c.cartridge) << c.name;
        if (c.hintMoved) {
            EXPECT_GT(d.l(0x18), 29u * 225) << c.name;
            EXPECT_LE(d.l(0x18), 30u * 225) << c.name;
        } else {
            EXPECT_EQ(d.l(0x18), 0u) << c.name;
        }
    }
}

TEST_F(McdBoot, EuropeRunsAt50Hz) {
    Dump d;
    ASSERT_TRUE(run("eur", bios() + " --region eur --frames 25", &d));
    EXPECT_EQ(d.l(0x14), 25u);
    EXPECT_GT(d.l(0x18), 24u * 225);
    EXPECT_LE(d.l(0x18), 25u * 225);
    // 313 lines at the European rate: about 31 timer steps a frame.
    EXPECT_GE(d.w(0x0C), 25u * 31);
    EXPECT_LE(d.w(0x0C), 25u * 33);
}

TEST_F(McdBoot, RunsRepeat) {
    Dump a, b;
    ASSERT_TRUE(run("rep_a", bios() + " --frames 10", &a));
    ASSERT_TRUE(run("rep_b", bios() + " --frames 10", &b));
    EXPECT_EQ(a.ram, b.ram);
}

// The BIOS program finds the 32X, which starts; the built-in boot code of both SH-2s takes
// their program from the frame buffer, and they answer through the communication ports.
TEST_F(McdBoot, ProgramStartsThe32X) {
#ifndef DRAVIK_MCD_MARS_BIOS
    GTEST_SKIP() << "the SH-2 assembler was not found";
#else
    struct Case {
        long frames;
    };
    const Case cases[] = {{60}, {90}};
    u16 counts[2] = {};
    for (size_t i = 0; i < 2; i++) {
        Dump d;
        std::string args = std::string("--bios \"") + DRAVIK_MCD_MARS_BIOS + "\" --frames " +
                           std::to_string(cases[i].frames);
        ASSERT_TRUE(run("mars" + std::to_string(i), args, &d));
        EXPECT_EQ(d.l(0x00), 0x4D415253u);  // "MARS"
        EXPECT_EQ(d.w(0x04), 1);            // the master answered the command word
        EXPECT_EQ(d.w(0x0C), 0x00E0);       // and the backdrop says so
        counts[i] = d.w(0x06);
        EXPECT_GT(counts[i], 0);
    }
    // The master takes one V interrupt a frame from the Mega-CD's frame.
    EXPECT_EQ(counts[1] - counts[0], 30);
#endif
}

TEST_F(McdBoot, RefusedArguments) {
    Dump d;
    EXPECT_FALSE(run("nobios", "--bios /nonexistent/bios.bin --frames 1", &d));
#ifdef DRAVIK_MCD_TEST_ROMS
    EXPECT_FALSE(run("cartonly", std::string("\"") + kCart + "\" --mcd-cart --frames 1", &d));
    EXPECT_FALSE(run("nomode", bios() + " \"" + kCart + "\" --frames 1", &d));
    EXPECT_FALSE(run("syncmd", std::string("\"") + kCart + "\" --perfect-sync --frames 1", &d));
#endif
}

}  // namespace
