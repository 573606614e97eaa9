// The read-ahead worker's thread and event on the system's own objects.
#include <windows.h>

#include "mcd/disc/cd_worker.h"

// Static handles hold one event and one thread; null means none, so closing or joining twice does
// nothing.
static HANDLE event = nullptr;
static HANDLE thread = nullptr;
static void (*thread_body)() = nullptr;

static DWORD WINAPI ThreadEntry(LPVOID) {
    thread_body();
    return 0;
}

bool CdEventCreate() {
    // TRUE makes it manual-reset, so a finished wait leaves it signalled; FALSE starts it
    // unsignalled.
    event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    return event != nullptr;
}
void CdEventSignal() { SetEvent(event); }
void CdEventWait() { WaitForSingleObject(event, INFINITE); }
void CdEventReset() { ResetEvent(event); }
void CdEventClose() {
    if (event) CloseHandle(event);
    event = nullptr;
}
bool CdThreadStart(void (*body)()) {
    // Set before CreateThread, because the new thread may call it at once.
    thread_body = body;
    thread = CreateThread(nullptr, 0, ThreadEntry, nullptr, 0, nullptr);
    return thread != nullptr;
}
void CdThreadJoin() {
    if (!thread) return;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    thread = nullptr;
}
void CdSleepMs(u32 ms) { Sleep(ms); }
void CdThreadYield() { SwitchToThread(); }
