// The file layer of the ZIP reader: a real file, or a block in memory (the built-in
// archive). One archive is open at a time.
#include <cstdio>
#include <cstring>

#include "common/zip/zip.h"
#include "common/file_open.h"
#include "common/zip/zip_internal.h"

// Gives the ZIP reader one set of read, seek, tell and size calls over either a stdio file or a
// memory block. Opening selects the source, and the other calls test memOpen first, then zipFile.
// With neither set, reads return 0 bytes and the size is 0.
static FILE* zipFile;
static u64 zipFileSize;
static const u8* memData;  // null: the built-in archive
static u32 memSize;
static u64 memPos;
static bool memOpen;

// Keeps only the pointer, so the caller's block must outlive its use.
void ZipSetMemorySource(const u8* data, u32 size) {
    memData = data;
    memSize = data ? size : 0;
}

static const u8* MemData() { return memData ? memData : ZipBuiltinArchive; }
static u32 MemSize() { return memData ? memSize : ZipBuiltinArchiveSize; }

bool ZipFileOpen(const char* path) {
    // Drops a previous archive first; a memOpen left set would hide the new file from the other
    // calls.
    ZipFileClose();
    if (!path) {
        memOpen = true;
        memPos = 0;
        return true;
    }
    zipFile = FileOpenRegular(path, "rb");
    if (!zipFile) return false;
    if (fseek(zipFile, 0, SEEK_END) != 0) {
        ZipFileClose();
        return false;
    }
    long end = ftell(zipFile);
    if (end < 0 || fseek(zipFile, 0, SEEK_SET) != 0) {
        ZipFileClose();
        return false;
    }
    zipFileSize = (u64)end;
    return true;
}

u32 ZipFileRead(void* dst, u32 size) {
    if (memOpen) {
        // Seeks clamp memPos to the size, so this cannot wrap while the source stays the same.
        u64 left = MemSize() - memPos;
        u32 n = size < left ? size : (u32)left;
        memcpy(dst, MemData() + memPos, n);
        memPos += n;
        return n;
    }
    if (!zipFile) return 0;
    return (u32)fread(dst, 1, size, zipFile);
}

u64 ZipFileSize() { return memOpen ? MemSize() : zipFile ? zipFileSize : 0; }

bool ZipFileSeek(s64 offset, int whence) {
    s64 base = whence == ZipSeekSet ? 0 : whence == ZipSeekCur ? (s64)ZipFileTell() : (s64)ZipFileSize();
    s64 pos = base + offset;
    if (pos < 0) pos = 0;
    // Out-of-range targets are clamped, not refused: in a 100-byte archive, seeking to 150
    // succeeds at 100 and the next read returns 0.
    if ((u64)pos > ZipFileSize()) pos = (s64)ZipFileSize();
    if (memOpen) {
        memPos = (u64)pos;
        return true;
    }
    // Archives handled here are below 2 GB, as the runtime's long offsets need.
    return zipFile && pos <= 0x7FFFFFFF && fseek(zipFile, (long)pos, SEEK_SET) == 0;
}

u64 ZipFileTell() {
    if (memOpen) return memPos;
    if (!zipFile) return 0;
    long p = ftell(zipFile);
    return p < 0 ? 0 : (u64)p;
}

// May be called with nothing open; the chosen memory block stays selected.
void ZipFileClose() {
    if (zipFile) fclose(zipFile);
    zipFile = nullptr;
    zipFileSize = 0;
    memOpen = false;
}
