// Writing a file that replaces an older one only when the new one is complete:
// a full disk or a failed write never loses what was there.
#pragma once
#include <cstdio>
#include "common/types.h"

struct SafeWriteFile {
    FILE* file;           // open while writing; null after commit or abort
    char path[1024];      // the file to replace
    char tempPath[1040];  // the temporary file beside it
};

// Opens a temporary file in the same folder, under a name no file has yet ("X.tmp", else
// "X.1.tmp", "X.2.tmp" ...), so that no file of the user's is written or removed. Returns
// false when it cannot be created.
bool FileReplaceBegin(SafeWriteFile* rf, const char* path);
// Flushes and closes the temporary file and moves it over the old one. On any failure the
// temporary file is removed, the old file stays, and false is returned.
bool FileReplaceCommit(SafeWriteFile* rf);
// As FileReplaceCommit, but the file takes its name only while no file has it: false, with
// taken set, when one has come meanwhile (it stays as it is).
bool FileReplaceCommitNew(SafeWriteFile* rf, bool* taken);
// Drops the temporary file; the old file stays.
void FileReplaceAbort(SafeWriteFile* rf);
// The whole job for a block in memory.
bool FileReplaceWrite(const char* path, const void* data, size_t size);
// Moves src over dst (replacing it); platform-specific.
bool FileRenameReplace(const char* src, const char* dst);
// Moves src to dst only when no file has dst's name (taken is then set); platform-specific.
bool FileRenameNew(const char* src, const char* dst, bool* taken);
// Creates path for writing only when no file or folder has that name (taken is then set);
// null when it cannot be created. Platform-specific.
FILE* FileCreateNew(const char* path, bool* taken);
