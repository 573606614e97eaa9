#include <cstdio>

#include "common/file_replace.h"

bool FileRenameReplace(const char* src, const char* dst) { return rename(src, dst) == 0; }
