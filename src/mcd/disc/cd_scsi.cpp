// SCSI commands for real CD drives, the parsing of their replies and the drive list.
#include "mcd/disc/cd_scsi.h"

#include <cstring>

#include "mcd/disc/cd_disc.h"
#include "mcd/disc/cd_ioctl.h"
#include "mcd/mcd_cdd.h"
#include "mcd/mcd_disc.h"
#include "session/settings.h"
#include "session/messages.h"

// Entry 0 is the choice of no drive, which is why the count starts at 1.
char CdDriveList[CdDriveListMax][CdDriveNameSize] = {"X:X:X None"};
u8 CdDriveCount = 1;
u8 CdDriveHostAdapter = CdDriveNone, CdDriveTarget = CdDriveNone, CdDriveLun = CdDriveNone;
u8 CdDriveReopen = 0;
AspiRunState AspiRun;

// Until a real transport is installed, each command fails as if no drive had answered.
static int NoTransport(CdScsiCommand*) { return 0; }
static void NoSleep(u32) {}
int (*CdScsiTransport)(CdScsiCommand*) = NoTransport;
void (*CdScsiSleep)(u32) = NoSleep;

// The leading X is not a digit, and that is how AspiSelectDrive knows that no drive is chosen.
static const char kNoDrive[] = "X:X:X None";

// Reads the address from characters 0, 2 and 4, where CdScsiFormatDriveEntry puts it: "1:4:0 ..."
// gives adapter 1, target 4, LUN 0.
void AspiSelectDrive() {
    if (DefaultDrive[0] >= '0' && DefaultDrive[0] <= '9') {
        CdDriveHostAdapter = (u8)(DefaultDrive[0] - '0');
        CdDriveTarget = (u8)(DefaultDrive[2] - '0');
        CdDriveLun = (u8)(DefaultDrive[4] - '0');
    } else {
        CdDriveHostAdapter = CdDriveTarget = CdDriveLun = CdDriveNone;
    }
    CdDriveReopen = 1;
}

// Zeroes the whole command, so the builders set only the bytes that differ, and addresses it to
// the chosen drive. CdScsiEnumAspiDrives therefore sets its own address after building.
static void Clear(CdScsiCommand* c, u8 cdbLength, u8* buffer, u32 length) {
    memset(c, 0, sizeof *c);
    c->cdbLength = cdbLength;
    c->buffer = buffer;
    c->length = length;
    c->adapter = CdDriveHostAdapter;
    c->target = CdDriveTarget;
    c->lun = CdDriveLun;
}

// TEST UNIT READY has opcode 0, so the cleared block is already the command.
void CdScsiBuildTestUnitReady(CdScsiCommand* c) { Clear(c, 12, nullptr, 0); }

void CdScsiBuildInquiry(CdScsiCommand* c, u8* buffer) {
    Clear(c, 6, buffer, CdScsiInquiryLength);
    c->cdb[0] = 0x12;
    c->cdb[4] = (u8)CdScsiInquiryLength;
}

void CdScsiBuildReadToc(CdScsiCommand* c, u8* buffer) {
    Clear(c, 10, buffer, CdScsiTocLength);
    // READ TOC, with the reply size in bytes 7 and 8, high byte first.
    c->cdb[0] = 0x43;
    c->cdb[1] = 0x02;  // MSF addresses
    c->cdb[7] = (u8)(CdScsiTocLength >> 8);
    c->cdb[8] = (u8)CdScsiTocLength;
}

u32 CdScsiSectorBytes(u8 cdgMode) { return cdgMode ? CdScsiSectorSubcodeLength : CdScsiSectorLength; }

void CdScsiBuildReadCd(CdScsiCommand* c, s32 lba, u8* buffer, u8 cdgMode) {
    Clear(c, 12, buffer, CdScsiSectorBytes(cdgMode));
    // A negative LBA is read as sector 0.
    u32 a = lba < 0 ? 0 : (u32)lba;
    // READ CD takes the LBA high byte first: 0x00012345 is sent as 00 01 23 45.
    c->cdb[0] = 0xBE;
    c->cdb[2] = (u8)(a >> 24);
    c->cdb[3] = (u8)(a >> 16);
    c->cdb[4] = (u8)(a >> 8);
    c->cdb[5] = (u8)a;
    c->cdb[8] = 1;     // one sector
    c->cdb[9] = 0x10;  // user data only
    // Modes 1 and 2 add sub-channel data to the transfer, so this choice must agree with the
    // length from CdScsiSectorBytes.
    c->cdb[10] = cdgMode == 1 ? 1 : cdgMode == 2 ? 4 : 0;
}

// Printable ASCII only: a drive's reply becomes a menu text.
static void CopyField(char* out, const u8* in, int n) {
    for (int i = 0; i < n; i++) out[i] = in[i] >= 0x20 && in[i] < 0x7F ? (char)in[i] : ' ';
}

// Each number has one column in the entry, so 10 and above become '?'.
static char Digit(u8 v) { return v < 10 ? (char)('0' + v) : '?'; }

// Fixed columns: the address, then the vendor, product and revision fields of the INQUIRY reply.
// AspiSelectDrive depends on the address columns, and the text's end comes from the clearing.
void CdScsiFormatDriveEntry(char* out, u8 adapter, u8 target, u8 lun, const u8* inquiry) {
    memset(out, 0, CdDriveNameSize);
    out[0] = Digit(adapter);
    out[1] = ':';
    out[2] = Digit(target);
    out[3] = ':';
    out[4] = Digit(lun);
    out[5] = ' ';
    CopyField(out + 6, inquiry + 8, 8);
    out[14] = ' ';
    CopyField(out + 15, inquiry + 16, 16);
    out[31] = ' ';
    CopyField(out + 32, inquiry + 32, 4);
}

void CdDriveListReset() {
    memset(CdDriveList, 0, sizeof CdDriveList);
    memcpy(CdDriveList[0], kNoDrive, sizeof kNoDrive);
    CdDriveCount = 1;
}

// Returns 0 when the list is full, also when this entry took the last place, so that a scan can
// stop.
int CdDriveListAdd(u8 adapter, u8 target, u8 lun, const u8* inquiry) {
    if (CdDriveCount >= CdDriveListMax) return 0;
    CdScsiFormatDriveEntry(CdDriveList[CdDriveCount], adapter, target, lun, inquiry);
    CdDriveCount++;
    return CdDriveCount < CdDriveListMax;
}

// Only an empty setting is filled in; a saved drive is kept even if this scan did not find it.
void CdDriveListFinish() {
    if (DefaultDrive[0] == 0) memcpy(DefaultDrive, kNoDrive, sizeof kNoDrive);
}

void CdScsiEnumAspiDrives(u8 adapterCount) {
    CdDriveListReset();
    for (u8 a = 0; a < adapterCount; a++) {
        for (u8 t = 0; t <= 6; t++) {
            u8 reply[CdScsiInquiryLength] = {};
            CdScsiCommand c;
            CdScsiBuildInquiry(&c, reply);
            c.adapter = a;
            c.target = t;
            c.lun = 0;
            if (!CdScsiTransport(&c)) continue;
            // The low five bits are the device type: 5 is a CD drive, 4 a write-once device.
            u8 type = reply[0] & 0x1F;
            if (type != 4 && type != 5) continue;
            if (!CdDriveListAdd(a, t, 0, reply)) return;
        }
    }
}

// There are 75 frames to a second and LBA 0 lies at 00:02:00, hence the 150: 01:00:00 gives 4500 -
// 150 = 4350. The mask keeps a time below two seconds out of the flag bits.
static u32 MsfToLba(const u8* msf) { return (u32)(msf[0] * 4500 + msf[1] * 75 + msf[2] - 150) & 0xFFFFFF; }

// Writes the layout of CdCurrentToc and returns the words used, or 0 when no track is usable. For
// tracks 1 to 3 the length field is 34, so 36 bytes hold 4 descriptors, n is 3 and 7 words are
// written.
u32 CdScsiParseToc(const u8* reply, u32 bufferLength, u32* words, u32 capacity) {
    if (bufferLength < 4) return 0;
    u32 n = (u8)(reply[3] - reply[2] + 1);
    // The drive's own length (after its 2 length bytes) and the buffer bound the descriptors;
    // the one after the last track is the lead-out's.
    u32 told = ((u32)reply[0] << 8 | reply[1]) + 2;
    u32 avail = told < bufferLength ? told : bufferLength;
    u32 descriptors = avail < 4 ? 0 : (avail - 4) / 8;
    if (descriptors == 0) return 0;
    // One descriptor is held back because entry(n) reads the lead-out just after the last track.
    if (n > descriptors - 1) n = descriptors - 1;
    if (n > 99) n = 99;
    // Four words go to the count, two lead-outs and the end mark, so fewer than 5 leave no room
    // for a track.
    if (n + 4 > capacity) n = capacity < 5 ? 0 : capacity - 4;
    if (n == 0) return 0;
    auto entry = [&](u32 k) {
        // Descriptors of 8 bytes follow a 4-byte header; M, S and F start at byte 5, and control
        // bit 0x04 becomes CdTocDataTrack.
        const u8* d = reply + 4 + 8 * k;
        return MsfToLba(d + 5) | ((d[1] & 0x04) ? 0x08000000u : 0);
    };
    u32 leadOut = entry(n) & 0xFFFFFF;
    words[0] = n;
    words[1] = leadOut;
    for (u32 k = 0; k < n; k++) words[2 + k] = entry(k);
    words[n + 2] = leadOut;
    words[n + 3] = 0xFFFFFF;
    return n + 4;
}

// Asks up to 16 times, sleeping 1000 ms after each failure, so a drive that never gets ready can
// hold the caller for about 16 seconds.
u32 CdDriveReadToc(u32* words, u32 capacity) {
    if (CdDriveHostAdapter == CdDriveNone) return 0;
    CdScsiCommand c;
    int ready = 0;
    for (int i = 0; i < 16 && !ready; i++) {
        CdScsiBuildTestUnitReady(&c);
        ready = CdScsiTransport(&c);
        if (!ready) CdScsiSleep(1000);
    }
    if (!ready) return 0;
    static u8 reply[CdScsiTocLength];
    // The buffer is static; clearing it keeps an earlier disc's entries out of a short reply.
    memset(reply, 0, sizeof reply);
    CdScsiBuildReadToc(&c, reply);
    if (!CdScsiTransport(&c)) return 0;
    return CdScsiParseToc(reply, sizeof reply, words, capacity);
}

// On 0 the buffer's contents are not defined here; CdIoctlReadSector overwrites them with zeros.
int CdDriveReadSector(s32 lba, u8* buffer, u8 cdgMode) {
    CdScsiCommand c;
    for (int i = 0; i < 8; i++) {
        CdScsiBuildReadCd(&c, lba, buffer, cdgMode);
        if (CdScsiTransport(&c)) return 1;
    }
    return 0;
}

// A sector that never arrived reads as zeros rather than as the slot's old bytes.
int CdIoctlReadSector(s32 lba, u8* destination) {
    if (CdDriveReadSector(lba, destination, CDGMode)) return 1;
    memset(destination, 0, CdScsiSectorBytes(CDGMode));
    return 0;
}

// Hands out consecutive LBAs to the free slots in slot order and returns how many it placed, fewer
// than n when slots run out. LBA 100 is marked as 0x80000064.
u32 AspiRunMark(s32* tags, u32 first, u32 n) {
    u32 k = 0;
    for (int s = 0; s < AspiSlotCount && k < n; s++)
        if (tags[s] == -1) tags[s] = (s32)((first + k++) + 0x80000000u);
    return k;
}

int AspiRunPendingSlot(const s32* tags, u32 lba) {
    for (int s = 0; s < AspiSlotCount; s++)
        if ((u32)tags[s] == lba + 0x80000000u) return s;
    return -1;
}

// Takes the result of one read and returns the slot for the next, or -1 when the run is over. A
// failure below the limit leaves AspiRun.next alone, so the same sector's slot comes back for
// another try; at the limit the sector is given up as zeros.
int AspiRunComplete(int ok, s32* tags, u8* slots, u32 slotBytes, u32 sectorBytes) {
    int slot = AspiRunPendingSlot(tags, AspiRun.next);
    if (ok || ++AspiRun.failures >= AspiSlotFailLimit) {
        if (slot >= 0) {
            if (!ok) memset(slots + (size_t)slot * slotBytes, 0, sectorBytes);
            // The tag is stored last, with release order, so a reader that acquires it as ready
            // also sees the sector's bytes.
            __atomic_store_n(&tags[slot], (s32)AspiRun.next, __ATOMIC_RELEASE);
        }
        AspiRun.failures = 0;
        AspiRun.next++;
        if (AspiRun.left) AspiRun.left--;
    }
    if (AspiRun.left == 0) return -1;
    int to = AspiRunPendingSlot(tags, AspiRun.next);
    if (to < 0) AspiRun.left = 0;  // its slot was freed under the run: stop rather than write elsewhere
    return to;
}

// The drive model's fields are the main thread's: read afresh, published with the sector.
int AspiReadCdComplete(int ok, s32* lba) {
    bool reading = __atomic_load_n(&CddReading, __ATOMIC_ACQUIRE) != 0;
    if (ok) {
        if (reading) __atomic_store_n(&CdSectorReady, (u8)1, __ATOMIC_RELEASE);
        return 0;
    }
    // *lba is set only when 1 is returned, and it is the model's current LBA, which may differ
    // from the one that failed.
    if (!reading) return 0;
    *lba = __atomic_load_n(&CddState.lba, __ATOMIC_RELAXED);
    return 1;
}
