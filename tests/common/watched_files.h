// What a test sees of the files the code under it opens: whether this process holds a file
// open, and (POSIX) a FIFO that tells whether anything opened it, without the opener hanging.
#pragma once
#include <cstdio>
#include <string>
#include <utility>
#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>
#endif

// Linux lists the process's open files in /proc/self/fd; Windows refuses to rename a file
// that is open without its deletion shared, as every fopen opens it.
inline bool FileHeldOpen(const std::string& path) {
#ifdef _WIN32
    const std::string moved = path + ".moved";
    if (rename(path.c_str(), moved.c_str()) != 0) return true;
    rename(moved.c_str(), path.c_str());
    return false;
#else
    char want[PATH_MAX];
    if (!realpath(path.c_str(), want)) return false;
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return false;
    bool held = false;
    while (dirent* e = readdir(fds)) {
        char target[PATH_MAX];
        const std::string link = std::string("/proc/self/fd/") + e->d_name;
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        target[n] = 0;
        if (std::string(target) == want) held = true;
    }
    closedir(fds);
    return held;
#endif
}

#ifndef _WIN32
// A FIFO that notes every open for reading. Such an open waits for a writer: the watch comes
// as one and goes again at once, so the reader meets the end of the file and the test goes on
// (and fails) rather than hanging.
class WatchedFifo {
  public:
    explicit WatchedFifo(std::string path) : path_(std::move(path)) {
        made_ = mkfifo(path_.c_str(), 0600) == 0;
        if (made_) watch_ = std::thread([this] { Watch(); });
    }
    ~WatchedFifo() {
        stop_ = true;
        if (watch_.joinable()) watch_.join();
    }
    WatchedFifo(const WatchedFifo&) = delete;
    WatchedFifo& operator=(const WatchedFifo&) = delete;

    bool made() const { return made_; }
    bool opened() const { return opened_; }
    const std::string& path() const { return path_; }

  private:
    void Watch() {
        while (!stop_) {
            // Without a reader the open is refused at once (ENXIO).
            const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                opened_ = true;
                close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::string path_;
    bool made_ = false;
    std::atomic<bool> stop_{false}, opened_{false};
    std::thread watch_;
};
#endif
