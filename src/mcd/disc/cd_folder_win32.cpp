// The files of a folder through the system's file calls.
#include <windows.h>

#include "common/strfmt.h"
#include "mcd/disc/cd_disc.h"

void CdListFolder(const char* folder, bool (*visit)(const char* name, void* user), void* user) {
    char pattern[MAX_PATH + 4];
    if (!StrFormat(pattern, sizeof pattern, "%s*", folder)) return;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(pattern, &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // Wine lists a Unix FIFO or device as a file, but gives its path no attributes.
        char path[2 * MAX_PATH + 4];
        if (!StrFormat(path, sizeof path, "%s%s", folder, fd.cFileName) ||
            GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
            continue;
        if (!visit(fd.cFileName, user)) break;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}
