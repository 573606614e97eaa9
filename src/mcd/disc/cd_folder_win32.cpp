// The files of a folder, and whether a path names one, through the system's file calls.
#include <windows.h>

#include "common/strfmt.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/disc/cd_track_list_internal.h"

void CdListFolder(const char* folder, bool (*visit)(const char* name, void* user), void* user) {
    char pattern[MAX_PATH + 4];
    if (!StrFormat(pattern, sizeof pattern, "%s*", folder)) return;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(pattern, &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (!visit(fd.cFileName, user)) break;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

bool CdIsFolder(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
