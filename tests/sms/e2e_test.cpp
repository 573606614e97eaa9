// The shared cartridges run through mdrun: the picture's size, frames that change, the
// RAM the programs write, the pause button and the Game Gear's START.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "common/types.h"

namespace {

#ifdef DRAVIK_MDRUN
const char* const kMdrun = DRAVIK_MDRUN;
#endif

std::string rom(const char* name) { return std::string(DRAVIK_SHARED_DIR) + "/roms/" + name; }
std::string out(const std::string& name) { return std::string(DRAVIK_BINARY_DIR) + "/sms_e2e_" + name; }

// What one mdrun call leaves behind, gathered by run(). The vectors start empty and hashes is
// appended to, so each run needs a fresh result.
struct MdrunResult {
    std::vector<u8> ram;  // 8 KB work RAM
    std::vector<std::string> hashes;
    u32 pngWidth = 0, pngHeight = 0;
    // Little-endian word at o, with no bounds check: ram is sized only once run() has read the
    // dump. Bytes 0x64, 0x00 at 1 and 2 make w(1) equal 100.
    u16 w(u32 o) const { return (u16)(ram[o] | (ram[o + 1] << 8)); }
};

// True only when mdrun exits with 0 and its RAM dump, PNG and hash list can all be read back. The
// tag names the output files, so runs whose results must stay apart need different tags. Built
// without DRAVIK_MDRUN it returns false at once.
bool run(const std::string& cart, const std::string& tag, const std::string& args, MdrunResult* r) {
#ifdef DRAVIK_MDRUN
    const std::string ram = out(tag + ".ram"), png = out(tag + ".png"), hashes = out(tag + ".txt");
    // A dump or picture left by an earlier run with this tag would otherwise pass for this run's
    // output.
    std::remove(ram.c_str());
    std::remove(png.c_str());
    // The paths are quoted here but args goes in as it is, so callers quote any path inside it.
    // Standard output becomes the hash list.
    const std::string cmd = std::string("\"") + kMdrun + "\" \"" + cart + "\" " + args +
                            " --frame-hashes --png \"" + png + "\" --dump-ram \"" + ram + "\" >\"" + hashes +
                            "\" 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return false;
    FILE* f = fopen(ram.c_str(), "rb");
    if (!f) return false;
    r->ram.resize(0x2000);
    const size_t got = fread(r->ram.data(), 1, r->ram.size(), f);
    fclose(f);
    if (got != r->ram.size()) return false;
    f = fopen(png.c_str(), "rb");
    if (!f) return false;
    u8 head[24] = {};
    const size_t n = fread(head, 1, sizeof head, f);
    fclose(f);
    if (n != sizeof head) return false;
    // A PNG's width and height are big-endian at offsets 16 and 20, after the signature and the
    // IHDR chunk's length and type. Bytes 0, 0, 1, 0 give 256.
    r->pngWidth = (u32)head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19];
    r->pngHeight = (u32)head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23];
    f = fopen(hashes.c_str(), "r");
    if (!f) return false;
    char line[64];
    while (fgets(line, sizeof line, f)) r->hashes.push_back(line);
    fclose(f);
    return true;
#else
    (void)cart, (void)tag, (void)args, (void)r;
    return false;
#endif
}

// Writes the pad script for --input and returns its path, even when the file could not be opened.
std::string script(const std::string& tag, const char* text) {
    const std::string path = out(tag + ".pads");
    FILE* f = fopen(path.c_str(), "w");
    if (f) {
        fputs(text, f);
        fclose(f);
    }
    return path;
}

// Looks at the last 30 frames only, leaving out the set-up; at least 21 must differ. The size
// check also keeps end() - 30 inside the vector.
void expect_moving(const MdrunResult& r, const char* what) {
    ASSERT_GE(r.hashes.size(), 100u) << what;
    std::set<std::string> distinct(r.hashes.end() - 30, r.hashes.end());
    EXPECT_GT(distinct.size(), 20u) << what << ": the picture should change every frame";
}

TEST(SmsCartridges, MasterSystemTestCartridge) {
    MdrunResult r;
    ASSERT_TRUE(run(rom("smstest.sms"), "sms", "--frames 120", &r));
    EXPECT_EQ(r.pngWidth, 256u);
    EXPECT_EQ(r.pngHeight, 240u);
    expect_moving(r, "smstest");
    // One frame counted per frame interrupt once the set-up is done.
    EXPECT_GE(r.w(0x01), 100);
    EXPECT_LE(r.w(0x01), 120);
    EXPECT_EQ(r.ram[0x04], 0);  // not paused
    // Pause held for a few frames: one NMI, the scroll freezes.
    MdrunResult p;
    const std::string pads = script("sms_pause", "60 1:S\n64 1:-\n");
    ASSERT_TRUE(run(rom("smstest.sms"), "sms_pause", "--frames 120 --input \"" + pads + "\"", &p));
    EXPECT_EQ(p.ram[0x04], 1);
    // Both bytes promote to int, so adding 40 cannot wrap: a paused scroll of 60 needs the
    // free-running one to be 101 or more.
    EXPECT_LT(p.ram[0x03] + 40, r.ram[0x03]) << "the horizontal scroll stops while paused";
}

TEST(SmsCartridges, GameGearTestCartridge) {
    MdrunResult r;
    ASSERT_TRUE(run(rom("ggtest.gg"), "gg", "--frames 120", &r));
    EXPECT_EQ(r.pngWidth, 160u);  // the visible window
    EXPECT_EQ(r.pngHeight, 144u);
    expect_moving(r, "ggtest");
    EXPECT_GE(r.w(0x01), 100);
    MdrunResult p;
    const std::string pads = script("gg_start", "60 1:S\n62 1:-\n");
    ASSERT_TRUE(run(rom("ggtest.gg"), "gg_start", "--frames 120 --input \"" + pads + "\"", &p));
    EXPECT_EQ(p.ram[0x04], 1);
}

TEST(SmsCartridges, Sg1000TestCartridge) {
    MdrunResult r;
    ASSERT_TRUE(run(rom("sgtest.sg"), "sg", "--frames 120", &r));
    EXPECT_EQ(r.pngWidth, 256u);
    EXPECT_EQ(r.pngHeight, 240u);
    expect_moving(r, "sgtest");
    EXPECT_GE(r.w(0x01), 100);
}

// Equality is judged on the whole work RAM. Even with --skip-render, run() still expects a PNG.
TEST(SmsCartridges, SameRunSameFrames) {
    MdrunResult a, b;
    ASSERT_TRUE(run(rom("smstest.sms"), "sms_a", "--frames 40 --skip-render", &a));
    ASSERT_TRUE(run(rom("smstest.sms"), "sms_b", "--frames 40 --skip-render", &b));
    EXPECT_EQ(a.ram, b.ram);
}

TEST(SmsCartridges, DamagedInputFails) {
    MdrunResult r;
    const std::string empty = out("empty.sms");
    FILE* f = fopen(empty.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Closed with nothing written, which leaves a cartridge of zero bytes.
    fclose(f);
    EXPECT_FALSE(run(empty, "empty", "--frames 2", &r));
    const std::string wrong = out("wrong.txt");
    f = fopen(wrong.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("not a cartridge", f);
    fclose(f);
    EXPECT_FALSE(run(wrong, "wrong", "--frames 2", &r));
}

}  // namespace
