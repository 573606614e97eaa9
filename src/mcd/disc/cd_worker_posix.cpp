// The read-ahead worker's thread and event on the standard library's threads.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "mcd/disc/cd_worker.h"

// A flag under a mutex acts as a manual-reset event beside the single worker thread: a signal
// wakes every waiter, and the flag stays set until reset or created anew.
static std::mutex event_lock;
static std::condition_variable event_cv;
static bool event_set = false;
static std::thread worker;

bool CdEventCreate() {
    std::lock_guard<std::mutex> g(event_lock);
    event_set = false;
    return true;
}
void CdEventSignal() {
    {
        std::lock_guard<std::mutex> g(event_lock);
        event_set = true;
    }
    event_cv.notify_all();
}
void CdEventWait() {
    std::unique_lock<std::mutex> g(event_lock);
    // The flag is tested before sleeping, so an earlier signal still counts, and again after a
    // spurious wakeup.
    event_cv.wait(g, [] { return event_set; });
}
void CdEventReset() {
    std::lock_guard<std::mutex> g(event_lock);
    event_set = false;
}
void CdEventClose() {}
bool CdThreadStart(void (*body)()) {
    // Assigning over a still joinable thread terminates the program, so CdThreadJoin must precede
    // another start.
    worker = std::thread(body);
    return true;
}
void CdThreadJoin() {
    if (worker.joinable()) worker.join();
}
void CdSleepMs(u32 ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
void CdThreadYield() { std::this_thread::yield(); }
