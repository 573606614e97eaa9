// Files of the disk through the system's calls: the open does not wait on a pipe or a device
// (wine opens a Unix FIFO as a pipe), so the handle's type decides after it.
#include <windows.h>

#include <cerrno>
#include <io.h>

#include "common/file_open.h"

FILE* FileOpenRegular(const char* path, const char* mode) {
    FILE* f = fopen(path, mode);
    if (!f) return nullptr;
    if (GetFileType((HANDLE)_get_osfhandle(_fileno(f))) != FILE_TYPE_DISK) {
        fclose(f);
        errno = EACCES;  // as a folder's open is refused
        return nullptr;
    }
    return f;
}
