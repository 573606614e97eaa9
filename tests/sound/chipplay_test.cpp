// chipplay end to end: VGM fixtures written here, played to WAV files, measured.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include "common/endian.h"
#include "common/test_files.h"
#include "sound_test_util.h"

namespace {

// Fixed names in the build tree mean a rerun overwrites the same files, so each test picks names
// that no other test uses.
std::string tmp_path(const char* name) { return std::string(DRAVIK_BINARY_DIR) + "/sound_test_" + name; }

std::string chipplay() { return std::string(DRAVIK_BINARY_DIR) + "/tools/chipplay/chipplay"; }

// Builds a VGM file in memory: the constructor lays down a 64-byte header, the chained helpers
// append commands behind it, and save() patches the length last. Tests may alter b directly before
// saving to produce damaged files.
struct Vgm {
    std::vector<u8> b;
    // A clock of 0 marks a chip as absent. The defaults describe a Mega Drive, with a PSG and a
    // YM2612 but no YM2413.
    Vgm(u32 psgClock = 3579545, u32 ym2413Clock = 0, u32 ym2612Clock = 7670453) {
        b.assign(0x40, 0);
        memcpy(b.data(), "Vgm ", 4);
        WriteLe32(&b[0x08], 0x150);
        WriteLe32(&b[0x0C], psgClock);
        WriteLe32(&b[0x10], ym2413Clock);
        WriteLe32(&b[0x24], 60);
        WriteLe32(&b[0x2C], ym2612Clock);
        // The data offset counts from its own field: 0x34 + 0x0C = 0x40, the first byte after the
        // header.
        WriteLe32(&b[0x34], 0x0C);
    }
    Vgm& op(std::initializer_list<u8> bytes) {
        b.insert(b.end(), bytes);
        return *this;
    }
    Vgm& psg(u8 v) { return op({0x50, v}); }
    Vgm& ym(u32 part, u8 reg, u8 v) { return op({(u8)(0x52 + part), reg, v}); }
    Vgm& opll(u8 reg, u8 v) { return op({0x51, reg, v}); }
    // Command 0x61 holds a 16-bit count, low byte first, so longer waits are split: 70000 becomes
    // 65535 and then 4465. A wait of 0 appends nothing.
    Vgm& wait(u32 n) {
        while (n) {
            u32 k = n > 65535 ? 65535 : n;
            op({0x61, (u8)k, (u8)(k >> 8)});
            n -= k;
        }
        return *this;
    }
    void save(const std::string& path) {
        // The length field counts from its own position at offset 4, hence the 4 subtracted. It
        // can only be filled in once all commands are in place.
        WriteLe32(&b[0x04], (u32)b.size() - 4);
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        fwrite(b.data(), 1, b.size(), f);
        fclose(f);
    }
};

struct Wav {
    u32 rate = 0;
    std::vector<s16> left, right;
};

// Returns the exit code of chipplay. A crash gives -1, or 128 plus the signal number if the shell
// reports it, so it can't pass for the 0, 1 or 2 that the tests expect.
int run(const std::string& args) {
    std::string cmd = chipplay() + " " + args + " > /dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Accepts only a plain 44-byte header with 16-bit stereo data whose two length fields agree with
// the real file size. Samples are appended, so a Wav that is read into twice still holds the first
// file's samples at the front.
bool read_wav(const std::string& path, Wav* w) {
    const std::vector<u8> d = ReadWholeFile(path);
    if (d.size() < 44 || memcmp(d.data(), "RIFF", 4) || memcmp(&d[8], "WAVEfmt ", 8)) return false;
    if (ReadLe16(&d[22]) != 2 || ReadLe16(&d[34]) != 16) return false;
    w->rate = ReadLe32(&d[24]);
    u32 bytes = ReadLe32(&d[40]);
    if (bytes != d.size() - 44 || ReadLe32(&d[4]) != 36 + bytes) return false;
    for (u32 i = 44; i + 4 <= d.size(); i += 4) {
        w->left.push_back((s16)ReadLe16(&d[i]));
        w->right.push_back((s16)ReadLe16(&d[i + 2]));
    }
    return true;
}

// Sets tone 0 to a 10-bit period at full volume. The latch byte carries the low four bits and the
// data byte the upper six: 254 (0xFE) is sent as 0x8E, 0x0F. The period must stay below 1024, or
// the second byte no longer fits.
void tone_writes(Vgm& v, u32 period) { v.psg((u8)(0x80 | (period & 15))).psg((u8)(period >> 4)).psg(0x90); }

}  // namespace

TEST(Chipplay, PsgToneAtEveryRate) {
    struct Case {
        u32 rate;
        int hq;
    };
    const Case cases[] = {{44100, 1}, {44100, 0}, {22050, 1}, {11025, 0}};
    Vgm v;
    tone_writes(v, 254);
    // VGM waits count at 44,100 Hz whatever the output rate, so this is one second in every case.
    v.wait(44100).op({0x66});
    v.save(tmp_path("psg.vgm"));
    for (const Case& c : cases) {
        std::string out = tmp_path("psg.wav");
        ASSERT_EQ(run(tmp_path("psg.vgm") + " " + out + " --rate " + std::to_string(c.rate) + " --hq " +
                      std::to_string(c.hq)),
                  0);
        Wav w;
        ASSERT_TRUE(read_wav(out, &w));
        EXPECT_EQ(w.rate, c.rate);
        // The division drops the remainder of each frame: at 11025 a frame has 183 samples, which
        // makes 10980 and not 11025.
        EXPECT_EQ(w.left.size(), 60u * (c.rate / 60));  // one second: 60 whole frames
        // 3579545 / 8128 is about 440.4 Hz.
        double expected = 3579545.0 / (32 * 254);
        EXPECT_NEAR(SoundTestFrequency(w.left, c.rate), expected, expected * 0.003);
    }
}

TEST(Chipplay, WaitCommandsCountSamples) {
    Vgm v;
    tone_writes(v, 100);
    // 0x62 waits 735 samples, 0x63 waits 882, and 0x7n waits n + 1.
    v.op({0x62, 0x63}).op({0x7F, 0x70}).wait(735 - 16 - 1 + 735).op({0x66});
    // 735 + 882 + 16 + 1 + (735 - 17 + 735) = 3087 VGM samples: 4.2 frames -> 5 frames.
    v.save(tmp_path("wait.vgm"));
    ASSERT_EQ(run(tmp_path("wait.vgm") + " " + tmp_path("wait.wav") + " --rate 22050"), 0);
    Wav w;
    ASSERT_TRUE(read_wav(tmp_path("wait.wav"), &w));
    EXPECT_EQ(w.left.size(), 5u * 367);
}

TEST(Chipplay, Ym2612NoteAndDacBlock) {
    Vgm v;
    // A sine on channel 1: algorithm 7, S4 alone.
    v.ym(0, 0xB0, 0x07).ym(0, 0xB4, 0xC0);
    // The operators' registers lie 4 apart. Level 0x7F mutes the first three, and 0 leaves the
    // last at full level.
    for (u8 op = 0; op < 4; op++) {
        v.ym(0, (u8)(0x30 + op * 4), 0x01).ym(0, (u8)(0x40 + op * 4), op == 3 ? 0 : 0x7F);
        v.ym(0, (u8)(0x50 + op * 4), 0x1F).ym(0, (u8)(0x80 + op * 4), 0x0F);
    }
    // 0xA4 goes first because its value is only latched until 0xA0 is written. 0x22 holds block 4
    // and the upper F-number bits, 0x8D the lower ones. 0xF0 keys on all four operators.
    v.ym(0, 0xA4, 0x22).ym(0, 0xA0, 0x8D).ym(0, 0x28, 0xF0).wait(44100 / 2);
    // Then the DAC from a data block: 64 bytes of 0xE0, one per sample.
    v.ym(0, 0x28, 0x00).ym(0, 0x2B, 0x80);
    std::vector<u8> block = {0x67, 0x66, 0x00, 64, 0, 0, 0};
    // 0xE0 lies 96 above the DAC's midpoint of 0x80, hence the 96 * 64 = 6144 checked below.
    block.insert(block.end(), 64, 0xE0);
    v.b.insert(v.b.end(), block.begin(), block.end());
    // Seeks to the start of the data block; each 0x81 then sends one byte to the DAC and waits one
    // sample.
    v.op({0xE0, 0, 0, 0, 0});
    for (int i = 0; i < 64; i++) v.op({0x81});
    v.wait(44100 / 2).op({0x66});
    v.save(tmp_path("fm.vgm"));
    ASSERT_EQ(run(tmp_path("fm.vgm") + " " + tmp_path("fm.wav")), 0);
    Wav w;
    ASSERT_TRUE(read_wav(tmp_path("fm.wav"), &w));
    ASSERT_EQ(w.left.size(), 61u * 735);  // a second and 64 samples
    // Leaves out the first frame, where the note starts, and stops before the key-off at frame 30
    // (22050 / 735).
    std::vector<s16> first(w.left.begin() + 735, w.left.begin() + 735 * 29);
    double expected = 53280.0 * 0x28D * 16 / 2097152.0;  // F-number 0x28D, block 4
    EXPECT_NEAR(SoundTestFrequency(first, 44100), expected, expected * 0.003);
    // The DAC holds +96 after the block (x 64), decaying by one per frame.
    EXPECT_NEAR(w.left[735 * 31], 96 * 64, 64 * 2);
    EXPECT_NEAR(w.right[735 * 31], 96 * 64, 64 * 2);
}

TEST(Chipplay, Ym2413MachineAndGameGearStereo) {
    Vgm v(3579545, 3579545, 0);
    const u8 p[8] = {0x21, 0x21, 0x3F, 0x00, 0xF0, 0xF0, 0x00, 0x00};
    for (u8 i = 0; i < 8; i++) v.opll(i, p[i]);
    // Instrument 0 selects the patch just written to registers 0 to 7, at full volume. 0x19 is key
    // on, block 4 and F-number bit 8, so the F-number is 256 and the pitch about 388.4 Hz.
    v.opll(0x30, 0x00).opll(0x10, 0x00).opll(0x20, 0x19).wait(44100 / 2).op({0x66});
    v.save(tmp_path("opll.vgm"));
    ASSERT_EQ(run(tmp_path("opll.vgm") + " " + tmp_path("opll.wav")), 0);
    Wav w;
    ASSERT_TRUE(read_wav(tmp_path("opll.wav"), &w));
    double expected = 256 * 16 * 3579545.0 / 72 / 524288;
    EXPECT_NEAR(SoundTestFrequency(w.left, 44100), expected, expected * 0.005);

    Vgm gg;
    gg.op({0x4F, 0x10});  // tone 0 on the left only
    // Period 3 is too short to toggle, so the PSG gives a constant level and a single sample is
    // enough to check.
    gg.psg(0x83).psg(0x00).psg(0x90).wait(735).op({0x66});
    gg.save(tmp_path("gg.vgm"));
    ASSERT_EQ(run(tmp_path("gg.vgm") + " " + tmp_path("gg.wav") + " --hq 0"), 0);
    ASSERT_TRUE(read_wav(tmp_path("gg.wav"), &w));
    // w still begins with the YM2413 samples, so the check looks at the end, which belongs to this
    // file.
    EXPECT_EQ(w.left[w.left.size() - 1], 2815);
    EXPECT_EQ(w.right[w.right.size() - 1], 0);
}

// A wrong length for one of these commands would make its operands be read as commands, or swallow
// the tone writes that follow.
TEST(Chipplay, SkipsOtherChipsByTheirLengths) {
    Vgm v;
    v.op({0x30, 0x99}).op({0x4A, 1, 2}).op({0x55, 1, 2}).op({0xB4, 1, 2}).op({0xC8, 1, 2, 3});
    v.op({0xE1, 1, 2, 3, 4}).op({0x68, 0x66, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).op({0x94, 0});
    v.op({0x67, 0x66, 0x40, 3, 0, 0, 0, 9, 9, 9});  // a block of another type
    tone_writes(v, 5);
    v.wait(735).op({0x66});
    v.save(tmp_path("skip.vgm"));
    ASSERT_EQ(run(tmp_path("skip.vgm") + " " + tmp_path("skip.wav") + " --hq 0"), 0);
    Wav w;
    ASSERT_TRUE(read_wav(tmp_path("skip.wav"), &w));
    ASSERT_EQ(w.left.size(), 735u);
    EXPECT_EQ(w.left[700], 2815);  // the tone writes after the skipped commands arrived
}

// Exit code 1 means the file was refused and no WAV may exist; 0 means a damaged file still played
// as far as it went; 2 is a bad option.
TEST(Chipplay, HostileFiles) {
    struct Case {
        const char* name;
        int rc;
    };
    Vgm sig;
    sig.b[0] = 'X';
    sig.save(tmp_path("bad_sig.vgm"));
    Vgm off;
    WriteLe32(&off.b[0x34], 0x7FFFFF00);
    off.save(tmp_path("bad_offset.vgm"));
    Vgm lie;  // a data block claiming more bytes than the file holds
    lie.op({0x67, 0x66, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3});
    lie.save(tmp_path("lying_block.vgm"));
    Vgm cut;  // a command cut off by the end of the file
    tone_writes(cut, 100);
    cut.wait(1000).op({0x52, 0x28});
    cut.save(tmp_path("cut.vgm"));
    Vgm tiny;
    // 20 bytes still hold the signature and the length that save() writes, but not a whole header.
    tiny.b.resize(20);
    tiny.save(tmp_path("tiny.vgm"));
    // Clocks no board has: the chips' step tables would not hold them.
    Vgm fastPsg(0x3FFFFFFF);
    tone_writes(fastPsg, 100);
    fastPsg.wait(1000).op({0x66});
    fastPsg.save(tmp_path("fast_psg.vgm"));
    Vgm slowFm(3579545, 0, 100);
    slowFm.ym(0, 0x28, 0xF0).wait(1000).op({0x66});
    slowFm.save(tmp_path("slow_fm.vgm"));
    const Case cases[] = {{"bad_sig", 1}, {"bad_offset", 1}, {"lying_block", 0}, {"cut", 0},
                          {"tiny", 1},    {"fast_psg", 1},   {"slow_fm", 1}};
    for (const Case& c : cases) {
        std::string wav = tmp_path((std::string(c.name) + ".wav").c_str());
        // A WAV left by an earlier run would make a refused file look as if it had been played.
        std::remove(wav.c_str());
        EXPECT_EQ(run(tmp_path((std::string(c.name) + ".vgm").c_str()) + " " + wav), c.rc) << c.name;
        Wav w;
        EXPECT_EQ(read_wav(wav, &w), c.rc == 0) << c.name;
    }
    EXPECT_EQ(run(tmp_path("missing.vgm") + " " + tmp_path("missing.wav")), 1);
    // cut.vgm plays with exit code 0 above, so the 2 can only come from the rate.
    EXPECT_EQ(run(tmp_path("cut.vgm") + " " + tmp_path("x.wav") + " --rate 12345"), 2);
}

// Checksums of every table the chips build; the Windows build printed the same under wine.
TEST(Chipplay, TableChecksumsMatchTheWindowsBuild) {
    std::string out = tmp_path("crc.txt");
    std::string cmd = chipplay() + " --table-crc > " + out;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    FILE* f = fopen(out.c_str(), "rb");
    ASSERT_TRUE(f);
    char text[4096] = {};
    // One byte is held back for the terminator.
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = 0;
    // The PSG checksums and filters depend on rate and fps but not on hq. With hq 1 the two FM
    // checksums change only with fps.
    const char* expected =
        "hq 0 rate 11025 fps 50: ym2612 E958B434 psg E4AB597D ym2413 2AA5C51C filters 13106 39322 39205 "
        "-12875\n"
        "hq 0 rate 11025 fps 60: ym2612 E181B8C3 psg 5F612D0B ym2413 7F4B3A45 filters 13107 39321 39361 "
        "-13187\n"
        "hq 0 rate 22050 fps 50: ym2612 4E918B03 psg 1049EEB3 ym2413 8D59AA37 filters 13106 39322 27968 "
        "9598\n"
        "hq 0 rate 22050 fps 60: ym2612 0508801A psg D4295C18 ym2413 3BC53CC0 filters 13107 39321 28128 "
        "9279\n"
        "hq 0 rate 44100 fps 50: ym2612 2DD08391 psg 7B8289BD ym2413 8AE02736 filters 13106 39322 17777 "
        "29980\n"
        "hq 0 rate 44100 fps 60: ym2612 3656A141 psg 38B083E8 ym2413 5F3DEA30 filters 13107 39321 17906 "
        "29722\n"
        "hq 1 rate 11025 fps 50: ym2612 55A3037E psg E4AB597D ym2413 C2C25928 filters 13106 39322 39205 "
        "-12875\n"
        "hq 1 rate 11025 fps 60: ym2612 FB02E681 psg 5F612D0B ym2413 99319298 filters 13107 39321 39361 "
        "-13187\n"
        "hq 1 rate 22050 fps 50: ym2612 55A3037E psg 1049EEB3 ym2413 C2C25928 filters 13106 39322 27968 "
        "9598\n"
        "hq 1 rate 22050 fps 60: ym2612 FB02E681 psg D4295C18 ym2413 99319298 filters 13107 39321 28128 "
        "9279\n"
        "hq 1 rate 44100 fps 50: ym2612 55A3037E psg 7B8289BD ym2413 C2C25928 filters 13106 39322 17777 "
        "29980\n"
        "hq 1 rate 44100 fps 60: ym2612 FB02E681 psg 38B083E8 ym2413 99319298 filters 13107 39321 17906 "
        "29722\n";
    EXPECT_STREQ(text, expected);
}
