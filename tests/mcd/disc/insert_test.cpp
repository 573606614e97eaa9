// Disc insertion: the table of contents, the game's name and backup RAM file, a region
// switch and a pending load, beside the read-ahead worker, and from a (fake) real drive.
#include <atomic>
#include <string>
#include <vector>

#include "common/strfmt.h"
#include "common/test_thread.h"
#include "disc_fixture.h"
#include "fake_drive.h"
#include "mcd/disc/cd_scsi.h"
#include "mcd/mcd_backup_ram.h"
#include "mcd/mcd_disc.h"
#include "md/md.h"
#include "play/cart_load.h"
#include "play/config.h"
#include "play/sram_files.h"
#include "shell/links.h"
#include "shell/sys.h"

namespace {

// An empty callback for McdHost.biosMissing: the tests that start the console with blank BIOS
// paths install it before McdInit.
void NoBox(const char*, const char*) {}

// The insertion works on program-wide variables, so SetUp and TearDown put the same ones back to
// plain values and no test inherits another's region, name or backup RAM kind.
struct CdInsert : DiscFolder {
    void SetUp() override {
        ShellBindLinks();
        DiscFolder::SetUp();
        // The last character of dir, its separator, is cut off because the backslash takes its
        // place. Since that backslash is an ordinary character here, the backup RAM files lie
        // beside the test folder, not in it, and need the removal list below.
        StrCopy(BRMFiles, sizeof BRMFiles, dir.substr(0, dir.size() - 1).c_str());
        BRMPerGame = 0;
        CountryAutoDetect = 0;
        CurrentCountry = 0;
        SramKind = SramKindNone;
        SramFileName[0] = 0;
        CdSource = CdSourceTrackList;
    }
    // The shell joins BRMFiles and the name with a backslash, a plain character here.
    std::string BrmPath(const std::string& name) const { return dir.substr(0, dir.size() - 1) + "\\" + name; }
    // A failed ASSERT leaves only this helper, not the calling test. The path is noted for removal
    // once the file has been written.
    void WriteBrm(const std::string& name, const std::vector<u8>& bytes) {
        FILE* f = fopen(BrmPath(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        written.push_back(BrmPath(name));
    }
    std::vector<std::string> written;
    void TearDown() override {
        for (const std::string& w : written) remove(w.c_str());
        // Tests that call McdInit set SysMachine first, so the buffers are freed here even when
        // such a test stops early at a failed ASSERT.
        if (SysMachine == MachineMegaCd) {
            McdFreeBuffers();
            MdFreeBuffers();
            SysMachine = MachineNone;
        }
        SramKind = SramKindNone;
        SramFileName[0] = 0;
        CurrentCountry = 0;
        CountryAutoDetect = 0;
        DiscFolder::TearDown();
    }
    // A 2048-byte image whose header names the game and its region.
    void WriteDisc(const std::string& name, const char* system, const std::string& title, u8 region) {
        // Forty sectors: with a track after it, the table of contents puts that track's start at
        // 40.
        std::vector<u8> image(40 * 2048, 0);
        memcpy(&image[0], "SEGADISCSYSTEM  ", 16);
        memcpy(&image[0x100], system, strlen(system));
        // The title may have at most 48 characters. With a longer one the unsigned subtraction
        // wraps and the string constructor throws.
        std::string padded = title + std::string(48 - title.size(), ' ');
        memcpy(&image[0x150], padded.data(), 48);
        image[0x20B] = region;
        WriteBytes(name, image);
    }
    // CdNewDisc makes this a new disc, whose name is read. Calling CdInsertDisc alone after it
    // repeats the insertion with the flag already cleared.
    void Insert(const std::string& name) {
        CdOpenIsoFile(Path(name).c_str());
        CdNewDisc = 1;
        CdInsertDisc();
    }
    // Takes the whole array, so the padding spaces count in every comparison.
    static std::string Name() { return std::string(RomGameName, sizeof RomGameName); }
};

TEST_F(CdInsert, TableOfContentsAndStatus) {
    WriteDisc("Game.iso", "SEGA MEGA DRIVE ", "GAME", 0x7A);
    WriteTagged("Game 1.wav", 2, 10 * 2352);
    Insert("Game.iso");
    ASSERT_NE(CdCurrentToc, nullptr);
    // Two tracks, the end of the disc at 50, track 1 as data from sector 0, track 2 at 40, the end
    // again, then the closing mark. The audio file holds 10 sectors, hence 40 + 10 = 50.
    const u32 want[] = {2, 50, CdTocDataTrack, 40, 50, 0xFFFFFF};
    for (int i = 0; i < 6; i++) EXPECT_EQ(CdCurrentToc[i], want[i]) << "word " << i;
    EXPECT_EQ(CdDiscStatus, 0);
    EXPECT_EQ(CdNewDisc, 0);

    // An image that did not open: no disc, no table.
    CdOpenIsoFile(Path("gone.iso").c_str());
    CdInsertDisc();
    EXPECT_EQ(CdCurrentToc, nullptr);
    EXPECT_EQ(CdDiscStatus, 0x80);
    // The drive source has no drive: no disc.
    CdSource = CdSourceDrive;
    CdInsertDisc();
    EXPECT_EQ(CdCurrentToc, nullptr);
    EXPECT_EQ(CdDiscStatus, 0x80);
}

TEST_F(CdInsert, HeaderNamesTheGameAndItsBackupRam) {
    struct Case {
        const char* system;
        std::string title;
        u8 perGame, country;
        std::string name, file;
    };
    const std::string unknown = "Dravik_Unknown" + std::string(34, ' ');
    // With perGame set, the file takes the title without its padding, and each slash, backslash
    // and colon becomes an underscore, so a title cannot lead into another folder. Otherwise the
    // country picks the shared file: 0 gives u, 1 gives j, 2 gives e. A header that is not
    // accepted gives the fallback name in either mode.
    const Case cases[] = {
        {"SEGA MEGA DRIVE ", "DEMO", 1, 0, "DEMO" + std::string(44, ' '), "DEMO.brm"},
        {"SEGA GENESIS    ", "DEMO", 0, 2, "DEMO" + std::string(44, ' '), "internal_e.brm"},
        {"SEGA GENESIS    ", "A/../..\\B:", 1, 0, "A/../..\\B:" + std::string(38, ' '), "A_.._.._B_.brm"},
        {"SEGA 3DO        ", "X", 0, 1, "X" + std::string(47, ' '), "internal_j.brm"},
        {"SEGA XENESIS    ", "DEMO", 1, 0, unknown, "Dravik_Unknown.brm"},
        {"SOGA MEGA DRIVE ", "DEMO", 0, 0, unknown, "internal_u.brm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + " " + c.system);
        BRMPerGame = c.perGame;
        CurrentCountry = c.country;
        // The row before left SramKindMegaCd set; each row has to start with no backup RAM in use.
        SramKind = SramKindNone;
        // The region byte agrees with the row's country, so the region is no reason to change it.
        WriteDisc("Game.iso", c.system, c.title, c.country == 1 ? 0xA1 : c.country == 2 ? 0x64 : 0x7A);
        Insert("Game.iso");
        EXPECT_EQ(Name(), c.name);
        EXPECT_EQ(std::string(SramFileName), Path(c.file).substr(0, dir.size() - 1) + "\\" + c.file);
        EXPECT_EQ(SramKind, SramKindMegaCd);
        EXPECT_EQ(SramBrmLoadRequest, 0);
    }
    // Asked again by the drive: the same table, name and file.
    std::string file = SramFileName;
    // A mark in the live backup RAM: a second load or format during the repeated insertion would
    // wipe it.
    memcpy(McdBackupRam, "KEEP", 4);
    CdInsertDisc();
    EXPECT_EQ(Name(), unknown);
    EXPECT_EQ(std::string(SramFileName), file);
    EXPECT_EQ(memcmp(McdBackupRam, "KEEP", 4), 0);
    ASSERT_NE(CdCurrentToc, nullptr);
    EXPECT_EQ(CdCurrentToc[0], 2u);
}

TEST_F(CdInsert, RegionSwitchKeepsTheBackupRamFile) {
    McdHost.biosMissing = NoBox;
    SCDUSABIOS[0] = SCDJAPBIOS[0] = SCDEURBIOS[0] = 0;
    CountryAutoDetect = 1;
    CurrentCountry = 0;
    // The two files have different fills, 0x33 and 0x44, so one byte of backup RAM tells which of
    // them was loaded.
    std::vector<u8> saved(8192, 0x33);
    WriteBrm("internal_u.brm", saved);
    WriteBrm("internal_e.brm", std::vector<u8>(8192, 0x44));
    WriteDisc("Euro.iso", "SEGA MEGA DRIVE ", "EURO", 0x64);
    CdOpenIsoFile(Path("Euro.iso").c_str());
    SysMachine = MachineMegaCd;
    ASSERT_EQ(McdInit(0, 2, 1), 1);  // its reset inserts the disc and switches to Europe
    EXPECT_EQ(CurrentCountry, 2);
    EXPECT_EQ(std::string(SramFileName), dir.substr(0, dir.size() - 1) + "\\internal_e.brm");
    EXPECT_EQ(McdBackupRam[0], 0x44);  // the European file was loaded
    // The save has to go to the European file. Had the switch kept the old name, the 0x44 bytes
    // would now replace the 0x33 bytes of the other file, which the comparison below would show.
    SramSave();
    written.push_back(BrmPath("internal_e.brm.tmp"));
    FILE* f = fopen(BrmPath("internal_u.brm").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<u8> now(8192);
    EXPECT_EQ(fread(now.data(), 1, now.size(), f), now.size());
    fclose(f);
    EXPECT_EQ(now, saved);
}

// With the region not found from the disc, a disc of another region runs in the chosen one.
TEST_F(CdInsert, WithoutAutoDetectAnotherRegionsDiscKeepsTheChosenRegion) {
    McdHost.biosMissing = NoBox;
    SCDUSABIOS[0] = SCDJAPBIOS[0] = SCDEURBIOS[0] = 0;
    // The same disc and start region as in the test above; only this setting differs.
    CountryAutoDetect = 0;
    CurrentCountry = 0;
    WriteDisc("Euro.iso", "SEGA MEGA DRIVE ", "EURO", 0x64);
    CdOpenIsoFile(Path("Euro.iso").c_str());
    SysMachine = MachineMegaCd;
    ASSERT_EQ(McdInit(0, 2, 1), 1);
    EXPECT_EQ(CurrentCountry, 0);
    EXPECT_EQ(std::string(SramFileName), BrmPath("internal_u.brm"));
}

TEST_F(CdInsert, APendingLoadIsNeverSavedOverTheFile) {
    std::vector<u8> saved(8192, 0x33);
    WriteBrm("internal_u.brm", saved);
    written.push_back(BrmPath("internal_u.brm.tmp"));
    WriteDisc("Game.iso", "SEGA MEGA DRIVE ", "GAME", 0x7A);
    CdOpenIsoFile(Path("Game.iso").c_str());
    // As the first insertion leaves it before its load: named, blank, load pending.
    SramKind = SramKindMegaCd;
    StrCopy(SramFileName, sizeof SramFileName, BrmPath("internal_u.brm").c_str());
    SramBrmLoadRequest = 1;
    // The RAM is now blank while the file holds 0x33. The pending request is what must keep
    // SramSave from writing the blank over it, and the call still reports success.
    McdFormatBackupRam(0);
    EXPECT_TRUE(SramSave());
    FILE* f = fopen(BrmPath("internal_u.brm").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<u8> now(8192);
    EXPECT_EQ(fread(now.data(), 1, now.size(), f), now.size());
    fclose(f);
    EXPECT_EQ(now, saved);
    // TearDown does not clear this request, so it is dropped here before the next test.
    SramBrmLoadRequest = 0;
}

// The read-ahead worker beside the insertion, reading from a source the test holds shut.
std::atomic<bool> source_open{true};
// Counts the reads that have entered HeldSource. A test waits for it to leave zero to know that
// the worker is in the middle of a run.
std::atomic<u32> source_waiting{0};
// The count goes up before the wait, so a held read can be seen from outside. The sector then
// carries its own LBA in its first four bytes.
void HeldSource(s32 lba, u8* dst) {
    source_waiting.fetch_add(1);
    while (!source_open.load()) std::this_thread::yield();
    memset(dst, 0, 2352);
    memcpy(dst, &lba, 4);
}

struct CdInsertBesideTheWorker : CdInsert {
    void SetUp() override {
        CdInsert::SetUp();
        source_open = true;
        source_waiting = 0;
        CDReadAhead = 4;
        // The source is in place before the worker starts, so the worker's reads go to it from the
        // first one.
        CdReadAheadSource = HeldSource;
        CdReadAheadStart();
        WriteDisc("Game.iso", "SEGA MEGA DRIVE ", "GAME", 0x7A);
        CdOpenIsoFile(Path("Game.iso").c_str());
    }
    void TearDown() override {
        // The gate opens first, since a worker held in HeldSource could not finish its run. The
        // source is taken away only after the shutdown.
        source_open = true;
        CdReadAheadShutdown();
        CdReadAheadSource = nullptr;
        CdInsert::TearDown();
    }
    // A tag holds the LBA of the cached sector, and -1 marks an empty slot.
    static void ExpectEmptyCache() {
        for (int i = 0; i < CdCacheSlots; i++) EXPECT_EQ(CdReadAheadCache.tags[i].load(), -1) << "slot " << i;
    }
};

TEST_F(CdInsertBesideTheWorker, TheOldDiscsSectorsLeaveTheCache) {
    CdReadAheadRequest(150);
    CdReadAheadWaitIdle();
    // Shows that the cache was filled, else the empty cache after the insertion would prove
    // nothing.
    ASSERT_EQ(CdReadAheadCache.tags[0].load(), 150);
    CdInsertDisc();
    ExpectEmptyCache();
}

TEST_F(CdInsertBesideTheWorker, TheInsertionWaitsForTheRunInHand) {
    // Shut before the request, so the run cannot end before the insertion begins.
    source_open = false;
    CdReadAheadRequest(150);
    while (source_waiting.load() == 0) std::this_thread::yield();
    std::atomic<bool> returned{false}, busyAtReturn{false};
    TestThread insertion([&] {
        CdInsertDisc();
        // Sampled before returned is set, so it tells the worker's state at the moment the
        // insertion came back.
        busyAtReturn = CdReadAheadControl.busy.load() != 0;
        returned = true;
    });
    // An insertion that does not wait is back at once; one that waits is let go below.
    for (int i = 0; i < 100000 && !returned.load(); i++) std::this_thread::yield();
    source_open = true;
    insertion.join();
    EXPECT_FALSE(busyAtReturn.load()) << "the insertion ended while a run was still reading";
    CdReadAheadWaitIdle();
    ExpectEmptyCache();  // the run's sectors, read for the old disc, are gone too
    ASSERT_NE(CdCurrentToc, nullptr);
}

// A disc in a real drive, here the fake one: through the control calls and through ASPI.
struct CdDriveInsert : CdInsert {
    FakeDrive fake;
    // The transport and sleep hooks are shared by the whole program, so the earlier ones are kept
    // and put back in TearDown.
    int (*savedTransport)(CdScsiCommand*) = nullptr;
    void (*savedSleep)(u32) = nullptr;
    void SetUp() override {
        CdInsert::SetUp();
        savedTransport = CdScsiTransport;
        savedSleep = CdScsiSleep;
        // The fake goes in before Choose, so any command sent on selecting the drive reaches it
        // and not real hardware.
        drive = &fake;
        CdScsiTransport = FakeTransport;
        // Waits between retries take no time.
        CdScsiSleep = [](u32) {};
        fake.tracks = {{0, true}, {15000, false}, {22000, false}};
        fake.leadOut = 30000;
        fake.image = Header("DRIVE GAME");
        Choose("1:0:0 VEND");
        CdSource = CdSourceDrive;
    }
    void TearDown() override {
        // The drive is deselected while the fake is still attached, and the pointer is cleared
        // only after FakeTransport, which dereferences it, has been taken out.
        Choose("X:X:X None");
        CdScsiTransport = savedTransport;
        CdScsiSleep = savedSleep;
        drive = nullptr;
        CdUseIoctl = 0;
        CdInsert::TearDown();
    }
    static void Choose(const char* entry) {
        memset(DefaultDrive, 0, sizeof DefaultDrive);
        StrCopy(DefaultDrive, sizeof DefaultDrive, entry);
        AspiSelectDrive();
    }
    // Unlike WriteDisc, this leaves the start of the sector zero: the name is taken from the
    // system and title fields without it.
    static std::vector<u8> Header(const std::string& title) {
        std::vector<u8> sector(2048, 0);
        memcpy(&sector[0x100], "SEGA MEGA DRIVE ", 16);
        const std::string padded = Padded(title);
        memcpy(&sector[0x150], padded.data(), padded.size());
        sector[0x20B] = 0x7A;
        return sector;
    }
    // The 48-byte title field; a longer title is cut to it.
    static std::string Padded(const std::string& s) { return (s + std::string(48, ' ')).substr(0, 48); }
};

TEST_F(CdDriveInsert, TableOfContentsAndHeaderFromTheDrive) {
    for (u8 ioctl : {1, 0}) {
        SCOPED_TRACE(ioctl ? "control calls" : "ASPI");
        CdUseIoctl = ioctl;
        // The pass before ended with the "OTHER" header in the drive.
        fake.image = Header("DRIVE GAME");
        fake.sent.clear();
        CdNewDisc = 1;
        SramKind = SramKindNone;
        CdInsertDisc();
        ASSERT_NE(CdCurrentToc, nullptr);
        // The fake sends each start as minutes, seconds and frames with 150 added: 15000 goes out
        // as 15150, or 3:22:00. The table must hold it with the 150 taken off again.
        const u32 want[] = {3, 30000, CdTocDataTrack, 15000, 22000, 30000, 0xFFFFFF};
        for (int i = 0; i < 7; i++) EXPECT_EQ(CdCurrentToc[i], want[i]) << "word " << i;
        EXPECT_EQ(CdDiscStatus, 0);
        EXPECT_EQ(CdNewDisc, 0);
        EXPECT_EQ(Name(), Padded("DRIVE GAME"));
        EXPECT_EQ(std::string(SramFileName), BrmPath("internal_u.brm"));
        // Ready, the table, then the header sector at LBA 0.
        ASSERT_EQ(fake.sent.size(), 3u);
        EXPECT_EQ(fake.sent[0][0], 0x00);
        EXPECT_EQ(fake.sent[1][0], 0x43);
        EXPECT_EQ(fake.sent[2][0], 0xBE);
        EXPECT_EQ(fake.sent[2][5], 0);

        // Asked again by the drive model: the table only; the name stays.
        fake.image = Header("OTHER");
        fake.sent.clear();
        CdInsertDisc();
        ASSERT_NE(CdCurrentToc, nullptr);
        EXPECT_EQ(CdCurrentToc[0], 3u);
        EXPECT_EQ(Name(), Padded("DRIVE GAME"));
        // Ready and the table, with no READ CD: CdNewDisc is 0, so the new title in the drive goes
        // unread.
        EXPECT_EQ(fake.sent.size(), 2u);
    }
}

TEST_F(CdDriveInsert, NoDiscFromTheDrive) {
    struct Case {
        const char* name;
        const char* entry;
        int notReady;
        size_t sent;
    };
    // The fake refuses TEST UNIT READY 16 times and would accept the 17th. Exactly 16 commands
    // means the insertion gives up there and never asks for the table.
    const Case cases[] = {
        {"no drive chosen", "X:X:X None", 0, 0},
        {"never ready", "1:0:0 VEND", 16, 16},
    };
    for (u8 ioctl : {1, 0})
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (ioctl ? ", control calls" : ", ASPI"));
            CdUseIoctl = ioctl;
            Choose(k.entry);
            // The fake counts this down as it refuses, so it is set again for each case.
            fake.notReady = k.notReady;
            fake.sent.clear();
            CdNewDisc = 1;
            SramKind = SramKindNone;
            CdInsertDisc();
            EXPECT_EQ(CdCurrentToc, nullptr);
            EXPECT_EQ(CdDiscStatus, 0x80);
            EXPECT_EQ(fake.sent.size(), k.sent);
            EXPECT_EQ(SramBrmLoadRequest, 0);  // the backup RAM is still loaded
        }
}

TEST_F(CdDriveInsert, AnUnreadableHeaderKeepsTheUnknownName) {
    for (u8 ioctl : {1, 0}) {
        SCOPED_TRACE(ioctl ? "control calls" : "ASPI");
        CdUseIoctl = ioctl;
        // The buffer still holds an earlier disc's header.
        memset(CdSectorBuffer, 0, sizeof CdSectorBuffer);
        // If the failed read went unnoticed, the name would come out as "EARLIER".
        memcpy(CdSectorBuffer, Header("EARLIER").data(), 2048);
        // Only the header sector fails; the table is still read, so the disc counts as present.
        fake.failLba = 0;
        CdNewDisc = 1;
        CdInsertDisc();
        ASSERT_NE(CdCurrentToc, nullptr);
        EXPECT_EQ(CdDiscStatus, 0);
        EXPECT_EQ(Name(), Padded("Dravik_Unknown"));
    }
}

}  // namespace
