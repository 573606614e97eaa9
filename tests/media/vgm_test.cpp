// The VGM logger driven directly: waits, state dumps, the header and the GD3 tag.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/endian.h"
#include "common/full_disk.h"
#include "common/test_files.h"
#include "md/md.h"
#include "media/vgm.h"
#include "play/cart_load.h"
#include "play/config.h"
#include "shell/commands.h"
#include "shell/sys.h"
#include "sms/sms.h"
#include "sound/sound.h"

namespace {

std::string tmp(const char* name) { return std::string(DRAVIK_BINARY_DIR) + "/media_vgm_" + name; }

struct VgmLog : ::testing::Test {
    // One file per test: CTest runs the tests side by side.
    std::string path = tmp(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".vgm";
    void SetUp() override {
        SysMachine = MachineMegaDrive;
        SysFrameRate = 60;
        CurrentCountry = 0;
        SmsModel = 0;
        VGM_Version[0] = 0x10;
        VGM_Version[1] = 0x01;
        StrCopyPath("/games/Sonic Test.bin");
        memset(&PsgState, 0, sizeof PsgState);
        Ym2612Reset();
        MdLine = 0;
        Ym2612LinePos = 486;
        CmdLastMessage = nullptr;
    }
    void TearDown() override {
        VgmStop();
        SysMachine = MachineNone;
    }
    static void StrCopyPath(const char* p) {
        strncpy(RomLoadedPath, p, sizeof RomLoadedPath - 1);
        RomLoadedPath[sizeof RomLoadedPath - 1] = 0;
    }
    void start(u32 version = 0x110) {
        VGM_Version[0] = (u8)version;
        VGM_Version[1] = (u8)(version >> 8);
        ASSERT_TRUE(VgmStartFile(path.c_str()));
    }
    std::vector<u8> stop() {
        VgmStop();
        return ReadWholeFile(path);
    }
    static void psg(u8 v) {
        PsgWriteLatch = v;
        VgmLogPsg();
    }
    static void ym(u32 port, u8 reg, u8 v) {
        Ym2612State.portLatch[port & 2] = reg;
        Ym2612WriteLatch.port = port;
        Ym2612WriteLatch.data = v;
        VgmLogYm2612();
        Ym2612State.portLatch[port] = v;
        (port & 2 ? Ym2612State.regsPart2 : Ym2612State.regsPart1)[reg] = v;
    }
    // The command bytes between the header and the end-of-data command.
    static std::vector<u8> commands(const std::vector<u8>& f) {
        if (f.size() < 0x40) return {};
        const u32 gd3 = ReadLe32(&f[0x14]) + 0x14;
        if (gd3 <= 0x40 || gd3 > f.size()) return {};
        return std::vector<u8>(f.begin() + 0x40, f.begin() + gd3 - 1);
    }
};

TEST_F(VgmLog, FirstPsgWriteOfTheSecondFrameWaitsOneFrameThenDumps) {
    struct Case {
        u32 rate;
        u8 wait;
    };
    const Case cases[] = {{60, 0x62}, {50, 0x63}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        SysFrameRate = c.rate;
        PsgState.psgRegs[0] = 0x5;  // tone 0 low bits
        PsgState.psgPeriodHigh[0] = 0x21;
        PsgState.psgRegs[1] = 0x3;  // volume 0
        PsgState.psgRegs[6] = 0x4;  // noise
        PsgState.psgRegs[7] = 0xF;
        start();
        VgmEndFrame();
        MdLine = 0;
        psg(0x9A);
        std::vector<u8> cmds = commands(stop());
        const std::vector<u8> want = {c.wait, 0x50, 0x93, 0x50, 0xB0, 0x50, 0xD0, 0x50, 0xFF,
                                      0x50,   0x85, 0x50, 0x21, 0x50, 0xA0, 0x50, 0x00, 0x50,
                                      0xC0,   0x50, 0x00, 0x50, 0xE4, 0x50, 0x9A};
        EXPECT_EQ(cmds, want);
    }
}

TEST_F(VgmLog, WaitsByVersion) {
    struct Case {
        u32 version;
        s32 wait;
        std::vector<u8> bytes;
    };
    const Case cases[] = {
        {0x101, 5, {0x61, 0x05, 0x00}},
        {0x110, 5, {0x74}},
        {0x110, 16, {0x7F}},
        {0x110, 17, {0x61, 0x11, 0x00}},
        {0x101, 735, {0x62}},
        {0x110, 882, {0x63}},
        {0x110, 70000, {0x61, 0xFF, 0xFF, 0x61, 0x71, 0x11}},
        {0x110, 65535 + 735, {0x61, 0xFF, 0xFF, 0x62}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        start(c.version);
        VgmPendingWait = c.wait;
        VgmWriteWait();
        EXPECT_EQ(VgmPendingWait, 0);
        EXPECT_EQ(VgmFramePos, c.wait);
        std::vector<u8> f = stop();
        EXPECT_EQ(commands(f), c.bytes);
        EXPECT_EQ(ReadLe32(&f[0x18]), (u32)c.wait);
        EXPECT_EQ(ReadLe32(&f[0x08]), c.version);
    }
}

TEST_F(VgmLog, WritesWaitForTheirLine) {
    start(0x101);
    MdLine = 0;
    psg(0x90);
    MdLine = 2;  // 2 * 735 / 262 = 5 samples in
    psg(0x91);
    MdLine = 1000;  // past every line: the end of the frame
    psg(0x92);
    VgmEndFrame();
    MdLine = 0;  // the frame's end was reached: nothing more to wait
    psg(0x93);
    std::vector<u8> cmds = commands(stop());
    ASSERT_EQ(cmds.size(), 22u + 2 + 3 + 2 + 3 + 2 + 2);
    const std::vector<u8> tail(cmds.begin() + 22, cmds.end());
    const std::vector<u8> want = {0x50, 0x90, 0x61, 5,    0,    0x50, 0x91,
                                  0x61, 0xDA, 0x02, 0x50, 0x92, 0x50, 0x93};
    EXPECT_EQ(tail, want);
}

// The time after the last write goes out at the stop: the log lasts to the end of the last
// frame it was open for, whether the game wrote in it or not at all.
TEST_F(VgmLog, TheLogLastsToTheEndOfItsLastFrame) {
    struct Case {
        const char* what;
        u32 rate, frames;
        s32 writeLine;         // in the first frame; -1 none
        std::vector<u8> tail;  // after the state dump
    };
    const Case cases[] = {
        {"a write half way", 60, 1, 131, {0x61, 0x6F, 0x01, 0x50, 0x90, 0x61, 0x70, 0x01}},
        {"a write at the start, three frames", 50, 3, 0, {0x50, 0x90, 0x61, 0x56, 0x0A}},
        {"no write in 100 frames", 60, 100, -1, {0x61, 0xFF, 0xFF, 0x61, 0x1D, 0x1F}},
        {"no frame", 60, 0, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SysFrameRate = c.rate;
        start(0x101);
        for (u32 f = 0; f < c.frames; f++) {
            if (f == 0 && c.writeLine >= 0) {
                MdLine = (u32)c.writeLine;
                psg(0x90);
            }
            VgmEndFrame();
        }
        std::vector<u8> f = stop();
        std::vector<u8> cmds = commands(f);
        const size_t dump = c.writeLine >= 0 ? 22 : 0;
        ASSERT_GE(cmds.size(), dump);
        if (c.writeLine > 0) {  // the wait up to the write comes before the dump
            cmds.erase(cmds.begin() + 3, cmds.begin() + 3 + dump);
        } else {
            cmds.erase(cmds.begin(), cmds.begin() + dump);
        }
        EXPECT_EQ(cmds, c.tail);
        EXPECT_EQ(ReadLe32(&f[0x18]), c.frames * 44100 / c.rate);
    }
}

// A region switch while logging: the frames after it take the new frame's length, the
// switch coming between two frames (with or without a write in the first of them).
TEST_F(VgmLog, WaitsFollowARegionSwitch) {
    struct Case {
        u32 from, to;
        bool writeFirst;  // a write before the frame's end catches the switch
        std::vector<u8> tail;
    };
    // 50 Hz: line 156 is 156 * 882 / 313 = 439 samples in (443 left); 60 Hz: line 131 is 367
    // in (368 left).
    const Case cases[] = {
        {60,
         50,
         true,
         {0x50, 0x90, 0x62, 0x50, 0x91, 0x61, 0xB7, 0x01, 0x50, 0x92, 0x61, 0xBB, 0x01, 0x50, 0x93}},
        {60, 50, false, {0x50, 0x90, 0x61, 0x51, 0x06, 0x50, 0x93}},  // 735 + 882 in one wait
        {50,
         60,
         true,
         {0x50, 0x90, 0x63, 0x50, 0x91, 0x61, 0x6F, 0x01, 0x50, 0x92, 0x61, 0x70, 0x01, 0x50, 0x93}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        SysFrameRate = c.from;
        start(0x101);
        MdLine = 0;
        psg(0x90);
        VgmEndFrame();
        SysFrameRate = c.to;
        const u32 half = c.to == 50 ? 156 : 131;
        if (c.writeFirst) {
            MdLine = 0;
            psg(0x91);
            MdLine = half;
            psg(0x92);
        }
        VgmEndFrame();
        MdLine = 0;
        psg(0x93);
        std::vector<u8> f = stop();
        std::vector<u8> cmds = commands(f);
        ASSERT_GE(cmds.size(), 22u);
        EXPECT_EQ(std::vector<u8>(cmds.begin() + 22, cmds.end()), c.tail);
        EXPECT_EQ(ReadLe32(&f[0x18]), 44100 / c.from + 44100 / c.to);
        EXPECT_EQ(ReadLe32(&f[0x24]), c.to);
    }
}

TEST_F(VgmLog, DacWritesKeepTheirPlaceInTheLine) {
    SoundSuperHQ = 0;
    SndSamplesPerFrame = 735;
    Ym2612Init(44100, 7670453, 60);
    start();
    MdLine = 10;
    Ym2612LinePos = 0;  // the end of the line
    ym(1, 0x2A, 0x80);
    const u32 offset = Ym2612LineOffset[0];
    ASSERT_GT(offset, 0u);
    std::vector<u8> cmds = commands(stop());
    const u32 wait = VgmLineSamples[10] + offset;
    ASSERT_GE(cmds.size(), 3u);
    EXPECT_EQ(cmds[0], 0x61);
    EXPECT_EQ(ReadLe16(&cmds[1]), wait);
    // Then the dump, and the DAC write last.
    EXPECT_EQ(std::vector<u8>(cmds.end() - 3, cmds.end()), (std::vector<u8>{0x52, 0x2A, 0x80}));
}

TEST_F(VgmLog, FirstYm2612WriteDumpsBothParts) {
    Ym2612State.regsPart1[0x30] = 0x71;
    Ym2612State.regsPart2[0x30] = 0x12;
    Ym2612State.regsPart1[0xA4] = 0x22;
    Ym2612State.regsPart1[0xA0] = 0x69;
    Ym2612State.regsPart1[0xAC] = 0x1A;
    Ym2612State.regsPart2[0xB6] = 0x80;
    start();
    ym(3, 0x40, 0x7F);  // part II
    ym(1, 0x28, 0xF0);  // no second dump
    std::vector<u8> cmds = commands(stop());
    // 6 key-offs, 3 globals, 84 registers of 0x30-0x9E and 6 + 6 frequency bytes on both
    // parts, 6 channel-3 bytes, 6 of 0xB0-0xB6 on both parts; then the two writes.
    ASSERT_EQ(cmds.size(), 3u * (6 + 3 + 168 + 12 + 6 + 12) + 6);
    const u8 first[] = {0x52, 0x28, 0x00, 0x52, 0x28, 0x04, 0x52, 0x28, 0x01, 0x52, 0x28, 0x05,
                        0x52, 0x28, 0x02, 0x52, 0x28, 0x06, 0x52, 0x22, 0x00, 0x52, 0x27, 0x00,
                        0x52, 0x2B, 0x00, 0x52, 0x30, 0x71, 0x53, 0x30, 0x12, 0x52, 0x31, 0x00};
    EXPECT_EQ(0, memcmp(cmds.data(), first, sizeof first));
    auto at = [&](u8 cmd, u8 reg) {
        for (size_t i = 0; i + 3 <= cmds.size(); i += 3)
            if (cmds[i] == cmd && cmds[i + 1] == reg) return (int)(i / 3);
        return -1;
    };
    EXPECT_EQ(at(0x52, 0x33), -1);  // register numbers ending in 3 are skipped
    EXPECT_LT(at(0x52, 0xA4), at(0x52, 0xA0));
    EXPECT_LT(at(0x53, 0xA6), at(0x53, 0xA0));
    EXPECT_EQ(at(0x53, 0xAC), -1);  // the channel-3 frequencies are part I's only
    EXPECT_LT(at(0x52, 0xAE), at(0x52, 0xA8));
    EXPECT_EQ(cmds[at(0x52, 0xAC) * 3 + 2], 0x1A);
    EXPECT_EQ(cmds[at(0x53, 0xB6) * 3 + 2], 0x80);
    const std::vector<u8> tail(cmds.end() - 6, cmds.end());
    EXPECT_EQ(tail, (std::vector<u8>{0x53, 0x40, 0x7F, 0x52, 0x28, 0xF0}));
}

// The YM2612 writes of a log, each with its log sample.
struct FmWrite {
    u32 at;
    u8 cmd, reg, value;
    bool operator==(const FmWrite& o) const {
        return at == o.at && cmd == o.cmd && reg == o.reg && value == o.value;
    }
};
std::vector<FmWrite> fm_writes(const std::vector<u8>& cmds) {
    std::vector<FmWrite> out;
    u32 t = 0;
    for (size_t i = 0; i < cmds.size();) {
        const u8 c = cmds[i];
        if ((c == 0x52 || c == 0x53) && i + 3 <= cmds.size()) {
            out.push_back({t, c, cmds[i + 1], cmds[i + 2]});
            i += 3;
        } else if (c == 0x61 && i + 3 <= cmds.size()) {
            t += ReadLe16(&cmds[i + 1]);
            i += 3;
        } else if (c == 0x62 || c == 0x63 || (c & 0xF0) == 0x70) {
            t += c == 0x62 ? 735 : c == 0x63 ? 882 : c - 0x6F;
            i++;
        } else {
            ADD_FAILURE() << "command " << (int)c;
            break;
        }
    }
    return out;
}

// The silent levels and releases of every operator after the key-offs of all six channels.
std::vector<FmWrite> silenced_at(u32 at) {
    std::vector<FmWrite> w;
    for (u8 k : {0, 4, 1, 5, 2, 6}) w.push_back({at, 0x52, 0x28, k});
    for (u32 c = 0; c < 6; c++)
        for (u32 op = 0; op < 4; op++) {
            const u8 r = (u8)(c % 3 + 4 * op), cmd = (u8)(0x52 + c / 3);
            w.push_back({at, cmd, (u8)(0x40 + r), 0x7F});
            w.push_back({at, cmd, (u8)(0x80 + r), 0x0F});
        }
    return w;
}

// A reset silences the logged chip where the chip last played (the line of its last write
// in the frame), once however often a held reset line repeats it; before the chip's first
// write there is nothing to silence.
TEST_F(VgmLog, Ym2612ResetSilencesTheLoggedChipOnce) {
    start();
    Ym2612Reset();
    MdLine = 20;
    ym(1, 0x30, 0x71);  // the first write: the dump, at line 20's sample
    const size_t dumped = fm_writes(commands(stop())).size();
    start();
    MdLine = 20;
    ym(1, 0x30, 0x71);
    MdLine = 100;
    for (int i = 0; i < 3; i++) Ym2612Reset();
    VgmEndFrame();
    Ym2612Reset();  // the held line's next frame: nothing logged since
    const std::vector<FmWrite> w = fm_writes(commands(stop()));
    const u32 line20 = VgmLineSamples[20];
    ASSERT_EQ(w.size(), dumped + 6 + 48);
    EXPECT_EQ(std::vector<FmWrite>(w.begin() + (long)dumped, w.end()), silenced_at(line20));
}

// After a reset, the next write first writes the chip's registers as they then stand (a state
// load may have put back others) but for the operators' levels and releases, which come
// back once the fastest release has run out, or before their channel is keyed. A game's write
// to a held level goes out with them.
TEST_F(VgmLog, WriteAfterAYm2612ResetBringsTheRegistersBackAndTheLevelsAfterTheRelease) {
    start();
    ym(1, 0x30, 0x01);
    Ym2612Reset();
    // A state load's replay, which is not logged.
    Ym2612State.regsPart1[0x30] = 0x71;
    Ym2612State.regsPart1[0x41] = 0x23;
    Ym2612State.regsPart1[0x85] = 0x4A;
    Ym2612State.regsPart2[0x40] = 0x11;
    MdLine = 10;
    ym(1, 0xB0, 0x07);
    ym(1, 0x40, 0x05);  // channel 1's level: held
    ym(1, 0x28, 0xF1);  // channel 2 keyed: its levels first
    VgmEndFrame();
    MdLine = 0;         // 735 samples on
    ym(3, 0xB4, 0xC0);  // the other channels' levels first
    // What came before line 10: the first write's dump and the reset's silence.
    std::vector<FmWrite> w;
    for (const FmWrite& x : fm_writes(commands(stop())))
        if (x.at > 0) w.push_back(x);
    const u32 t = VgmLineSamples[10], t2 = 735;
    auto find = [&](u8 cmd, u8 reg) {
        for (size_t i = 0; i < w.size(); i++)
            if (w[i].cmd == cmd && w[i].reg == reg) return i;
        return w.size();
    };
    // The dump: the put-back registers, without a level or a release.
    ASSERT_LT(find(0x52, 0x30), w.size());
    EXPECT_EQ(w[find(0x52, 0x30)], (FmWrite{t, 0x52, 0x30, 0x71}));
    const size_t b0 = find(0x53, 0xB6) + 1;  // the dump's last register, then the write
    ASSERT_LT(b0, w.size());
    for (size_t i = 0; i < b0; i++)
        EXPECT_FALSE((w[i].reg & 0xF0) == 0x40 || (w[i].reg & 0xF0) == 0x80) << i << " " << (int)w[i].reg;
    EXPECT_EQ(w[b0], (FmWrite{t, 0x52, 0xB0, 0x07}));
    // Channel 2's levels and releases, then its key-on; channel 1's level is not written.
    std::vector<FmWrite> expected;
    for (u32 op = 0; op < 4; op++) {
        const u8 r = (u8)(1 + 4 * op);
        expected.push_back({t, 0x52, (u8)(0x40 + r), (u8)(r == 1 ? 0x23 : 0)});
        expected.push_back({t, 0x52, (u8)(0x80 + r), (u8)(r == 5 ? 0x4A : 0)});
    }
    expected.push_back({t, 0x52, 0x28, 0xF1});
    ASSERT_GE(w.size(), b0 + 1 + expected.size());
    EXPECT_EQ(std::vector<FmWrite>(w.begin() + (long)b0 + 1, w.begin() + (long)(b0 + 1 + expected.size())),
              expected);
    // A frame on: the other five channels' levels and releases as the chip has them, channel
    // 1's with the game's level, then the write.
    std::vector<FmWrite> later(w.begin() + (long)(b0 + 1 + expected.size()), w.end());
    ASSERT_EQ(later.size(), 5u * 8 + 1);
    EXPECT_EQ(later[0], (FmWrite{t2, 0x52, 0x40, 0x05}));
    EXPECT_EQ(later[8 * 2], (FmWrite{t2, 0x53, 0x40, 0x11}));
    EXPECT_EQ(later.back(), (FmWrite{t2, 0x53, 0xB4, 0xC0}));
}

// The levels come back with the first write once the fastest release (441 samples, 10 ms)
// has run out since the reset, and not with a write on the line before.
TEST_F(VgmLog, LevelsAfterAYm2612ResetWaitForTheWholeRelease) {
    start();
    ym(1, 0x30, 0x01);
    Ym2612Reset();  // at sample 0, where the first write was
    u32 line = 1;
    while (VgmLineSamples[line + 1] < 441) line++;
    const u32 before = VgmLineSamples[line], after = VgmLineSamples[line + 1];
    ASSERT_GT(before, 0u);
    ASSERT_GE(after, 441u);
    MdLine = line;
    ym(1, 0xB0, 0x07);
    MdLine = line + 1;
    ym(1, 0xB4, 0xC0);
    u32 early = 0, back = 0;
    for (const FmWrite& x : fm_writes(commands(stop()))) {
        const bool level = (x.reg & 0xF0) == 0x40 || (x.reg & 0xF0) == 0x80;
        if (!level || x.at == 0) continue;  // the reset's silence
        early += x.at < after;
        back += x.at == after;
    }
    EXPECT_EQ(early, 0u) << "levels written at sample " << before;
    EXPECT_EQ(back, 6u * 8) << "levels written at sample " << after;
}

TEST_F(VgmLog, Ym2413DumpClearsKeysAndKeepsOnlyTheRhythmModeBit) {
    SysMachine = MachineMasterSystem;
    Ym2413Chip& s = Ym2413State;
    memset(&s, 0, sizeof s);
    s.userPatch[3] = 0x44;
    s.instVolRegs[8] = 0x3C;
    s.fnumRegs[2] = 0x91;
    s.ctrlRegs[2] = 0x1F;  // key on
    s.rhythmReg = 0x3F;
    start(0x101);
    Ym2413WriteLatch.reg = 0x30;
    Ym2413WriteLatch.data = 0x11;
    VgmLogYm2413();
    std::vector<u8> f = stop();
    std::vector<u8> cmds = commands(f);
    ASSERT_EQ(cmds.size(), 3u * (8 + 9 + 18 + 1 + 1));
    EXPECT_EQ(std::vector<u8>(cmds.begin() + 9, cmds.begin() + 12), (std::vector<u8>{0x51, 0x03, 0x44}));
    EXPECT_EQ(std::vector<u8>(cmds.begin() + 3 * 16, cmds.begin() + 3 * 17),
              (std::vector<u8>{0x51, 0x38, 0x3C}));
    // Channel 2: 0x12 then 0x22 with the key bit cleared.
    EXPECT_EQ(std::vector<u8>(cmds.begin() + 3 * 21, cmds.begin() + 3 * 23),
              (std::vector<u8>{0x51, 0x12, 0x91, 0x51, 0x22, 0x0F}));
    EXPECT_EQ(std::vector<u8>(cmds.end() - 6, cmds.end()),
              (std::vector<u8>{0x51, 0x0E, 0x20, 0x51, 0x30, 0x11}));
    EXPECT_EQ(ReadLe32(&f[0x10]), 3579545u);  // the YM2413's clock
    EXPECT_EQ(ReadLe32(&f[0x2C]), 0u);
}

TEST_F(VgmLog, GameGearStereoComesBeforeThePsgDump) {
    SysMachine = MachineMasterSystem;
    SmsModel = 1;
    // The register as it stands, whatever byte the latch last held.
    SmsState.ggPorts[6] = 0xF3;
    GgStereoWriteLatch = 0x00;
    start();
    psg(0x9F);
    std::vector<u8> cmds = commands(stop());
    ASSERT_EQ(cmds.size(), 2u + 22 + 2);
    EXPECT_EQ(cmds[0], 0x4F);
    EXPECT_EQ(cmds[1], 0xF3);
    SmsState.ggPorts[6] = 0xFF;
    // A stereo write as the first of the PSG side: the dump without a stereo command.
    start();
    GgStereoWriteLatch = 0x0F;
    VgmLogGgStereo();
    cmds = commands(stop());
    ASSERT_EQ(cmds.size(), 22u + 2);
    EXPECT_EQ(cmds[0], 0x50);
    EXPECT_EQ(std::vector<u8>(cmds.end() - 2, cmds.end()), (std::vector<u8>{0x4F, 0x0F}));
    GgStereoWriteLatch = 0xFF;
}

// Reads the GD3 strings of a log.
std::vector<std::string> gd3_strings(const std::vector<u8>& f) {
    std::vector<std::string> out;
    if (f.size() < 0x40) return out;
    const u32 gd3 = ReadLe32(&f[0x14]) + 0x14;
    if (gd3 + 12 > f.size() || memcmp(&f[gd3], "Gd3 ", 4) != 0) return out;
    std::string s;
    for (size_t i = gd3 + 12; i + 2 <= f.size(); i += 2) {
        const u16 c = ReadLe16(&f[i]);
        if (c == 0) {
            out.push_back(s);
            s.clear();
        } else {
            s.push_back((char)c);
        }
    }
    return out;
}

TEST_F(VgmLog, HeaderAndTagByMachine) {
    struct Case {
        u8 machine, country, model;
        u32 rate, version;
        bool psg, fm;
        const char* game;
        const char* system;
        u32 psgClock, clock10, clock2c;
        u32 psgParams;
    };
    const Case cases[] = {
        {MachineMegaDrive, 0, 0, 60, 0x110, true, false, "Sonic Test", "Sega Genesis", 3579545, 0, 0,
         0x00100009},
        {MachineMegaDrive, 2, 0, 50, 0x110, true, true, "Sonic Test", "Sega Mega Drive", 3546894, 0, 7600489,
         0x00100009},
        {MachineMegaDrive, 1, 0, 60, 0x101, false, true, "Sonic Test", "Sega Mega Drive", 0, 7670453, 0, 0},
        {MachineMasterSystem, 0, 1, 60, 0x110, true, false, "Sonic Test", "Sega Game Gear", 3579545, 0, 0,
         0x00100009},
        {MachineMegaCd, 0, 0, 60, 0x110, false, false, "PADDED NAME", "Sega CD", 0, 0, 0, 0},
        {MachineMegaCd, 1, 0, 60, 0x110, false, false, "PADDED NAME", "Sega Mega CD", 0, 0, 0, 0},
        {MachineNone, 0, 0, 60, 0x110, false, false, "", "", 0, 0, 0, 0},
    };
    // The Mega-CD's header name: 48 bytes as they stand, blanks included, up to a zero byte.
    memset(RomGameName, ' ', sizeof RomGameName);
    memcpy(RomGameName, "PADDED NAME", 11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        SysMachine = c.machine;
        CurrentCountry = c.country;
        SmsModel = c.model;
        SysFrameRate = c.rate;
        start(c.version);
        if (c.psg) psg(0x90);
        if (c.fm) ym(1, 0x30, 0x01);
        MdLine = 100;
        if (c.psg) psg(0x91);
        std::vector<u8> f = stop();
        ASSERT_GE(f.size(), 0x40u);
        EXPECT_EQ(ReadLe32(&f[0x04]), f.size() - 4);
        EXPECT_EQ(ReadLe32(&f[0x0C]), c.psgClock);
        EXPECT_EQ(ReadLe32(&f[0x10]), c.clock10);
        EXPECT_EQ(ReadLe32(&f[0x24]), c.rate);
        EXPECT_EQ(ReadLe32(&f[0x28]), c.psgParams);
        EXPECT_EQ(ReadLe32(&f[0x2C]), c.clock2c);
        const u32 gd3 = ReadLe32(&f[0x14]) + 0x14;
        ASSERT_LT(gd3, f.size());
        EXPECT_EQ(f[gd3 - 1], 0x66);
        EXPECT_EQ(ReadLe32(&f[gd3 + 4]), 0x100u);
        EXPECT_EQ(ReadLe32(&f[gd3 + 8]), f.size() - gd3 - 12);
        const std::vector<std::string> s = gd3_strings(f);
        ASSERT_EQ(s.size(), 11u);
        std::string game = c.game;
        if (c.machine == MachineMegaCd) game += std::string(48 - 11, ' ');
        EXPECT_EQ(s[2], game);
        EXPECT_EQ(s[4], c.system);
        EXPECT_EQ(s[10], "File created with Quor Dravik 1.00.");
        for (int i : {0, 1, 3, 5, 6, 7, 8, 9}) EXPECT_EQ(s[i], "");
        MdLine = 0;
    }
    RomGameName[20] = 0;
    SysMachine = MachineMegaCd;
    start();
    const std::vector<std::string> s = gd3_strings(stop());
    ASSERT_EQ(s.size(), 11u);
    EXPECT_EQ(s[2], "PADDED NAME" + std::string(9, ' '));
}

TEST_F(VgmLog, FrameCounterRestsWithoutALog) {
    VgmFramePos = 0;
    for (int i = 0; i < 10; i++) VgmEndFrame();
    EXPECT_EQ(VgmFramePos, 0);
}

TEST_F(VgmLog, LongSilenceIsWrittenAsTheNextWriteWouldWriteIt) {
    start();
    psg(0x90);
    const u32 frames = 10000;  // nearly three minutes
    for (u32 i = 0; i < frames; i++) {
        VgmEndFrame();
        EXPECT_GT(VgmFramePos, -65535 - 735);
    }
    psg(0x91);
    std::vector<u8> f = stop();
    std::vector<u8> cmds = commands(f);
    const u32 total = frames * 735;
    std::vector<u8> want(cmds.begin(), cmds.begin() + 24);
    for (u32 left = total; left; left -= left > 65535 ? 65535 : left) {
        const u32 n = left > 65535 ? 65535 : left;
        want.insert(want.end(), {0x61, (u8)n, (u8)(n >> 8)});
    }
    want.insert(want.end(), {0x50, 0x91});
    EXPECT_EQ(cmds, want);
    EXPECT_EQ(ReadLe32(&f[0x18]), total);
}

// A full disk stops the log where the player sees it, whether a write fails while it runs or
// its last bytes fail at the stop command; the next log starts clean.
TEST_F(VgmLog, AFullDiskStopsTheLogAndSaysSo) {
    struct Case {
        const char* what;
        rlim_t room;
        int writes;  // logged before the stop command, unless the log stops first
        bool stopsItself;
    };
    const Case cases[] = {{"while logging", 1024, 20000, true}, {"at the stop", 16, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        {
            FullDisk full(c.room);
            ASSERT_TRUE(full.active);
            CmdLastMessage = nullptr;
            for (int i = 0; i < c.writes && VgmFile; i++) psg((u8)(0x80 | (i & 15)));
            EXPECT_EQ(VgmFile == nullptr, c.stopsItself);
            if (VgmFile) ASSERT_TRUE(CmdRun(CmdVgmRecord));  // the stop command
            EXPECT_EQ(VgmFile, nullptr);
            EXPECT_EQ(CmdLastMessage, VgmTextWriteError);
        }
        EXPECT_FALSE(VgmStop());
        start();
        psg(0x9F);
        EXPECT_TRUE(VgmStop());
        EXPECT_EQ(commands(ReadWholeFile(path)).size(), 22u + 2);
    }
}

TEST_F(VgmLog, StopsCleanlyBeforeItsSizesOverflow) {
    struct Case {
        u32 totalSamples;
        u64 fileBytes;
    };
    const Case cases[] = {{0xFFFFFFFFu - 100, 0}, {0, 0xFFFFF000ull}};
    for (const Case& c : cases) {
        MdLine = 0;
        start();
        psg(0x90);
        if (c.totalSamples) VgmTotalSamples = c.totalSamples;
        if (c.fileBytes) VgmFileBytes = c.fileBytes;
        MdLine = 200;
        CmdLastMessage = nullptr;
        psg(0x91);
        EXPECT_EQ(VgmFile, nullptr);
        EXPECT_EQ(CmdLastMessage, VgmTextStopped);
        // The write that did not fit is not in the log; what is there is complete.
        std::vector<u8> f = ReadWholeFile(path);
        ASSERT_GE(f.size(), 0x40u + 24);
        EXPECT_EQ(f[0x40 + 23], 0x90);
        EXPECT_EQ(f[0x40 + 24], 0x66);
        psg(0x92);  // nothing is open any more
        EXPECT_EQ(VgmFile, nullptr);
    }
}

// A long silence that reaches the sample count's limit stops the log there: its time up to
// the stop fills the count to the top and no further.
TEST_F(VgmLog, SilenceUpToTheSampleLimitStopsAtItsTop) {
    start();
    VgmTotalSamples = 0xFFFFFFFFu - 1000;
    CmdLastMessage = nullptr;
    for (int f = 0; f < 100 && VgmFile; f++) VgmEndFrame();
    EXPECT_EQ(VgmFile, nullptr);
    EXPECT_EQ(CmdLastMessage, VgmTextStopped);
    std::vector<u8> f = ReadWholeFile(path);
    ASSERT_GE(f.size(), 0x40u);
    EXPECT_EQ(ReadLe32(&f[0x18]), 0xFFFFFFFFu);
    EXPECT_EQ(commands(f), (std::vector<u8>{0x61, 0xE8, 0x03}));
}

}  // namespace
