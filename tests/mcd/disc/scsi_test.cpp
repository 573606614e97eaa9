// The drive commands against a fake drive that answers from a small disc image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_drive.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/disc/cd_scsi.h"
#include "mcd/mcd.h"
#include "mcd/mcd_cdd.h"
#include "mcd/mcd_disc.h"
#include "play/config.h"

namespace {

// Puts a fake drive behind the global transport and sleep hooks for the length of one test. The
// hooks are plain function pointers, so the fake is reached through the global drive pointer, and
// both have to be put back before the fixture and its fake go away.
struct Drives : ::testing::Test {
    FakeDrive fake;
    int (*savedTransport)(CdScsiCommand*) = nullptr;
    void (*savedSleep)(u32) = nullptr;
    void SetUp() override {
        savedTransport = CdScsiTransport;
        savedSleep = CdScsiSleep;
        drive = &fake;
        // The list of sleeps outlives a test, so it is emptied here for the counts to start from
        // zero.
        sleeps.clear();
        CdScsiTransport = FakeTransport;
        // Records the requested pause instead of waiting, which keeps the retry tests fast and
        // lets them check the delays.
        CdScsiSleep = [](u32 ms) { sleeps.push_back(ms); };
        // The address is parsed out of the default drive's text, so the text must be in place
        // before the selection. Tests that pick no drive of their own talk to 1:0:0.
        StrCopyDefault("1:0:0 VEND");
        AspiSelectDrive();
    }
    // Later tests find no drive and no fake behind the transport.
    void TearDown() override {
        CdScsiTransport = savedTransport;
        CdScsiSleep = savedSleep;
        drive = nullptr;
        StrCopyDefault("X:X:X None");
        AspiSelectDrive();
    }
    // Clearing the whole array first removes the tail of a longer earlier text, and copying one
    // byte less than its size keeps the terminating zero.
    static void StrCopyDefault(const char* s) {
        memset(DefaultDrive, 0, sizeof DefaultDrive);
        strncpy(DefaultDrive, s, sizeof DefaultDrive - 1);
    }
};

TEST_F(Drives, CommandBlocksAreExact) {
    struct Case {
        const char* name;
        void (*build)(CdScsiCommand*);
        std::vector<u8> cdb;
        u8 cdbLength;
        u32 length;
    };
    // Static, so that the lambdas below can use it without a capture and still convert to function
    // pointers.
    static u8 buffer[2448];
    // Command bytes are listed up to the last one that matters. The table of contents asks for 804
    // bytes, a 4-byte header and 100 descriptors of 8, sent as 0x03, 0x24. Subchannel data adds 96
    // bytes to a sector's 2352, and a negative LBA is sent as 0.
    const Case cases[] = {
        {"test unit ready", [](CdScsiCommand* c) { CdScsiBuildTestUnitReady(c); }, {0}, 12, 0},
        {"inquiry", [](CdScsiCommand* c) { CdScsiBuildInquiry(c, buffer); }, {0x12, 0, 0, 0, 128}, 6, 128},
        {"read toc",
         [](CdScsiCommand* c) { CdScsiBuildReadToc(c, buffer); },
         {0x43, 2, 0, 0, 0, 0, 0, 0x03, 0x24},
         10,
         804},
        {"read cd",
         [](CdScsiCommand* c) { CdScsiBuildReadCd(c, 0x01234567, buffer, 0); },
         {0xBE, 0, 0x01, 0x23, 0x45, 0x67, 0, 0, 1, 0x10, 0},
         12,
         2352},
        {"read cd, cd+g 1",
         [](CdScsiCommand* c) { CdScsiBuildReadCd(c, 150, buffer, 1); },
         {0xBE, 0, 0, 0, 0, 150, 0, 0, 1, 0x10, 1},
         12,
         2448},
        {"read cd, cd+g 2",
         [](CdScsiCommand* c) { CdScsiBuildReadCd(c, 150, buffer, 2); },
         {0xBE, 0, 0, 0, 0, 150, 0, 0, 1, 0x10, 4},
         12,
         2448},
        {"read cd below 0",
         [](CdScsiCommand* c) { CdScsiBuildReadCd(c, -5, buffer, 0); },
         {0xBE, 0, 0, 0, 0, 0, 0, 0, 1, 0x10, 0},
         12,
         2352},
    };
    for (const Case& k : cases) {
        CdScsiCommand c;
        // A field the builder leaves unset keeps 0xEE and fails the comparison.
        memset(&c, 0xEE, sizeof c);
        k.build(&c);
        // Padding to 16 means the builder must also have zeroed the bytes beyond the command's own
        // length.
        std::vector<u8> want(16, 0);
        std::copy(k.cdb.begin(), k.cdb.end(), want.begin());
        EXPECT_EQ(std::vector<u8>(c.cdb, c.cdb + 16), want) << k.name;
        EXPECT_EQ(c.cdbLength, k.cdbLength) << k.name;
        EXPECT_EQ(c.length, k.length) << k.name;
        EXPECT_EQ(c.adapter, 1) << k.name;
        EXPECT_EQ(c.target, 0) << k.name;
        EXPECT_EQ(c.lun, 0) << k.name;
    }
}

TEST_F(Drives, DefaultDriveSelectsTheAddress) {
    struct Case {
        const char* text;
        u8 adapter, target, lun;
    };
    const Case cases[] = {{"1:0:0 VEND", 1, 0, 0},
                          {"0:6:2 TEAC     CD-ROM", 0, 6, 2},
                          {"X:X:X None", 255, 255, 255},
                          {"", 255, 255, 255}};
    for (const Case& k : cases) {
        StrCopyDefault(k.text);
        // Cleared so that the 1 checked below can only come from this selection. It is expected
        // even when the text names no drive and the address becomes 255 throughout.
        CdDriveReopen = 0;
        AspiSelectDrive();
        EXPECT_EQ(CdDriveHostAdapter, k.adapter) << k.text;
        EXPECT_EQ(CdDriveTarget, k.target) << k.text;
        EXPECT_EQ(CdDriveLun, k.lun) << k.text;
        EXPECT_EQ(CdDriveReopen, 1) << k.text;
    }
}

TEST_F(Drives, AspiListsCdRomAndWriteOnceDrives) {
    fake.types[0][0] = 0;  // a disk: left out
    fake.types[0][1] = 5;
    fake.types[1][0] = 5;
    fake.types[1][3] = 4;
    // Only two adapters are announced in the call, so this drive must be neither asked nor listed.
    fake.types[2][1] = 5;  // beyond the adapter count
    CdScsiEnumAspiDrives(2);
    // Entry 0 is the choice of no drive, followed by the three drives in adapter and target order.
    ASSERT_EQ(CdDriveCount, 4);
    EXPECT_STREQ(CdDriveList[0], "X:X:X None");
    EXPECT_STREQ(CdDriveList[1], "0:1:0 VEND01   PRODUCT 0:1      R01 ");
    EXPECT_STREQ(CdDriveList[2], "1:0:0 VEND10   PRODUCT 1:0      R10 ");
    EXPECT_STREQ(CdDriveList[3], "1:3:0 VEND13   PRODUCT 1:3      R13 ");
    // Entries have a fixed width: 6 characters of address, then vendor, product and revision
    // padded to 8, 16 and 4 with a space between them, 36 in all.
    EXPECT_EQ(strlen(CdDriveList[1]), (size_t)CdDriveEntryLength);
    // Targets 0 to 6 of each adapter, LUN 0.
    EXPECT_EQ(fake.sent.size(), 14u);
}

TEST_F(Drives, ListStopsAfterFifteenDrives) {
    for (int a = 0; a < 3; a++)
        for (int t = 0; t < 7; t++) fake.types[a][t] = 5;
    CdScsiEnumAspiDrives(3);
    EXPECT_EQ(CdDriveCount, 16);
    // Of the 21 drives, adapters 0 and 1 supply the first 14, so the fifteenth and last one listed
    // is target 0 of adapter 2.
    EXPECT_EQ(CdDriveList[15][0], '2');
    EXPECT_EQ(CdDriveList[15][2], '0');
}

TEST_F(Drives, EntryTextsStayPrintableAndEmptyDefaultBecomesNone) {
    u8 inquiry[128] = {5};
    // The vendor field starts at byte 8 of the inquiry reply. The control character and the byte
    // above ASCII must both come out as spaces.
    memcpy(inquiry + 8, "AB\x01\xff", 4);
    char entry[48];
    CdScsiFormatDriveEntry(entry, 0, 1, 0, inquiry);
    EXPECT_EQ(std::string(entry, 10), "0:1:0 AB  ");
    // Finishing the list fills in a default only when there is none; a drive already chosen is
    // kept, even one the list does not hold.
    StrCopyDefault("");
    CdDriveListFinish();
    EXPECT_STREQ(DefaultDrive, "X:X:X None");
    StrCopyDefault("1:0:0 KEEP");
    CdDriveListFinish();
    EXPECT_STREQ(DefaultDrive, "1:0:0 KEEP");
}

TEST_F(Drives, InsertionReadsTheTableOfContents) {
    fake.tracks = {{0, true}, {15000, false}, {22000, false}};
    fake.leadOut = 30000;
    // Two refusals cost two pauses of a second. The third readiness check succeeds and the table
    // is read with the fourth command.
    fake.notReady = 2;
    u32 toc[104];
    ASSERT_EQ(CdDriveReadToc(toc, 104), 7u);
    // The layout is the track count, the total sectors, one start per track, the lead-out and an
    // end mark, so n tracks take n + 4 words. The top byte 0x08 marks the first track as data.
    const u32 want[] = {3, 30000, 0x08000000, 15000, 22000, 30000, 0xFFFFFF};
    EXPECT_EQ(std::vector<u32>(toc, toc + 7), std::vector<u32>(want, want + 7));
    EXPECT_EQ(sleeps, (std::vector<u32>{1000, 1000}));
    ASSERT_EQ(fake.sent.size(), 4u);
    EXPECT_EQ(fake.sent[3][0], 0x43);
}

TEST_F(Drives, InsertionGivesUpWithoutADrive) {
    fake.tracks = {{0, true}};
    fake.leadOut = 1000;
    u32 toc[104];
    // Not ready 16 times: no disc after 16 tries a second apart.
    fake.notReady = 16;
    EXPECT_EQ(CdDriveReadToc(toc, 104), 0u);
    EXPECT_EQ(fake.sent.size(), 16u);
    // The pause follows the last failed try too, and the table of contents is never asked for.
    EXPECT_EQ(sleeps.size(), 16u);
    // No drive chosen: not a single command.
    fake.sent.clear();
    StrCopyDefault("X:X:X None");
    AspiSelectDrive();
    EXPECT_EQ(CdDriveReadToc(toc, 104), 0u);
    EXPECT_TRUE(fake.sent.empty());
}

TEST(DriveToc, RepliesAreBoundedByTheirBuffer) {
    struct Case {
        const char* name;
        u8 first, last;
        // This counts the bytes after the field itself: 2 more of header and 8 per descriptor, the
        // lead-out's included, so three tracks give 2 + 8 * 4.
        u32 told;  // the reply's length field
        u32 buffer;
        u32 words;
    };
    // The track count is the least of what the track numbers, the length field and the buffer
    // allow, and 99. A buffer of 5 descriptors gives 4 tracks, as the last one serves as the
    // lead-out. Numbers running from 5 down to 3 give the full 99.
    const Case cases[] = {
        {"three tracks", 1, 3, 2 + 8 * 4, 804, 7},
        {"track numbers past 99, length lying", 1, 200, 0xFFFF, 804, 99 + 4},
        {"length shorter than the tracks claimed", 1, 10, 2 + 8 * 3, 804, 2 + 4},
        {"track numbers wrapping", 5, 3, 0xFFFF, 804, 99 + 4},
        {"short buffer", 1, 50, 0xFFFF, 4 + 8 * 5, 4 + 4},
        {"buffer with room past 100 descriptors", 1, 200, 0xFFFF, 4 + 8 * 200, 99 + 4},
        {"nothing but the header", 1, 1, 2, 804, 0},
    };
    for (const Case& k : cases) {
        std::vector<u8> reply(k.buffer + 64, 0xFF);  // beyond the buffer: must never be read
        memset(reply.data(), 0, k.buffer);
        reply[0] = (u8)(k.told >> 8);
        reply[1] = (u8)k.told;
        reply[2] = k.first;
        reply[3] = k.last;
        // Descriptor d gets the address 100 * d, so track t must start at 100 * t and the lead-out
        // must land on 100 * tracks. The loop stays with descriptors that lie wholly inside the
        // buffer.
        for (u32 d = 0; 4 + 8 * d + 8 <= k.buffer; d++) PutMsf(&reply[4 + 8 * d + 5], 100 * d);
        // The pattern shows a write past the words the parser reports. The parser is told of 104
        // words, and its longest result is 99 + 4.
        std::vector<u32> toc(110, 0xDEAD);
        u32 n = CdScsiParseToc(reply.data(), k.buffer, toc.data(), 104);
        ASSERT_EQ(n, k.words) << k.name;
        if (!n) continue;
        u32 tracks = toc[0];
        EXPECT_EQ(tracks + 4, n) << k.name;
        EXPECT_EQ(toc[1], 100 * tracks) << k.name;
        EXPECT_EQ(toc[tracks + 2], 100 * tracks) << k.name;
        EXPECT_EQ(toc[tracks + 3], 0xFFFFFFu) << k.name;
        EXPECT_EQ(toc[n], 0xDEADu) << k.name;
        for (u32 t = 0; t < tracks; t++) EXPECT_EQ(toc[2 + t], 100 * t) << k.name;
    }
}

TEST_F(Drives, SectorReadsTryEightTimes) {
    struct Case {
        int failures;
        int ok;
        size_t calls;
    };
    // Seven failures still leave the eighth try to succeed; after eight the read is given up
    // without a ninth.
    const Case cases[] = {{0, 1, 1}, {7, 1, 8}, {8, 0, 8}};
    for (const Case& k : cases) {
        fake.sent.clear();
        fake.readFailures = k.failures;
        u8 sector[2448] = {};
        EXPECT_EQ(CdDriveReadSector(300, sector, 0), k.ok) << k.failures;
        EXPECT_EQ(fake.sent.size(), k.calls) << k.failures;
        // The fake fills a sector so that byte i is the low byte of LBA + i, which lets a test
        // tell which sector it was given.
        if (k.ok) EXPECT_EQ(sector[5], (u8)(300 + 5));
    }
}

// The completion procedure's part of a read-ahead run, driven by the fake drive.
void RunAspi(s32* tags, u8* slots, u32 first, u32 n) {
    AspiRun.next = first;
    AspiRun.failures = 0;
    // Marking reserves the free slots before the first read, and the number reserved is what the
    // run still has to fetch.
    AspiRun.left = AspiRunMark(tags, first, n);
    int slot = AspiRunPendingSlot(tags, first);
    while (slot >= 0) {
        CdScsiCommand c;
        // The sector is taken from AspiRun.next on every pass. The completion decides whether that
        // moves on or stays for another try, and returns the slot to fill next, or a negative
        // number when the run is over.
        CdScsiBuildReadCd(&c, (s32)AspiRun.next, slots + slot * 2560, 0);
        int ok = FakeTransport(&c);
        slot = AspiRunComplete(ok, tags, slots, 2560, 2352);
    }
}

TEST_F(Drives, AspiRunZeroFillsASectorThatFailsSixteenTimes) {
    static s32 tags[32];
    static u8 slots[32 * 2560];
    for (s32& t : tags) t = -1;
    tags[0] = 90;  // a sector held already keeps its slot
    memset(slots, 0xAA, sizeof slots);
    fake.failLba = 101;
    RunAspi(tags, slots, 100, 4);
    EXPECT_EQ(tags[0], 90);
    EXPECT_EQ(tags[1], 100);
    EXPECT_EQ(tags[2], 101);
    EXPECT_EQ(tags[3], 102);
    EXPECT_EQ(tags[4], 103);
    // Four sectors were asked for, so the next free slot stays unmarked.
    EXPECT_EQ(tags[5], -1);
    EXPECT_EQ(slots[1 * 2560 + 7], (u8)(100 + 7));
    EXPECT_EQ(std::vector<u8>(slots + 2 * 2560, slots + 2 * 2560 + 2352), std::vector<u8>(2352, 0));
    EXPECT_EQ(slots[2 * 2560 + 2352], 0xAA);  // only the sector's bytes
    EXPECT_EQ(slots[3 * 2560 + 1], (u8)(102 + 1));
    // One read for sector 100, sixteen for the failing 101, and one each for 102 and 103: the
    // failure count must not carry over to the sectors after it.
    EXPECT_EQ(fake.sent.size(), 1u + 16u + 2u);
    EXPECT_EQ(AspiRun.left, 0u);
}

// The single read's completion: the drive model's reading decides both what an arrived sector
// is and whether a failed one is read again, and where.
TEST(AspiSingleRead, CompletionFollowsTheDriveModel) {
    struct Case {
        const char* name;
        int ok;
        u8 reading;
        int again;
        u8 ready;
    };
    const Case cases[] = {
        {"arrived while reading: the current sector", 1, 1, 0, 1},
        {"arrived while stopped", 1, 0, 0, 0},
        {"failed while reading: again", 0, 1, 1, 0},
        {"failed while stopped: over", 0, 0, 0, 0},
    };
    const s32 savedLba = CddState.lba;
    for (const Case& k : cases) {
        CddReading = k.reading;
        CddState.lba = 4321;
        CdSectorReady = 0;
        // A value no case expects from the drive model, so an LBA written without a retry shows
        // up.
        s32 lba = -7;
        EXPECT_EQ(AspiReadCdComplete(k.ok, &lba), k.again) << k.name;
        EXPECT_EQ(CdSectorReady, k.ready) << k.name;
        // A retry reads where the drive model is now, not the sector first asked for.
        EXPECT_EQ(lba, k.again ? 4321 : -7) << k.name;
    }
    CddReading = 0;
    CdSectorReady = 0;
    CddState.lba = savedLba;
}

TEST_F(Drives, AspiRunMarksOnlyFreeSlots) {
    static s32 tags[32];
    for (s32& t : tags) t = 7;
    tags[4] = -1;
    tags[30] = -1;
    // Eight sectors are wanted but only two slots are free. They take 50 and 51 in slot order,
    // with the top bit set to mark a sector still on its way; the run's other sectors get no slot.
    EXPECT_EQ(AspiRunMark(tags, 50, 8), 2u);
    EXPECT_EQ((u32)tags[4], 50u + 0x80000000u);
    EXPECT_EQ((u32)tags[30], 51u + 0x80000000u);
}

// The read-ahead worker (control calls) and ASPI's completions fill the cache from the drive.
struct DriveSource : Drives {
    // The fake transport has to be in place before read-ahead starts, as its reads go through it.
    // A read-ahead of 4 makes one request fetch four sectors.
    void SetUp() override {
        Drives::SetUp();
        CDReadAhead = 4;
        CDGMode = 0;
        CdSource = CdSourceDrive;
        CdReadAheadSource = nullptr;
        CdReadAheadStart();
    }
    void TearDown() override {
        // Read-ahead stops first, so nothing can still be using the fake when the base class takes
        // it away.
        CdReadAheadShutdown();
        CdUseIoctl = 0;
        Drives::TearDown();
    }
};

TEST_F(DriveSource, TheCacheReadsItsSectorsFromTheDrive) {
    for (u8 ioctl : {1, 0}) {
        SCOPED_TRACE(ioctl ? "control calls" : "ASPI");
        CdUseIoctl = ioctl;
        // Without emptying the cache the second pass would find its sectors already held and send
        // no commands.
        ASSERT_TRUE(CdReadAheadFreeAll());
        fake.sent.clear();
        AspiRun.next = 0;
        CdRequestSectorAt(150);
        // The reads run apart from this thread, so the command list and the tags are looked at
        // only once they have finished.
        CdReadAheadWaitIdle();
        ASSERT_EQ(fake.sent.size(), 4u);
        // Only ASPI's completions move its run; the worker reads through the control calls.
        EXPECT_EQ(AspiRun.next, ioctl ? 0u : 154u);
        for (u32 k = 0; k < 4; k++) {
            EXPECT_EQ(fake.sent[k][0], 0xBE);
            EXPECT_EQ(fake.sent[k][5], (u8)(150 + k));
            EXPECT_EQ(CdReadAheadCache.tags[k].load(), (s32)(150 + k));
        }
        // Cleared so that the 1 below proves the copy found sector 152 in the cache.
        CdSectorReady = 0;
        CdCacheCopySector(152);
        EXPECT_EQ(CdSectorReady, 1);
        EXPECT_EQ(CdSectorBuffer[0], (u8)152);
        EXPECT_EQ(CdSectorBuffer[2351], (u8)(152 + 2351));
    }
}

TEST_F(DriveSource, ASectorTheDriveNeverGivesReadsAsZeros) {
    for (u8 ioctl : {1, 0}) {
        SCOPED_TRACE(ioctl ? "control calls" : "ASPI");
        CdUseIoctl = ioctl;
        ASSERT_TRUE(CdReadAheadFreeAll());
        // Leaves a pattern in the cache so that the zeros expected for sector 151 must have been
        // written, not simply left there.
        memset(CdReadAheadCache.data, 0x5A, sizeof CdReadAheadCache.data);
        fake.failLba = 151;
        CdRequestSectorAt(150);
        CdReadAheadWaitIdle();
        CdCacheCopySector(151);
        ASSERT_EQ(CdSectorReady, 1);
        std::vector<u8> zeros(2352, 0);
        EXPECT_EQ(std::vector<u8>(CdSectorBuffer, CdSectorBuffer + 2352), zeros);
        // The sector after the failed one must still arrive with its own data.
        CdCacheCopySector(152);
        EXPECT_EQ(CdSectorBuffer[0], (u8)152);
    }
}

}  // namespace
