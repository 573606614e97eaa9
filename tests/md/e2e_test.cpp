// The machine test cartridge run through mdrun; assertions on the result
// block the program leaves in work RAM.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/endian.h"
#include "common/types.h"

namespace {

#ifdef DRAVIK_MD_TEST_ROMS
const char* const kRom = DRAVIK_MD_TEST_ROMS "/machine_test.bin";
const char* const kMdrun = DRAVIK_MDRUN;
#endif

struct RamDump {
  std::vector<u8> ram;  // 64 KB work RAM, then 8 KB Z80 RAM
  u32 l(u32 o) const { return ReadBe32(&ram[o]); }
  u8 b(u32 o) const { return ram[o]; }
  u8 z(u32 o) const { return ram[0x10000 + o]; }
};

bool run_mdrun(const std::string& name, const std::string& args, RamDump* out) {
#ifdef DRAVIK_MD_TEST_ROMS
  std::string ram = std::string(DRAVIK_BINARY_DIR) + "/md_e2e_" + name + ".ram";
  std::remove(ram.c_str());
  std::string cmd = std::string("\"") + kMdrun + "\" \"" + kRom + "\" " + args + " --dump-ram \"" + ram +
                    "\" 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return false;
  FILE* f = fopen(ram.c_str(), "rb");
  if (!f) return false;
  out->ram.resize(0x12000);
  size_t got = fread(out->ram.data(), 1, out->ram.size(), f);
  fclose(f);
  return got == out->ram.size();
#else
  return false;
#endif
}

std::string write_script(const std::string& name, const char* text) {
  std::string path = std::string(DRAVIK_BINARY_DIR) + "/md_e2e_" + name + ".pads";
  FILE* f = fopen(path.c_str(), "w");
  if (f) {
    fputs(text, f);
    fclose(f);
  }
  return path;
}

class MachineCartridge : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef DRAVIK_MD_TEST_ROMS
    GTEST_SKIP() << "the m68k and z80 assemblers were not found";
#endif
  }
};

TEST_F(MachineCartridge, InterruptsZ80AndDevicesAt60Hz) {
  RamDump r;
  ASSERT_TRUE(run_mdrun("ntsc", "--frames 20", &r));
  EXPECT_EQ(r.l(0x28), 0x600DF00Du);  // set-up finished
  EXPECT_EQ(r.l(0x00), 20u);          // one vertical interrupt per frame
  EXPECT_EQ(r.l(0x14), 225u);         // register 10 = 0: 224 lines + the first blanking line
  EXPECT_GE(r.b(0x10), 17);           // the Z80 takes one interrupt per frame once started
  EXPECT_LE(r.b(0x10), 20);
  EXPECT_LE(r.z(0x100) - r.b(0x10), 1);  // the copy is taken in the vertical interrupt
  EXPECT_EQ(r.b(0x12) & 1, 1);        // YM2612 timer A flag seen through 0xA04000
  EXPECT_EQ(r.b(0x20), 0x7F);         // pad, nothing pressed
  EXPECT_EQ(r.b(0x21), 0x33);
  EXPECT_EQ(r.b(0x22), 0xA0);         // overseas NTSC
  EXPECT_EQ(r.b(0x23), 0xFC);         // bus granted while requested
  EXPECT_EQ(r.b(0x24), 0x5A);         // battery RAM of a 1 MB-or-less cartridge
}

TEST_F(MachineCartridge, EuropeanFramesAndPadScript) {
  std::string pads = write_script("eur", "# pad 1 holds A and Start from frame 3\n3 1:AS\n");
  RamDump r;
  ASSERT_TRUE(run_mdrun("eur", "--frames 12 --region eur --input \"" + pads + "\"", &r));
  EXPECT_EQ(r.b(0x22), 0xE0);
  EXPECT_EQ(r.l(0x00), 12u);
  EXPECT_EQ(r.l(0x14), 225u);
  EXPECT_EQ(r.b(0x20), 0x7F);
  EXPECT_EQ(r.b(0x21), 0x03);  // A and Start read low
}

TEST_F(MachineCartridge, RepeatableRuns) {
  RamDump a, b;
  ASSERT_TRUE(run_mdrun("rep_a", "--frames 8", &a));
  ASSERT_TRUE(run_mdrun("rep_b", "--frames 8", &b));
  EXPECT_EQ(a.ram, b.ram);
}

}  // namespace

namespace {

// The same cartridge as an interleaved copier image loads to the same machine.
TEST_F(MachineCartridge, InterleavedImageRunsTheSame) {
#ifdef DRAVIK_MD_TEST_ROMS
  FILE* f = fopen(kRom, "rb");
  ASSERT_NE(f, nullptr);
  std::vector<u8> plain(0x4000, 0);
  size_t n = fread(plain.data(), 1, plain.size(), f);
  fclose(f);
  ASSERT_GT(n, 0u);
  std::vector<u8> smd(512 + plain.size(), 0);
  smd[0] = 1;
  smd[8] = 0xAA;
  smd[9] = 0xBB;
  for (size_t b = 0; b < plain.size() / 16384; b++)
    for (size_t i = 0; i < 8192; i++) {
      smd[512 + b * 16384 + i] = plain[b * 16384 + 2 * i + 1];
      smd[512 + b * 16384 + 8192 + i] = plain[b * 16384 + 2 * i];
    }
  std::string path = std::string(DRAVIK_BINARY_DIR) + "/md_e2e_copier.smd";
  f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(smd.data(), 1, smd.size(), f);
  fclose(f);
  std::string ram = std::string(DRAVIK_BINARY_DIR) + "/md_e2e_copier.ram";
  std::string cmd = std::string("\"") + kMdrun + "\" \"" + path + "\" --frames 8 --dump-ram \"" + ram + "\" 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  RamDump a, b;
  f = fopen(ram.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  a.ram.resize(0x12000);
  ASSERT_EQ(fread(a.ram.data(), 1, a.ram.size(), f), a.ram.size());
  fclose(f);
  ASSERT_TRUE(run_mdrun("copier_plain", "--frames 8", &b));
  EXPECT_EQ(a.l(0x28), 0x600DF00Du);
  EXPECT_EQ(a.ram, b.ram);
#endif
}

}  // namespace
