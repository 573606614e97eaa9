#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "common/file_replace.h"

bool FileRenameReplace(const char* src, const char* dst) { return rename(src, dst) == 0; }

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
