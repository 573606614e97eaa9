// A recording holds every frame the machine ran between its start and its stop, each one's
// own sound, whatever the main loop's pacing did with the sound ring: the WAV gets the
// frame's samples as the frame leaves them, and the VGM log's waits add up to the frames.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/endian.h"
#include "common/strfmt.h"
#include "common/test_files.h"
#include "md/md.h"
#include "media/vgm.h"
#include "media/vgm_walk.h"
#include "media/wav.h"
#include "play/cart_load.h"
#include "play/config.h"
#include "play/machine.h"
#include "shell/links.h"
#include "shell/pacing.h"
#include "shell/sound_ring.h"
#include "shell/sound_ring_internal.h"
#include "shell/sys.h"
#include "sound/mixer.h"
#include "video/present.h"

namespace {

u64 counter = 0;
bool recording = false;
std::vector<u32> ran;  // the samples of every frame run while recording, as it left them
u32 framesRun = 0;

u64 ReadCounter() { return counter; }
void Sleep(u32) {}
void Poll() {}
void Run() {
    SysRunFrame();
    if (!recording) return;
    framesRun++;
    ran.insert(ran.end(), SndFrameSamples, SndFrameSamples + SndSamplesPerFrame);
}
void Present() { VidAdvancePause(); }
void Record() { WavWriteFrame(); }

const PacingHooks hooks = {ReadCounter, Sleep,   nullptr, nullptr, Poll,    Run,     Present,
                           nullptr,     nullptr, Record,  nullptr, nullptr, nullptr, nullptr};

constexpr u64 Frequency = 60000;

enum Pacing : u8 { BySound, ByTimer };

struct RecordedFrames : ::testing::Test {
    std::string base = std::string(DRAVIK_BINARY_DIR) + "/media_frames_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    void SetUp() override {
        ShellBindLinks();  // the machines make the sound ring as the program's do
        SndFakeAvailable = true;
        SndFakeCursorsFail = false;
        SoundDisabled = 0;
        AllowSleeping = 0;
        VSyncEnabled = 0;
        NetActive = 0;
        WinNoFrameSkip = 0;
        WinPerfFrequency = Frequency;
        MdDeterministicReset = 1;
    }
    void TearDown() override {
        WavStop();
        VgmStop();
        recording = false;
        WinFastForward = WinPauseState = WinStepFrame = 0;
        AlternateTiming = 0;
        SysPowerOff();
        SndRelease();
        SndFakeAvailable = false;
        MdDeterministicReset = 0;
    }
    // The shared cartridge, powered on as opening it does.
    static void PowerOn(u8 country, u8 wave) {
        SysPowerOff();
        StrCopy(RomFilePath, sizeof RomFilePath, DRAVIK_SHARED_DIR "/roms/mdtest.md");
        ASSERT_EQ(SysSelectMachine(MachineMegaDrive, country, wave, 1), 1);
        ASSERT_EQ(RomLoadGenesis(), 1);
        SysHardReset();
        WinFrameStamp = WinFpsStamp = WinElapsed = 0;
        counter = 1000;
    }
    // One pass of the main loop that finds `due` frames owed. Timer pacing places the ring's
    // cursors so that the timed write takes one frame of the batch and drops the others.
    static void Pass(Pacing pacing, u32 due) {
        const u32 segment = SndSamplesPerFrame * 4;
        if (pacing == BySound) {
            SndFakePlayCursor = ((SndWriteSegment + due) & 7) * segment + 4;
        } else {
            SndFakePlayCursor = ((SndWriteSegment + 1) & 7) * segment;
            SndFakeWriteCursor = ((SndWriteSegment + 2) & 7) * segment;
            counter += due * (Frequency / SysFrameRate);
        }
        PacingPass(&hooks);
    }
};

TEST_F(RecordedFrames, EveryFrameRunIsRecordedWhateverThePacing) {
    struct Case {
        const char* what;
        u8 country;  // 50 Hz in Europe
        u8 wave;     // 1: 22050 Hz, 2: 44100 Hz
        Pacing pacing;
        u8 fastForward;
        s32 pauseAt, resumeAt;  // passes of the recording (-1 none)
    };
    const Case cases[] = {
        {"sound pacing, 60 Hz, 44100 Hz", CountryUsa, 2, BySound, 0, -1, -1},
        {"sound pacing, 50 Hz, 22050 Hz", CountryEurope, 1, BySound, 0, -1, -1},
        {"timer pacing, the ring dropping frames, 60 Hz, 22050 Hz", CountryJapan, 1, ByTimer, 0, -1, -1},
        {"timer pacing, the ring dropping frames, 50 Hz, 44100 Hz", CountryEurope, 2, ByTimer, 0, -1, -1},
        {"fast forward's frames that the ring never hears", CountryUsa, 1, BySound, 1, -1, -1},
        {"timer pacing, fast forward's frames that the ring never hears", CountryEurope, 2, ByTimer, 1, -1,
         -1},
        {"paused and resumed: the frames run after the pause request", CountryUsa, 2, BySound, 0, 7, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PowerOn(c.country, c.wave);
        ASSERT_EQ(SysFrameRate, c.country == CountryEurope ? 50u : 60u);
        AlternateTiming = c.pacing == ByTimer ? 1 : 0;
        WinFastForward = c.fastForward;
        WinPauseState = 0;
        // The game has run for a while: the frame before the start has left its sound.
        for (u32 i = 0; i < 4; i++) Pass(c.pacing, 3);
        const std::string wav = base + ".wav", vgm = base + ".vgm";
        ASSERT_TRUE(WavStartFile(wav.c_str()));
        ASSERT_TRUE(VgmStartFile(vgm.c_str()));
        recording = true;
        ran.clear();
        framesRun = 0;
        // Batches of 1 to 7 owed frames; fast forward's extra frame comes when none is owed.
        for (s32 pass = 0; pass < 20; pass++) {
            if (pass == c.pauseAt) WinPauseState = WinPauseRequested;
            if (pass == c.resumeAt) WinPauseState = WinPauseRunning;
            Pass(c.pacing, c.fastForward && pass % 3 == 0 ? 0 : 1 + (u32)pass % 7);
        }
        ASSERT_TRUE(WavStop());
        ASSERT_TRUE(VgmStop());
        recording = false;
        ASSERT_GT(framesRun, 50u);

        const std::vector<u8> w = ReadWholeFile(wav);
        ASSERT_GE(w.size(), 44u);
        const u32 pairs = (u32)(w.size() - 44) / 4;
        EXPECT_EQ(pairs, framesRun * SndSamplesPerFrame) << framesRun << " frames";
        EXPECT_EQ(ReadLe32(&w[40]), (u32)(w.size() - 44));
        // Each frame's own sound, from the first frame after the start to the last before
        // the stop.
        u32 firstDiffering = pairs;
        for (u32 i = 0; i < pairs && i < ran.size() && firstDiffering == pairs; i++)
            if (ReadLe32(&w[44 + 4 * i]) != ran[i]) firstDiffering = i;
        EXPECT_EQ(firstDiffering, pairs) << "frame " << firstDiffering / SndSamplesPerFrame;

        const std::vector<u8> v = ReadWholeFile(vgm);
        ASSERT_GE(v.size(), 0x40u);
        const u32 logSamples = framesRun * (44100 / SysFrameRate);
        EXPECT_EQ(ReadLe32(&v[0x18]), logSamples);
        EXPECT_EQ(VgmWalk(v, [](const u8*, u32) { return true; }), logSamples);
    }
}

}  // namespace
