// The recorders end to end: mdrun's VGM log replayed through chipplay against the run's
// own sound, the WAV read by soxi and ffprobe, and every screenshot kind read by
// ImageMagick against mdrun's PNG of the same frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/endian.h"
#include "common/test_files.h"
#include "common/types.h"
#include "media/vgm_walk.h"

namespace {

#ifdef DRAVIK_MEDIA_TEST_ROMS
const char* const kSoundRom = DRAVIK_MEDIA_TEST_ROMS "/sound_log.bin";
const char* const kPictureRom = DRAVIK_SHARED_DIR "/roms/mdtest.md";
#endif

std::string tmp(const std::string& name) { return std::string(DRAVIK_BINARY_DIR) + "/media_e2e_" + name; }

bool run(const std::string& cmd) { return std::system((cmd + " > /dev/null 2>&1").c_str()) == 0; }

// The command's output, trimmed (its errors too when merge is set).
std::string output_of(const std::string& cmd, bool merge = false) {
    std::string out;
    FILE* p = popen((cmd + (merge ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    if (!p) return out;
    out = ReadStream<std::string>(p);
    pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
    return out;
}

// Samples of a 16-bit stereo WAV whose sizes agree with the file; empty otherwise.
std::vector<s16> wav_samples(const std::string& path) {
    std::vector<u8> d = ReadWholeFile(path);
    std::vector<s16> s;
    if (d.size() < 44 || ReadLe32(&d[40]) != d.size() - 44 || ReadLe32(&d[4]) != d.size() - 8) return s;
    for (size_t i = 44; i + 2 <= d.size(); i += 2) s.push_back((s16)ReadLe16(&d[i]));
    return s;
}

// The log sample of the first write to the DAC data register, or ~0u.
u32 first_dac_sample(const std::vector<u8>& vgm) {
    bool dac = false;
    const u32 at = VgmWalk(vgm, [&](const u8* c, u32) { return !(dac = c[0] == 0x52 && c[1] == 0x2A); });
    return dac ? at : ~0u;
}

// ImageMagick's count of pixels that differ between a picture (turned to its stored
// orientation) and a reference.
std::string differing_pixels(const std::string& picture, const std::string& reference) {
    const std::string upright = picture + ".png";
    std::remove(upright.c_str());
    if (!run("convert \"" + picture + "\" -auto-orient \"" + upright + "\"")) return "unreadable";
    return output_of("compare -metric AE \"" + upright + "\" \"" + reference + "\" null:", true);
}

class Recorders : public ::testing::Test {
  protected:
    void SetUp() override {
#ifndef DRAVIK_MEDIA_TEST_ROMS
        GTEST_SKIP() << "the 68000 cross assembler is not installed";
#endif
    }
};

#ifdef DRAVIK_MEDIA_TEST_ROMS

TEST_F(Recorders, LoggedVgmReplaysToTheRunsSamples) {
    const u32 frames = 150;
    const std::string vgm = tmp("run.vgm"), runWav = tmp("run.wav"), replayWav = tmp("replay.wav");
    std::remove(vgm.c_str());
    std::remove(runWav.c_str());
    std::remove(replayWav.c_str());
    ASSERT_TRUE(run(std::string("\"") + DRAVIK_MDRUN + "\" \"" + kSoundRom + "\" --frames " +
                    std::to_string(frames) + " --vgm \"" + vgm + "\" --wav \"" + runWav + "\""));
    // mdrun's sound is the default: 44,100 Hz, high quality, no filter.
    ASSERT_TRUE(run(std::string("\"") + DRAVIK_CHIPPLAY + "\" \"" + vgm + "\" \"" + replayWav + "\" --hq 1"));
    const std::vector<s16> a = wav_samples(runWav), b = wav_samples(replayWav);
    ASSERT_EQ(a.size(), frames * 735u * 2);
    ASSERT_FALSE(b.empty());
    const std::vector<u8> log = ReadWholeFile(vgm);
    const u32 dac = first_dac_sample(log);
    ASSERT_NE(dac, ~0u);
    // Up to the first DAC write every sample is the run's, FM and PSG alike.
    const size_t exact = (size_t)dac * 2;
    ASSERT_GT(exact, 40u * 735 * 2);
    ASSERT_LE(exact, b.size());
    size_t firstDiff = exact;
    bool sounding = false;
    for (size_t i = 0; i < exact; i++) {
        sounding |= a[i] > 2000 || a[i] < -2000;
        if (a[i] != b[i] && firstDiff == exact) firstDiff = i;
    }
    EXPECT_TRUE(sounding);
    EXPECT_EQ(firstDiff, exact) << "first difference at stereo sample " << firstDiff / 2;
    // The DAC stream comes back with its samples placed within a few of their own.
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    double diff = 0, level = 0;
    for (size_t i = exact; i < n; i++) {
        diff += std::abs((double)a[i] - b[i]);
        level += std::abs((double)a[i]);
    }
    ASSERT_GT(level, 0);
    EXPECT_LT(diff / level, 0.25);
}

// The Game Gear's log starts from the stereo register as it stands: the shared cartridge
// never writes it, so every channel plays on both sides, and the log played back sounds as
// the run did, sample for sample.
TEST_F(Recorders, GameGearVgmReplaysToTheRunsSamples) {
    const std::string vgm = tmp("gg.vgm"), runWav = tmp("gg.wav"), replayWav = tmp("gg_replay.wav");
    std::remove(vgm.c_str());
    std::remove(runWav.c_str());
    std::remove(replayWav.c_str());
    ASSERT_TRUE(run(std::string("\"") + DRAVIK_MDRUN +
                    "\" " DRAVIK_SHARED_DIR "/roms/ggtest.gg --frames 120 --vgm \"" + vgm + "\" --wav \"" +
                    runWav + "\""));
    const std::vector<u8> log = ReadWholeFile(vgm);
    size_t at = 0x40;  // the first command after the waits
    while (at < log.size() &&
           (log[at] == 0x61 || log[at] == 0x62 || log[at] == 0x63 || (log[at] & 0xF0) == 0x70))
        at += log[at] == 0x61 ? 3 : 1;
    ASSERT_LT(at + 1, log.size());
    EXPECT_EQ(log[at], 0x4F);
    EXPECT_EQ(log[at + 1], 0xFF);
    ASSERT_TRUE(run(std::string("\"") + DRAVIK_CHIPPLAY + "\" \"" + vgm + "\" \"" + replayWav + "\" --hq 1"));
    const std::vector<s16> a = wav_samples(runWav), b = wav_samples(replayWav);
    ASSERT_EQ(a.size(), 120u * 735 * 2);
    bool sounding = false;
    for (s16 v : a) sounding |= v > 500 || v < -500;
    EXPECT_TRUE(sounding);
    EXPECT_TRUE(a == b);
}

// The Z80's reset line resets the YM2612 while notes sound (at the start of the run's frames
// 9 and 26): the run falls silent at once, and so does its log played back, which also
// brings the chip to the reset's register values that the notes keyed after it count on
// (frame 16, long after the reset; frame 26, at once). Sample for sample the replay is the
// run, but for the first sample after a reset, which still carries the output operator 1
// gave in the sample before: no register write clears it.
TEST_F(Recorders, LoggedVgmFollowsTheYm2612sReset) {
    const std::string vgm = tmp("reset.vgm"), runWav = tmp("reset.wav"), replayWav = tmp("reset_replay.wav");
    std::remove(vgm.c_str());
    std::remove(runWav.c_str());
    std::remove(replayWav.c_str());
    ASSERT_TRUE(run(std::string("\"") + DRAVIK_MDRUN +
                    "\" \"" DRAVIK_MEDIA_TEST_ROMS "/fm_reset.bin\" --frames 45 --vgm \"" + vgm +
                    "\" --wav \"" + runWav + "\""));
    ASSERT_TRUE(run(std::string("\"") + DRAVIK_CHIPPLAY + "\" \"" + vgm + "\" \"" + replayWav + "\" --hq 1"));
    const std::vector<s16> a = wav_samples(runWav), b = wav_samples(replayWav);
    ASSERT_EQ(a.size(), 45u * 735 * 2);
    ASSERT_GE(b.size(), 36u * 735 * 2);  // up to the last write, at the start of frame 36
    auto peak = [](const std::vector<s16>& s, u32 from, u32 to) {
        s32 p = 0;
        for (size_t i = from * 735 * 2; i < to * 735 * 2 && i < s.size(); i++)
            p = std::max(p, std::abs((s32)s[i]));
        return p;
    };
    struct Span {
        u32 from, to;  // frames
        bool sounding;
    };
    const Span spans[] = {{0, 9, true}, {9, 16, false}, {16, 26, true}, {26, 36, true}};
    for (const Span& k : spans) {
        SCOPED_TRACE(std::to_string(k.from) + "-" + std::to_string(k.to));
        EXPECT_EQ(peak(a, k.from, k.to) > 4000, k.sounding);
        EXPECT_EQ(peak(b, k.from, k.to) > 4000, k.sounding);
    }
    std::vector<size_t> differ;
    for (size_t i = 0; i < b.size() && i < a.size(); i++)
        if (a[i] != b[i] && (differ.empty() || differ.back() != i / 2)) differ.push_back(i / 2);
    for (size_t at : differ) EXPECT_TRUE(at == 9 * 735 || at == 26 * 735) << "stereo sample " << at;
}

// The shared cartridge keys an FM note and resets the chip with the Z80 on the same line:
// the run never sounds it, nor does its log.
TEST_F(Recorders, SharedCartridgesResetNoteStaysSilentInItsLog) {
    const std::string vgm = tmp("mdtest.vgm"), runWav = tmp("mdtest.wav"),
                      replayWav = tmp("mdtest_replay.wav");
    std::remove(vgm.c_str());
    std::remove(runWav.c_str());
    std::remove(replayWav.c_str());
    ASSERT_TRUE(run(std::string("\"") + DRAVIK_MDRUN +
                    "\" " DRAVIK_SHARED_DIR "/roms/mdtest.md --frames 120 --vgm \"" + vgm + "\" --wav \"" +
                    runWav + "\""));
    ASSERT_TRUE(run(std::string("\"") + DRAVIK_CHIPPLAY + "\" \"" + vgm + "\" \"" + replayWav + "\" --hq 1"));
    const std::vector<s16> a = wav_samples(runWav), b = wav_samples(replayWav);
    ASSERT_EQ(a.size(), 120u * 735 * 2);
    ASSERT_EQ(b.size(), a.size());
    bool sounding = false;  // the PSG's tones
    for (s16 v : a) sounding |= v > 500 || v < -500;
    EXPECT_TRUE(sounding);
    size_t firstDiff = a.size();
    for (size_t i = 0; i < a.size() && firstDiff == a.size(); i++)
        if (a[i] != b[i]) firstDiff = i;
    EXPECT_EQ(firstDiff, a.size()) << "first difference at stereo sample " << firstDiff / 2;
}

TEST_F(Recorders, WavIsReadBySoxAndFfprobe) {
    const u32 frames = 120;
    const std::string wav = tmp("probe.wav");
    std::remove(wav.c_str());
    ASSERT_TRUE(run(std::string("\"") + DRAVIK_MDRUN + "\" \"" + kSoundRom + "\" --frames " +
                    std::to_string(frames) + " --wav \"" + wav + "\""));
    EXPECT_EQ(output_of("soxi -r \"" + wav + "\""), "44100");
    EXPECT_EQ(output_of("soxi -c \"" + wav + "\""), "2");
    EXPECT_EQ(output_of("soxi -s \"" + wav + "\""), std::to_string(frames * 735));
    EXPECT_EQ(
        output_of("ffprobe -v error -show_entries stream=sample_rate,channels,codec_name,duration_ts -of "
                  "default=noprint_wrappers=1 \"" +
                  wav + "\""),
        "codec_name=pcm_s16le\nsample_rate=44100\nchannels=2\nduration_ts=" + std::to_string(frames * 735));
}

// A recording that cannot be written whole (a full disk: the file size limit, or the disk
// that is always full) fails the run with a message naming it, rather than ending as if
// it had been recorded.
TEST_F(Recorders, AFullDiskFailsTheRunAndSaysWhichFile) {
    struct Case {
        const char* option;
        bool devFull;  // else the process may write 8 KB per file
    };
    const Case cases[] = {{"--wav", false}, {"--vgm", false}, {"--avi", false},
                          {"--wav", true},  {"--vgm", true},  {"--avi", true}};
    for (const Case& c : cases) {
        const std::string path =
            c.devFull ? std::string("/dev/full") : tmp(std::string("full") + (c.option + 1));
        SCOPED_TRACE(std::string(c.option) + " " + path);
        if (!c.devFull) std::remove(path.c_str());  // never the device itself
        const std::string command = std::string("\"") + DRAVIK_MDRUN + "\" \"" + kSoundRom +
                                    "\" --frames 200 " + c.option + " \"" + path + "\"";
        const std::string limited = c.devFull ? command : "(trap '' XFSZ; ulimit -f 8; " + command + ")";
        const std::string said = output_of("{ " + limited + "; echo status $?; }", true);
        EXPECT_NE(said.find("mdrun: cannot write " + path + "\n"), std::string::npos) << said;
        EXPECT_NE(said.find("\nstatus 1"), std::string::npos) << said;
    }
    // Room enough: the same runs succeed.
    EXPECT_TRUE(run(std::string("\"") + DRAVIK_MDRUN + "\" \"" + kSoundRom + "\" --frames 200 --wav \"" +
                    tmp("full.wav") + "\""));
}

TEST_F(Recorders, EveryScreenshotKindIsThePngFrame) {
    const std::string png = tmp("frame.png");
    struct Kind {
        const char* name;
        const char* flags;
        const char* compression;  // as ImageMagick names it
    };
    const Kind kinds[] = {
        {"rle.tga", "", "RLE"},
        {"raw.tga", " --shot-raw", "None"},
        {"picture.bmp", "", "None"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const std::string shot = tmp(k.name);
        std::remove(shot.c_str());
        std::remove(png.c_str());
        ASSERT_TRUE(run(std::string("\"") + DRAVIK_MDRUN + "\" \"" + kPictureRom + "\" --frames 40 --png \"" +
                        png + "\" --brighten --shot \"" + shot + "\"" + k.flags));
        EXPECT_EQ(output_of("identify -format '%m %wx%h %C' \"" + shot + "\""),
                  std::string(shot.substr(shot.size() - 3) == "bmp" ? "BMP3" : "TGA") + " 320x240 " +
                      k.compression);
        // Pixel for pixel the PNG's picture: no pixel differs (a TGA read from its bottom-left origin).
        EXPECT_EQ(differing_pixels(shot, png), "0");
    }
    // Scaled to 640 x 480: every pixel of the 320-pixel picture twice, every row twice.
    const std::string scaled = tmp("scaled.bmp"), doubled = tmp("doubled.png");
    ASSERT_TRUE(run(std::string("\"") + DRAVIK_MDRUN + "\" \"" + kPictureRom + "\" --frames 40 --png \"" +
                    png + "\" --brighten --shot-scaled --shot \"" + scaled + "\""));
    ASSERT_TRUE(run("convert \"" + png + "\" -filter point -resize 200% \"" + doubled + "\""));
    EXPECT_EQ(output_of("identify -format '%wx%h' \"" + scaled + "\""), "640x480");
    EXPECT_EQ(differing_pixels(scaled, doubled), "0");
}

#endif

}  // namespace
