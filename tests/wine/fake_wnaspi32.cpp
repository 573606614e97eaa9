// A stand-in for wnaspi32.dll, for the drives case only: two adapters with CD-ROM drives at
// 0:1 and 1:0 holding a two-track disc. Event requests complete at once; posted ones on a
// thread of the library's own, as a real ASPI layer does, or as FakeAspiAnswer asks: inside
// the call, or refused. FAKE_ASPI_FAIL names an LBA that never reads. FakeAspiStats tells
// the probe what happened.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "mcd/disc/aspi.h"

static LONG readsOfFailing, posts, postsOnCaller, refused;
static DWORD callerThread;
enum { AnswerOnThread, AnswerInside, AnswerRefused };
static volatile LONG answer = AnswerOnThread;

static u8 Complete(SRB_ExecSCSICmd* s) {
    bool drive = (s->SRB_HaId == 0 && s->SRB_Target == 1) || (s->SRB_HaId == 1 && s->SRB_Target == 0);
    const u8* c = s->CDBByte;
    switch (c[0]) {
        case 0x00: return drive ? AspiStatusComplete : AspiStatusError;
        case 0x12:
            if (!drive || s->SRB_Lun) return AspiStatusError;
            memset(s->SRB_BufPointer, 0, s->SRB_BufLen);
            s->SRB_BufPointer[0] = 5;
            memcpy(s->SRB_BufPointer + 8,
                   s->SRB_HaId ? "FAKE1   DRIVE ONE       0100" : "FAKE0   DRIVE ZERO      0200", 28);
            return AspiStatusComplete;
        case 0x43: {
            // Track 1 data at 00:02:00, track 2 audio at 10:00:00, lead-out at 20:00:00; the length
            // field lies about the reply's size.
            u8* b = s->SRB_BufPointer;
            memset(b, 0, s->SRB_BufLen);
            b[0] = 0xFF;
            b[1] = 0xFF;
            b[2] = 1;
            b[3] = 2;
            const u8 msf[3][3] = {{0, 2, 0}, {10, 0, 0}, {20, 0, 0}};
            for (int k = 0; k < 3; k++) {
                b[4 + 8 * k + 1] = k == 0 ? 0x14 : 0x10;
                memcpy(b + 4 + 8 * k + 5, msf[k], 3);
            }
            return AspiStatusComplete;
        }
        case 0xBE: {
            u32 lba = (u32)c[2] << 24 | c[3] << 16 | c[4] << 8 | c[5];
            const char* fail = getenv("FAKE_ASPI_FAIL");
            if (fail && (u32)atoi(fail) == lba) {
                InterlockedIncrement(&readsOfFailing);
                return AspiStatusError;
            }
            for (u32 i = 0; i < s->SRB_BufLen; i++) s->SRB_BufPointer[i] = (u8)(lba + i);
            return AspiStatusComplete;
        }
    }
    return AspiStatusError;
}

static DWORD WINAPI PostThread(void* p) {
    SRB_ExecSCSICmd* s = (SRB_ExecSCSICmd*)p;
    Sleep(1);
    u8 status = Complete(s);
    __atomic_store_n(&s->SRB_Status, status, __ATOMIC_RELEASE);
    InterlockedIncrement(&posts);
    if (GetCurrentThreadId() == callerThread) InterlockedIncrement(&postsOnCaller);
    ((AspiPostProc)s->SRB_PostProc)(s);
    return 0;
}

// Answered before the call returns, the completion procedure called on the caller's thread.
static void CompleteInside(SRB_ExecSCSICmd* s) {
    s->SRB_Status = Complete(s);
    InterlockedIncrement(&posts);
    ((AspiPostProc)s->SRB_PostProc)(s);
}

extern "C" __declspec(dllexport) DWORD __cdecl GetASPI32SupportInfo() {
    callerThread = GetCurrentThreadId();
    return AspiStatusComplete << 8 | 2;
}

extern "C" __declspec(dllexport) DWORD __cdecl SendASPI32Command(void* request) {
    SRB_ExecSCSICmd* s = (SRB_ExecSCSICmd*)request;
    if (s->SRB_Cmd != AspiCmdExecScsi || s->SRB_SenseLen != AspiSenseLength) return AspiStatusError;
    s->SRB_Status = AspiStatusPending;
    if (s->SRB_Flags & AspiFlagPosting) {
        if (answer == AnswerRefused) {
            // An invalid request: the layer says so at once and posts nothing.
            InterlockedIncrement(&refused);
            s->SRB_Status = AspiStatusError;
            return AspiStatusError;
        }
        if (answer == AnswerInside) {
            CompleteInside(s);
            return AspiStatusPending;
        }
        HANDLE t = CreateThread(nullptr, 0, PostThread, s, 0, nullptr);
        if (!t) return AspiStatusError;
        CloseHandle(t);
        return AspiStatusPending;
    }
    s->SRB_Status = Complete(s);
    if (s->SRB_Flags & AspiFlagEventNotify) SetEvent((HANDLE)s->SRB_PostProc);
    return s->SRB_Status;
}

extern "C" __declspec(dllexport) void __cdecl FakeAspiStats(LONG* failing, LONG* posted, LONG* onCaller) {
    *failing = readsOfFailing;
    *posted = posts;
    *onCaller = postsOnCaller;
}

extern "C" __declspec(dllexport) void __cdecl FakeAspiAnswer(LONG how) { answer = how; }
extern "C" __declspec(dllexport) LONG __cdecl FakeAspiRefused() { return refused; }
