// Real CD drives through the operating system's SCSI pass-through control call: the
// transport under cd_scsi.cpp's commands, and the list of drives by drive letter.
#include <windows.h>
#include <ntddscsi.h>

#include <cstring>

#include "mcd/disc/cd_ioctl.h"
#include "mcd/disc/cd_scsi.h"
#include "mcd/mcd.h"
#include "session/messages.h"

// INVALID_HANDLE_VALUE means no drive is open; IoctlTransport then looks for the chosen one before
// it sends.
HANDLE CdIoctlHandle = INVALID_HANDLE_VALUE;

// The platform's record and the sense bytes after it, rebuilt for every command.
struct IoctlRecord {
    SCSI_PASS_THROUGH_DIRECT spt;
    u32 pad;
    u8 sense[32];
};
static IoctlRecord record;

// Opens the letter only when Windows reports a CD-ROM drive there. The caller owns the handle and
// must close it.
static HANDLE OpenLetter(char letter) {
    char root[] = "C:\\";
    root[0] = letter;
    if (GetDriveTypeA(root) != DRIVE_CDROM) return INVALID_HANDLE_VALUE;
    char device[] = "\\\\.\\C:";
    device[4] = letter;
    return CreateFileA(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                       nullptr);
}

// The SCSI address links a drive letter to the adapter, target and LUN by which the drive list and
// the chosen drive are known.
static int AddressOf(HANDLE h, SCSI_ADDRESS* a) {
    DWORD got = 0;
    memset(a, 0, sizeof *a);
    a->Length = sizeof *a;
    return DeviceIoControl(h, IOCTL_SCSI_GET_ADDRESS, nullptr, 0, a, sizeof *a, &got, nullptr) != 0;
}

static void CloseDevice() {
    if (CdIoctlHandle != INVALID_HANDLE_VALUE) CloseHandle(CdIoctlHandle);
    CdIoctlHandle = INVALID_HANDLE_VALUE;
}

// Tries C to Z until a drive's address equals the chosen one, and keeps that handle open. Without
// a match the handle stays invalid and IoctlTransport answers 0.
static void CdIoctlOpenDrive() {
    CloseDevice();
    for (char letter = 'C'; letter <= 'Z'; letter++) {
        HANDLE h = OpenLetter(letter);
        if (h == INVALID_HANDLE_VALUE) continue;
        SCSI_ADDRESS a;
        if (AddressOf(h, &a) && a.PortNumber == CdDriveHostAdapter && a.TargetId == CdDriveTarget &&
            a.Lun == CdDriveLun) {
            CdIoctlHandle = h;
            return;
        }
        CloseHandle(h);
    }
}

// The handle is opened without overlapped I/O, so the call returns only when the command has
// ended.
static int Send(CdScsiCommand* c) {
    memset(&record, 0, sizeof record);
    SCSI_PASS_THROUGH_DIRECT& s = record.spt;
    s.Length = sizeof s;
    s.PathId = 0;
    s.TargetId = c->target;
    s.Lun = c->lun;
    s.CdbLength = c->cdbLength;
    s.SenseInfoLength = 14;
    // The commands built in cd_scsi.cpp either read or, like TEST UNIT READY, move no data.
    s.DataIn = SCSI_IOCTL_DATA_IN;
    s.DataTransferLength = c->length;
    s.DataBuffer = c->buffer;
    s.TimeOutValue = 60;
    s.SenseInfoOffset = offsetof(IoctlRecord, sense);
    memcpy(s.Cdb, c->cdb, sizeof s.Cdb);
    DWORD got = 0;
    return DeviceIoControl(CdIoctlHandle, IOCTL_SCSI_PASS_THROUGH_DIRECT, &record, sizeof record, &record,
                           sizeof record, &got, nullptr) != 0;
}

// The chosen drive: opened on the first command and after a new choice.
static int IoctlTransport(CdScsiCommand* c) {
    // AspiSelectDrive sets CdDriveReopen, which drops a handle still open on the earlier choice.
    // When the search fails the handle stays invalid, so the next command searches again.
    if (CdIoctlHandle == INVALID_HANDLE_VALUE || CdDriveReopen) {
        CdIoctlOpenDrive();
        CdDriveReopen = 0;
    }
    if (CdIoctlHandle == INVALID_HANDLE_VALUE) return 0;
    return Send(c);
}

static void SleepMs(u32 ms) { Sleep(ms); }

// The transport and the sleep are installed before the version check, so they stay in place even
// when this returns 0.
int CdIoctlInit() {
    CdIoctlHandle = INVALID_HANDLE_VALUE;
    CdDriveReopen = 0;
    CdScsiTransport = IoctlTransport;
    CdScsiSleep = SleepMs;
    OSVERSIONINFOA v = {};
    // GetVersionExA fails unless the structure's size is filled in first.
    v.dwOSVersionInfoSize = sizeof v;
    if (!GetVersionExA(&v)) return 0;
    return v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion >= 5;
}

void CdIoctlShutdown() { CloseDevice(); }

int CdIoctlTestUnitReady() {
    CdScsiCommand c;
    CdScsiBuildTestUnitReady(&c);
    return IoctlTransport(&c);
}

// The command asks for CdScsiInquiryLength bytes whatever the caller's length is, so the reply
// lands in a buffer of that size and only what fits is copied on.
int CdIoctlInquiry(u8* buffer, u32 length) {
    static u8 reply[CdScsiInquiryLength];
    CdScsiCommand c;
    CdScsiBuildInquiry(&c, reply);
    int ok = IoctlTransport(&c);
    memcpy(buffer, reply, length < sizeof reply ? length : sizeof reply);
    return ok;
}

// Lends each CD-ROM letter to CdIoctlHandle in turn, since Send works on that handle. No drive is
// left open at the end, so the next command through IoctlTransport opens the chosen one again.
void CdIoctlEnumDrives() {
    CdDriveListReset();
    for (char letter = 'C'; letter <= 'Z' && CdDriveCount < CdDriveListMax; letter++) {
        HANDLE h = OpenLetter(letter);
        if (h == INVALID_HANDLE_VALUE) continue;
        CloseDevice();
        CdIoctlHandle = h;
        static u8 reply[CdScsiInquiryLength];
        memset(reply, 0, sizeof reply);
        CdScsiCommand c;
        CdScsiBuildInquiry(&c, reply);
        SCSI_ADDRESS a;
        // Send is called directly because IoctlTransport would swap in the chosen drive whenever
        // CdDriveReopen is set.
        if (Send(&c) && AddressOf(h, &a)) CdDriveListAdd(a.PortNumber, a.TargetId, a.Lun, reply);
        CloseDevice();
    }
    CdDriveListFinish();
}
