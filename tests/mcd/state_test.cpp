// The Mega-CD block of a state file: Word RAM in the layout of its mode, the sub CPU, the
// graphics unit's pointers as offsets, and files without the block.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "common/test_thread.h"
#include "common/endian.h"
#include "common/state_fields.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/mcd_cdc.h"
#include "mcd/mcd_cdd.h"
#include "mcd/mcd_disc.h"
#include "mcd/mcd_pcm.h"
#include "mcd_fixture.h"
#include "media/state.h"

namespace {

using Bytes = std::vector<u8>;

struct McdState : McdMachine {
    std::string path = std::string("/tmp/dravik_mcd_state_") + std::to_string(getpid()) + ".gsx";
    void TearDown() override {
        remove(path.c_str());
        McdMachine::TearDown();
    }
    Bytes Save() {
        EXPECT_EQ(StateSaveGenesisFile(path.c_str()), 1);
        Bytes b;
        FILE* f = fopen(path.c_str(), "rb");
        if (!f) return b;
        b.resize(2 << 20);
        b.resize(fread(b.data(), 1, b.size(), f));
        fclose(f);
        return b;
    }
    int Load(const Bytes& b) {
        FILE* f = fopen(path.c_str(), "wb");
        if (!f) return -1;
        fwrite(b.data(), 1, b.size(), f);
        fclose(f);
        return StateLoadGenesisFile(path.c_str());
    }
    static Bytes Ram(const u8* p) { return Bytes(p, p + McdWordRamSize); }
};

constexpr size_t kBlock = StateMdBaseSize;
// A field of the Mega-CD block at its place in the file.
size_t InBlock(const StateField& f, u32 i) { return kBlock + f.at + i; }
constexpr size_t kWordRam = kBlock + 0x8047A;

TEST_F(McdState, WordRamComesBackInTheLayoutOfItsMode) {
    for (u8 mode : {(u8)0, (u8)McdMode1M}) {
        McdMainRegs[3] = (u8)((McdMainRegs[3] & ~McdMode1M) | mode);
        u8* current = mode ? McdWordRam1M : McdWordRam2M;
        for (u32 i = 0; i < McdWordRamSize; i++) current[i] = (u8)(i * 13 + mode);
        McdWordRamSync();
        const Bytes one = Ram(McdWordRam1M), two = Ram(McdWordRam2M);
        Bytes file = Save();
        ASSERT_EQ(file.size(), kBlock + StateMcdBlockSize) << (int)mode;
        EXPECT_EQ(file[0x52], 1);
        EXPECT_EQ(Bytes(file.begin() + kWordRam, file.begin() + kWordRam + McdWordRamSize), mode ? one : two);
        memset(McdWordRam1M, 0x11, McdWordRamSize);
        memset(McdWordRam2M, 0x22, McdWordRamSize);
        ASSERT_EQ(Load(file), 1) << (int)mode;
        EXPECT_EQ(Ram(McdWordRam1M), one) << (int)mode;
        EXPECT_EQ(Ram(McdWordRam2M), two) << (int)mode;
        EXPECT_EQ(Save(), file) << (int)mode;
    }
}

TEST_F(McdState, SubCpuAndStampPointers) {
    M68kContext& s = M68kSubContext;
    s.sr = 0x2700;
    s.a[7] = 0x5000;
    s.otherSp = 0x6000;
    s.pc = 0x1234;
    s.d[3] = 0xCAFEF00D;
    M68kSubUnpackSr();
    StampState.trace = 0x3FFF8;
    StampState.mapBase = 0x20000;
    StampState.stepX = -5;
    McdTimerAccum = 77;
    Bytes file = Save();
    EXPECT_EQ(ReadLe32(&file[kBlock + 0x52]), 0x6000u);  // the user's stack pointer
    EXPECT_EQ(ReadLe32(&file[kBlock + 0x56]), 0x5000u);
    EXPECT_EQ(ReadLe32(&file[kBlock + 0xEF228]), 0x3FFF8u);
    s.a[7] = s.otherSp = 0;
    s.d[3] = 0;
    StampState.trace = 0;
    StampState.stepX = 0;
    McdTimerAccum = 0;
    ASSERT_EQ(Load(file), 1);
    EXPECT_EQ(s.a[7], 0x5000u);
    EXPECT_EQ(s.otherSp, 0x6000u);
    EXPECT_EQ(s.d[3], 0xCAFEF00Du);
    EXPECT_EQ(s.pc, 0x1234u);
    EXPECT_EQ(StampState.trace, 0x3FFF8u);
    EXPECT_EQ(StampState.mapBase, 0x20000u);
    EXPECT_EQ(StampState.stepX, -5);
    EXPECT_EQ(McdTimerAccum, 77u);

    // Pointers from a lying file stay inside Word RAM.
    for (u32 at = 0xEF228; at < 0xEF23C; at += 4) WriteLe32(&file[kBlock + at], 0xFFFFFFFFu);
    file[kBlock + 0x5A] = 9;  // memory map
    ASSERT_EQ(Load(file), 1);
    EXPECT_LT(StampState.trace, McdWordRamSize);
    EXPECT_LT(StampState.mapBase, McdWordRamSize);
    EXPECT_LT(StampState.destination, McdWordRamSize);
    EXPECT_LT(StampState.lineStart, McdWordRamSize);
    EXPECT_LT(StampState.columnStride, McdWordRamSize);
    EXPECT_LE(s.map, 2);
}

// The graphics unit's counts and its line's time from a lying file, with an operation
// running: the lines it draws stay inside their tables, and the operation ends.
TEST_F(McdState, StampCountsFromALyingFileStayInRange) {
    const Bytes good = Save();
    const u8 fills[] = {0xFF, 0x7F, 0x55};
    for (u8 fill : fills) {
        Bytes file = good;
        // From the line's time (after the pointers) to the record's end, then busy.
        for (u32 at = 0xEF23C; at < 0xEF272; at++) file[kBlock + at] = fill;
        file[kBlock + 0xEF272] = 1;
        ASSERT_EQ(Load(file), 1) << (int)fill;
        const StampStateRecord& st = StampState;
        EXPECT_LE(st.dotOffsetX, 7u) << (int)fill;
        EXPECT_LE(st.width, 0x1FFu) << (int)fill;
        EXPECT_LE(st.linesLeft, 255u) << (int)fill;
        EXPECT_EQ(st.lineCost, st.width * 4) << (int)fill;
        EXPECT_LE(StampLineTime < 0 ? -(s64)StampLineTime : (s64)StampLineTime, 0x10000) << (int)fill;
        ASSERT_EQ(StampBusy, 1) << (int)fill;
        // One call a line: 255 lines of 2044 cycles take well under 2000 lines.
        for (int line = 0; line < 2000 && StampBusy; line++) StampAdvance();
        EXPECT_EQ(StampBusy, 0) << (int)fill;
    }
}

TEST_F(McdState, FilesWithoutTheBlockChangeNothing) {
    Bytes file = Save();
    McdPrgRam[5] = 0x5A;
    M68kMainContext.d[0] = 0x1111;
    for (size_t cut : {kBlock, kBlock + 0x1000, file.size() - 1}) {
        Bytes shortFile(file.begin(), file.begin() + (long)cut);
        if (cut == kBlock) shortFile[0x52] = 0;  // a Mega Drive file
        EXPECT_EQ(Load(shortFile), 0) << cut;
        EXPECT_EQ(McdPrgRam[5], 0x5A) << cut;
        EXPECT_EQ(M68kMainContext.d[0], 0x1111u) << cut;
    }
}

// The sub CPU's overshoot, the gate array's images, the H-interrupt vector and the timers at
// their places in the block, in both directions; the overshoot only from a file that carries
// this program's fields.
TEST_F(McdState, GateArrayAndTimersKeepTheirPlaces) {
    // at: an offset in the block
    const StateField fields[] = {
        {"sub CPU overshoot", 0x5E, 4, &M68kSubContext.cycles, (u32)-9},
        {"main image byte", 0x7A + 0x12, 1, &McdGateArray[0x12], 0x5A},
        {"sub image byte", 0x7A + McdGateArraySide + 0x20, 1, &McdSubRegs[0x20], 0xA5},
        {"H-interrupt vector", 0xEF0CA, 2, MdRomImage + 0x72, 0x3412},
        {"timer", 0xEF0CC, 4, &McdTimerAccum, 77},
        {"stopwatch", 0xEF0D0, 4, &McdStopwatchAccum, 0x12345},
        {"timer step", 0xEF0D4, 4, &McdTimerRate, 0x5555},
    };
    SetStateFields(fields);
    Bytes file = Save();
    ASSERT_EQ(file.size(), kBlock + StateMcdBlockSize);
    ExpectStateFieldsInFile(file, fields, InBlock);
    ClearStateFields(fields);
    ASSERT_EQ(Load(file), 1);
    ExpectStateFieldsHeld(fields);
    EXPECT_EQ(Save(), file);
    file[0x08] = 1;  // this program's fields of the first version, without the sub CPU's
    M68kSubContext.cycles = 5;
    ASSERT_EQ(Load(file), 1);
    EXPECT_EQ(M68kSubContext.cycles, 5);
}

// The disc side's records at their places in the block, field by field.
// at: an offset in the block
std::vector<StateField> DiscFields() {
    PcmChannel& ch = PcmState.channels[3];
    const u32 c3 = 0xEF158 + 3 * 24;
    return {
        {"audio read position", 0xEF0E8, 4, &CdAudioReadPos, 0x100},
        {"audio fill", 0xEF0EC, 4, &CdAudioFill, 0x2000},
        {"audio state", 0xEF0F0, 1, &CdAudioState, 3},
        {"disc status", 0xEF0F1, 1, &CdDiscStatus, 0x40},
        {"drive word 2", 0xEF0F6, 2, &CddState.status[2], 0xBEEF},
        {"drive word 4", 0xEF0FA, 2, &CddState.status[4], 0x0400},
        {"drive saved word", 0xEF0FC, 2, &CddState.savedWord0, 0x0C0F},
        {"drive report", 0xEF0FE, 1, &CddState.reportPending, 1},
        {"drive play delay", 0xEF0FF, 1, &CddState.playDelay, 28},
        {"drive ticks", 0xEF100, 4, &CddState.tickAccum, 1234},
        {"drive mode", 0xEF104, 1, &CddState.mode, 5},
        {"drive lba", 0xEF105, 4, &CddState.lba, 0x1234},
        {"drive track", 0xEF109, 1, &CddState.track, 1},
        {"drive data flag", 0xEF10A, 1, &CddState.dataFlag, 1},
        {"subcode index", 0xEF10C, 1, &McdSubcodeIndex, 0x5D},
        {"controller register 5", 0xEF122, 1, &CdcState.write[5], 0x3A},
        {"controller interface", 0xEF12D, 1, &CdcState.ifStatus, 0x9C},
        {"controller header 2", 0xEF130, 1, &CdcState.head[2], 0x47},
        {"controller status 3", 0xEF135, 1, &CdcState.status[3], 0x80},
        {"controller address", 0xEF136, 1, &CdcState.regAddress, 9},
        {"controller mode", 0xEF137, 1, &CdcState.mode, 0x83},
        {"controller dma low", 0xEF138, 1, &CdcState.dmaLow, 0x21},
        {"controller dma high", 0xEF139, 1, &CdcState.dmaHigh, 0x43},
        {"controller offset", 0xEF13A, 4, &CdcState.offset, 0x100},
        {"controller read flags", 0xEF13E, 4, &CdcState.readFlags, 0x73F2},
        {"sector ready", 0xEF142, 1, &CdSectorReady, 1},
        {"drive reading", 0xEF143, 1, &CddReading, 1},
        {"pcm wave bank", 0xEF154, 1, &PcmState.waveBank, 0x0C},
        {"pcm channel", 0xEF155, 1, &PcmState.selectedChannel, 5},
        {"pcm on mask", 0xEF156, 1, &PcmState.onMask, 0xA5},
        {"pcm sound on", 0xEF157, 1, &PcmState.soundOn, 1},
        {"pcm envelope", c3 + 0, 1, &ch.envelope, 0x40},
        {"pcm pan", c3 + 1, 1, &ch.pan, 0x3C},
        {"pcm frequency", c3 + 2, 2, &ch.frequencyStep, 0x0812},
        {"pcm loop", c3 + 4, 2, &ch.loopStart, 0xFEDC},
        {"pcm start", c3 + 6, 1, &ch.start, 0x9A},
        {"pcm last sample", c3 + 7, 1, &ch.lastSample, 0x81},
        {"pcm address", c3 + 8, 4, &ch.address, 0x12345678},
        {"pcm step", c3 + 12, 4, &ch.step, 0x0812 * 32},
        {"pcm left", c3 + 16, 4, &ch.leftVolume, 0x40 * 0x0C},
        {"pcm right", c3 + 20, 4, &ch.rightVolume, 0x40 * 0x03},
        {"controller buffer end", 0xD047A + 0x3FFF, 1, &CdcBuffer[0x3FFF], 0xA7},
        {"audio ring", 0xD447A + 100, 1, &CdAudioRing[100], 0x6B},
        {"subcode window end", 0xDB2BA + 383, 1, &McdSubcodeWindow[383], 0x3E},
        {"last slot's data end", 0xDB4BA + 31 * 2452 + 2447, 1, &CdReadAheadCache.data[31][2447], 0xC4},
        {"last slot's tag", 0xDB4BA + 31 * 2452 + 2448, 4, &CdReadAheadCache.tags[31], 0x1234},
        {"current sector end", 0xEE73A + 2447, 1, &CdSectorBuffer[2447], 0x99},
    };
}

TEST_F(McdState, DiscSideRecordsKeepTheirPlaces) {
    const std::vector<StateField> fields = DiscFields();
    SetStateFields(fields);
    Bytes file = Save();
    ASSERT_EQ(file.size(), kBlock + StateMcdBlockSize);
    ExpectStateFieldsInFile(file, fields, InBlock);
    // The drive record's reserved byte comes back as the file gave it.
    file[kBlock + 0xEF10B] = 0x77;
    ClearStateFields(fields);
    CdTrackList.lastLba = 7;
    ASSERT_EQ(Load(file), 1);
    ExpectStateFieldsHeld(fields);
    EXPECT_EQ(CdTrackList.lastLba, -1);
    EXPECT_EQ(Save(), file);
}

// Values a lying file gives to what indexes memory come back in range.
TEST_F(McdState, DiscSideIndexesFromALyingFileStayInRange) {
    Bytes good = Save();
    struct Case {
        const char* name;
        u32 at, width, value;
        bool (*inRange)();
    };
    const u32 c0 = 0xEF158;
    const Case cases[] = {
        {"audio fill", 0xEF0EC, 4, 0xFFFFFFF0u, [] { return CdAudioFill <= CdAudioRingBytes; }},
        {"audio read position", 0xEF0E8, 4, 0x7000, [] { return CdAudioReadPos <= CdAudioFill; }},
        {"drive ticks", 0xEF100, 4, 0x7FFFFFF0u,
         [] { return CddState.tickAccum >= 0 && CddState.tickAccum < CddState.tickPeriod; }},
        {"drive lba", 0xEF105, 4, 0x7FFFFFF0u, [] { return CddState.lba <= 0xFFFFFF; }},
        {"drive track", 0xEF109, 1, 200, [] { return CddState.track <= 99; }},
        {"controller address", 0xEF136, 1, 0xFF, [] { return CdcState.regAddress <= 15; }},
        {"controller offset", 0xEF13A, 4, 0xFFFFFF00u, [] { return CdcState.offset < McdWordRamSize; }},
        {"pcm wave bank", 0xEF154, 1, 0xFF, [] { return PcmState.waveBank <= 15; }},
        {"pcm channel", 0xEF155, 1, 0xFF, [] { return PcmState.selectedChannel <= 7; }},
        {"pcm volume", c0 + 16, 4, 0xFFFFFFFFu, [] { return PcmState.channels[0].leftVolume == 0; }},
        {"pcm step", c0 + 12, 4, 0xFFFFFFFFu, [] { return PcmState.channels[0].step == 0; }},
        {"slot being read", 0xDB4BA + 2448, 4, 0x80000005u,
         [] { return CdReadAheadCache.tags[0].load() == -1; }},
    };
    for (const Case& c : cases) {
        Bytes file = good;
        for (u32 i = 0; i < c.width; i++) file[kBlock + c.at + i] = (u8)(c.value >> 8 * i);
        ASSERT_EQ(Load(file), 1) << c.name;
        EXPECT_TRUE(c.inRange()) << c.name;
    }
}

// A save waits for the read-ahead worker's run to end rather than catch a slot half filled.
TEST_F(McdState, SavingWaitsForTheReadAheadRun) {
    CdReadAheadControl.busy.store(1);
    TestThread worker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        CdReadAheadCache.data[0][0] = 0x5A;
        CdReadAheadCache.tags[0].store(42);
        CdReadAheadControl.busy.store(0);
    });
    Bytes file = Save();
    worker.join();
    ASSERT_EQ(file.size(), kBlock + StateMcdBlockSize);
    EXPECT_EQ(file[kBlock + 0xDB4BA], 0x5A);
    EXPECT_EQ(ReadLe32(&file[kBlock + 0xDB4BA + 2448]), 42u);
}

// With the drives through ASPI a read may still complete into the cache: the wait comes before
// the block saves or loads any of the disc side. The hook plays that late completion.
struct LateAspiRead {
    int calls = 0;
    s32 lastLbaSeen = 0;
};
LateAspiRead late;
void CompleteLateAspiRead() {
    late.calls++;
    late.lastLbaSeen = CdTrackList.lastLba;
    CdReadAheadCache.data[0][0] = 0x5A;
    CdReadAheadCache.tags[0].store(42);
}

TEST_F(McdState, TheAspiReadEndsBeforeTheDiscSideIsSavedOrLoaded) {
    McdHost.aspiWaitIdle = CompleteLateAspiRead;
    for (u8 ioctl : {0, 1}) {
        SCOPED_TRACE(ioctl ? "control calls" : "ASPI");
        CdUseIoctl = ioctl;
        late = LateAspiRead();
        CdReadAheadCache.data[0][0] = 0x11;
        CdReadAheadCache.tags[0].store(7);
        Bytes file = Save();
        ASSERT_EQ(file.size(), kBlock + StateMcdBlockSize);
        EXPECT_EQ(late.calls, ioctl ? 0 : 1);
        EXPECT_EQ(file[kBlock + 0xDB4BA], ioctl ? 0x11 : 0x5A);
        EXPECT_EQ(ReadLe32(&file[kBlock + 0xDB4BA + 2448]), ioctl ? 7u : 42u);
        // A load after the late completion keeps the file's slot.
        file[kBlock + 0xDB4BA] = 0x22;
        WriteLe32(&file[kBlock + 0xDB4BA + 2448], 9);
        late = LateAspiRead();
        CdTrackList.lastLba = 300;
        ASSERT_EQ(Load(file), 1);
        EXPECT_EQ(late.calls, ioctl ? 0 : 1);
        if (!ioctl) EXPECT_EQ(late.lastLbaSeen, 300);
        EXPECT_EQ(CdReadAheadCache.data[0][0], 0x22);
        EXPECT_EQ(CdReadAheadCache.tags[0].load(), 9);
    }
    McdHost.aspiWaitIdle = nullptr;
    CdUseIoctl = 0;
}

}  // namespace
