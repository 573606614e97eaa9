// The Pico test cartridge through mdrun: the pen, page and buttons as the
// program reads them, the voice it plays and the picture it draws.
#include <gtest/gtest.h>

#include <vector>

#include "common/test_files.h"
#include "md/addon_cart.h"

namespace {

class PicoCartridge : public ::testing::Test {
  protected:
    void SetUp() override {
#ifndef DRAVIK_ADDON_ROMS
        GTEST_SKIP() << "the m68k tools or python3 were not found";
#endif
    }
    static std::string Script(const std::string& name, const char* text) {
        std::string path = AddonPath(name + ".in");
        FILE* f = fopen(path.c_str(), "w");
        if (f) {
            fputs(text, f);
            fclose(f);
        }
        return path;
    }
};

TEST_F(PicoCartridge, PenPageButtonsAndVoice) {
    std::string in = Script("pico", "0 pen:100,50\n5 pen:200,120,down page:3 1:R\n");
    std::string wav = AddonPath("pico.wav");
    AddonRam r;
    ASSERT_TRUE(RunAddonCart("pico_test.bin", "pico",
                             "--frames 30 --input \"" + in + "\" --wav \"" + wav + "\"", &r));
    EXPECT_EQ(r.l(0x00), 0x600DF00Du);
    EXPECT_EQ(r.l(0x04), 30u);   // the Pico frame raises the vertical interrupt
    EXPECT_EQ(r.b(0x0C), 0x40);  // region: USA
    EXPECT_EQ(r.b(0x0D), 0x77);  // Right held, pen pressed (bit 7 low), bits 5-6 high
    EXPECT_EQ(r.w(0x0E), 200 + 0x3C);
    EXPECT_EQ(r.w(0x10), 120 + 0x1FC);
    EXPECT_EQ(r.b(0x12), 0x07);      // page 3 open
    EXPECT_EQ(r.b(0x13), 0x3F);      // an empty FIFO
    EXPECT_EQ(r.w(0x14), 0x0000);    // idle before the start
    EXPECT_EQ(r.b(0x16) & 0x80, 0);  // playing
    EXPECT_EQ(r.b(0x17), 0x80);      // idle again after the end header
    EXPECT_GE(r.w(0x18), 6);         // two blocks of 256 codes x 64 ticks: six frames or more
    EXPECT_LE(r.w(0x18), 9);
    EXPECT_GT(r.l(0x08), 0u);   // the FIFO running low interrupted at level 3
    EXPECT_EQ(r.w(0x20), 262);  // the whole voice went into the FIFO

    // The voice in the frames it played, silence once it ended.
    std::vector<u8> w = ReadWholeFile(wav);
    ASSERT_EQ(w.size(), 44u + 30u * 735u * 4u);
    auto loud = [&](u32 frame) {
        for (u32 i = 0; i < 735 * 4; i++)
            if (w[44 + frame * 735 * 4 + i]) return true;
        return false;
    };
    EXPECT_TRUE(loud(2));
    EXPECT_FALSE(loud(25));
}

TEST_F(PicoCartridge, PictureShowsThePenTileOverTheVoiceAndPageColour) {
    auto frame = [&](const char* name, int frames, const char* script) {
        std::string raw = AddonPath(std::string(name) + ".raw");
        AddonRam r;
        bool ok = RunAddonCart("pico_test.bin", name,
                               "--frames " + std::to_string(frames) + " --convert-mode 0 --raw \"" + raw +
                                   "\" --input \"" + Script(name, script) + "\"",
                               &r);
        std::vector<u8> bytes = ok ? ReadWholeFile(raw) : std::vector<u8>();
        return bytes;
    };
    std::vector<u8> a = frame("pico_pic_a", 16, "0 pen:200,120 page:3\n");
    std::vector<u8> b = frame("pico_pic_b", 16, "0 pen:40,16 page:0\n");
    std::vector<u8> c = frame("pico_pic_c", 3, "0 pen:40,16 page:0\n");
    ASSERT_EQ(a.size(), 320u * 240u * 2u);
    ASSERT_EQ(b.size(), a.size());
    ASSERT_EQ(c.size(), a.size());
    // RGB565 pixels of the 320 x 240 picture; display line y is picture row y + 8.
    auto px = [](const std::vector<u8>& f, u32 x, u32 y) { return ReadLe16(&f[((y + 8) * 320 + x) * 2]); };
    auto red = [](u16 p) { return p >> 11; };
    auto green = [](u16 p) { return (p >> 5) & 0x3F; };
    auto blue = [](u16 p) { return p & 0x1F; };
    const u16 white = px(a, 203, 123);
    EXPECT_GT(red(white), 0x18u);
    EXPECT_GT(blue(white), 0x18u);
    EXPECT_EQ(px(b, 43, 19), white);  // the tile follows the pen
    EXPECT_NE(px(a, 43, 19), white);  // and is gone from elsewhere
    EXPECT_EQ(px(a, 10, 200), px(a, 300, 20));
    EXPECT_EQ(px(b, 0, 0), px(b, 319, 223));
    // The voice ended: blue; page 0 leaves green out, page 3 puts some in.
    const u16 page0 = px(b, 10, 200), page3 = px(a, 10, 200);
    EXPECT_GT(blue(page0), 0x18u);
    EXPECT_EQ(red(page0), 0u);
    EXPECT_EQ(green(page0), 0u);
    EXPECT_GT(green(page3), 0u);
    EXPECT_EQ(blue(page3), blue(page0));
    // Still speaking after three frames: red.
    const u16 speaking = px(c, 10, 200);
    EXPECT_GT(red(speaking), 0x18u);
    EXPECT_EQ(blue(speaking), 0u);
}

}  // namespace

namespace {

TEST(PicoScript, DamagedPenAndPageEntriesAreRefused) {
#ifndef DRAVIK_ADDON_ROMS
    GTEST_SKIP() << "the m68k tools or python3 were not found";
#endif
    const char* const bad[] = {"0 pen:320,10\n", "0 pen:10\n",     "0 pen:10,240\n",
                               "0 page:7\n",     "0 pen:1,2,up\n", "0 page:\n"};
    int n = 0;
    for (const char* text : bad) {
        std::string path = AddonPath("bad" + std::to_string(n) + ".in");
        FILE* f = fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(text, f);
        fclose(f);
        AddonRam r;
        EXPECT_FALSE(RunAddonCart("pico_test.bin", "bad" + std::to_string(n++),
                                  "--frames 1 --input \"" + path + "\"", &r))
            << text;
    }
}

}  // namespace
