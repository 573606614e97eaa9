#include "common/file_replace.h"

#include "common/strfmt.h"

bool FileReplaceBegin(SafeWriteFile* rf, const char* path) {
    rf->file = nullptr;
    rf->tempPath[0] = 0;
    if (!StrCopy(rf->path, sizeof rf->path, path)) return false;
    if (!StrFormat(rf->tempPath, sizeof rf->tempPath, "%s.tmp", path)) return false;
    rf->file = fopen(rf->tempPath, "wb");
    return rf->file != nullptr;
}

bool FileReplaceCommit(SafeWriteFile* rf) {
    if (!rf->file) return false;
    bool ok = fflush(rf->file) == 0 && !ferror(rf->file);
    ok = (fclose(rf->file) == 0) && ok;
    rf->file = nullptr;
    if (ok) ok = FileRenameReplace(rf->tempPath, rf->path);
    if (!ok) remove(rf->tempPath);
    return ok;
}

void FileReplaceAbort(SafeWriteFile* rf) {
    if (rf->file) {
        fclose(rf->file);
        rf->file = nullptr;
        remove(rf->tempPath);
    }
}

bool FileReplaceWrite(const char* path, const void* data, size_t size) {
    SafeWriteFile rf;
    if (!FileReplaceBegin(&rf, path)) return false;
    if (size && fwrite(data, 1, size, rf.file) != size) {
        FileReplaceAbort(&rf);
        return false;
    }
    return FileReplaceCommit(&rf);
}
