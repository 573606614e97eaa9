// A Mega Drive with the 32X cartridge of our own (or a hand-made image) for the 32X tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "cpu/m68k/m68k.h"
#include "mars/mars.h"
#include "md/md.h"
#include "md/vdp/vdp.h"
#include "shell/config.h"
#include "shell/input.h"
#include "video/present.h"

struct MarsMachine : ::testing::Test {
    void SetUp() override {
        CfgSetDefaults();
        // No BIOS files: the built-in boot code.
        Mars32XM68KBIOS[0] = Mars32XMSH2BIOS[0] = Mars32XSSH2BIOS[0] = 0;
        MarsFreeBuffers();
        MarsState = MarsStateOff;
        MarsClearIdentification();
        MdFreeBuffers();
        MdDeterministicReset = 1;
        MultiTapType = 0;
        Joystick1Type = Joystick2Type = 1;
        InpResetState();
        SysMachine = MachineMegaDrive;
        VidPixelFormat = VidPixelFormatRgb565;
        ASSERT_EQ(MdPowerOn(0, 2, 0), 1);
        memset(MdRomImage, 0, MdRomImageSize);
    }
    void TearDown() override {
        MarsFreeBuffers();
        MarsState = MarsStateOff;
        MarsClearIdentification();
        MdFreeBuffers();
    }
    // The image into the cartridge; false when it cannot be read or is empty.
    bool LoadImage(const char* path) {
        FILE* f = fopen(path, "rb");
        if (!f) return false;
        size_t n = fread(MdRomImage, 1, MdRomImageSize, f);
        fclose(f);
        RomSize = (u32)n;
        return n > 0;
    }
    void Reset() { MdHardReset(); }
    void RunFrames(int n) {
        for (int i = 0; i < n; i++) {
            if (MarsState)
                MarsRunFrame();
            else
                MdRunFrame();
        }
    }
    // Starts the 32X as the identification read does (the 68000 side).
    void StartMars() {
        for (u32 a = 0xA130EC; a <= 0xA130EF; a++) MarsM68kReadByte(a);
        ASSERT_TRUE(MarsState & MarsStateStarted);
    }
};
