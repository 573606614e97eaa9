// The frame routine: T-states per frame, the mode and height decision, the line and
// frame interrupts for several line-counter reloads, the pause NMI, the start-up skip and
// the frame run without drawing; with small cartridges assembled at build time.
#include <cstdio>
#include <vector>

#include "sms_fixture.h"
#include "sound/sound.h"

namespace {

struct FrameTest : SmsMachine {
    // The assembled program over page 0 of the fixture's cartridge.
    bool LoadProgram(const char* name) {
#ifdef DRAVIK_SMS_TEST_ROMS
        char path[512];
        snprintf(path, sizeof path, "%s/%s.bin", DRAVIK_SMS_TEST_ROMS, name);
        FILE* f = fopen(path, "rb");
        if (!f) return false;
        const size_t n = fread(MdRomImage, 1, SmsPageSize, f);
        fclose(f);
        if (n == 0) return false;
        SmsHardReset();
        return true;
#else
        (void)name;
        return false;
#endif
    }
};

TEST_F(FrameTest, TStatesPerFrame) {
    struct Case {
        u8 region;
        u32 lines;
        u32 tstates;
    };
    const Case cases[] = {{0, 262, 59736}, {1, 262, 59736}, {2, 313, 71364}};
    for (const Case& c : cases) {
        Start(0, c.region);
        Code(0, {0x23, 0x18, 0xFD});  // inc hl (6) ; jr -3 (12)
        SmsHardReset();
        Z80Cpu.hl = 0;
        const int frames = 6;
        for (int i = 0; i < frames; i++) SmsRunFrame();
        EXPECT_EQ(MdLinesPerFrame, c.lines);
        EXPECT_NEAR((double)Z80Cpu.hl * 18, (double)c.tstates * frames, 18.0) << (int)c.region;
    }
}

TEST_F(FrameTest, ModeAndActiveLines) {
    struct Case {
        u8 region, model, r0, r1;
        u8 mode;
        u32 active;
        u32 ggFirst;
    };
    const Case cases[] = {
        {0, 0, 0x06, 0x80, SmsVdpMode4, 192, 0},
        {0, 0, 0x06, 0x90, SmsVdpMode4, 224, 0},  // M1 too: 11
        {0, 0, 0x06, 0x88, SmsVdpMode4, 192, 0},  // M2 M3 M4: 14, only 192 at 60 Hz
        {2, 0, 0x06, 0x88, SmsVdpMode4, 240, 0},  // ... 240 at 50 Hz
        {0, 0, 0x00, 0x80, SmsVdpModeGraphics1, 192, 0},
        {0, 0, 0x02, 0x80, SmsVdpModeGraphics2, 192, 0},
        {0, 0, 0x00, 0x90, SmsVdpModeText, 192, 0},
        {0, 0, 0x00, 0x88, SmsVdpModeGraphics1, 192, 0},  // multicolour draws Graphics I
        {0, 1, 0x00, 0x80, SmsVdpMode4, 192, 24},         // the Game Gear is always Mode 4
        {0, 1, 0x06, 0x90, SmsVdpMode4, 224, 40},
        {2, 1, 0x06, 0x88, SmsVdpMode4, 240, 48},
    };
    for (const Case& c : cases) {
        Start(c.model, c.region);
        VdpRegs[0] = c.r0;
        VdpRegs[1] = c.r1;
        SmsRunFrame();
        EXPECT_EQ(SmsVdp.mode, c.mode) << (int)c.r0 << "/" << (int)c.r1;
        EXPECT_EQ(SmsState.activeLines, c.active) << (int)c.r0 << "/" << (int)c.r1;
        if (c.model == 1) EXPECT_EQ(SmsState.ggFirstLine, c.ggFirst);
        // Every frame's picture holds 240 lines.
        EXPECT_EQ(VdpLinePtr, VdpLineBuffer + 240 * VdpLineSlotBytes);
    }
    // A game forced into Mode 4 stays there whatever R0 says.
    Start(0);
    SmsForceMode4 = 1;
    VdpRegs[0] = 0;
    SmsRunFrame();
    EXPECT_EQ(SmsVdp.mode, SmsVdpMode4);
}

TEST_F(FrameTest, LineInterruptsPerReload) {
    struct Case {
        u8 reload;
        u8 perFrame;  // line interrupts between two frame interrupts
        std::vector<u8> counters;
    };
    const Case cases[] = {
        // Every line, plus one at line 0 of the next frame (V counter 0xC0).
        {0, 193, {0x00, 0x01, 0x02}},
        {5, 32, {0x05, 0x0B, 0x11}},
        {255, 0, {}},
    };
    for (const Case& c : cases) {
        Start(0);
        if (!LoadProgram("irq_timing")) GTEST_SKIP() << "z80asm not found";
        MdRomImage[0x200] = c.reload;
        SmsHardReset();
        for (int i = 0; i < 4; i++) SmsRunFrame();
        const u8* ram = MdZ80Ram;
        EXPECT_EQ(ram[0xC080 + 2], c.perFrame) << (int)c.reload;
        EXPECT_EQ(ram[0xC080 + 3], c.perFrame) << (int)c.reload;
        // The first frame's display begins with the registers written in its blanking.
        for (size_t k = 0; k < c.counters.size(); k++)
            EXPECT_EQ(ram[0xC100 + k], c.counters[k]) << (int)c.reload << " #" << k;
        if (c.counters.empty()) EXPECT_EQ(ram[0xC000] | (ram[0xC001] << 8), 0xC100);
    }
}

TEST_F(FrameTest, PauseGivesOneNmiPerPress) {
    struct Case {
        u8 model;
        u8 expected;
    };
    const Case cases[] = {{0, 2}, {1, 0}};
    for (const Case& c : cases) {
        Start(c.model);
        if (!LoadProgram("irq_timing")) GTEST_SKIP() << "z80asm not found";
        SmsRunFrame();
        const u8 held[] = {0x7F, 0x7F, 0x7F, 0xFF, 0x7F, 0xFF};
        for (u8 pad : held) {
            InpPadState[0][0] = pad;
            SmsRunFrame();
        }
        EXPECT_EQ(MdZ80Ram[0xC010], c.expected) << (int)c.model;
    }
}

TEST_F(FrameTest, StartupSkipRunsTheTailOfTheFirstFrame) {
    Code(0, {0x23, 0x18, 0xFD});
    SmsState.startupSkip = 3;
    for (int reset = 0; reset < 2; reset++) {
        SmsHardReset();  // re-arms the skip every time
        EXPECT_EQ(SmsState.startupSkip, 3);
        Z80Cpu.hl = 0;
        SysSkipRender = 0;
        SmsRunFrame();
        EXPECT_EQ(SysSkipRender, 1);
        EXPECT_NEAR((double)Z80Cpu.hl * 18, (262.0 - 140) * 228, 18.0);
        EXPECT_EQ(VdpLinePtr, VdpLineBuffer);  // nothing drawn
        SysSkipRender = 0;
        Z80Cpu.hl = 0;
        SmsRunFrame();
        EXPECT_NEAR((double)Z80Cpu.hl * 18, 59736.0, 18.0);
        EXPECT_EQ(SmsState.startupSkip, 2);
    }
}

TEST_F(FrameTest, SkippedFramesRunTheSameWithoutDrawing) {
    Start(0);
    if (!LoadProgram("irq_timing")) GTEST_SKIP() << "z80asm not found";
    SysSkipRender = 1;
    for (int i = 0; i < 4; i++) SmsRunFrame();
    EXPECT_EQ(MdZ80Ram[0xC080 + 3], 32);
    EXPECT_EQ(VdpLinePtr, VdpLineBuffer);
}

// Border lines frame the active lines: 24 above and below 192, 8 around 224, none with
// 240. With the display on, the active lines show the background (colour 0 of an empty
// VRAM), the border lines the backdrop.
TEST_F(FrameTest, BorderLines) {
    struct Case {
        u8 region;
        u8 r1;  // R0 stays 0x06 (M2, M4): M1 gives 224 lines, M3 240 at 50 Hz
        u8 borderOff;
        u32 top;
        u8 code;
    };
    const Case cases[] = {
        {0, 0xC0, 0, 24, 0x20},
        {0, 0xD0, 0, 8, 0x20},
        {2, 0xC8, 0, 0, 0x20},
        {0, 0xC0, 1, 24, 0x00},
    };
    for (const Case& c : cases) {
        Start(0, c.region);
        SMSBorderDisable = c.borderOff;
        VdpRegs[1] = c.r1;
        VdpRegs[7] = 0x05;
        SmsRunFrame();  // its first active line is backdrop: the display has just come on
        SmsRunFrame();
        for (u32 line = 0; line < 240; line++) {
            const u8* record = VdpLineBuffer + line * VdpLineSlotBytes;
            const bool border = line < c.top || line >= 240 - c.top;
            EXPECT_EQ(record[0], border ? c.code : 0x20) << "top " << c.top << " line " << line;
            EXPECT_EQ(record[VdpLinePixels + 100], border ? 0x15 : 0x00)
                << "top " << c.top << " line " << line;
            if (border) EXPECT_EQ(record[VdpLinePixels + 300], 0x15) << "top " << c.top << " line " << line;
        }
    }
}

// The frame flag (status bit 7) is up 38 T-states into line 1, before the frame interrupt
// 14 T-states later: a read 34 T-states into line 1 misses it, one 42 T-states in sees it.
TEST_F(FrameTest, FrameFlagRisesInLineOne) {
    Start(0);
    if (!LoadProgram("frame_flag")) GTEST_SKIP() << "z80asm not found";
    SmsRunFrame();
    SmsRunFrame();
    EXPECT_EQ(MdZ80Ram[0xC000] & 0x80, 0);
    EXPECT_EQ(MdZ80Ram[0xC001] & 0x80, 0x80);
}

// Each line of the picture takes its own row of the Game Gear's border picture.
TEST_F(FrameTest, GameGearBorderFollowsThePictureRows) {
    struct Case {
        u8 region, r1;
        u8 wide;
    };
    const Case cases[] = {{0, 0x80, 1}, {0, 0xC0, 1}, {0, 0xC0, 0}, {2, 0xC8, 1}};
    const SmsHostLinks saved = SmsHost;
    static bool wide;
    SmsHost.wideLayout = [] { return wide; };
    for (const Case& c : cases) {
        Start(1, c.region);
        ASSERT_NE(SmsGgArtBuffer, nullptr);
        for (u32 row = 0; row < 240; row++)
            memset(SmsGgArtBuffer + SmsGgArtHeader + row * 320, 0x20 | (row & 31), 320);
        wide = c.wide;
        VdpRegs[0] = 0x06;
        VdpRegs[1] = c.r1;
        SmsRunFrame();
        for (u32 line = 0; line < 240; line++) {
            const u8* record = VdpLineBuffer + line * VdpLineSlotBytes;
            EXPECT_EQ(record[0], c.wide ? 0x28 : 0x20) << line;
            EXPECT_EQ(record[VdpLinePixels], 0x20 | (line & 31)) << (int)c.r1 << " line " << line;
        }
    }
    SmsHost = saved;
}

// The FM unit sounds once the game wrote its detection port and an address, and not while
// the user switched it off; the PSG alone is silent here.
TEST_F(FrameTest, FrameSoundWithAndWithoutTheFmUnit) {
    struct Case {
        const char* what;
        bool detect, address;
        u8 userOff;
        bool sound;
    };
    const Case cases[] = {
        {"both ports written", true, true, 0, true},
        {"no address yet", true, false, 0, false},
        {"no detection yet", false, true, 0, false},
        {"switched off by the user", true, true, 1, false},
    };
    for (const Case& c : cases) {
        Start(0);
        YM2413Disable |= c.userOff;
        if (c.detect) SmsZ80PortOut(0xF2, 0x01);
        const u8 regs[][2] = {{0x30, 0x10}, {0x10, 0x80}, {0x20, 0x1C}};  // instrument 1, loud, key on
        for (const auto& r : regs) {
            if (c.address) SmsZ80PortOut(0xF0, r[0]);
            SmsZ80PortOut(0xF1, r[1]);
        }
        bool heard = false;
        for (int f = 0; f < 4; f++) {
            SmsRunFrame();
            for (u32 i = 0; i < SndSamplesPerFrame; i++) heard |= SndFrameSamples[i] != 0;
        }
        EXPECT_EQ(heard, c.sound) << c.what;
    }
}

TEST_F(FrameTest, MapperSeenFromAProgram) {
    Start(0);
    if (!LoadProgram("mapper_ram")) GTEST_SKIP() << "z80asm not found";
    SmsRunFrame();
    const u8* ram = MdZ80Ram + 0xC000;
    ASSERT_EQ(ram[0x13], 0xFF);
    for (u32 b = 0; b < 16; b++) EXPECT_EQ(ram[b], b % 8 ? b % 8 : MdRomImage[0]) << b;  // 8 pages wrap
    EXPECT_EQ(ram[0x10], 3);
    EXPECT_EQ(ram[0x11], 0x5A);
    EXPECT_EQ(SramBuffer[0x123], 0x5A);
    EXPECT_EQ(ram[0x12], 15 % 8);
}

}  // namespace
