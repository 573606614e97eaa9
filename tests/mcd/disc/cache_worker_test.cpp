// The sector cache and the read-ahead worker over a source whose sectors carry their LBA.
// Also built with ThreadSanitizer (test_cd_tsan).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>

#include "common/test_thread.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/mcd.h"
#include "play/config.h"

namespace {

std::atomic<bool> gate_open{true};
std::atomic<u32> gate_waiting{0};
std::atomic<u32> sectors_read{0};
std::atomic<u32> source_delay_us{0};

void LbaSource(s32 lba, u8* dst) {
    gate_waiting.fetch_add(1);
    while (!gate_open.load()) std::this_thread::yield();
    gate_waiting.fetch_sub(1);
    // A slow source keeps the run going while the drive takes its first sectors.
    if (u32 us = source_delay_us.load()) std::this_thread::sleep_for(std::chrono::microseconds(us));
    memset(dst, 0, 2448);
    memcpy(dst, &lba, 4);
    dst[2447] = (u8)lba;
    sectors_read.fetch_add(1);
}

s32 TagOf(int slot) { return CdReadAheadCache.tags[slot].load(); }
constexpr s32 P(u32 lba) { return (s32)(lba | 0x80000000u); }

struct CdCache : ::testing::Test {
    void SetUp() override {
        gate_open = true;
        sectors_read = 0;
        source_delay_us = 0;
        CDReadAhead = 4;
        CDGMode = 0;
        CdSubcodePresent = 0;
        // A copy writes 2352 bytes, or 2448 with the subcode: the rest is what was there.
        memset(CdSectorBuffer, 0, sizeof CdSectorBuffer);
        CdReadAheadSource = LbaSource;
        CdReadAheadStart();
    }
    void TearDown() override {
        gate_open = true;
        CdReadAheadShutdown();
        CdReadAheadSource = nullptr;
    }
    void ExpectTags(const std::vector<s32>& want) {
        for (int i = 0; i < CdCacheSlots; i++)
            EXPECT_EQ(TagOf(i), i < (int)want.size() ? want[i] : -1) << "slot " << i;
    }
    void Set(const std::vector<s32>& tags) {
        for (int i = 0; i < CdCacheSlots; i++) CdReadAheadCache.tags[i] = i < (int)tags.size() ? tags[i] : -1;
    }
};

TEST_F(CdCache, RunsFollowTheWindow) {
    CdReadAheadRequest(150);
    CdReadAheadWaitIdle();
    ExpectTags({150, 151, 152, 153});
    for (int i = 0; i < 4; i++) {
        s32 lba;
        memcpy(&lba, CdReadAheadCache.data[i], 4);
        EXPECT_EQ(lba, 150 + i);
    }
    CdReadAheadRequest(151);
    CdReadAheadWaitIdle();
    ExpectTags({150, 151, 152, 153, 154, 155, 156, 157});
    // Far away: every ready slot leaves the window, a run starts at the new place.
    CdReadAheadRequest(1000);
    CdReadAheadWaitIdle();
    ExpectTags({1000, 1001, 1002, 1003});
    // More than 8 behind: dropped; up to 8 behind: kept. Runs fill the first free slots.
    CdReadAheadRequest(1010);
    CdReadAheadWaitIdle();
    ExpectTags({1010, 1011, 1002, 1003, 1012, 1013});
    CdReadAheadRequest(1018);
    CdReadAheadWaitIdle();
    ExpectTags({1010, 1011, 1018, 1019, 1012, 1013, 1020, 1021});
}

TEST_F(CdCache, RunLengthAndStart) {
    struct Case {
        const char* name;
        u8 readAhead;
        std::vector<s32> before;
        s32 lba;
        std::vector<s32> after;
    };
    std::vector<s32> thirty;
    for (s32 l = 92; l < 122; l++) thirty.push_back(l);
    std::vector<s32> held25;
    for (s32 l = 100; l < 125; l++) held25.push_back(l);
    std::vector<s32> thirtyAfter = thirty;
    thirtyAfter.push_back(122);
    thirtyAfter.push_back(123);
    const Case cases[] = {
        {"held stretch skipped, stops before the next held sector", 4, {200, 203}, 200, {200, 203, 201, 202}},
        {"two free slots cap a run of 8", 8, thirty, 100, thirtyAfter},
        {"never reaches lba + 25",
         8,
         {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
          112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122},
         100,
         {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112,
          113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124}},
        {"the window ahead all held: nothing posted", 8, held25, 100, held25},
        {"pending slots are never freed", 2, {P(5), 6}, 100, {P(5), 100, 101}},
        {"a negative LBA frees nothing and posts nothing", 4, {3, 500}, -1, {3, 500}},
        {"a run of one", 1, {}, 0, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDReadAhead = c.readAhead;
        Set(c.before);
        CdReadAheadRequest(c.lba);
        CdReadAheadWaitIdle();
        ExpectTags(c.after);
    }
}

TEST_F(CdCache, ARequestDuringARunOnlyFrees) {
    gate_open = false;
    CdReadAheadRequest(150);
    while (gate_waiting.load() == 0) std::this_thread::yield();
    CdReadAheadCache.tags[10] = 20;  // ready, far behind
    CdReadAheadRequest(152);
    EXPECT_EQ(TagOf(10), -1);
    // Nothing new is posted over the run: it still reads 150 on, 4 sectors.
    EXPECT_EQ(CdReadAheadControl.next.load(), 150u);
    EXPECT_EQ(CdReadAheadControl.count.load(), 4u);
    gate_open = true;
    CdReadAheadWaitIdle();
    ExpectTags({150, 151, 152, 153});
    EXPECT_EQ(sectors_read.load(), 4u);
}

TEST_F(CdCache, AbortFinishesTheSectorInHand) {
    CDReadAhead = 8;
    gate_open = false;
    CdReadAheadRequest(40);
    while (gate_waiting.load() == 0) std::this_thread::yield();
    EXPECT_FALSE(CdReadAheadFreeAll());  // not under a running worker
    TestThread aborter([] { CdReadAheadAbort(); });
    while (CdReadAheadControl.abort.load() == 0) std::this_thread::yield();
    gate_open = true;
    aborter.join();
    EXPECT_EQ(CdReadAheadControl.command.load(), CdWorkerIdle);
    CdReadAheadWaitIdle();
    ExpectTags({40, P(41), P(42), P(43), P(44), P(45), P(46), P(47)});
    EXPECT_TRUE(CdReadAheadFreeAll());
    ExpectTags({});
}

TEST_F(CdCache, CopyOnlyReadySectors) {
    Set({P(7), 8});
    memset(CdReadAheadCache.data[1], 0x5A, CdSlotBytes);
    memset(CdSectorBuffer, 0, sizeof CdSectorBuffer);
    struct Case {
        s32 lba;
        u8 cdg, subcode;
        u8 ready;
        u32 copied;
    };
    const Case cases[] = {{7, 0, 0, 0, 0},    {9, 0, 0, 0, 0},    {8, 0, 0, 1, 2352},
                          {8, 1, 0, 1, 2448}, {8, 0, 1, 1, 2448}, {-3, 0, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lba);
        CDGMode = c.cdg;
        CdSubcodePresent = c.subcode;
        CdSectorReady = 0;
        memset(CdSectorBuffer, 0, sizeof CdSectorBuffer);
        CdCacheCopySector(c.lba);
        EXPECT_EQ(CdSectorReady, c.ready);
        u32 copied = 0;
        while (copied < sizeof CdSectorBuffer && CdSectorBuffer[copied] == 0x5A) copied++;
        EXPECT_EQ(copied, c.copied);
    }
}

// The drive's pattern: ask, then take the sector once it is there; every sector taken must be
// the one asked for (a tag seen before its data would show here, and to ThreadSanitizer).
TEST_F(CdCache, ADrivePlayingThroughGetsEverySector) {
    source_delay_us = 50;
    for (u8 ahead : {1, 8}) {
        CDReadAhead = ahead;
        for (s32 lba = 3000; lba < 3400; lba++) {
            CdSectorReady = 0;
            for (int tries = 0; !CdSectorReady; tries++) {
                ASSERT_LT(tries, 2000000) << lba;
                CdReadAheadRequest(lba);
                CdCacheCopySector(lba);
                if (!CdSectorReady) std::this_thread::yield();
            }
            s32 got;
            memcpy(&got, CdSectorBuffer, 4);
            ASSERT_EQ(got, lba);
            ASSERT_EQ(CdSectorBuffer[2447], 0);  // 2352 bytes only
        }
        CdReadAheadWaitIdle();
        ASSERT_TRUE(CdReadAheadFreeAll());
    }
}

// The drive's request from an image waits for the run before it, so that what is read ahead
// (and kept in a state) does not depend on the worker's pace either: unlike a request during
// a run (above), it posts the next run.
TEST_F(CdCache, AnImagesRequestWaitsForTheRunBeforeIt) {
    const u8 savedSource = CdSource;
    CdSource = CdSourceTrackList;
    gate_open = false;
    CdRequestSectorAt(150);
    TestThread opener([] {
        while (gate_waiting.load() == 0) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate_open = true;
    });
    CdRequestSectorAt(151);
    opener.join();
    CdReadAheadWaitIdle();
    ExpectTags({150, 151, 152, 153, 154, 155, 156, 157});
    CdSource = savedSource;
}

// The drive's fetch from an image waits for a sector the worker has not delivered yet, so
// that what the drive takes never depends on the worker's pace; from a physical drive it
// leaves the sector to a later tick. Here the source holds its first read until the fetch
// has had time to give up.
TEST_F(CdCache, AnImagesSectorIsWaitedForAndADrivesIsNot) {
    struct Case {
        u8 source;
        u8 ready;  // on the first fetch
    } const cases[] = {{CdSourceTrackList, 1}, {CdSourceDrive, 0}};
    const u8 savedSource = CdSource, savedIoctl = CdUseIoctl;
    CdUseIoctl = 1;  // a drive through the control calls reads through the worker
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.source);
        CdSource = c.source;
        // The fast-forward's pattern: every request lands outside what was read ahead.
        for (s32 lba = 500; lba < 600; lba += 16) {
            gate_open = false;
            TestThread opener([] {
                while (gate_waiting.load() == 0) std::this_thread::yield();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                gate_open = true;
            });
            CdSectorReady = 0;
            CdRequestSectorAt(lba);
            CdFetchSectorAt(lba);
            const u8 ready = CdSectorReady;
            opener.join();
            ASSERT_EQ(ready, c.ready) << lba;
            if (!ready) {
                CdReadAheadWaitIdle();
                CdFetchSectorAt(lba);
                ASSERT_EQ(CdSectorReady, 1) << lba;
            }
            s32 got;
            memcpy(&got, CdSectorBuffer, 4);
            ASSERT_EQ(got, lba);
        }
        CdReadAheadWaitIdle();
        ASSERT_TRUE(CdReadAheadFreeAll());
    }
    CdSource = savedSource;
    CdUseIoctl = savedIoctl;
}

}  // namespace
