// A Master System (or Game Gear) with a hand-made cartridge, for the machine tests.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "cpu/z80/z80.h"
#include "md/md.h"
#include "md/vdp/vdp.h"
#include "play/config.h"
#include "session/input.h"
#include "shell/sys.h"
#include "sms/sms.h"
#include "video/present.h"

struct SmsMachine : ::testing::Test {
    void SetUp() override { Start(0); }
    void TearDown() override {
        MdFreeBuffers();
        SmsFreeBuffers();
        SysMachine = MachineNone;
        SysSkipRender = 0;
    }

    // model 0 Master System, 1 Game Gear; the cartridge's pages hold their own number.
    void Start(u8 model, u8 region = 0, u32 pages = 8) {
        MdFreeBuffers();
        SmsFreeBuffers();
        SysMachine = MachineMasterSystem;
        SmsModel = model;
        CurrentCountry = region;
        SMSBIOSDisable = 1;
        SMSSpriteLimitDisable = 0;
        SMSBorderDisable = 0;
        YM2413Disable = 0;
        Joystick1MSType = Joystick2MSType = 1;
        VidPixelFormat = VidPixelFormatRgb565;
        D3dActive = 0;
        CurrentRenderMode = 0;
        SysSkipRender = 0;
        InpResetState();
        // What the frame reads and a reset leaves as it was, as at the program's start: the
        // VDP's flags and line counter, the Z80's lines and the overshoot of its last slice.
        VdpStatus = 0;
        MdHintCounter = 0;
        Z80PendingIrq = 0;
        Z80Cycles = 0;
        Z80LineCyclesAfterSlice = 0;
        ASSERT_EQ(SmsInit(region, 2, 0), 1);
        SmsFlatMap = 0;
        SmsForceMode4 = 0;
        SmsNameTableMask = 0;
        SmsState.mapperFlags = 0;
        SmsState.startupSkip = 0;
        SmsState.eepromEnabled = 0;
        SramUsedStart = SramUsedEnd = 0;
        memset(SramBuffer, 0, SmsCartRamSize);
        memset(MdRomImage, 0xFF, SmsRomBufferSize);
        for (u32 p = 0; p < pages; p++) memset(MdRomImage + p * SmsPageSize, (int)p, SmsPageSize);
        RomSize = pages * SmsPageSize;
        // The program: a jump to itself at 0x0000 (page 0 byte 0 is then code).
        Code(0, {0x18, 0xFE});
        SmsHardReset();
        SmsInstallBus();
    }

    // Writes bytes into the cartridge (and the image, which holds the first 48 KB).
    void Code(u32 at, std::initializer_list<u8> bytes) {
        u32 i = at;
        for (u8 b : bytes) {
            MdRomImage[i] = b;
            if (MdZ80Ram && i < 0xC000) MdZ80Ram[i] = b;
            i++;
        }
    }

    static void Control(u8 a, u8 b) {
        SmsZ80PortOut(0xBF, a);
        SmsZ80PortOut(0xBF, b);
    }
    static void Register(u32 r, u8 v) { Control(v, (u8)(0x80 | r)); }
    static u8 Page(u16 address) { return SmsZ80ReadByte(address); }
};
