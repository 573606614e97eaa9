// The files of a folder through the POSIX directory calls.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "common/strfmt.h"
#include "mcd/disc/cd_disc.h"

// The folder string goes directly in front of each name, so it must end in its separator; an empty
// one lists the current directory.
void CdListFolder(const char* folder, bool (*visit)(const char* name, void* user), void* user) {
    DIR* dir = opendir(folder[0] ? folder : ".");
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        char path[1024];
        if (!StrFormat(path, sizeof path, "%s%s", folder, e->d_name)) continue;
        struct stat st;
        // stat follows symbolic links, so a link to a regular file is visited too.
        if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (!visit(e->d_name, user)) break;
    }
    closedir(dir);
}
