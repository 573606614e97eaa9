// The CD drive model: each command's report, the time conversions, play delays and head
// moves, an empty tray, CD audio through the fader, and a CD+G track's sub-channel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/test_thread.h"
#include "cpu/m68k/m68k.h"
#include "disc/disc_fixture.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/mcd.h"
#include "mcd/mcd_cdd.h"
#include "mcd/mcd_disc.h"
#include "play/config.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"
#include "sound/mixer.h"

namespace {

// Three tracks: data at 0, audio at 1000 and 2000; lead-out 3000.
struct Cdd : ::testing::Test {
    u32 savedSamples = 0;
    void SetUp() override {
        savedSamples = SndSamplesPerFrame;
        CurrentCountry = 0;
        CddReset();
        CdSource = CdSourceTrackList;
        CdTrackList = CdTrackListRecord{};
        CdTrackList.trackCount = 3;
        CdTrackList.totalSectors = 3000;
        CdTrackList.tracks[0].startLba = CdTocDataTrack;
        CdTrackList.tracks[1].startLba = 1000;
        CdTrackList.tracks[2].startLba = 2000;
        CdTrackList.tracks[3].startLba = 3000;
        CdNewDisc = 0;
        ASSERT_TRUE(CdTrackListBuildToc());
        CdDiscStatus = 0;
        memset(McdSubRegs + 0x34, 0, 0x18);
    }
    void TearDown() override {
        CdFreeToc();
        CdTrackList = CdTrackListRecord{};
        CdSource = CdSourceDrive;
        SndSamplesPerFrame = savedSamples;
    }
    // Command c with its eight argument nibbles, then the tick that publishes the report.
    std::vector<u8> Command(u8 c, std::vector<u8> args = {}, u8 reg43 = 0) {
        McdSubRegs[0x42] = c;
        McdSubRegs[0x43] = reg43;
        args.resize(8, 0);
        for (int i = 0; i < 8; i++) McdSubRegs[0x44 + i] = args[i];
        CddCommand();
        CddState.tickAccum = CddState.tickPeriod - 795;
        u8 mode = CddState.mode, delay = CddState.playDelay;
        CddState.mode = 0;  // no sector work in this tick
        CddTick();
        CddState.mode = mode;
        CddState.playDelay = delay;
        return std::vector<u8>(McdSubRegs + 0x38, McdSubRegs + 0x42);
    }
    static u8 Sum(const std::vector<u8>& r) {
        u32 s = 0;
        for (int i = 0; i < 9; i++) s += r[i];
        return (u8)(~s & 0xF);
    }
};

TEST_F(Cdd, CommandsGiveTheirReports) {
    struct Case {
        const char* name;
        u8 c;
        std::vector<u8> args;
        u8 reg43;
        bool disc;
        std::vector<u8> report;  // registers 0x38-0x40 (the checksum follows)
    };
    const Case cases[] = {
        {"status without a disc", 0, {}, 0, false, {0xB, 0xF, 0, 0, 0, 0, 0, 0, 0}},
        {"report 3 without a disc", 2, {0, 3}, 0, false, {7, 0xF, 0, 0, 0, 0, 0, 0, 0}},
        {"absolute time", 2, {0, 0}, 0, true, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"lead-out time", 2, {0, 3}, 0, true, {0, 3, 0, 0, 4, 2, 0, 0, 0}},
        {"track count (the disc read again)", 2, {0, 4}, 0, true, {9, 4, 0, 1, 0, 3, 0, 0, 0}},
        {"start of track 0 is track 1's", 2, {0, 5, 0, 0}, 0, true, {0, 5, 0, 0, 0, 2, 8, 0, 1}},
        {"start of track 2", 2, {0, 5, 0, 2}, 0, true, {0, 5, 0, 0, 1, 5, 2, 5, 2}},
        {"a track past the last is the last", 2, {0, 5, 0, 7}, 0, true, {0, 5, 0, 0, 2, 8, 5, 0, 0}},
        {"seek", 4, {0, 0, 1, 5, 0, 0}, 0, true, {2, 0xF, 0, 0, 0, 0, 0, 0, 0}},
        {"register 0x43 set: the row of other commands", 2, {0, 3}, 1, true, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"open tray", 0xD, {}, 0, true, {0xE, 0xF, 0, 0, 0, 0, 0, 0, 0}},
        {"play without a disc", 3, {}, 0, false, {7, 0xF, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CddReset();
        CdDiscStatus = c.disc ? 0 : 0x80;
        if (!c.disc) CdSource = CdSourceDrive;
        if (c.disc && !CdCurrentToc) ASSERT_TRUE(CdTrackListBuildToc());
        std::vector<u8> r = Command(c.c, c.args, c.reg43);
        EXPECT_EQ(std::vector<u8>(r.begin(), r.begin() + 9), c.report);
        EXPECT_EQ(r[9], Sum(r));
        CdSource = CdSourceTrackList;
    }
    CddReset();
    CdDiscStatus = 0;
    std::vector<u8> r = Command(0xF, {}, 1);
    std::vector<u8> zeros(10, 0);
    zeros[9] = 0xF;
    EXPECT_EQ(r, zeros) << "checksum of all-zero nibbles";
}

TEST_F(Cdd, TimeConversions) {
    struct Case {
        s32 lba;
        std::vector<u8> nibbles;
    };
    const Case cases[] = {
        {-150, {0, 0, 0, 0, 0, 0}},
        {0, {0, 0, 0, 2, 0, 0}},
        {(s32)(1000 | CdTocDataTrack), {0, 0, 1, 5, 2 | 8, 5}},
        {1234, {0, 0, 1, 8, 3, 4}},  // 00:18:34  // the data bit from bit 27
        {59 * 4500 + 59 * 75 + 74 - 150, {5, 9, 5, 9, 7, 4}},
        {-200, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lba);
        CddLbaToBcdMsf(c.lba);
        CddTick();
        CddState.reportPending = 1;
        CddState.tickAccum = CddState.tickPeriod;
        CddTick();
        std::vector<u8> got(McdSubRegs + 0x3A, McdSubRegs + 0x40);
        EXPECT_EQ(got, c.nibbles);
        std::vector<u8> plain = c.nibbles;
        plain[4] &= 7;
        if (c.lba >= -150)
            EXPECT_EQ(CddBcdMsfToLba(plain.data()), c.lba < 0 ? c.lba : (s32)(c.lba & 0xFFFFFF));
    }
    u8 head[3];
    CdcMakeHeaderTime(head, 59 * 4500 + 59 * 75 + 74 - 150);
    EXPECT_EQ(head[0], 0x59);
    EXPECT_EQ(head[1], 0x59);
    EXPECT_EQ(head[2], 0x74);
}

TEST_F(Cdd, PlayDelaysAndHeadMoves) {
    CddState.lba = 1500;
    Command(3, {0, 0, 2, 0, 0, 3});  // 00:20:03 = LBA 1353: far
    EXPECT_EQ(CddState.playDelay, 28);
    EXPECT_EQ(CddState.track, 2);
    EXPECT_EQ(CddReading, 1);
    CddState.lba = 1356;
    Command(3, {0, 0, 2, 0, 0, 3});
    EXPECT_EQ(CddState.playDelay, 8);
    Command(7);  // resume waits 8 whatever
    EXPECT_EQ(CddState.playDelay, 8);

    // Rewind at LBA 5 stops at 0 (an audio sector of track 1 is enough for the head).
    McdSubRegs[0x36] = 0;
    CddState.lba = 5;
    CddState.mode = 1 | 4;
    CddReceiveSector();
    EXPECT_EQ(CddState.lba, 0);

    // Past the lead-out: held at lead-out - 1, the next poll says 0xC.
    CddState.mode = 1;
    CddState.lba = 2999;
    CdAudioState = 1;
    CdAudioFill = 0;
    McdSubRegs[0x36] = 0;
    CddReceiveSector();
    EXPECT_EQ(CddState.lba, 2999);
    EXPECT_EQ(Command(0)[0], 0xC);

    // A full ring holds the head on the same sector.
    CddState.mode = 1;
    CddState.lba = 1500;
    CddFindTrack();
    McdSubRegs[0x36] = 0;
    CdAudioState = 3;
    CdAudioFill = CdAudioRingBytes - 2352;
    CddReceiveSector();
    EXPECT_EQ(CddState.lba, 1500);
    CdAudioFill = 0;
    CddReceiveSector();
    EXPECT_EQ(CddState.lba, 1501);
    EXPECT_EQ(CdAudioFill, 2352u);
}

TEST_F(Cdd, ClosingAnEmptyTrayLeavesNoDisc) {
    Command(0xD);
    EXPECT_EQ(CdDiscStatus, 0x40);
    CdFreeToc();
    EXPECT_EQ(Command(0xC)[0], 0xE);
    EXPECT_EQ(CdDiscStatus, 0x80);
    EXPECT_EQ(Command(3)[0], 7);
}

TEST_F(Cdd, AudioIsTheRingTimesTheFader) {
    SndSamplesPerFrame = 735;
    CdAudioStep = 1;
    std::vector<s16> ring(CdAudioRingBytes / 2);
    for (size_t i = 0; i < ring.size(); i++) ring[i] = (s16)((i * 2654435761u) >> 16);
    memcpy(CdAudioRing, ring.data(), CdAudioRingBytes);
    struct Case {
        u16 fader;
        u8 overdrive;
        s32 v;
    };
    const Case cases[] = {{0x4000, 0, 0x7FE0}, {0x0400, 0, 0x0800}, {0x040F, 1, 0x1000}, {0x0000, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fader);
        memcpy(CdAudioRing, ring.data(), CdAudioRingBytes);
        McdSubRegs[0x34] = (u8)(c.fader >> 8);
        McdSubRegs[0x35] = (u8)c.fader;
        SoundOverdrive = c.overdrive;
        CdAudioFill = 3 * 2352;
        CdAudioReadPos = 0;
        for (u32 i = 0; i < SndSamplesPerFrame; i++) SndFrameSamples[i] = SndPair(10, -10);
        CddMixAudio();
        for (u32 i : {0u, 1u, 300u, 734u}) {
            s32 l = 10 + ((ring[2 * i] * c.v) >> 16), r = -10 + ((ring[2 * i + 1] * c.v) >> 16);
            EXPECT_EQ((s16)(SndFrameSamples[i] & 0xFFFF), l) << i;
            EXPECT_EQ((s16)(SndFrameSamples[i] >> 16), r) << i;
        }
        EXPECT_EQ(CdAudioFill, 3 * 2352u - 735 * 4);
        EXPECT_EQ(memcmp(CdAudioRing, ring.data() + 735 * 2, 100), 0);
    }
    SoundOverdrive = 0;
}

}  // namespace

// The sub-channel of a CD+G track from its file to the sub CPU: read ahead by the worker
// with its 96 bytes, de-interleaved by the drive into the ring the sub CPU reads at
// 0xFF8100, with a level-6 interrupt per sector.
namespace {

struct CddSubcode : DiscFolder {
    u32 savedSamples = 0;
    void SetUp() override {
        DiscFolder::SetUp();
        CurrentCountry = 0;
        CDGMode = 0;
        savedSamples = SndSamplesPerFrame;
        SndSamplesPerFrame = 735;
        CDReadAhead = 4;
        std::vector<u8> data(10 * 2048, 0);
        memcpy(data.data(), "SEGADISCSYSTEM  ", 16);
        WriteBytes("data.iso", data);
        // Sector j of the CD+G track: silent audio, sub-channel byte b = 7j + b.
        std::vector<u8> cdg(20 * 2448, 0);
        for (u32 j = 0; j < 20; j++)
            for (u32 b = 0; b < 96; b++) cdg[j * 2448 + 2352 + b] = (u8)(7 * j + b);
        WriteBytes("song.cdg", cdg);
        WriteText("disc.cue",
                  "FILE data.iso BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n"
                  "FILE song.cdg BINARY\nTRACK 02 CDG\nINDEX 01 00:00:00\n");
        CdParseCueFile(Path("disc.cue").c_str());
        CdSource = CdSourceTrackList;
        CddReset();
        ASSERT_TRUE(CdTrackListBuildToc());
        CdDiscStatus = 0;
        CdReadAheadSource = nullptr;
        CdReadAheadStart();
        memset(McdSubRegs + 0x34, 0, 0x18);
    }
    void TearDown() override {
        CdReadAheadShutdown();
        CdSubcodePresent = 0;
        SndSamplesPerFrame = savedSamples;
        DiscFolder::TearDown();
        CdSource = CdSourceDrive;
    }
};

TEST_F(CddSubcode, ACdgTracksSubChannelReachesTheSubCpu) {
    McdSubRegs[0x33] = 0x40;  // level 6 enabled
    // Play from 00:02:10, LBA 10: the CD+G track's first sector.
    const u8 play[10] = {3, 0, 0, 0, 0, 2, 1, 0, 0, 0};
    for (int i = 0; i < 10; i++) McdSubRegs[0x42 + i] = play[i];
    CddCommand();
    const s32 last = 10 + 6;
    for (u32 ticks = 0; CddState.lba <= last; ticks++) {
        ASSERT_LT(ticks, 5000000u) << "the drive stands at " << CddState.lba;
        M68kSubContext.pending = 0;
        CddState.tickAccum = CddState.tickPeriod - 795;
        CddTick();
        CddMixAudio();  // the frame's sound takes the audio, or the full ring holds the head
        if (CddState.lba <= last) std::this_thread::yield();
    }
    EXPECT_EQ(CdSubcodePresent.load(), 1);
    EXPECT_EQ(M68kSubContext.pending & 0x40, 0x40);
    // The last sector taken is sector 6 of the track. Byte 0 of the result is symbol 0 of
    // the sector before it; byte 71 is symbol 75 of three sectors before.
    const u32 j = (u32)last - 10;
    auto result = [](u32 i) { return McdSubReadByte(0xFF8100 + ((McdSubcodeIndex + i) & 0x7F)); };
    EXPECT_EQ(result(0), (u8)(7 * (j - 1)));
    EXPECT_EQ(result(71), (u8)(7 * (j - 3) + 75));
}

}  // namespace
