/*
 * Maps the semaphores and threads straight onto kernel objects: an AviSemaphore pointer is the
 * semaphore's HANDLE itself and is never dereferenced, so a null from CreateSemaphoreA passes
 * through as the failure result.
 */
#include <windows.h>

#include <cstdlib>

#include "media/avi_threads.h"

AviSemaphore* AviSemCreate() {
    return reinterpret_cast<AviSemaphore*>(CreateSemaphoreA(nullptr, 0, 0x7FFFFFFF, nullptr));
}
void AviSemFree(AviSemaphore* s) {
    if (s) CloseHandle(reinterpret_cast<HANDLE>(s));
}
void AviSemPost(AviSemaphore* s) { ReleaseSemaphore(reinterpret_cast<HANDLE>(s), 1, nullptr); }
void AviSemWait(AviSemaphore* s) { WaitForSingleObject(reinterpret_cast<HANDLE>(s), INFINITE); }

struct ThreadStart {
    void (*fn)(void*);
    void* arg;
};

static DWORD WINAPI Run(LPVOID p) {
    ThreadStart start = *static_cast<ThreadStart*>(p);
    free(p);
    start.fn(start.arg);
    return 0;
}

void* AviThreadStart(void (*fn)(void*), void* arg) {
    ThreadStart* start = static_cast<ThreadStart*>(malloc(sizeof(ThreadStart)));
    if (!start) return nullptr;
    *start = {fn, arg};
    HANDLE t = CreateThread(nullptr, 0, Run, start, 0, nullptr);
    // Run frees the block only when a thread starts; otherwise it still belongs to this function.
    if (!t) free(start);
    return t;
}

void AviThreadJoin(void* thread) {
    if (!thread) return;
    WaitForSingleObject(static_cast<HANDLE>(thread), INFINITE);
    // The wait leaves the handle open, so it is closed here and must not be joined again.
    CloseHandle(static_cast<HANDLE>(thread));
}
