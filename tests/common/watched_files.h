// What a test sees of the files the code under it opens: whether this process holds a file
// open, and (POSIX) a FIFO that tells whether anything opened it, without the opener hanging,
// and a call run apart so that a read that never ends fails the case instead of hanging it.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// The exit status of call() (an int) run in a child process; -1 when it has not returned
// within the bound, the child then ended (a reader of a device that never ends), -2 when
// no child could be started. Nothing the call changes reaches this process.
template <class Call>
int ExitStatusWithin(int seconds, Call call) {
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) _exit(call());
    if (child < 0) return -2;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

// Things that are no file, each at a name of its own in the folder: a link to a device that
// never ends and a watched FIFO (POSIX), a device's name (Windows, where every folder has them).
class NoFileNames {
  public:
    NoFileNames(const std::string& folder, const std::string& ext) {
#ifdef _WIN32
        paths_ = {folder + "\\NUL" + ext};
        made_ = true;
#else
        const std::string zero = folder + "/zero" + ext;
        fifo_ = std::make_unique<WatchedFifo>(folder + "/fifo" + ext);
        made_ = symlink("/dev/zero", zero.c_str()) == 0 && fifo_->made();
        paths_ = {zero, fifo_->path()};
#endif
    }
    bool made() const { return made_; }
    const std::vector<std::string>& paths() const { return paths_; }
    // Whether anything opened the FIFO.
    bool opened() const {
#ifdef _WIN32
        return false;
#else
        return fifo_->opened();
#endif
    }

  private:
    std::vector<std::string> paths_;
    bool made_ = false;
#ifndef _WIN32
    std::unique_ptr<WatchedFifo> fifo_;
#endif
};
