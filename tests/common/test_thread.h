// A thread for the tests: std::thread, or on Windows, whose compiler's win32 thread model has
// none, one of the C runtime's that does the same for a test (start at once, join once).
#pragma once
#include <thread>
#ifdef _WIN32
#include <process.h>

#include <functional>
#include <utility>

extern "C" __declspec(dllimport) unsigned long __stdcall WaitForSingleObject(void* handle, unsigned long ms);
extern "C" __declspec(dllimport) int __stdcall CloseHandle(void* handle);

class TestThread {
  public:
    template <class F>
    explicit TestThread(F f) : body(std::move(f)) {
        handle = (void*)_beginthreadex(nullptr, 0, Run, &body, 0, nullptr);
    }
    TestThread(const TestThread&) = delete;
    TestThread& operator=(const TestThread&) = delete;
    ~TestThread() {
        if (handle) join();
    }
    void join() {
        WaitForSingleObject(handle, 0xFFFFFFFF);
        CloseHandle(handle);
        handle = nullptr;
    }

  private:
    static unsigned __stdcall Run(void* body) {
        (*(std::function<void()>*)body)();
        return 0;
    }
    std::function<void()> body;
    void* handle = nullptr;
};
#else
using TestThread = std::thread;
#endif
