// The WAV recorder: header, sizes at stop, the stop before the 32-bit sizes overflow.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/endian.h"
#include "common/full_disk.h"
#include "common/test_files.h"
#include "media/wav.h"
#include "play/config.h"
#include "shell/commands.h"
#include "sound/mixer.h"

namespace {

struct WavRecorder : ::testing::Test {
    // One file per test: CTest runs the tests side by side.
    std::string path = std::string(DRAVIK_BINARY_DIR) + "/media_wav_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav";
    void TearDown() override { WavStop(); }
};

TEST_F(WavRecorder, SixtyFramesAtEveryRate) {
    struct Case {
        u8 format;
        u32 rate;
    };
    const Case cases[] = {{0, 11025}, {1, 22050}, {2, 44100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        CurrentWaveFormat = c.format;
        SndSamplesPerFrame = c.rate / 60;
        for (u32 i = 0; i < SndSamplesPerFrame; i++) SndFrameSamples[i] = 0x00010000u * i + (0xFFFF - i);
        ASSERT_TRUE(WavStartFile(path.c_str()));
        // Until the stop the sizes stay 0.
        fflush(WavFile);
        std::vector<u8> early = ReadWholeFile(path);
        ASSERT_EQ(early.size(), 44u);
        EXPECT_EQ(ReadLe32(&early[4]), 0u);
        EXPECT_EQ(ReadLe32(&early[40]), 0u);
        for (int f = 0; f < 60; f++) WavWriteFrame();
        WavStop();
        EXPECT_EQ(WavFile, nullptr);
        std::vector<u8> d = ReadWholeFile(path);
        const u32 bytes = c.rate / 60 * 60 * 4;  // 176,400 at 44,100 Hz
        ASSERT_EQ(d.size(), 44u + bytes);
        EXPECT_EQ(0, memcmp(&d[0], "RIFF", 4));
        EXPECT_EQ(ReadLe32(&d[4]), 36 + bytes);
        EXPECT_EQ(0, memcmp(&d[8], "WAVEfmt ", 8));
        EXPECT_EQ(ReadLe32(&d[16]), 16u);
        EXPECT_EQ(ReadLe16(&d[20]), 1);  // PCM
        EXPECT_EQ(ReadLe16(&d[22]), 2);
        EXPECT_EQ(ReadLe32(&d[24]), c.rate);
        EXPECT_EQ(ReadLe32(&d[28]), c.rate * 4);
        EXPECT_EQ(ReadLe16(&d[32]), 4);
        EXPECT_EQ(ReadLe16(&d[34]), 16);
        EXPECT_EQ(0, memcmp(&d[36], "data", 4));
        EXPECT_EQ(ReadLe32(&d[40]), bytes);
        // Left first: the low half of each pair.
        EXPECT_EQ(ReadLe16(&d[44 + 4]), 0xFFFE);
        EXPECT_EQ(ReadLe16(&d[44 + 6]), 1);
    }
    CurrentWaveFormat = 2;
}

TEST_F(WavRecorder, StopsCleanlyBeforeItsSizesOverflow) {
    CurrentWaveFormat = 2;
    SndSamplesPerFrame = 735;
    ASSERT_TRUE(WavStartFile(path.c_str()));
    WavWriteFrame();
    // As if 4 GB had been written: one more frame would pass the RIFF size.
    WavDataBytes = 0xFFFFFFFFu - 36 - 735 * 4 + 1;
    CmdLastMessage = nullptr;
    WavWriteFrame();
    EXPECT_EQ(WavFile, nullptr);
    EXPECT_EQ(CmdLastMessage, WavTextStopped);
    std::vector<u8> d = ReadWholeFile(path);
    EXPECT_EQ(d.size(), 44u + 735 * 4);
    // One frame less fits exactly.
    ASSERT_TRUE(WavStartFile(path.c_str()));
    WavDataBytes = 0xFFFFFFFFu - 36 - 735 * 4;
    WavWriteFrame();
    EXPECT_NE(WavFile, nullptr);
    EXPECT_EQ(WavDataBytes, 0xFFFFFFFFu - 36);
    WavDataBytes = 0;
}

// A full disk stops the recording where the player sees it, whether a frame's write fails
// while it runs or the last bytes fail at the stop command; the next recording starts clean.
TEST_F(WavRecorder, AFullDiskStopsTheRecordingAndSaysSo) {
    CurrentWaveFormat = 2;
    SndSamplesPerFrame = 735;
    struct Case {
        const char* what;
        rlim_t room;
        int frames;  // written before the stop command, unless the recording stops first
        bool stopsItself;
    };
    const Case cases[] = {{"while recording", 64 * 1024, 600, true}, {"at the stop", 16, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WavStartFile(path.c_str()));
        {
            FullDisk full(c.room);
            ASSERT_TRUE(full.active);
            CmdLastMessage = nullptr;
            int f = 0;
            while (f < c.frames && WavFile) {
                WavWriteFrame();
                f++;
            }
            EXPECT_EQ(WavFile == nullptr, c.stopsItself);
            if (WavFile) ASSERT_TRUE(CmdRun(CmdWavRecord));  // the stop command
            EXPECT_EQ(WavFile, nullptr);
            EXPECT_EQ(CmdLastMessage, WavTextWriteError);
        }
        EXPECT_FALSE(WavStop());  // and said again to whoever asks after it stopped
        ASSERT_TRUE(WavStartFile(path.c_str()));
        WavWriteFrame();
        EXPECT_TRUE(WavStop());
        EXPECT_EQ(ReadWholeFile(path).size(), 44u + 735 * 4);
    }
}

}  // namespace
