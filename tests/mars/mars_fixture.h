// A Mega Drive with the 32X cartridge of our own (or a hand-made image) for the 32X tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "cpu/m68k/m68k.h"
#include "mars/mars.h"
#include "md/md.h"
#include "md/vdp/vdp.h"
#include "play/config.h"
#include "session/input.h"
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
        MarsInstallMdLinks();  // as every program that runs the Mega Drive does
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

// SH-2 code of our own (tests/mars/programs) loaded straight into SDRAM, the 32X started.
struct MarsSdramProgram : MarsMachine {
    // A file shorter than atLeast bytes (empty, cut) fails the test.
    void LoadProgram(const char* path, size_t atLeast) {
        Reset();
        StartMars();
        Sh2ResetPair();
        FILE* f = fopen(path, "rb");
        ASSERT_NE(f, nullptr) << path;
        size_t n = fread(MarsSdram, 1, MarsSdramSize, f);
        fclose(f);
        ASSERT_GE(n, atLeast) << path;
    }
    // Both CPUs from their entries, interrupts masked, with their boot stacks.
    void Start(u32 master, u32 slave) {
        Sh2SetPc(&Sh2Master, master + 4);
        Sh2SetPc(&Sh2Slave, slave + 4);
        Sh2Master.r[15] = 0x06040000;
        Sh2Slave.r[15] = 0x0603F800;
        Sh2SetSr(&Sh2Master, 0xF0);
        Sh2SetSr(&Sh2Slave, 0xF0);
    }
    // Slices in the frame's alternation, master first.
    void RunSlices(int slices) {
        for (int i = 0; i < slices; i++) {
            Sh2Master.cycles += 234;
            Sh2Slave.cycles += 234;
            Sh2Run(&Sh2Master);
            Sh2Run(&Sh2Slave);
        }
    }
};
