// Real CD drives through ASPI (wnaspi32.dll, loaded at run time): the transport under
// cd_scsi.cpp's commands, and the reads whose completion procedures chain on ASPI's thread.
#include <windows.h>

#include <cstring>

#include "mcd/disc/aspi.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/disc/cd_ioctl.h"
#include "mcd/disc/cd_scsi.h"
#include "session/settings.h"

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

// Set while this thread is inside SendASPI32Command, and whether a completion procedure ran
// in there: a layer may answer a request before the call returns.
static thread_local bool sending, completedInside;

// Sends a READ CD with a completion procedure; true when that procedure runs (or already ran
// inside the call). A request the layer refuses at once gets no completion.
static bool SendRead(s32 lba, u8* buffer, AspiPostProc post) {
    CdScsiCommand c;
    CdScsiBuildReadCd(&c, lba, buffer, CDGMode);
    Prepare(&c, AspiFlagPosting | AspiFlagDataIn, (void*)post);
    AspiBusy = 1;
    bool wasSending = sending, wasCompleted = completedInside;
    sending = true;
    completedInside = false;
    DWORD status = sendCommand(&request.srb);
    bool follows = status == AspiStatusPending || completedInside;
    sending = wasSending;
    completedInside = wasCompleted;
    return follows;
}

// Each retry is a new asynchronous request, so a failing drive is tried at its own pace
// until the drive model stops. A failure answered inside the send is not tried again: that
// would spin this thread, nested ever deeper, with the drive model unable to stop it.
static void __cdecl AspiReadDonePost(SRB_ExecSCSICmd* srb) {
    bool inside = sending;
    if (inside) completedInside = true;
    s32 lba;
    if (AspiReadCdComplete(srb->SRB_Status == AspiStatusComplete, &lba) && !inside &&
        SendRead(lba, CdSectorBuffer, AspiReadDonePost))
        return;
    AspiBusy = 0;
}

int AspiReadCd(s32 lba) {
    if (!sendCommand) return 0;
    if (!SendRead(lba, CdSectorBuffer, AspiReadDonePost)) AspiBusy = 0;
    return 1;
}

static s32* runTags;
static u8* runSlots;
static u32 runSlotBytes;

static void __cdecl AspiReadAheadPost(SRB_ExecSCSICmd* srb);

// Reads the run's next sector into its slot; a request refused at once counts as a failed
// read of it, so the run still ends (its 16 failures fill the slot with zeros).
static void SendRunRead(int slot) {
    while (slot >= 0) {
        if (SendRead((s32)AspiRun.next, runSlots + (size_t)slot * runSlotBytes, AspiReadAheadPost)) return;
        slot = AspiRunComplete(0, runTags, runSlots, runSlotBytes, CdScsiSectorBytes(CDGMode));
    }
    AspiBusy = 0;
}

static void __cdecl AspiReadAheadPost(SRB_ExecSCSICmd* srb) {
    if (sending) completedInside = true;
    AspiBusy = 2;
    SendRunRead(AspiRunComplete(srb->SRB_Status == AspiStatusComplete, runTags, runSlots, runSlotBytes,
                                CdScsiSectorBytes(CDGMode)));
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
    SendRunRead(slot);
}
