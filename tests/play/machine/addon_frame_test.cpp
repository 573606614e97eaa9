// The frame dispatch of the Mega Drive family's add-ons: a Pico cartridge runs the
// Pico frame, a Mega Drive program that writes the Pico signature switches to it
// from the next frame, and the resets put the add-ons back to the header's word.
#include <gtest/gtest.h>

#include <cstring>

#include "common/endian.h"
#include "md/md.h"
#include "md/pico/pico.h"
#include "md/svp/svp.h"
#include "md/vdp/vdp.h"
#include "play/config.h"
#include "play/machine.h"
#include "shell/sound_ring.h"
#include "shell/sound_ring_internal.h"

namespace {

struct AddonFrames : ::testing::Test {
    void SetUp() override {
        SndFakeAvailable = true;
        SoundDisabled = 0;
        CurrentWaveFormat = 2;
        CurrentCountry = 0;
        SysPowerOff();
        MdDeterministicReset = 1;
        ASSERT_EQ(SysSelectMachine(MachineMegaDrive, 0, 2, 0), 1);
        // Vectors, then at 0x200: move.b #'S',0x800019 ... #'A',0x80001F; bra.s *.
        const u8 vectors[] = {0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x02, 0x00};
        memcpy(MdRomImage, vectors, sizeof vectors);
        u8* p = MdRomImage + 0x200;
        for (u32 i = 0; i < 4; i++, p += 8) {
            WriteBe16(p, 0x13FC);
            WriteBe16(p + 2, (u8) "SEGA"[i]);
            WriteBe32(p + 4, 0x800019 + 2 * i);
        }
        WriteBe16(p, 0x60FE);
        RomSize = 0x10000;
    }
    void TearDown() override {
        SysPowerOff();
        SndRelease();
        SndFakeAvailable = false;
        MdDeterministicReset = 0;
    }
};

TEST_F(AddonFrames, SignatureSwitchesToThePicoFrame) {
    PicoPresence = 0;
    SysHardReset();
    SysRunFrame();
    EXPECT_EQ(VdpState.hintLevelMask, 0x10);  // this frame was the Mega Drive's
    EXPECT_EQ(PicoPresence, 3);
    SysRunFrame();
    EXPECT_EQ(VdpState.hintLevelMask, 0x20);
    for (u8 flag : PicoSignature) EXPECT_EQ(flag, 1);

    // The reset keeps bit 0 only (the signature's value 3 has it) and forgets the letters.
    SysSoftReset();
    EXPECT_EQ(PicoPresence, 1);
    for (u8 flag : PicoSignature) EXPECT_EQ(flag, 0);

    SysPowerOff();
    for (u8 flag : PicoSignature) EXPECT_EQ(flag, 0);
}

TEST_F(AddonFrames, PicoCartridgeRunsThePicoFrameFromTheStart) {
    WriteBe16(MdRomImage + 0x200, 0x60FE);  // writes no signature
    PicoPresence = 1;
    SysHardReset();
    EXPECT_EQ(PicoPresence, 1);
    SysRunFrame();
    EXPECT_EQ(VdpState.hintLevelMask, 0x20);
    EXPECT_EQ(PicoPresence, 1);
}

TEST_F(AddonFrames, ResetStopsTheSvpUntilTheGameTouchesItAgain) {
    SvpPresence = 3;
    SvpState.budget = 100;
    SvpState.pc = 0x1234;
    SysHardReset();
    EXPECT_EQ(SvpPresence, 1);
    EXPECT_EQ(SvpState.budget, -1);
    EXPECT_EQ(SvpState.pc, 0x0400);
    SysRunFrame();
    EXPECT_EQ(SvpState.pc, 0x0400);  // present but unused: it does not run
}

}  // namespace
