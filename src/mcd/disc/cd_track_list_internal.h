// What the two openers of the track list share (cd_cue_sheet.cpp, cd_bare_image.cpp): the
// start and the refusal of an open, its message, and the measure of the track files.
#pragma once
#include <cstddef>
#include <cstdio>

#include "common/types.h"

constexpr u64 CdMaxLba = 0xFFFFFF;
constexpr u64 CdMissingFileLength = 529200;  // 225 sectors of 2352 bytes

// Closes what the last open left and empties the list and its message.
void CdOpenBegin();
// An open that gave no disc: nothing of the half-built list is kept.
void CdOpenRefused();
// The image the shell names as loaded.
void CdOpenRecordPath(const char* path);
void CdSetOpenError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void CdCannotOpenTrack(const char* path);

char CdUpper(char c);
bool CdHasExtension(const char* name, const char* ext);
// Where the folder part of a path ends (after its last separator), either style.
size_t CdFolderLength(const char* path);
// folder (with its separator) + name into dst; false when it does not fit.
bool CdJoinFolder(char* dst, size_t size, const char* path, size_t folderLen, const char* name);
// The file's length, the file left at its start.
bool CdFileSize64(FILE* f, u64* size);

struct CdAudioFile {
    bool opened;
    u64 length;      // bytes
    u64 dataOffset;  // where the samples start
};
CdAudioFile CdWavInfo(const char* path);
CdAudioFile CdPlainInfo(const char* path);
CdAudioFile CdMp3Info(const char* path);
