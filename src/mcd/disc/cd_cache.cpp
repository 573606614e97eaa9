// The sector cache and the read-ahead worker: 32 slots filled ahead of the drive by the one
// extra thread, so the main thread only scans tags and copies a sector (for an image, after
// waiting for the worker when it is not done: see PacedByTheDrive). A tag is published
// with release after its data, and read with acquire before the data is copied.
#include <cstring>

#include "mcd/disc/cd_disc.h"
#include "mcd/disc/cd_ioctl.h"
#include "mcd/disc/cd_worker.h"
#include "mcd/mcd.h"
#include "session/settings.h"

alignas(256) u8 CdSectorBuffer[CdSlotBytes];
u8 CdSectorReady = 0;
std::atomic<u8> CdSubcodePresent{0};
CdReadAheadCacheRecord CdReadAheadCache;
CdReadAheadControlRecord CdReadAheadControl;
void (*CdReadAheadSource)(s32 lba, u8* dst) = nullptr;

namespace {

constexpr s32 Pending = (s32)0x80000000u;
constexpr s32 WindowAhead = 25, WindowBehind = 8;

// The worker's thread is there to take runs (a run posted without it would never end).
bool workerRunning = false;

std::atomic<s32>& Tag(int i) { return CdReadAheadCache.tags[i]; }

void ReadFromSource(s32 lba, u8* dst) {
    if (CdReadAheadSource)
        CdReadAheadSource(lba, dst);
    else if (CdSource == CdSourceTrackList)
        CdTrackListReadSector(lba, dst);
    else
        CdIoctlReadSector(lba, dst);
}

void Worker() {
    CdReadAheadControlRecord& c = CdReadAheadControl;
    // busy was cleared before the thread started; clearing it here again could undo a run
    // posted before the thread first waits. It is cleared last, before each wait.
    for (;; c.busy.store(0)) {
        CdEventWait();
        CdEventReset();
        c.abort.store(0);
        u8 command = c.command.load();
        if (command == CdWorkerEnd) {
            c.busy.store(0);
            return;
        }
        if (command != CdWorkerReadRun) continue;
        u32 next = c.next.load(), count = c.count.load();
        u32 marked = 0;
        for (int i = 0; i < CdCacheSlots && marked < count; i++)
            if (Tag(i).load(std::memory_order_acquire) == -1)
                Tag(i).store((s32)((next + marked++) | 0x80000000u), std::memory_order_release);
        while (count && !c.abort.load()) {
            int slot = -1;
            for (int i = 0; i < CdCacheSlots; i++)
                if (Tag(i).load(std::memory_order_acquire) == (s32)(next | 0x80000000u)) {
                    slot = i;
                    break;
                }
            // A slot that was not marked (the cache was full) ends the run.
            if (slot < 0) break;
            ReadFromSource((s32)next, CdReadAheadCache.data[slot]);
            Tag(slot).store((s32)next, std::memory_order_release);
            next++;
            count--;
            c.next.store(next);
            c.count.store(count);
        }
        c.command.store(CdWorkerIdle);
    }
}

}  // namespace

void CdReadAheadStart() {
    CdReadAheadControlRecord& c = CdReadAheadControl;
    for (int i = 0; i < CdCacheSlots; i++) Tag(i).store(-1);
    if (!CdEventCreate()) return;
    c.busy.store(0);
    c.next.store(0);
    c.count.store(0);
    c.command.store(CdWorkerIdle);
    c.abort.store(0);
    if (!CdThreadStart(Worker)) {
        CdEventClose();
        return;
    }
    workerRunning = true;
}

void CdReadAheadAbort() {
    CdReadAheadControlRecord& c = CdReadAheadControl;
    c.abort.store(1);
    while (c.command.load() == CdWorkerReadRun && c.busy.load()) CdSleepMs(20);
}

// Waits until no run is under way, without stopping it.
void CdReadAheadWaitIdle() {
    while (CdReadAheadControl.busy.load()) CdSleepMs(16);
}

void CdReadAheadShutdown() {
    CdReadAheadControlRecord& c = CdReadAheadControl;
    CdReadAheadAbort();
    while (c.busy.load()) CdSleepMs(20);
    c.command.store(CdWorkerEnd);
    c.busy.store(1);
    CdEventSignal();
    while (c.busy.load()) CdSleepMs(20);
    CdThreadJoin();
    CdEventClose();
    workerRunning = false;
}

bool CdReadAheadFreeAll() {
    // A worker whose pending slot vanished would lose track of its run: only while idle.
    if (CdReadAheadControl.busy.load()) return false;
    for (int i = 0; i < CdCacheSlots; i++) Tag(i).store(-1, std::memory_order_release);
    return true;
}

namespace {

void PostToWorker(u32 first, u32 n) {
    CdReadAheadControlRecord& c = CdReadAheadControl;
    c.next.store(first);
    c.count.store(n);
    c.command.store(CdWorkerReadRun);
    c.busy.store(1);
    CdEventSignal();
}

void PostToAspi(u32 first, u32 n) {
    // The ASPI side marks and fills the same slots from its own thread.
    static_assert(sizeof(std::atomic<s32>) == sizeof(s32), "tags are plain words to the ASPI side");
    AspiReadAheadRun(first, n, reinterpret_cast<s32*>(CdReadAheadCache.tags), &CdReadAheadCache.data[0][0],
                     CdSlotBytes);
}

// Frees what left the window, then posts the next run of missing sectors unless one is under way.
void Schedule(s32 lba, bool busy, void (*post)(u32 first, u32 n)) {
    s64 low = lba - WindowBehind < 0 ? 0 : (s64)lba - WindowBehind;
    s64 high = (s64)lba + WindowAhead;
    if (lba >= 0)
        for (int i = 0; i < CdCacheSlots; i++) {
            s32 t = Tag(i).load(std::memory_order_acquire);
            if (t >= 0 && (t < low || t >= high)) Tag(i).store(-1, std::memory_order_release);
        }
    if (busy || lba < 0) return;
    u32 n = 0;
    s32 tags[CdCacheSlots];
    for (int i = 0; i < CdCacheSlots; i++) {
        tags[i] = Tag(i).load(std::memory_order_acquire);
        if (tags[i] == -1) n++;
    }
    u32 longest = CDReadAhead ? CDReadAhead : 1;
    if (n > longest) n = longest;
    if (!n) return;
    u32 a = (u32)lba;
    for (int pass = 0; pass < CdCacheSlots; pass++)
        for (int i = 0; i < CdCacheSlots; i++)
            if (tags[i] != -1 && ((u32)tags[i] & 0x7FFFFFFFu) == a) a++;
    u32 limit = (u32)high;
    for (int i = 0; i < CdCacheSlots; i++) {
        if (tags[i] == -1) continue;
        u32 s = (u32)tags[i] & 0x7FFFFFFFu;
        if (s > a && s < limit) limit = s;
    }
    if (a >= limit) return;
    if (a + n > limit) n = limit - a;
    post(a, n);
}

}  // namespace

void CdReadAheadRequest(s32 lba) { Schedule(lba, CdReadAheadControl.busy.load() != 0, PostToWorker); }

// The same scheduling for a drive through ASPI: its completions fill the slots, AspiBusy the busy word.
static void AspiReadAheadSchedule(s32 lba) { Schedule(lba, AspiBusy != 0, PostToAspi); }

namespace {

// An image's sectors reach the drive at the emulated pace, whatever the worker's: a request
// waits for the run before it, and a sector not yet delivered is waited for, so that a run,
// and a state resumed from it, gives the same result every time. Image reads take far less
// than a frame. A physical drive keeps its own pace: its head waits instead of the frame.
bool PacedByTheDrive() { return CdSource == CdSourceTrackList && workerRunning; }

void WaitForTheRun() {
    while (CdReadAheadControl.busy.load()) CdThreadYield();
}

bool CopyReady(s32 lba) {
    for (int i = 0; i < CdCacheSlots; i++)
        if (Tag(i).load(std::memory_order_acquire) == lba) {
            u32 bytes = CDGMode || CdSubcodePresent.load() == 1 ? 2448 : 2352;
            memcpy(CdSectorBuffer, CdReadAheadCache.data[i], bytes);
            CdSectorReady = 1;
            return true;
        }
    return false;
}

}  // namespace

void CdRequestSectorAt(s32 lba) {
    if (CdSource == CdSourceDrive && !CdUseIoctl) {
        AspiReadAheadSchedule(lba);
        return;
    }
    if (PacedByTheDrive()) WaitForTheRun();
    CdReadAheadRequest(lba);
}

void CdFetchSectorAt(s32 lba) {
    if (lba < 0) {
        CdSectorReady = 1;
        return;
    }
    if (CopyReady(lba) || !PacedByTheDrive()) return;
    // Being read, or not asked for yet (the head moved since its request).
    WaitForTheRun();
    if (CopyReady(lba)) return;
    CdReadAheadRequest(lba);
    WaitForTheRun();
    CopyReady(lba);
}

void CdCacheCopySector(s32 lba) {
    if (lba < 0) {
        CdSectorReady = 1;
        return;
    }
    CopyReady(lba);
}
