// Real CD drives through ASPI (wnaspi32.dll, loaded at run time): the transport under
// cd_scsi.cpp's commands, and the reads whose completion procedures chain on ASPI's thread.
#include <windows.h>

#include <cstring>

#include "mcd/disc/aspi.h"
#include "mcd/disc/cd_ioctl.h"
#include "mcd/disc/cd_scsi.h"
#include "shell/config.h"

typedef DWORD(__cdecl* SupportInfoProc)();
typedef DWORD(__cdecl* SendCommandProc)(void* request);

static HMODULE library;
static SupportInfoProc supportInfo;
static SendCommandProc sendCommand;
static u8 adapterCount;
static HANDLE event;
// The shared request block; 96 bytes are cleared before each command.
static union {
    SRB_ExecSCSICmd srb;
    u8 bytes[96];
} request;
volatile u8 AspiBusy;

static int NoTransport(CdScsiCommand*) { return 0; }
static void SleepMs(u32 ms) { Sleep(ms); }

static void Prepare(const CdScsiCommand* c, u8 flags, void* post) {
    memset(request.bytes, 0, sizeof request.bytes);
    SRB_ExecSCSICmd& s = request.srb;
    s.SRB_Cmd = AspiCmdExecScsi;
    s.SRB_HaId = c->adapter;
    s.SRB_Flags = flags;
    s.SRB_Target = c->target;
    s.SRB_Lun = c->lun;
    s.SRB_BufLen = c->length;
    s.SRB_BufPointer = c->buffer;
    s.SRB_SenseLen = AspiSenseLength;
    s.SRB_CDBLen = c->cdbLength;
    s.SRB_PostProc = post;
    memcpy(s.CDBByte, c->cdb, sizeof s.CDBByte);
    ResetEvent(event);
}

// A command waited for through the event: every command but the sector reads.
static int AspiTransport(CdScsiCommand* c) {
    if (!sendCommand || !event) return 0;
    Prepare(c, AspiFlagEventNotify | AspiFlagDataIn, event);
    sendCommand(&request.srb);
    while (__atomic_load_n(&request.srb.SRB_Status, __ATOMIC_ACQUIRE) == AspiStatusPending)
        WaitForSingleObject(event, INFINITE);
    AspiRun.failures = 0;
    return request.srb.SRB_Status == AspiStatusComplete;
}

int AspiInit() {
    CdScsiTransport = NoTransport;
    CdScsiSleep = SleepMs;
    library = LoadLibraryA("wnaspi32.dll");
    if (!library) return 0;
    supportInfo = (SupportInfoProc)(void*)GetProcAddress(library, "GetASPI32SupportInfo");
    sendCommand = (SendCommandProc)(void*)GetProcAddress(library, "SendASPI32Command");
    DWORD support = supportInfo && sendCommand ? supportInfo() : 0;
    if (((support >> 8) & 0xFF) == AspiStatusComplete) event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!event) {
        FreeLibrary(library);
        library = nullptr;
        supportInfo = nullptr;
        sendCommand = nullptr;
        return 0;
    }
    adapterCount = (u8)support;
    CdScsiTransport = AspiTransport;
    return 1;
}

void AspiWaitIdle() {
    for (int i = 0; i < 1250 && AspiBusy; i++) Sleep(8);
}

void AspiShutdown() {
    if (!library) return;
    AspiWaitIdle();
    if (event) CloseHandle(event);
    event = nullptr;
    FreeLibrary(library);
    library = nullptr;
    sendCommand = nullptr;
}

void AspiEnumDrives() {
    if (event)
        CdScsiEnumAspiDrives(adapterCount);
    else
        CdDriveListReset();
    CdDriveListFinish();
}

// ---- Reads completed on ASPI's thread

static s32 readLba;
static u8* readBuffer;
static int (*readWanted)();
static u32 readFailures;

static void SendRead(s32 lba, u8* buffer, AspiPostProc post) {
    CdScsiCommand c;
    CdScsiBuildReadCd(&c, lba, buffer, CDGMode);
    Prepare(&c, AspiFlagPosting | AspiFlagDataIn, (void*)post);
    AspiBusy = 1;
    sendCommand(&request.srb);
}

// A failed header read is tried again while the drive model still wants it, 16 times at most:
// a drive that never answers must not keep ASPI busy for ever.
static void __cdecl AspiReadDonePost(SRB_ExecSCSICmd* srb) {
    if (srb->SRB_Status != AspiStatusComplete && ++readFailures < 16 && readWanted && readWanted()) {
        SendRead(readLba, readBuffer, AspiReadDonePost);
        return;
    }
    AspiBusy = 0;
}

int AspiReadCd(s32 lba, u8* buffer, int (*stillWanted)()) {
    if (!sendCommand) return 0;
    readLba = lba;
    readBuffer = buffer;
    readWanted = stillWanted;
    readFailures = 0;
    SendRead(lba, buffer, AspiReadDonePost);
    return 1;
}

static s32* runTags;
static u8* runSlots;
static u32 runSlotBytes;

static void __cdecl AspiReadAheadPost(SRB_ExecSCSICmd* srb) {
    AspiBusy = 2;
    int slot = AspiRunComplete(srb->SRB_Status == AspiStatusComplete, runTags, runSlots, runSlotBytes,
                               CdScsiSectorBytes(CDGMode));
    if (slot < 0) {
        AspiBusy = 0;
        return;
    }
    SendRead((s32)AspiRun.next, runSlots + (size_t)slot * runSlotBytes, AspiReadAheadPost);
}

void AspiReadAheadRun(u32 first, u32 n, s32* tags, u8* slots, u32 slotBytes) {
    if (!sendCommand) return;
    runTags = tags;
    runSlots = slots;
    runSlotBytes = slotBytes;
    AspiRun.failures = 0;
    AspiRun.next = first;
    AspiRun.left = AspiRunMark(tags, first, n);
    int slot = AspiRunPendingSlot(tags, first);
    if (!AspiRun.left || slot < 0) return;
    SendRead((s32)first, slots + (size_t)slot * slotBytes, AspiReadAheadPost);
}
