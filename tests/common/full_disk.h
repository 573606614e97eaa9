// A full disk for the lifetime of the object: this process may not make any file longer
// than the given size, and a write past it fails (its signal ignored) as ENOSPC would.
#pragma once
#ifdef _WIN32
// Windows has no limit on a file's size to set: the object is never active, and the tests
// that need it are left out of the Windows runs (cmake/windows_tests.cmake).
using rlim_t = unsigned long long;
struct FullDisk {
    explicit FullDisk(rlim_t) {}
    bool active = false;
};
#else
#include <csignal>
#include <sys/resource.h>

struct FullDisk {
    explicit FullDisk(rlim_t bytes) {
        oldHandler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit small = saved;
        small.rlim_cur = bytes;
        active = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, oldHandler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    bool active = false;  // the limit is in force

  private:
    struct rlimit saved {};
    void (*oldHandler)(int) = nullptr;
};
#endif
