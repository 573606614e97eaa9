// Disc insertion: the table of contents for the drive model and, on the first insertion
// after a reset, the header sector for the program's part (CdHost: the game's name, region
// and backup-RAM file).
#include <cstdlib>
#include <cstring>

#include "common/strfmt.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/disc/cd_ioctl.h"
#include "mcd/disc/cd_scsi.h"
#include "mcd/mcd.h"
#include "mcd/mcd_disc.h"
#include "md/md.h"

// The track-list branch of the insertion.
static void CdTrackListInsert() {
    if (CdTrackList.trackCount == 0 || !CdTrackListBuildToc()) {
        CdDiscStatus = CdDiscNone;
        return;
    }
    CdDiscStatus = 0;
    CdTrackList.lastLba = -1;
    if (!CdNewDisc) return;
    CdNewDisc = 0;
    CdHost.unknownName();
    CddReading = 0;
    CdTrackList.openTrack = -1;
    CdTrackListReadHeader(0);
    CdTrackList.lastLba = -1;
    CdTrackList.openTrack = -1;
    CdHost.header(CdSectorBuffer, 1);
}

// The header sector into CdSectorBuffer, the same way.
static int CdIoctlReadHeader(s32 lba) { return CdIoctlReadSector(lba, CdSectorBuffer); }

// The table of contents from the drive, and on a new disc its header sector.
static void DriveInsert(bool aspi) {
    if (aspi) AspiWaitIdle();
    u32 words[CdMaxTracks + 4];
    u32 n = CdDriveReadToc(words, CdMaxTracks + 4);
    u32* toc = n ? (u32*)malloc(n * sizeof(u32)) : nullptr;
    if (!toc) {
        CdDiscStatus = CdDiscNone;
        return;
    }
    memcpy(toc, words, n * sizeof(u32));
    CdCurrentToc = toc;
    CdDiscStatus = 0;
    if (!CdNewDisc) return;
    CdNewDisc = 0;
    CdHost.unknownName();
    // A header that cannot be read must not name the disc after an earlier one.
    memset(CdSectorBuffer, 0, sizeof CdSectorBuffer);
    if (aspi) {
        AspiReadCd(0);
        AspiWaitIdle();
    } else {
        CdIoctlReadHeader(0);
    }
    CdHost.header(CdSectorBuffer, 2);
}

// The drive branch of the insertion through the control calls.
static void CdIoctlInsertDisc() { DriveInsert(false); }

void CdInsertDisc() {
    CdHost.insertBegin();
    // The worker (or ASPI's completions) fill the slots: let a run end before they are freed.
    CdReadAheadWaitIdle();
    if (CdSource == CdSourceDrive && !CdUseIoctl) AspiWaitIdle();
    CdReadAheadFreeAll();
    Mp3CloseDecoder();
    CdFreeToc();
    if (CdSource == CdSourceTrackList)
        CdTrackListInsert();
    else if (CdDriveHostAdapter == CdDriveNone)
        CdDiscStatus = CdDiscNone;  // no drive chosen: nothing is sent
    else if (CdUseIoctl)
        CdIoctlInsertDisc();
    else
        DriveInsert(true);
    CdHost.insertEnd();
}
