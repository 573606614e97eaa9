/*
 * Makes a uniquely named temporary folder, writing its path to the caller's buffer, and removes it
 * once empty.
 */
#include <cstdlib>
#include <unistd.h>

#include "common/strfmt.h"
#include "mdrun_files.h"

bool MdRunMakeTempFolder(char* folder, size_t size) {
    const char* tmp = getenv("TMPDIR");
    return StrFormat(folder, size, "%s/mdrun-XXXXXX", tmp && *tmp ? tmp : "/tmp") && mkdtemp(folder);
}

void MdRunRemoveFolder(const char* folder) { rmdir(folder); }
