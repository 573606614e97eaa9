// Messages of the disc side for the screen. The read-ahead worker reads track files on its
// own thread while the main thread draws the on-screen messages, so nothing on the worker
// may draw them: what the disc side says waits here, and the main thread shows it once a
// frame. A spin lock of one flag guards the few bytes; no thread holds it for longer than a
// copy.
#include <atomic>
#include <cstring>

#include "common/strfmt.h"
#include "mcd/disc/cd_disc.h"
#include "session/messages.h"

namespace {

enum { Slots = 4, TextBytes = OsdMaxChars + 1 };
std::atomic_flag busy = ATOMIC_FLAG_INIT;
char texts[Slots][TextBytes];
std::atomic<u32> waiting{0};  // messages held, oldest first; changed under the lock only

void lock() {
    while (busy.test_and_set(std::memory_order_acquire)) {}
}
void unlock() { busy.clear(std::memory_order_release); }

}  // namespace

void CdPostMessage(const char* text) {
    lock();
    // A full mailbox keeps the older messages: a flood of one kind says nothing new.
    const u32 n = waiting.load(std::memory_order_relaxed);
    if (n < Slots) {
        StrCopy(texts[n], TextBytes, text);  // cut where the screen cuts it
        waiting.store(n + 1, std::memory_order_relaxed);
    }
    unlock();
}

void CdShowMessages() {
    if (!waiting.load(std::memory_order_relaxed)) return;  // most frames: nothing to take
    char shown[Slots][TextBytes];
    lock();
    const u32 n = waiting.load(std::memory_order_relaxed);
    memcpy(shown, texts, n * sizeof shown[0]);
    waiting.store(0, std::memory_order_relaxed);
    unlock();
    for (u32 i = 0; i < n; i++) OsdMessage("%s", shown[i]);
}
