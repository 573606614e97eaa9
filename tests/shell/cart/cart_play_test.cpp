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
#include "sms/sms.h"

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

// A game started with Enter down (the Enter that confirmed the open dialog) sees no press of
// it until it has been let go and pressed again. Each test program acts at a press: the Mega
// Drive's toggles its sprite palette at Start, the Game Gear's freezes its scroll at Start, the
// Master System's at the Pause button's interrupt.
TEST_F(CartFixture, AGameStartedWithEnterDownSeesItOnlyOncePressedAgain) {
    struct Case {
        const char* rom;
        u8 (*key)();  // Enter, by default the game's Start or Pause
    };
    const Case cases[] = {
        {"mdtest.md", [] { return Player1Keys[7]; }},
        {"ggtest.gg", [] { return Player1MSKeys[6]; }},
        {"smstest.sms", [] { return Player1MSKeys[6]; }},
    };
    MdDeterministicReset = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rom);
        const std::string rom = std::string(DRAVIK_SHARED_DIR) + "/roms/" + c.rom;
        RomBytes file;
        if (!ReadFileBytes(rom, &file)) GTEST_SKIP() << "no " << rom;
        ASSERT_EQ(c.key(), 28);
        // The frames at which Enter goes down and up again: from before the start, all along,
        // or let go at frame 30 and pressed again at 40.
        auto play = [&](int downUntil, int downAgain) {
            snprintf(RomFilePath, sizeof RomFilePath, "%s", rom.c_str());
            memset(InpKeyState, 0, sizeof InpKeyState);
            InpKeyState[28] = 0x80;
            EXPECT_NE(OpenStartGame(OpenDecideKind(RomFilePath)), 0);
            for (int f = 0; f < 90; f++) {
                InpKeyState[28] = f < downUntil || f >= downAgain ? 0x80 : 0;
                InpMapPads();
                SysRunFrame();
                for (s32& stamp : MdIoLineStamps) stamp -= (s32)MdLinesPerFrame;
            }
            memset(InpKeyState, 0, sizeof InpKeyState);
            return Crc32(VdpLineBuffer, 240 * VdpLineSlotBytes);
        };
        const u32 idle = play(0, 90);
        EXPECT_EQ(play(90, 90), idle) << "Enter held from the start";
        EXPECT_NE(play(30, 40), idle) << "Enter pressed again";
    }
    MdDeterministicReset = 0;
    InpResetState();
}

// The Master System's Pause held as the game starts gives no interrupt before the game's first
// instruction, nor while it is held; let go and pressed again, it gives one.
TEST_F(CartFixture, PauseHeldAsTheMasterSystemStartsInterruptsOnlyOncePressedAgain) {
#ifndef DRAVIK_SHELL_TEST_PROGRAMS
    GTEST_SKIP() << "z80asm not found";
#else
    const std::string program = std::string(DRAVIK_SHELL_TEST_PROGRAMS) + "/pause_count.sms";
    snprintf(RomFilePath, sizeof RomFilePath, "%s", program.c_str());
    ASSERT_EQ(Player1MSKeys[6], 28);
    memset(InpKeyState, 0, sizeof InpKeyState);
    InpKeyState[28] = 0x80;
    ASSERT_EQ(OpenStartGame(OpenDecideKind(RomFilePath)), OpenKindMasterSystem);
    struct Step {
        int frames;
        bool down;
        u8 counted;  // interrupts after the step
    };
    const Step steps[] = {{30, true, 0}, {10, false, 0}, {10, true, 1}, {10, false, 1}, {10, true, 2}};
    int frame = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("Enter " + std::string(step.down ? "down" : "up") + " from frame " +
                     std::to_string(frame));
        frame += step.frames;
        InpKeyState[28] = step.down ? 0x80 : 0;
        for (int f = 0; f < step.frames; f++) {
            InpMapPads();
            SysRunFrame();
        }
        EXPECT_EQ(SmsZ80ReadByte(0xC010), 1) << "the program has started";
        EXPECT_EQ(SmsZ80ReadByte(0xC011), 0) << "no interrupt before its first instruction";
        EXPECT_EQ(SmsZ80ReadByte(0xC012), step.counted);
    }
    memset(InpKeyState, 0, sizeof InpKeyState);
    InpResetState();
#endif
}

}  // namespace
