// End to end: the test cartridge starts through the built-in boot code and both SH-2s
// report through the communication ports.
#include <unistd.h>

#include <cstdlib>

#include "common/endian.h"
#include <set>
#include <string>
#include <vector>

#include "mars_fixture.h"
#include "sound/mixer.h"
#include "video/video.h"

#ifdef DRAVIK_MARS_PROGRAMS

namespace {

const char* kCart = DRAVIK_MARS_PROGRAMS "/boot.32x";

u32 comm_long(u32 offset) {
    return (u32)MarsRegs.comm[offset] << 24 | MarsRegs.comm[offset + 1] << 16 |
           MarsRegs.comm[offset + 2] << 8 | MarsRegs.comm[offset + 3];
}

}  // namespace

using MarsBoot = MarsMachine;

TEST_F(MarsBoot, BothCpusReportThroughTheCommPortsAndTheMasterTakesVInterrupts) {
    ASSERT_TRUE(LoadImage(kCart));
    Reset();
    RunFrames(30);
    EXPECT_EQ(MarsState, MarsStateRunning);
    EXPECT_EQ(MarsMissingBios, 7);
    EXPECT_EQ(comm_long(0x0), 0x4D5F4F4Bu);  // "M_OK" from the master's boot code
    EXPECT_EQ(comm_long(0x4), 0x535F4F4Bu);  // "S_OK" from the slave's
    // The header's checksum word, copied by the master's boot code.
    EXPECT_EQ(MarsRegs.comm[8] << 8 | MarsRegs.comm[9], MdRomImage[0x18E] << 8 | MdRomImage[0x18F]);
    EXPECT_EQ(MarsRegs.comm[0xA] << 8 | MarsRegs.comm[0xB], 0x5A5A);  // the slave's program
    EXPECT_EQ(MarsRegs.comm[0xE] << 8 | MarsRegs.comm[0xF], 0x1235);  // the master's answer
    EXPECT_EQ(ReadBe16(MdWorkRam), 1);                                // the 68000 saw it
    // One V interrupt per frame once the master's program runs, each cleared by it.
    u32 before = ReadBe32(MarsSdram + 0x1000);
    RunFrames(10);
    EXPECT_EQ(ReadBe32(MarsSdram + 0x1000) - before, 10u);
    EXPECT_GT(before, 0u);
}

TEST_F(MarsBoot, TheMasterDrawsWithTheFillEngineAndThePictureIsComposited) {
    ASSERT_TRUE(LoadImage(kCart));
    Reset();
    RunFrames(30);
    EXPECT_EQ(MarsRegs.bitmapMode & 3, 1);
    EXPECT_EQ(MarsRegs.fbControl & 1, 1);  // the drawn buffer shown from a vertical blank on
    std::vector<u16> frame(640 * 480);
    s32 w = 0, h = 0;
    VidRenderFrameRgb555(frame.data(), &w, &h);
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);
    EXPECT_EQ(frame[4 * 320 + 10], 0);        // border line: the black backdrop
    EXPECT_EQ(frame[50 * 320 + 10], 0x7C00);  // red lines
    EXPECT_EQ(frame[108 * 320 + 0], 0x03E0);  // the green lines from line 100 of the bitmap
    EXPECT_EQ(frame[117 * 320 + 319], 0x03E0);
    EXPECT_EQ(frame[118 * 320 + 5], 0x7C00);
}

TEST_F(MarsBoot, TheSlavePlaysPwm) {
    ASSERT_TRUE(LoadImage(kCart));
    Reset();
    RunFrames(30);
    EXPECT_EQ(PwmState.cycle, 1024u);
    // The slave keeps the FIFOs fed with a falling sawtooth: the frame's output follows
    // it, the same on both sides (mono writes); a period (1024 cycles) is about two
    // output samples at 44,100 Hz.
    u32 changes = 0;
    for (u32 i = 1; i < SndSamplesPerFrame; i++) {
        ASSERT_EQ(SndLeft(SndFrameSamples[i]), SndRight(SndFrameSamples[i])) << i;
        if (SndFrameSamples[i] != SndFrameSamples[i - 1]) changes++;
    }
    EXPECT_GT(changes, SndSamplesPerFrame / 8);
}

TEST_F(MarsBoot, MdrunRunsTheImage) {
    char command[1024];
    char ram[] = "/tmp/mars-boot-ram-XXXXXX";
    char png[] = "/tmp/mars-boot-png-XXXXXX";
    int fd = mkstemp(ram);
    ASSERT_GE(fd, 0);
    close(fd);
    fd = mkstemp(png);
    ASSERT_GE(fd, 0);
    close(fd);
    snprintf(command, sizeof command, "%s %s --frames 30 --dump-ram %s --png %s 2>/dev/null", DRAVIK_MDRUN,
             kCart, ram, png);
    const int status = system(command);
    u8 flag[2] = {};
    u8 signature[8] = {};
    FILE* f = fopen(ram, "rb");
    if (f) {
        EXPECT_EQ(fread(flag, 1, 2, f), 2u);
        fclose(f);
    }
    f = fopen(png, "rb");
    if (f) {
        EXPECT_EQ(fread(signature, 1, 8, f), 8u);
        fclose(f);
    }
    unlink(ram);
    unlink(png);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(flag[0] << 8 | flag[1], 1);
    EXPECT_EQ(signature[1], 'P');
    EXPECT_EQ(signature[2], 'N');
}

// The frame hashes see the 32X's picture: the Mega Drive side of this cartridge never
// changes, while the SH-2s draw and show their frame buffer.
TEST_F(MarsBoot, FrameHashesFollowThe32xPicture) {
    char command[1024];
    snprintf(command, sizeof command, "%s %s --frames 30 --frame-hashes --skip-render 2>/dev/null",
             DRAVIK_MDRUN, kCart);
    FILE* p = popen(command, "r");
    ASSERT_NE(p, nullptr);
    std::set<std::string> hashes;
    char line[64];
    int frames = 0;
    while (fgets(line, sizeof line, p)) {
        hashes.insert(line + std::string(line).find(' ') + 1);
        frames++;
    }
    ASSERT_EQ(pclose(p), 0);
    EXPECT_EQ(frames, 30);
    EXPECT_GE(hashes.size(), 2u);
}

#endif
