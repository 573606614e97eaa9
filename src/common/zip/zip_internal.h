// Inside the ZIP reader: the file layer over a real file or a block in memory, and the
// DEFLATE decoder that reads through it.
#pragma once
#include "common/types.h"

constexpr u32 ZipWorkBufferSize = 65536;

// One archive open at a time. A null path selects the in-memory source (the built-in
// archive unless ZipSetMemorySource chose another block).
bool ZipFileOpen(const char* path);
u32 ZipFileRead(void* dst, u32 size);
enum { ZipSeekSet, ZipSeekCur, ZipSeekEnd };
bool ZipFileSeek(s64 offset, int whence);
u64 ZipFileTell();
u64 ZipFileSize();
void ZipFileClose();

// Points the in-memory source at another block (tests, the fuzz target); null restores
// the built-in archive.
void ZipSetMemorySource(const u8* data, u32 size);

// Decodes a DEFLATE stream from the file layer's current position into dest (destSize
// bytes at most), using work (ZipWorkBufferSize bytes) for the input. Returns the bytes
// produced when the stream is sound and their CRC-32 equals expectedCrc, else 0.
u32 InflateRun(u8* dest, u32 destSize, u32 expectedCrc, u8* work);
