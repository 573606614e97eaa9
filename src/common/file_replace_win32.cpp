#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "common/file_replace.h"

// rename() refuses to replace an existing file on Windows.
bool FileRenameReplace(const char* src, const char* dst) {
    return MoveFileExA(src, dst, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

FILE* FileCreateNew(const char* path, bool* taken) {
    *taken = false;
    const int fd = _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        // A folder of that name refuses with EACCES: the name is taken all the same.
        *taken = errno == EEXIST || GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
        return nullptr;
    }
    FILE* f = _fdopen(fd, "wb");
    if (!f) {
        _close(fd);
        remove(path);
    }
    return f;
}
