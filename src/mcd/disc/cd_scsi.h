// Real CD drives: the SCSI commands sent to them, the replies read back, the drive list and
// the chosen drive. Both platform paths (the CD-ROM control calls and ASPI) send their
// commands through CdScsiTransport; everything here is portable.
#pragma once
#include "common/types.h"

enum { CdDriveListMax = 16, CdDriveNameSize = 48, CdDriveEntryLength = 36 };
enum : u8 { CdDriveNone = 255 };
// Entry 0 is the no-drive entry "X:X:X None"; CdDriveCount counts it.
extern char CdDriveList[CdDriveListMax][CdDriveNameSize];
extern u8 CdDriveCount;
// The chosen drive (CdDriveNone when none) and whether it changed since the device opened.
extern u8 CdDriveHostAdapter, CdDriveTarget, CdDriveLun;
extern u8 CdDriveReopen;

// Takes the chosen drive's address from DefaultDrive (both drive paths).
void AspiSelectDrive();

// One command: the block, the data-in buffer and the address it goes to.
struct CdScsiCommand {
    u8 cdb[16];
    u8 cdbLength;
    u8* buffer;
    u32 length;
    u8 adapter, target, lun;
};
// Sends one command; 1 when the platform call succeeded (the SCSI status is not looked at).
extern int (*CdScsiTransport)(CdScsiCommand* command);
// Waits between readiness tries; the platform installs its sleep.
extern void (*CdScsiSleep)(u32 ms);

enum : u32 {
    CdScsiInquiryLength = 128,
    CdScsiTocLength = 804,  // header and 100 descriptors
    CdScsiSectorLength = 2352,
    CdScsiSectorSubcodeLength = 2448,
};

// Command blocks; each clears the command and fills the block for the chosen drive.
void CdScsiBuildTestUnitReady(CdScsiCommand* c);
void CdScsiBuildInquiry(CdScsiCommand* c, u8* buffer);
void CdScsiBuildReadToc(CdScsiCommand* c, u8* buffer);
// One sector at lba (negative reads 0); the sub-channel follows with CD+GMode 1 or 2.
void CdScsiBuildReadCd(CdScsiCommand* c, s32 lba, u8* buffer, u8 cdgMode);
u32 CdScsiSectorBytes(u8 cdgMode);

// The 36-character entry "A:T:L vendor product rev" from an INQUIRY reply.
void CdScsiFormatDriveEntry(char* out, u8 adapter, u8 target, u8 lun, const u8* inquiry);
// Starts the list with its no-drive entry.
void CdDriveListReset();
// Adds a drive; 0 once 15 drives are listed.
int CdDriveListAdd(u8 adapter, u8 target, u8 lun, const u8* inquiry);
// An empty DefaultDrive becomes the no-drive entry.
void CdDriveListFinish();
// ASPI's enumeration: INQUIRY to targets 0-6 (LUN 0) of each adapter; write-once and CD-ROM
// devices are listed.
void CdScsiEnumAspiDrives(u8 adapterCount);

// A READ TOC reply of bufferLength bytes as the table of contents: n, lead-out, the n starts
// (data tracks with bit 27), the lead-out again, 0xFFFFFF. The track count is clamped to what
// the reply's length and the buffer hold. Returns the words written (n + 4), 0 when the reply
// holds no track.
u32 CdScsiParseToc(const u8* reply, u32 bufferLength, u32* words, u32 capacity);

// The drive side of an insertion: nothing is sent without a chosen drive; then up to 16
// readiness tries a second apart and READ TOC. Returns the table's words as CdScsiParseToc,
// 0 for no disc.
u32 CdDriveReadToc(u32* words, u32 capacity);
// READ CD of one sector into buffer, up to 8 tries; 1 on success.
int CdDriveReadSector(s32 lba, u8* buffer, u8 cdgMode);

// The chained read-ahead of ASPI, run by its completion procedure: the cache's tags and
// slot data (slotBytes apart) and the run's position.
struct AspiRunState {
    u32 next, left, failures;
};
extern AspiRunState AspiRun;
enum { AspiSlotCount = 32, AspiSlotFailLimit = 16 };
// Marks up to n free slots pending for first, first + 1, ...; returns the sectors marked.
u32 AspiRunMark(s32* tags, u32 first, u32 n);
// One completed read of AspiRun.next: on success its slot gets its ready tag; the 16th failure
// fills the slot with zeros and marks it ready. Returns the slot to read next (the same sector
// again after a failure), or -1 when the run is over.
int AspiRunComplete(int ok, s32* tags, u8* slots, u32 slotBytes, u32 sectorBytes);
// The slot whose tag is pending for lba, or -1.
int AspiRunPendingSlot(const s32* tags, u32 lba);

// The single READ CD's completion (ASPI's header read, into CdSectorBuffer): while the drive
// model reads, a sector that arrived is its current one (CdSectorReady), and a failure is read
// again at the drive model's current LBA, for as long as it reads. Returns 1 with *lba the
// sector to read again, 0 when the read is over. Runs on ASPI's thread.
int AspiReadCdComplete(int ok, s32* lba);
