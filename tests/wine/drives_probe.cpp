// The drive and MP3 paths of the program, built for Windows from their own sources and run
// under wine by drives.sh. Prints one line per check; exits non-zero at the first failure.
//   drives_probe aspi           wnaspi32.dll from the probe's folder (the test library)
//   drives_probe nodrive        the CD-ROM control calls on a machine without drives
//   drives_probe mp3 IN OUT     decodes IN through the codec manager into raw 44.1 kHz PCM
//   drives_probe close          closes the running program
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "mcd/disc/cd_disc.h"
#include "mcd/disc/cd_ioctl.h"
#include "mcd/disc/cd_scsi.h"
#include "mcd/disc/mp3.h"
#include "mcd/mcd_cdd.h"

// What the probe takes from the program's settings and screen, and of the drive model.
char DefaultDrive[48];
u8 CDGMode;
alignas(256) u8 CdSectorBuffer[CdSlotBytes];
u8 CdSectorReady;
u8 CddReading;
CddStateRecord CddState;
void CdPostMessage(const char* text) { printf("%s\n", text); }

static int Fail(const char* what) {
    printf("FAIL %s\n", what);
    fflush(stdout);
    return 1;
}
static void Ok(const char* what) { printf("ok %s\n", what); }

static int (*realTransport)(CdScsiCommand*);
static int commandsSent;
static int CountingTransport(CdScsiCommand* c) {
    commandsSent++;
    return realTransport(c);
}
static void NoSleep(u32) {}

static void Choose(const char* entry) {
    memset(DefaultDrive, 0, sizeof DefaultDrive);
    strncpy(DefaultDrive, entry, sizeof DefaultDrive - 1);
    AspiSelectDrive();
}

static s32 tags[32];
static u8 slots[32 * 2560];
static void SetDriveLba(s32 lba) { __atomic_store_n(&CddState.lba, lba, __ATOMIC_RELEASE); }

static int Aspi() {
    if (!AspiInit()) return Fail("AspiInit refused the library");
    Ok("AspiInit");
    AspiEnumDrives();
    if (CdDriveCount != 3 || strncmp(CdDriveList[1], "0:1:0 FAKE0    DRIVE ZERO       0200", 36) ||
        strncmp(CdDriveList[2], "1:0:0 FAKE1    DRIVE ONE        0100", 36) ||
        strcmp(CdDriveList[0], "X:X:X None"))
        return Fail("drive list");
    Ok("drive list");
    Choose(CdDriveList[2]);
    u32 toc[104];
    u32 n = CdDriveReadToc(toc, 104);
    if (n != 6 || toc[0] != 2 || toc[1] != 90000 - 150 || toc[2] != 0x08000000 || toc[3] != 45000 - 150 ||
        toc[4] != toc[1] || toc[5] != 0xFFFFFF)
        return Fail("table of contents");
    Ok("table of contents through event requests");
    // A run of 4 whose second sector never reads.
    for (s32& t : tags) t = -1;
    memset(slots, 0xAA, sizeof slots);
    AspiReadAheadRun(100, 4, tags, slots, 2560);
    AspiWaitIdle();
    if (AspiBusy) return Fail("run still busy after 10 s");
    for (int s = 0; s < 4; s++)
        if (tags[s] != 100 + s) return Fail("run tags");
    for (int i = 0; i < 2352; i++)
        if (slots[2560 + i] != 0) return Fail("failing sector not zero-filled");
    if (slots[2560 * 2 + 9] != (u8)(102 + 9) || slots[9] != (u8)(100 + 9)) return Fail("sector data");
    HMODULE lib = GetModuleHandleA("wnaspi32.dll");
    typedef void (*Stats)(LONG*, LONG*, LONG*);
    Stats stats = lib ? (Stats)(void*)GetProcAddress(lib, "FakeAspiStats") : nullptr;
    if (!stats) return Fail("the test library is not the one loaded");
    LONG failing, posted, onCaller;
    stats(&failing, &posted, &onCaller);
    if (failing != 16) return Fail("the failing sector was not tried 16 times");
    if (posted != 19 || onCaller != 0) return Fail("completions not chained on the library's thread");
    Ok("read-ahead run: 16 tries, zero fill, chained completions");
    // Header reads of the sector that never reads, into the drive model's current sector.
    LONG base = failing;
    CddReading = 0;
    AspiReadCd(101);
    AspiWaitIdle();
    stats(&failing, &posted, &onCaller);
    if (AspiBusy || failing != base + 1) return Fail("drive model stopped: a failed read was tried again");
    Ok("drive model stopped: one try");
    CddReading = 1;
    SetDriveLba(101);
    CdSectorReady = 0;
    AspiReadCd(101);
    for (int i = 0; i < 1000 && failing < base + 1 + 40; i++) {
        Sleep(10);
        stats(&failing, &posted, &onCaller);
    }
    if (!AspiBusy || failing < base + 1 + 40) return Fail("the read stopped while the drive model reads");
    SetDriveLba(102);
    AspiWaitIdle();
    if (AspiBusy || CdSectorReady != 1 || CdSectorBuffer[9] != (u8)(102 + 9))
        return Fail("the retry did not read the drive model's sector");
    Ok("drive model reading: tried past 16, then its current sector arrives ready");
    SetDriveLba(101);
    CdSectorReady = 0;
    AspiReadCd(101);
    Sleep(50);
    __atomic_store_n(&CddReading, (u8)0, __ATOMIC_RELEASE);
    AspiWaitIdle();
    stats(&failing, &posted, &onCaller);
    base = failing;
    Sleep(50);
    stats(&failing, &posted, &onCaller);
    if (AspiBusy || CdSectorReady || failing != base)
        return Fail("stopping the drive model did not end the tries");
    Ok("stopping the drive model ends the tries");

    // A layer that answers inside the call, and one that refuses: nothing stays busy, nothing
    // spins, and a run still ends with the failing sector as zeros.
    typedef void (*Answer)(LONG);
    typedef LONG (*Refused)();
    Answer answer = (Answer)(void*)GetProcAddress(lib, "FakeAspiAnswer");
    Refused refused = (Refused)(void*)GetProcAddress(lib, "FakeAspiRefused");
    if (!answer || !refused) return Fail("the test library lacks its answer modes");
    const struct {
        LONG how;
        const char* name;
    } modes[] = {{1, "answered inside the call"}, {2, "refused"}};
    for (const auto& m : modes) {
        answer(m.how);
        CddReading = 1;
        stats(&failing, &posted, &onCaller);
        LONG tries = failing + refused();
        AspiReadCd(101);
        stats(&failing, &posted, &onCaller);
        if (AspiBusy || failing + refused() != tries + 1) return Fail(m.name);
        for (s32& t : tags) t = -1;
        memset(slots, 0xAA, sizeof slots);
        AspiReadAheadRun(100, 4, tags, slots, 2560);
        if (AspiBusy) return Fail(m.name);
        for (int s = 0; s < 4; s++)
            if (tags[s] != 100 + s) return Fail(m.name);
        for (int i = 0; i < 2352; i++)
            if (slots[2560 + i] != 0) return Fail(m.name);
        printf("ok %s: nothing left busy\n", m.name);
    }
    answer(0);
    CddReading = 0;
    AspiShutdown();
    return 0;
}

static int NoDrive() {
    if (!CdIoctlInit()) return Fail("CdIoctlInit: not NT 5 or later");
    CdIoctlEnumDrives();
    if (CdDriveCount != 1 || strcmp(CdDriveList[0], "X:X:X None")) return Fail("drive list is not only None");
    if (strcmp(DefaultDrive, "X:X:X None")) return Fail("empty DefaultDrive not filled");
    Ok("drive list holds only None");
    realTransport = CdScsiTransport;
    CdScsiTransport = CountingTransport;
    CdScsiSleep = NoSleep;
    Choose("X:X:X None");
    u32 toc[104];
    if (CdDriveReadToc(toc, 104) != 0 || commandsSent != 0) return Fail("no drive: a command was sent");
    Ok("no drive: no disc, no command");
    Choose("0:1:0 GONE");
    if (CdDriveReadToc(toc, 104) != 0 || commandsSent != 16) return Fail("absent drive: not 16 tries");
    Ok("absent drive: no disc after 16 tries");
    CdIoctlShutdown();
    return 0;
}

static int Mp3(const char* in, const char* out) {
    if (!Mp3ReadInfo(in)) return Fail("Mp3ReadInfo refused the file");
    printf("info: version %u layer %u channels %u %u Hz %u kbit/s offset %u sectors %u\n",
           Mp3TrackInfo.version, Mp3TrackInfo.layer, Mp3TrackInfo.channels, Mp3TrackInfo.sampleRate,
           Mp3TrackInfo.bitrate, Mp3TrackInfo.dataOffset, Mp3TrackInfo.sectorCount);
    FILE* f = fopen(in, "rb");
    FILE* o = fopen(out, "wb");
    if (!f || !o) return Fail("files");
    if (!Mp3SeekSector(f, 0, 0)) return Fail("the codec manager opened no MP3 stream");
    Ok("stream open");
    static u8 sector[2352];
    for (u32 s = 0; s < Mp3TrackInfo.sectorCount; s++) {
        Mp3ReadSector(sector, f);
        fwrite(sector, 1, sizeof sector, o);
    }
    // A seek reopens the stream at the sector's offset.
    if (!Mp3SeekSector(f, 0, Mp3TrackInfo.sectorCount / 2)) return Fail("reopen after a seek");
    Mp3ReadSector(sector, f);
    Mp3CloseDecoder();
    Mp3CloseDecoder();
    fclose(f);
    fclose(o);
    Ok("decoded");
    return 0;
}

// Wine keeps a window's menu inside its process, so the program's drive list is seen
// through what it saves: the settings file written at exit.
static int Close() {
    HWND main = nullptr;
    for (int i = 0; i < 300 && !main; i++) {
        main = FindWindowA("QuorClass", nullptr);
        if (!main) Sleep(100);
    }
    if (!main) return Fail("no main window");
    Sleep(1000);
    PostMessageA(main, WM_CLOSE, 0, 0);
    Ok("program closed");
    return 0;
}

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc >= 2 && !strcmp(argv[1], "aspi")) return Aspi();
    if (argc >= 2 && !strcmp(argv[1], "nodrive")) return NoDrive();
    if (argc >= 2 && !strcmp(argv[1], "close")) return Close();
    if (argc >= 4 && !strcmp(argv[1], "mp3")) return Mp3(argv[2], argv[3]);
    return Fail("usage");
}
