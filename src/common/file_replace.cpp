#include "common/file_replace.h"

#include "common/strfmt.h"

// Names tried for the temporary file before the save gives up.
static constexpr unsigned TempNameTries = 100;

bool FileReplaceBegin(SafeWriteFile* rf, const char* path) {
    rf->file = nullptr;
    rf->tempPath[0] = 0;
    if (!StrCopy(rf->path, sizeof rf->path, path)) return false;
    for (unsigned n = 0; n < TempNameTries; n++) {
        const bool named = n ? StrFormat(rf->tempPath, sizeof rf->tempPath, "%s.%u.tmp", path, n)
                             : StrFormat(rf->tempPath, sizeof rf->tempPath, "%s.tmp", path);
        if (!named) break;
        bool taken = false;
        rf->file = FileCreateNew(rf->tempPath, &taken);
        if (rf->file) return true;
        if (!taken) break;  // a missing or read-only folder: no other name helps
    }
    rf->tempPath[0] = 0;
    return false;
}

// taken null: the old file is replaced; else the name is taken only while it is free.
static bool Commit(SafeWriteFile* rf, bool* taken) {
    if (taken) *taken = false;
    if (!rf->file) return false;
    bool ok = fflush(rf->file) == 0 && !ferror(rf->file);
    ok = (fclose(rf->file) == 0) && ok;
    rf->file = nullptr;
    if (ok)
        ok = taken ? FileRenameNew(rf->tempPath, rf->path, taken) : FileRenameReplace(rf->tempPath, rf->path);
    if (!ok) remove(rf->tempPath);
    return ok;
}

bool FileReplaceCommit(SafeWriteFile* rf) { return Commit(rf, nullptr); }

bool FileReplaceCommitNew(SafeWriteFile* rf, bool* taken) { return Commit(rf, taken); }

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
