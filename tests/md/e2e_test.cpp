// The machine test cartridge run through mdrun; assertions on the result
// block the program leaves in work RAM.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/endian.h"
#include "common/test_files.h"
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
    EXPECT_EQ(r.b(0x12) & 1, 1);           // YM2612 timer A flag seen through 0xA04000
    EXPECT_EQ(r.b(0x20), 0x7F);            // pad, nothing pressed
    EXPECT_EQ(r.b(0x21), 0x33);
    EXPECT_EQ(r.b(0x22), 0xA0);  // overseas NTSC
    EXPECT_EQ(r.b(0x23), 0xFC);  // bus granted while requested
    EXPECT_EQ(r.b(0x24), 0x5A);  // battery RAM of a 1 MB-or-less cartridge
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
    std::string cmd =
        std::string("\"") + kMdrun + "\" \"" + path + "\" --frames 8 --dump-ram \"" + ram + "\" 2>/dev/null";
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

namespace {

// Pixel rows of the runner's PNG (8-bit RGB, unfiltered rows in stored deflate
// blocks); empty when the file is not of that form.
std::vector<std::vector<u8>> png_rows(const std::vector<u8>& png) {
    std::vector<std::vector<u8>> rows;
    if (png.size() < 33) return rows;
    u32 width = ReadBe32(&png[16]), height = ReadBe32(&png[20]);
    std::vector<u8> z;
    for (size_t pos = 8; pos + 12 <= png.size();) {
        u32 len = ReadBe32(&png[pos]);
        if (len > png.size() - pos - 12) return rows;
        if (!memcmp(&png[pos + 4], "IDAT", 4)) z.insert(z.end(), &png[pos + 8], &png[pos + 8] + len);
        pos += 12 + (size_t)len;
    }
    std::vector<u8> raw;
    size_t at = 2;  // zlib header
    for (int guard = 0; guard < 100000 && at + 5 <= z.size(); guard++) {
        bool last = z[at] & 1;
        size_t n = z[at + 1] | (z[at + 2] << 8);
        at += 5;
        if (n > z.size() - at) return rows;
        raw.insert(raw.end(), &z[at], &z[at] + n);
        at += n;
        if (last) break;
    }
    size_t stride = (size_t)width * 3 + 1;
    if (raw.size() < stride * height) return rows;
    for (u32 y = 0; y < height; y++) rows.emplace_back(&raw[y * stride + 1], &raw[y * stride + stride]);
    return rows;
}

// The shared demo cartridge: sound, picture and per-frame hashes out of mdrun.
TEST_F(MachineCartridge, RunnerOutputs) {
#ifdef DRAVIK_MD_TEST_ROMS
    const std::string rom = std::string(DRAVIK_SHARED_DIR) + "/roms/mdtest.md";
    if (ReadWholeFile(rom).empty()) GTEST_SKIP() << "no " << rom;
    const std::string base = std::string(DRAVIK_BINARY_DIR) + "/md_e2e_outputs";
    const int frames = 40;
    for (int pass = 0; pass < 2; pass++) {
        std::string cmd = std::string("\"") + kMdrun + "\" \"" + rom + "\" --frames " +
                          std::to_string(frames) + " --frame-hashes --png \"" + base + ".png\" --wav \"" +
                          base + ".wav\" > \"" + base + std::to_string(pass) + ".txt\" 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::vector<u8> h0 = ReadWholeFile(base + "0.txt"), h1 = ReadWholeFile(base + "1.txt");
    EXPECT_EQ(h0, h1);  // the deterministic reset repeats every frame
    EXPECT_EQ(std::count(h0.begin(), h0.end(), '\n'), frames);

    std::vector<u8> wav = ReadWholeFile(base + ".wav");
    ASSERT_EQ(wav.size(), 44u + frames * 735u * 4u);  // 44,100 Hz at 60 frames per second
    EXPECT_EQ(ReadLe32(&wav[40]), frames * 735u * 4u);
    bool sound = false;
    for (size_t i = 44; i < wav.size(); i++) sound |= wav[i] != 0;
    EXPECT_TRUE(sound);

    std::vector<u8> png = ReadWholeFile(base + ".png");
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(memcmp(png.data(), "\x89PNG\r\n\x1A\n", 8), 0);
    EXPECT_EQ(ReadBe32(&png[16]), 320u);
    EXPECT_GE(ReadBe32(&png[20]), 224u);
    // The palette is written during the active display of an early frame: the
    // picture must show it on every display line, not only below that line.
    std::vector<std::vector<u8>> rows = png_rows(png);
    ASSERT_EQ(rows.size(), 240u);
    for (u32 y = 8; y < 232; y++) {
        bool coloured = std::any_of(rows[y].begin(), rows[y].end(), [](u8 c) { return c != 0; });
        EXPECT_TRUE(coloured) << "row " << y;
    }
#endif
}

// The frames-per-second figure covers what the program does with a frame before presenting
// it, the conversion into a 16-bit target; --skip-render skips both.
TEST_F(MachineCartridge, RunnerFigureIncludesTheConversion) {
#ifdef DRAVIK_MD_TEST_ROMS
    struct Case {
        const char* flags;
        const char* report;
    };
    const Case cases[] = {
        {"--frames 7", "7 frames in"},
        {"--frames 7", "(7 converted for presenting)"},
        {"--frames 7 --skip-render", "(0 converted for presenting)"},
    };
    for (const Case& k : cases) {
        std::string cmd = std::string("\"") + kMdrun + "\" \"" + kRom + "\" " + k.flags + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        EXPECT_EQ(pclose(p), 0) << k.flags;
        EXPECT_NE(out.find(k.report), std::string::npos) << k.flags << ": " << out;
    }
#endif
}

}  // namespace
