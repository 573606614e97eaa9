// Opening a file the player named for reading, when it is a file of the disk: a folder, a
// FIFO or a device is none (a FIFO's open waits for a writer; a device may never answer, or
// never end).
#pragma once
#include <cstdio>

// mode "r" or "rb". Null for anything else, errno telling why (ENOENT: nothing of that name).
FILE* FileOpenRegular(const char* path, const char* mode);

// What a name holds, found through FileOpenRegular: nothing, a file of the disk, or something
// else (a folder, a FIFO, a device, a file that cannot be read), which is never opened.
enum FileAt { FileAtNothing, FileAtRegular, FileAtOther };
FileAt FileAtName(const char* path);
