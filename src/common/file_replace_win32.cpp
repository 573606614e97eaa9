#include <windows.h>

#include "common/file_replace.h"

// rename() refuses to replace an existing file on Windows.
bool FileRenameReplace(const char* src, const char* dst) {
    return MoveFileExA(src, dst, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
