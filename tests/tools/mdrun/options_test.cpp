// The runner's command line: every option reaches its field, and the lines it refuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "mdrun_options.h"

namespace {

// The line split at blanks, after the program's name.
bool Parse(const char* line, MdRunOptions* o) {
    static std::vector<std::string> words;
    words.assign(1, "mdrun");
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    static std::vector<const char*> argv;
    argv.clear();
    for (const std::string& w : words) argv.push_back(w.c_str());
    return MdRunParseOptions((int)argv.size(), argv.data(), o);
}

TEST(MdRunOptions, EveryOptionReachesItsField) {
    MdRunOptions o;
    ASSERT_TRUE(
        Parse("game.md --frames 12 --region eur --input pad.txt --png last.png --wav out.wav "
              "--frame-hashes --dump-ram ram.bin --convert-mode 2 --raw frame.raw --cheat ABCD-EFGH "
              "--cheat FF0000:01 --vgm log.vgm --shot a.tga --shot-raw --shot-scaled --brighten "
              "--load-state in.gs0 --save-state out.gs0",
              &o));
    EXPECT_STREQ(o.rom, "game.md");
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.region, 2);
    EXPECT_TRUE(o.regionGiven);
    EXPECT_STREQ(o.script, "pad.txt");
    EXPECT_STREQ(o.png, "last.png");
    EXPECT_STREQ(o.wav, "out.wav");
    EXPECT_TRUE(o.hashes);
    EXPECT_STREQ(o.ram, "ram.bin");
    EXPECT_EQ(o.convertMode, 2);
    EXPECT_STREQ(o.raw, "frame.raw");
    ASSERT_EQ(o.cheats.size(), 2u);
    EXPECT_STREQ(o.cheats[0], "ABCD-EFGH");
    EXPECT_STREQ(o.cheats[1], "FF0000:01");
    EXPECT_STREQ(o.vgm, "log.vgm");
    EXPECT_STREQ(o.shot, "a.tga");
    EXPECT_TRUE(o.shotRaw && o.shotScaled && o.brighten);
    EXPECT_STREQ(o.loadState, "in.gs0");
    EXPECT_STREQ(o.saveState, "out.gs0");
    EXPECT_FALSE(o.skipRender || o.mcdCart || o.perfectSync);
    EXPECT_EQ(o.bios, nullptr);
    EXPECT_EQ(o.avi, nullptr);
    EXPECT_EQ(MdRunDisc(o), nullptr);

    MdRunOptions d;  // the defaults
    ASSERT_TRUE(Parse("game.sms", &d));
    EXPECT_EQ(d.frames, 60);
    EXPECT_EQ(d.region, 0);
    EXPECT_FALSE(d.regionGiven);
    EXPECT_EQ(d.convertMode, -1);

    MdRunOptions r;  // a recording, and a value given twice
    ASSERT_TRUE(Parse("game.md --avi run.avi --region jap --region usa", &r));
    EXPECT_STREQ(r.avi, "run.avi");
    EXPECT_EQ(r.region, 0);  // the last one given
}

TEST(MdRunOptions, TheMegaCdsImageIsADiscUnlessItIsACartridge) {
    MdRunOptions disc, cart, none;
    ASSERT_TRUE(Parse("--bios bios.bin game.cue", &disc));
    EXPECT_STREQ(MdRunDisc(disc), "game.cue");
    ASSERT_TRUE(Parse("--bios bios.bin game.md --mcd-cart --perfect-sync", &cart));
    EXPECT_TRUE(cart.mcdCart && cart.perfectSync);
    EXPECT_STREQ(cart.bios, "bios.bin");
    EXPECT_EQ(MdRunDisc(cart), nullptr);
    ASSERT_TRUE(Parse("--bios bios.bin", &none));
    EXPECT_EQ(MdRunDisc(none), nullptr);
}

TEST(MdRunOptions, RefusedLines) {
    struct Case {
        const char* line;
        bool accepted;
    };
    const Case cases[] = {
        {"", false},                                   // no image
        {"game.md other.md", false},                   // two images
        {"game.md --frobnicate", false},               // no such option
        {"game.md -x", false},                         //
        {"game.md --png", false},                      // its value missing
        {"game.md --png --frames", true},              // a value may look like an option
        {"game.md --frames -1", false},                //
        {"game.md --frames 0", true},                  //
        {"game.md --region mars", false},              //
        {"game.md --convert-mode 1", false},           // a mode needs its file
        {"game.md --raw frame.raw", false},            // and a file its mode
        {"game.md --convert-mode 4 --raw f", false},   // past the last mode
        {"game.md --convert-mode 1x --raw f", false},  // not a number
        {"game.md --convert-mode 3 --raw f", true},    //
        {"game.md --convert-mode 0 --raw f", true},    //
        {"game.md --avi a.avi --skip-render", false},  // a recording takes every frame
        {"game.md --skip-render", true},               //
        {"game.md --mcd-cart", false},                 // the Mega-CD's options need its BIOS
        {"game.md --perfect-sync", false},             //
        {"--bios b.bin --perfect-sync", true},         //
    };
    for (const Case& c : cases) {
        MdRunOptions o;
        EXPECT_EQ(Parse(c.line, &o), c.accepted) << c.line;
    }
}

}  // namespace
