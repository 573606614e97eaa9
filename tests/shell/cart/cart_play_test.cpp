// The test cartridge opened the way the program opens a file, then driven by the pad mapping.
#include <gtest/gtest.h>

#include "common/crc32.h"
#include "md/vdp/vdp.h"
#include "play/cart/cart_fixture.h"
#include "play/open_file.h"
#include "session/input.h"
#include "shell/input_devices.h"
#include "shell/pad_map.h"
#include "shell/sys.h"

namespace {

const std::string kRom = std::string(DRAVIK_SHARED_DIR) + "/roms/mdtest.md";

// Opens the test cartridge fresh and runs it; the Right key is held from frame 20 when asked.
u32 PlayHash(bool holdRight, int frames) {
    snprintf(RomFilePath, sizeof RomFilePath, "%s", kRom.c_str());
    u8 kind = OpenDecideKind(RomFilePath);
    EXPECT_EQ(kind, OpenKindMegaDrive);
    if (OpenStartGame(kind) != OpenKindMegaDrive) return 0;
    memset(InpKeyState, 0, sizeof InpKeyState);
    for (int f = 0; f < frames; f++) {
        if (holdRight && f == 20) InpKeyState[Player1Keys[3]] = 0x80;
        InpMapPads();
        SysRunFrame();
        for (s32& stamp : MdIoLineStamps) stamp -= (s32)MdLinesPerFrame;
    }
    memset(InpKeyState, 0, sizeof InpKeyState);
    return Crc32(VdpLineBuffer, 240 * VdpLineSlotBytes);
}

TEST_F(CartFixture, TestCartridgeStartsAndAKeyChangesThePicture) {
    RomBytes file;
    if (!ReadFileBytes(kRom, &file)) GTEST_SKIP() << "no " << kRom;
    MdDeterministicReset = 1;
    Joystick1Type = 1;
    Joystick1Using = 0;
    MultiTapType = 0;
    ASSERT_NE(Player1Keys[3], 0);  // Right has a default key

    u32 idle = PlayHash(false, 90);
    EXPECT_EQ(SysMachine, MachineMegaDrive);
    EXPECT_EQ(RomSize, file.size());
    EXPECT_EQ(RomCrc32, Crc32(file.data(), file.size()));
    for (char c : RomGameName) EXPECT_TRUE((u8)c >= 0x20 && (u8)c <= 0x7F);
    EXPECT_EQ(idle, PlayHash(false, 90));  // the same start gives the same picture
    EXPECT_NE(idle, PlayHash(true, 90));   // a held key changes it
    MdDeterministicReset = 0;
    InpResetState();
}

}  // namespace
