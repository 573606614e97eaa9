// Disc insertion: the table of contents for the drive model, and on the first insertion
// after a reset the header's name, region and backup-RAM file.
#include <cstdlib>
#include <cstring>

#include "common/strfmt.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/disc/cd_ioctl.h"
#include "mcd/disc/cd_scsi.h"
#include "mcd/mcd.h"
#include "mcd/mcd_backup_ram.h"
#include "mcd/mcd_disc.h"
#include "md/md.h"
#include "shell/cart_load.h"
#include "shell/commands.h"
#include "shell/core_services.h"
#include "shell/machine.h"
#include "shell/sram_files.h"

static const char UnknownName[] = "Dravik_Unknown";

static void UnknownGameName() {
    memset(RomGameName, 0, sizeof RomGameName);
    memcpy(RomGameName, UnknownName, sizeof UnknownName - 1);
    RomSanitizeGameName();
}

// The header sector in CdSectorBuffer (user bytes first).
static void HeaderStep(int messengerKind) {
    const u8* h = CdSectorBuffer;
    u8 kind = h[0x105];
    if (memcmp(h + 0x100, "SEGA", 4) || (kind != 'M' && kind != 'G' && kind != '3')) {
        WinUpdateTitle();
        WinSendMessengerStatus(messengerKind);
        return;
    }
    u8 region = h[0x20B] == 0xA1 ? 1 : h[0x20B] == 0x64 ? 2 : 0;
    memcpy(RomGameName, h + 0x150, sizeof RomGameName);
    RomSanitizeGameName();
    if (CountryAutoDetect && region != CurrentCountry) {
        // The backup RAM still holds the blank format and its load is pending: the power-off
        // of the switch must not write it over the file.
        // The restart's own insertion names and loads it again.
        SramFileName[0] = 0;
        SramBrmLoadRequest = 0;
        SramKind = SramKindNone;
        SysSelectMachine(MachineMegaCd, region, CurrentWaveFormat, 1);
        WinCheckRegionMenu();
        WinUpdateTitle();
        WinSendMessengerStatus(messengerKind);
        return;
    }
    SramKind = SramKindMegaCd;
    McdFormatBackupRam(0);
    SramPrepareBrm(RomGameName, sizeof RomGameName);
    WinUpdateTitle();
    WinSendMessengerStatus(messengerKind);
}

void CdTrackListInsert() {
    if (CdTrackList.trackCount == 0 || !CdTrackListBuildToc()) {
        CdDiscStatus = 0x80;
        return;
    }
    CdDiscStatus = 0;
    CdTrackList.lastLba = -1;
    if (!CdNewDisc) return;
    CdNewDisc = 0;
    UnknownGameName();
    CddReading = 0;
    CdTrackList.openTrack = -1;
    CdTrackListReadHeader(0);
    CdTrackList.lastLba = -1;
    CdTrackList.openTrack = -1;
    HeaderStep(1);
}

int CdIoctlReadHeader(s32 lba) { return CdIoctlReadSector(lba, CdSectorBuffer); }

// The table of contents from the drive, and on a new disc its header sector.
static void DriveInsert(bool aspi) {
    if (aspi) AspiWaitIdle();
    u32 words[CdMaxTracks + 4];
    u32 n = CdDriveReadToc(words, CdMaxTracks + 4);
    u32* toc = n ? (u32*)malloc(n * sizeof(u32)) : nullptr;
    if (!toc) {
        CdDiscStatus = 0x80;
        return;
    }
    memcpy(toc, words, n * sizeof(u32));
    CdCurrentToc = toc;
    CdDiscStatus = 0;
    if (!CdNewDisc) return;
    CdNewDisc = 0;
    UnknownGameName();
    // A header that cannot be read must not name the disc after an earlier one.
    memset(CdSectorBuffer, 0, sizeof CdSectorBuffer);
    if (aspi) {
        AspiReadCd(0);
        AspiWaitIdle();
    } else {
        CdIoctlReadHeader(0);
    }
    HeaderStep(2);
}

void CdIoctlInsertDisc() { DriveInsert(false); }

void CdInsertDisc() {
    if (SramKind != SramKindMegaCd) {
        SramBrmLoadRequest = 1;
        McdFormatBackupRam(0);
        if (BRMPerGame) UnknownGameName();
        SramPrepareBrm(UnknownName, sizeof UnknownName - 1);
    }
    // The worker (or ASPI's completions) fill the slots: let a run end before they are freed.
    CdReadAheadWaitIdle();
    if (CdSource == CdSourceDrive && !CdUseIoctl) AspiWaitIdle();
    CdReadAheadFreeAll();
    Mp3CloseDecoder();
    CdFreeToc();
    if (CdSource == CdSourceTrackList)
        CdTrackListInsert();
    else if (CdDriveHostAdapter == CdDriveNone)
        CdDiscStatus = 0x80;  // no drive chosen: nothing is sent
    else if (CdUseIoctl)
        CdIoctlInsertDisc();
    else
        DriveInsert(true);
    if (SramBrmLoadRequest) SramLoad();
}
