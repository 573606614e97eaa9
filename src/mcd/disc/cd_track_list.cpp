// The image track list: its record, an image read beside it and put into the drive, what the
// two readers share (the start of a read, the message, the measure of WAV, MP3 and plain
// track files), and the reader that turns an LBA into one sector's bytes from the track's file.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/file_open.h"
#include "common/strfmt.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/disc/cd_track_list_internal.h"
#include "mcd/mcd.h"
#include "mcd/mcd_disc.h"
#include "session/session.h"
#include "session/messages.h"

u8 CdSource = CdSourceDrive;
CdTrackListRecord CdTrackList = {0, -1, 0, 1, -1, {}};
char CdOpenError[CdOpenErrorSize];
char CdOpenErrorBox[CdOpenErrorSize];

static FILE* CdTrackFile = nullptr;

namespace {

bool Seek64(FILE* f, u64 offset) {
#ifdef _WIN32
    return _fseeki64(f, (long long)offset, SEEK_SET) == 0;
#else
    return fseeko(f, (off_t)offset, SEEK_SET) == 0;
#endif
}

void CloseTrackFile() {
    if (CdTrackFile) fclose(CdTrackFile);
    CdTrackFile = nullptr;
}

// The drive's track file and MP3 decoder: the list they were opened for is going.
void CloseTrackAndDecoder() {
    CdTrackList.openTrack = -1;
    CloseTrackFile();
    if (CdTrackList.mp3Open) {
        Mp3CloseDecoder();
        CdTrackList.mp3Open = 0;
    }
}

void PutImage(const CdImageRecord& image) {
    CloseTrackAndDecoder();
    CdTrackList = image.list;
    StrCopy(RomLoadedPath, sizeof RomLoadedPath, image.path);
    for (u32 i = 0; i < image.noteCount && i < CdImageNotes; i++) CdPostMessage(image.notes[i]);
}

// The last open's image, read, then put into the drive.
CdImageRecord opened;

void OpenInto(const char* path, bool (*read)(const char*, CdImageRecord&)) {
    if (read(path, opened)) {
        PutImage(opened);
        return;
    }
    CloseTrackAndDecoder();
    memset(CdTrackList.tracks, 0, sizeof CdTrackList.tracks);
    CdTrackList.trackCount = 0;
    CdTrackList.totalSectors = 1;
    CdTrackList.lastLba = -1;
    CdDiscStatus = CdDiscNone;
}

}  // namespace

bool CdFileSize64(FILE* f, u64* size) {
#ifdef _WIN32
    if (_fseeki64(f, 0, SEEK_END) != 0) return false;
    long long end = _ftelli64(f);
#else
    if (fseeko(f, 0, SEEK_END) != 0) return false;
    long long end = (long long)ftello(f);
#endif
    if (end < 0) return false;
    *size = (u64)end;
    return Seek64(f, 0);
}

void CdSetOpenError(const char* fmt, ...) {
    va_list args, again;
    va_start(args, fmt);
    va_copy(again, args);
    StrFormatV(CdOpenError, sizeof CdOpenError, fmt, args);
    // The texts' own letters only: a '^' in a file name stays.
    char boxFmt[CdOpenErrorSize];
    StrCopy(boxFmt, sizeof boxFmt, fmt);
    for (char* c = boxFmt; *c; c++)
        if (*c == '^') *c = '\xE2';
    StrFormatV(CdOpenErrorBox, sizeof CdOpenErrorBox, boxFmt, again);
    va_end(again);
    va_end(args);
}

void CdImageBegin(CdImageRecord& out) {
    memset(&out, 0, sizeof out);
    out.list.openTrack = -1;
    out.list.totalSectors = 1;
    out.list.lastLba = -1;
    CdOpenError[0] = 0;
    CdOpenErrorBox[0] = 0;
}

void CdImageNote(CdImageRecord& out, const char* text) {
    if (out.noteCount >= CdImageNotes) return;
    StrCopy(out.notes[out.noteCount++], CdImageNoteSize, text);
}

char CdUpper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 32) : c; }

bool CdHasExtension(const char* name, const char* ext) {
    const char* dot = strrchr(name, '.');
    return dot && StrCaseCompare(dot, ext) == 0;
}

size_t CdFolderLength(const char* path) {
    size_t n = 0;
    for (size_t i = 0; path[i]; i++)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':') n = i + 1;
    return n;
}

// The file's own name comes first: the screen shows 64 characters, and from a deep folder
// the path alone would never reach the name.
void CdCannotOpenTrack(const char* path) {
    // "%.120s: файл дорожки не откры^ается (%.190s)"
    CdSetOpenError(
        "%.120s: \xF4\xE0\xE9\xEB \xE4\xEE\xF0\xEE\xE6\xEA\xE8 \xED\xE5 "
        "\xEE\xF2\xEA\xF0\xFB^\xE0\xE5\xF2\xF1\xFF (%.190s)",
        path + CdFolderLength(path), path);
}

void CdNoSector(const char* path) {
    // "Нет ни одного сектора ^ образе %.200s"
    CdSetOpenError(
        "\xCD\xE5\xF2 \xED\xE8 \xEE\xE4\xED\xEE\xE3\xEE \xF1\xE5\xEA\xF2\xEE\xF0\xE0 ^ "
        "\xEE\xE1\xF0\xE0\xE7\xE5 %.200s",
        path);
}

void CdNotMegaCd(const char* path) {
    // "Это не образ Mega-CD: %.200s"
    CdSetOpenError("\xDD\xF2\xEE \xED\xE5 \xEE\xE1\xF0\xE0\xE7 Mega-CD: %.200s", path);
}

CdDataStart CdDataTrackStart(const CdTrack& t) {
    // An MP3 file is decoded as sound: no data sector comes out of it.
    if (t.flags & CdTrackMp3) return CdDataNotMegaCd;
    FILE* f = FileOpenRegular(t.path, "rb");
    if (!f) return CdDataNoSector;
    u64 size = 0;
    u8 mark[4] = {};
    const bool whole = CdFileSize64(f, &size) && size >= (u64)t.fileOffset + t.sectorSize;
    const bool marked = whole && Seek64(f, (u64)t.fileOffset + (t.sectorSize != 2048 ? 16 : 0)) &&
                        fread(mark, 1, sizeof mark, f) == sizeof mark && !memcmp(mark, "SEGA", 4);
    fclose(f);
    return !whole ? CdDataNoSector : marked ? CdDataMegaCd : CdDataNotMegaCd;
}

bool CdJoinFolder(char* dst, size_t size, const char* path, size_t folderLen, const char* name) {
    if (folderLen + strlen(name) + 1 > size) return false;
    memcpy(dst, path, folderLen);
    strcpy(dst + folderLen, name);
    return true;
}

// A WAV file's sample data: after a plain RIFF/WAVE header, else the whole file.
CdAudioFile CdWavInfo(const char* path) {
    CdAudioFile info = {false, 0, 0};
    FILE* f = FileOpenRegular(path, "rb");
    if (!f) return info;
    u8 head[128] = {};
    u64 size = 0;
    bool sized = CdFileSize64(f, &size);
    size_t got = sized ? fread(head, 1, sizeof head, f) : 0;
    fclose(f);
    if (!sized) return info;
    info.opened = true;
    info.length = size;
    u32 fmt = (u32)head[16] | (u32)head[17] << 8 | (u32)head[18] << 16 | (u32)head[19] << 24;
    if (got >= 24 && !memcmp(head, "RIFF", 4) && !memcmp(head + 8, "WAVE", 4) &&
        !memcmp(head + 12, "fmt", 3) && fmt <= 100 && 24 + fmt <= got && !memcmp(head + 20 + fmt, "data", 4))
        info.dataOffset = fmt + 28;
    return info;
}

CdAudioFile CdPlainInfo(const char* path) {
    CdAudioFile info = {false, 0, 0};
    FILE* f = FileOpenRegular(path, "rb");
    if (!f) return info;
    info.opened = CdFileSize64(f, &info.length);
    fclose(f);
    return info;
}

// An MP3 file's length in sectors; refused files give the silent length. Either way the
// track stays an MP3 track: one that the scan refuses finds no decoder and reads as
// silence, never as its bytes played as sound.
CdAudioFile CdMp3Info(const char* path) {
    CdAudioFile info = {false, 0, 0};
    FILE* f = FileOpenRegular(path, "rb");
    if (!f) return info;
    fclose(f);
    info.opened = true;
    if (Mp3ReadInfo(path)) {
        info.length = (u64)Mp3TrackInfo.sectorCount * 2352;
        info.dataOffset = Mp3TrackInfo.dataOffset;
    } else {
        info.length = CdMissingFileLength;
    }
    return info;
}

void CdParseCueFile(const char* path) { OpenInto(path, CdReadCueSheet); }
void CdOpenIsoFile(const char* path) { OpenInto(path, CdReadBareImage); }
void CdParseCue() { CdParseCueFile(RomFilePath); }
void CdOpenIso() { CdOpenIsoFile(RomFilePath); }

bool CdReadImage(const char* path, CdImageRecord* image) {
    // The worker decodes the running disc's MP3 track by the record the measuring fills.
    CdReadAheadWaitIdle();
    const Mp3TrackInfoRecord running = Mp3TrackInfo;
    bool ok = CdHasExtension(path, ".cue") ? CdReadCueSheet(path, *image) : CdReadBareImage(path, *image);
    Mp3TrackInfo = running;
    return ok;
}

void CdUseImage(const CdImageRecord& image) {
    CdReadAheadAbort();
    PutImage(image);
    CdSource = CdSourceTrackList;
}

void CdImageHeader(const CdTrackListRecord& list, u8* sector) {
    memset(sector, 0, 2048);
    // The track that owns LBA 0, as the reader finds it.
    s32 k = -1;
    for (u32 i = 0; i < list.trackCount && i < CdMaxTracks && (list.tracks[i].startLba & 0xFFFFFF) == 0; i++)
        k = (s32)i;
    if (k < 0) return;
    const CdTrack& t = list.tracks[k];
    if ((t.flags & CdTrackMp3) || !t.path[0]) return;
    FILE* f = FileOpenRegular(t.path, "rb");
    if (!f) return;
    u64 at = t.fileOffset + (t.sectorSize != 2048 && (t.startLba & CdTocDataTrack) ? 16 : 0);
    // A file cut short leaves zeros after what it holds.
    size_t got = Seek64(f, at) ? fread(sector, 1, 2048, f) : 0;
    fclose(f);
    memset(sector + got, 0, 2048 - got);
}

void CdTrackListReadSector(s32 lba, u8* dst) {
    const u32* toc = CdCurrentToc;
    if (!toc || !CdTrackList.trackCount) {
        memset(dst, 0, 2352);
        CdTrackList.lastLba = lba;
        return;
    }
    if (lba < 0) lba = 0;
    if ((u32)lba >= CdTrackList.totalSectors) lba = (s32)CdTrackList.totalSectors - 1;
    u32 n = toc[0] < CdTrackList.trackCount ? toc[0] : CdTrackList.trackCount;
    s32 k = -1;
    for (u32 i = 0; i < n && (toc[2 + i] & 0xFFFFFF) <= (u32)lba; i++) k = (s32)i;
    if (k < 0) {
        // Below the first track (a pregap before its INDEX 01): no file owns it.
        memset(dst, 0, 2352);
        CdTrackList.lastLba = lba;
        return;
    }
    const CdTrack& t = CdTrackList.tracks[k];
    if (k != CdTrackList.openTrack) {
        CdTrackList.openTrack = k;
        CloseTrackFile();
        if (CdTrackList.mp3Open) {
            Mp3CloseDecoder();
            CdTrackList.mp3Open = 0;
        }
        CdTrackFile = t.path[0] ? FileOpenRegular(t.path, "rb") : nullptr;
        if (CdTrackFile && (t.flags & CdTrackMp3)) {
            if (Mp3ReadInfo(t.path) && Mp3OpenDecoder()) {
                CdTrackList.mp3Open = 1;
                CdTrackList.lastLba = (s32)(t.startLba & 0xFFFFFF);
            } else {
                CloseTrackFile();
            }
        }
    }
    if (!CdTrackFile) {
        memset(dst, 0, 2352);
        CdTrackList.lastLba = lba;
        return;
    }
    u64 rel = (u64)((u32)lba - (t.startLba & 0xFFFFFF));
    if (t.flags & CdTrackMp3) {
        if ((u32)(lba - CdTrackList.lastLba) > 2) Mp3SeekSector(CdTrackFile, t.startLba & 0xFFFFFF, (u32)lba);
        Mp3ReadSector(dst, CdTrackFile);
    } else {
        u32 size = t.sectorSize == 2048 ? 2048 : t.sectorSize;
        u64 at = rel * size + t.fileOffset + (size != 2048 && (t.startLba & CdTocDataTrack) ? 16 : 0);
        size_t got = Seek64(CdTrackFile, at) ? fread(dst, 1, size, CdTrackFile) : 0;
        // Past the end of its file a sector reads as zeros, not as the slot's old bytes.
        memset(dst + got, 0, (size < 2352 ? 2352 : size) - got);
        if (size == 2048) CdSubcodePresent = 0;
        if (size == 2448) CdSubcodePresent = 1;
    }
    CdTrackList.lastLba = lba;
}

void CdTrackListReadHeader(s32 lba) {
    if (lba != CdTrackList.lastLba) CdTrackListReadSector(lba, CdSectorBuffer);
    if (CddReading) CdSectorReady = 1;
}

void CdCloseImage() {
    CdReadAheadAbort();
    CdSource = CdSourceDrive;
    CloseTrackFile();
}
