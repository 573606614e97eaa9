// What the two readers of disc images share (cd_cue_sheet.cpp, cd_bare_image.cpp): the start
// of a read, its message and notes, and the measure of the track files.
#pragma once
#include <cstddef>
#include <cstdio>

#include "common/types.h"

constexpr u64 CdMaxLba = 0xFFFFFF;
constexpr u64 CdMissingFileLength = 529200;  // 225 sectors of 2352 bytes

// The readers of the two kinds: the image at path into out, which starts empty; false, with
// CdOpenError, when it gives no disc. They touch nothing of the disc in the drive.
bool CdReadCueSheet(const char* sheet, CdImageRecord& out);
bool CdReadBareImage(const char* image, CdImageRecord& out);
// Empties the record and the message.
void CdImageBegin(CdImageRecord& out);
// A text for the screen once the image is in (the notes beyond the record's room are dropped).
void CdImageNote(CdImageRecord& out, const char* text);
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

// The refusals both readers give: a track or image without one whole sector, and one whose
// first sector lacks the Mega-CD's mark.
void CdNoSector(const char* path);
void CdNotMegaCd(const char* path);
// Whether the track's first sector is wholly in its file, and then whether its user bytes
// (after the 16 bytes of sync and header of a raw sector) begin with the mark.
enum CdDataStart : u8 { CdDataNoSector, CdDataNotMegaCd, CdDataMegaCd };
CdDataStart CdDataTrackStart(const CdTrack& t);

struct CdAudioFile {
    bool opened;
    u64 length;      // bytes
    u64 dataOffset;  // where the samples start
};
CdAudioFile CdWavInfo(const char* path);
CdAudioFile CdPlainInfo(const char* path);
CdAudioFile CdMp3Info(const char* path);
