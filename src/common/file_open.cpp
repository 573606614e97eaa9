// What a name holds, for the platforms' openers.
#include "common/file_open.h"

#include <cerrno>

FileAt FileAtName(const char* path) {
    errno = 0;
    if (FILE* f = FileOpenRegular(path, "rb")) {
        fclose(f);
        return FileAtRegular;
    }
    return errno == ENOENT ? FileAtNothing : FileAtOther;
}
