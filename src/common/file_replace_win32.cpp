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

// Without the replace flag the move is refused, in one step, when the name is taken.
bool FileRenameNew(const char* src, const char* dst, bool* taken) {
    *taken = false;
    if (MoveFileExA(src, dst, MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = GetLastError();
    *taken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
    return false;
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
