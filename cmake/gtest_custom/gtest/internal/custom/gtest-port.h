// GoogleTest's own hook for a platform's needs, taken in the Windows tree before its copy.
// MinGW's g++ 12 in the win32 thread model has no std::mutex or std::condition_variable,
// which GoogleTest's Notification is written with: this one waits on a flag instead. Only
// GoogleTest's own threads use it; the tests assert from one thread.
#pragma once
#include <atomic>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
  public:
    Notification() : notified_(false) {}
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;
    void Notify() { notified_.store(true); }
    void WaitForNotification() {
        while (!notified_.load()) {}
    }

  private:
    std::atomic<bool> notified_;
};

}  // namespace internal
}  // namespace testing
