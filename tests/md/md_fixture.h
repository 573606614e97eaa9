// A powered-on Mega Drive with a hand-made cartridge, for the machine tests.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "md/md.h"
#include "play/config.h"
#include "session/input.h"

struct MdMachine : ::testing::Test {
    void SetUp() override {
        MdFreeBuffers();
        MdDeterministicReset = 1;
        MultiTapType = 0;
        Joystick1Type = Joystick2Type = 1;
        InpResetState();
        // The save memory of a plain cartridge, switched on: what the bus reads and a power-on
        // leaves as it was.
        CartSramDisabled = 0;
        CartSramMapping = 0;
        CartSramControl = 0;
        CartEepromEnabled = 0;
        ASSERT_EQ(MdPowerOn(0, 2, 0), 1);
        memset(MdRomImage, 0, MdRomImageSize);
        // Stack at the top of work RAM, code at 0x200: a branch to itself.
        const u8 vectors[] = {0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x02, 0x00};
        memcpy(MdRomImage, vectors, sizeof(vectors));
        MdRomImage[0x200] = 0x60;
        MdRomImage[0x201] = 0xFE;
        RomSize = 0x80000;
        MdHardReset();
        memset(M68kMainContext.r, 0, sizeof(M68kMainContext.r));
        M68kMainContext.a[7] = 0xFFFE00;
        MdZ80InstallBus(0);
    }
    void TearDown() override { MdFreeBuffers(); }
};
