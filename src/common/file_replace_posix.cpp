#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "common/file_replace.h"

bool FileRenameReplace(const char* src, const char* dst) { return rename(src, dst) == 0; }

// A second name given to the file is refused when the name is taken, in one step.
bool FileRenameNew(const char* src, const char* dst, bool* taken) {
    *taken = false;
    if (link(src, dst) != 0) {
        *taken = errno == EEXIST;
        return false;
    }
    unlink(src);
    return true;
}

FILE* FileCreateNew(const char* path, bool* taken) {
    *taken = false;
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        *taken = errno == EEXIST;
        return nullptr;
    }
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        close(fd);
        remove(path);
    }
    return f;
}
