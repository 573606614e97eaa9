// Disc images: the track list built from a CUE sheet or from a bare ISO/BIN image with its
// companion audio files, and the reader that turns an LBA into one sector's bytes.
// Everything that comes from the sheet or the folder is bounded: a line that does not parse,
// a path that does not fit or a track file that does not open gives no disc and a message.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/strfmt.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/mcd.h"
#include "mcd/mcd_disc.h"
#include "shell/cart_load.h"

u8 CdSource = CdSourceDrive;
CdTrackListRecord CdTrackList = {0, -1, 0, 1, -1, {}};
char CdOpenError[CdOpenErrorSize];

static FILE* CdTrackFile = nullptr;

namespace {

constexpr u64 MissingFileLength = 529200;  // 225 sectors of 2352 bytes
constexpr u64 MaxLba = 0xFFFFFF;
enum { CueLineSize = 520 };  // 519 characters per read

bool Seek64(FILE* f, u64 offset) {
#ifdef _WIN32
    return _fseeki64(f, (long long)offset, SEEK_SET) == 0;
#else
    return fseeko(f, (off_t)offset, SEEK_SET) == 0;
#endif
}

bool FileSize64(FILE* f, u64* size) {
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

void SetError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void SetError(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    StrFormatV(CdOpenError, sizeof CdOpenError, fmt, args);
    va_end(args);
}

void NoDisc() {
    CdTrackList.trackCount = 0;
    CdTrackList.totalSectors = 1;
    CdDiscStatus = 0x80;
}

// An open that gave no disc: nothing of the half-built list is kept.
void Refused() {
    memset(CdTrackList.tracks, 0, sizeof CdTrackList.tracks);
    NoDisc();
    CdTrackList.lastLba = -1;
}

void CloseTrackFile() {
    if (CdTrackFile) fclose(CdTrackFile);
    CdTrackFile = nullptr;
}

void BeginOpen() {
    CdTrackList.openTrack = -1;
    CloseTrackFile();
    if (CdTrackList.mp3Open) {
        Mp3CloseDecoder();
        CdTrackList.mp3Open = 0;
    }
    CdTrackList.trackCount = 0;
    CdTrackList.totalSectors = 1;
    memset(CdTrackList.tracks, 0, sizeof CdTrackList.tracks);
    CdOpenError[0] = 0;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 32) : c; }

bool HasExtension(const char* name, const char* ext) {
    const char* dot = strrchr(name, '.');
    return dot && StrCaseCompare(dot, ext) == 0;
}

// Where the folder part of a path ends (after its last separator), either style.
size_t FolderLength(const char* path) {
    size_t n = 0;
    for (size_t i = 0; path[i]; i++)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':') n = i + 1;
    return n;
}

// The file's own name comes first: the screen shows 64 characters, and from a deep folder
// the path alone would never reach the name.
void CannotOpenTrack(const char* path) {
    SetError("%.120s: cannot open this track file (%.190s)", path + FolderLength(path), path);
}

// folder (with its separator) + name into dst; false when it does not fit.
bool JoinFolder(char* dst, size_t size, const char* path, size_t folderLen, const char* name) {
    if (folderLen + strlen(name) + 1 > size) return false;
    memcpy(dst, path, folderLen);
    strcpy(dst + folderLen, name);
    return true;
}

struct AudioFile {
    bool opened;
    u64 length;      // bytes
    u64 dataOffset;  // where the samples start
};

// A WAV file's sample data: after a plain RIFF/WAVE header, else the whole file.
AudioFile WavInfo(const char* path) {
    AudioFile info = {false, 0, 0};
    FILE* f = fopen(path, "rb");
    if (!f) return info;
    u8 head[128] = {};
    u64 size = 0;
    bool sized = FileSize64(f, &size);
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

AudioFile PlainInfo(const char* path) {
    AudioFile info = {false, 0, 0};
    FILE* f = fopen(path, "rb");
    if (!f) return info;
    info.opened = FileSize64(f, &info.length);
    fclose(f);
    return info;
}

// An MP3 file's length in sectors; refused files give the silent length. Either way the
// track stays an MP3 track: one that the scan refuses finds no decoder and reads as
// silence, never as its bytes played as sound.
AudioFile Mp3Info(const char* path) {
    AudioFile info = {false, 0, 0};
    FILE* f = fopen(path, "rb");
    if (!f) return info;
    fclose(f);
    info.opened = true;
    if (Mp3ReadInfo(path)) {
        info.length = (u64)Mp3TrackInfo.sectorCount * 2352;
        info.dataOffset = Mp3TrackInfo.dataOffset;
    } else {
        info.length = MissingFileLength;
    }
    return info;
}

// mm:ss:ff from fixed positions, any separator; false when a digit is missing.
bool ParseTime(const char* s, u64* sectors) {
    static const u8 digits[] = {0, 1, 3, 4, 6, 7};
    for (u8 d : digits)
        if (s[d] < '0' || s[d] > '9' || (d > 0 && !s[d - 1])) return false;
    u32 mm = (u32)(s[0] - '0') * 10 + (u32)(s[1] - '0');
    u32 ss = (u32)(s[3] - '0') * 10 + (u32)(s[4] - '0');
    u32 ff = (u32)(s[6] - '0') * 10 + (u32)(s[7] - '0');
    *sectors = ((u64)mm * 60 + ss) * 75 + ff;
    return true;
}

const char* SkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') p++;
    return p;
}

bool EndOfWord(char c) { return c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The next word, upper-cased into out (cut at size - 1); returns where it ended.
const char* ReadWord(const char* p, char* out, size_t size) {
    p = SkipBlanks(p);
    size_t n = 0;
    for (; !EndOfWord(*p); p++)
        if (n + 1 < size) out[n++] = Upper(*p);
    out[n] = 0;
    return p;
}

struct CueParser {
    const char* sheet;
    size_t folderLen;
    s32 track = -1;
    u64 runningLba = 0;
    u64 fileLength = 0, dataOffset = 0;
    u32 mp3 = 0;
    bool data = false;
    bool haveFile = false;
    u32 tracksInFile = 0;
    u32 prevSectorSize = 0;
    u64 lastIndex = 0;
    char path[CdTrackPathSize] = {};
    unsigned line = 0;
};

u64 RestOfFile(const CueParser& p) {
    u32 size = CdTrackList.tracks[p.track].sectorSize;
    return p.fileLength > p.dataOffset ? (p.fileLength - p.dataOffset) / size : 0;
}

bool CueFile(CueParser& p, const char* rest) {
    if (p.track >= 0) p.runningLba += RestOfFile(p);
    // The next track starts here, INDEX 01 or not: its start must fit the 24 bits of an LBA.
    if (p.runningLba > MaxLba) {
        SetError("CUE sheet line %u: the track lies beyond the end of a disc", p.line);
        return false;
    }
    rest = SkipBlanks(rest);
    char name[CueLineSize];
    size_t n = 0;
    if (*rest == '"') {
        for (rest++; *rest && *rest != '"' && *rest != '\r' && *rest != '\n'; rest++) name[n++] = *rest;
    } else {
        for (; !EndOfWord(*rest); rest++) name[n++] = *rest;
    }
    name[n] = 0;
    // Only the name and extension count: the track files sit beside the sheet.
    const char* base = name + FolderLength(name);
    if (!*base) {
        SetError("CUE sheet line %u: FILE without a file name", p.line);
        return false;
    }
    if (!JoinFolder(p.path, sizeof p.path, p.sheet, p.folderLen, base)) {
        SetError("CUE sheet line %u: the path of %.64s is too long", p.line, base);
        return false;
    }
    p.dataOffset = 0;
    p.mp3 = 0;
    p.lastIndex = 0;
    p.haveFile = true;
    p.tracksInFile = 0;
    AudioFile info;
    if (HasExtension(base, ".wav")) {
        info = WavInfo(p.path);
    } else if (HasExtension(base, ".mp3")) {
        info = Mp3Info(p.path);
        p.mp3 = CdTrackMp3;
    } else {
        info = PlainInfo(p.path);
    }
    if (!info.opened) {
        CannotOpenTrack(p.path);
        return false;
    }
    p.fileLength = info.length;
    p.dataOffset = info.dataOffset;
    return true;
}

bool CueTrack(CueParser& p, const char* rest) {
    if (!p.haveFile) {
        SetError("CUE sheet line %u: TRACK before any FILE", p.line);
        return false;
    }
    p.data = false;
    p.track += 1;
    CdTrack& t = CdTrackList.tracks[p.track];
    // Before INDEX 01 the sectors of one file belong to the track before; in a file of its
    // own they are the track's own, of its own size.
    bool sameFile = p.tracksInFile++ > 0;
    StrCopy(t.path, sizeof t.path, p.path);
    t.flags = p.mp3;
    char word[32];
    rest = ReadWord(rest, word, sizeof word);  // the track number is not used
    ReadWord(rest, word, sizeof word);
    u32 size = 2352;
    if (!strcmp(word, "MODE1/2048")) {
        size = 2048;
        p.data = true;
    } else if (!strcmp(word, "MODE1/2352")) {
        p.data = true;
    } else if (!strcmp(word, "CDG")) {
        size = 2448;
    }
    t.sectorSize = size;
    p.prevSectorSize = sameFile ? CdTrackList.tracks[p.track - 1].sectorSize : size;
    // Until its INDEX 01 a track starts where the running position is.
    t.fileOffset = (u32)p.dataOffset;
    t.startLba = (u32)p.runningLba | (p.data ? CdTocDataTrack : 0);
    return true;
}

bool CueIndex(CueParser& p, const char* rest) {
    char word[8];
    rest = ReadWord(rest, word, sizeof word);
    if (strcmp(word, "01") || p.track < 0) return true;
    u64 t;
    if (!ParseTime(SkipBlanks(rest), &t)) {
        SetError("CUE sheet line %u: bad INDEX time", p.line);
        return false;
    }
    if (t < p.lastIndex) {
        SetError("CUE sheet line %u: INDEX 01 goes back in its file", p.line);
        return false;
    }
    p.dataOffset += (t - p.lastIndex) * p.prevSectorSize;
    p.runningLba += t - p.lastIndex;
    p.lastIndex = t;
    if (p.dataOffset > 0xFFFFFFFFull || p.runningLba > MaxLba) {
        SetError("CUE sheet line %u: the track lies beyond the end of a disc", p.line);
        return false;
    }
    CdTrack& tr = CdTrackList.tracks[p.track];
    tr.fileOffset = (u32)p.dataOffset;
    tr.startLba = (u32)p.runningLba | (p.data ? CdTocDataTrack : 0);
    return true;
}

bool CueLine(CueParser& p, const char* line) {
    char keyword[16];
    const char* rest = ReadWord(line, keyword, sizeof keyword);
    if (!strcmp(keyword, "FILE")) return CueFile(p, rest);
    if (!strcmp(keyword, "TRACK")) return CueTrack(p, rest);
    if (!strcmp(keyword, "INDEX")) return CueIndex(p, rest);
    if (!strcmp(keyword, "PREGAP")) {
        u64 t;
        if (!ParseTime(SkipBlanks(rest), &t)) {
            SetError("CUE sheet line %u: bad PREGAP time", p.line);
            return false;
        }
        p.runningLba += t;
        if (p.runningLba > MaxLba) {
            SetError("CUE sheet line %u: the track lies beyond the end of a disc", p.line);
            return false;
        }
    }
    return true;
}

}  // namespace

void CdParseCueFile(const char* sheet) {
    BeginOpen();
    FILE* f = fopen(sheet, "r");
    if (!f) {
        SetError("Cannot open the CUE sheet %.200s", sheet);
        Refused();
        return;
    }
    StrCopy(RomLoadedPath, sizeof RomLoadedPath, sheet);
    CueParser p;
    p.sheet = sheet;
    p.folderLen = FolderLength(sheet);
    char line[CueLineSize];
    bool ok = true;
    while (ok && fgets(line, sizeof line, f)) {
        p.line++;
        char keyword[8];
        ReadWord(line, keyword, sizeof keyword);
        // The table holds 99 tracks; a longer sheet keeps its first 99.
        if (!strcmp(keyword, "TRACK") && p.track + 1 >= CdMaxTracks) break;
        ok = CueLine(p, line);
    }
    fclose(f);
    if (!ok || p.track < 0) {
        if (ok) SetError("The CUE sheet %.200s holds no track", sheet);
        Refused();
        return;
    }
    u64 leadOut = p.runningLba + RestOfFile(p);
    if (leadOut > MaxLba) leadOut = MaxLba;
    // With the lead-out at 0 there is no sector to read, not even a last one.
    if (leadOut == 0) {
        SetError("The CUE sheet %.200s holds no whole sector", sheet);
        Refused();
        return;
    }
    CdTrackList.trackCount = (u32)p.track + 1;
    CdTrack& end = CdTrackList.tracks[p.track + 1];
    end.fileOffset = p.fileLength > 0xFFFFFFFFull ? 0xFFFFFFFFu : (u32)p.fileLength;
    end.startLba = (u32)leadOut;
    CdTrackList.totalSectors = (u32)leadOut;
    CdTrackList.lastLba = -1;
}

namespace {

struct Companion {
    char path[CdTrackPathSize];
    bool mp3;
};

struct CompanionSearch {
    const char* image;
    size_t folderLen;
    const char* base;
    size_t baseLen;
    Companion* found;
    u32 count;
    bool tooLong;
};

bool VisitCompanion(const char* name, void* user) {
    CompanionSearch& s = *(CompanionSearch*)user;
    if (strlen(name) < s.baseLen) return true;
    for (size_t i = 0; i < s.baseLen; i++)
        if (Upper(name[i]) != Upper(s.base[i])) return true;
    bool wav = HasExtension(name, ".wav"), mp3 = HasExtension(name, ".mp3");
    if (!wav && !mp3) return true;
    Companion& c = s.found[s.count];
    if (!JoinFolder(c.path, sizeof c.path, s.image, s.folderLen, name)) {
        s.tooLong = true;
        return true;
    }
    c.mp3 = mp3;
    // The table holds 99 tracks: the data track and 98 companions.
    return ++s.count < CdMaxTracks - 1;
}

}  // namespace

void CdOpenIsoFile(const char* image) {
    BeginOpen();
    FILE* f = fopen(image, "rb");
    u8 head[20] = {};
    u64 size = 0;
    u32 sectorSize = 0;
    if (f) {
        if (FileSize64(f, &size) && fread(head, 1, sizeof head, f) == sizeof head) {
            if (!memcmp(head, "SEGA", 4))
                sectorSize = 2048;
            else if (!memcmp(head + 16, "SEGA", 4))
                sectorSize = 2352;
        }
        fclose(f);
    }
    if (!f || !sectorSize) {
        SetError(f ? "%.200s is no Mega-CD image" : "Cannot open the image %.200s", image);
        Refused();
        return;
    }
    StrCopy(RomLoadedPath, sizeof RomLoadedPath, image);
    CdTrack& data = CdTrackList.tracks[0];
    StrCopy(data.path, sizeof data.path, image);
    data.sectorSize = sectorSize;
    data.fileOffset = 0;
    data.startLba = CdTocDataTrack;
    u64 lba = size / sectorSize;

    static Companion found[CdMaxTracks - 1];
    CompanionSearch s = {};
    s.image = image;
    s.folderLen = FolderLength(image);
    s.base = image + s.folderLen;
    const char* dot = strrchr(s.base, '.');
    s.baseLen = dot ? (size_t)(dot - s.base) : strlen(s.base);
    s.found = found;
    char folder[CdTrackPathSize];
    StrCopy(folder, sizeof folder, image);
    folder[s.folderLen] = 0;
    CdListFolder(folder, VisitCompanion, &s);
    // Neighbour swaps, stepping back: ascending by full path without case.
    for (u32 i = 1; i < s.count; i++)
        for (u32 j = i; j > 0 && StrCaseCompare(found[j - 1].path, found[j].path) > 0; j--) {
            Companion t = found[j];
            found[j] = found[j - 1];
            found[j - 1] = t;
        }
    u32 n = 1;
    for (u32 i = 0; i < s.count; i++) {
        AudioFile info;
        u64 sectors;
        if (found[i].mp3) {
            info = Mp3Info(found[i].path);
            sectors = info.length / 2352;
        } else {
            info = WavInfo(found[i].path);
            sectors = info.length / 2352;
            if (info.opened && info.length == 0) continue;
        }
        if (!info.opened) {
            CannotOpenTrack(found[i].path);
            Refused();
            return;
        }
        CdTrack& t = CdTrackList.tracks[n++];
        StrCopy(t.path, sizeof t.path, found[i].path);
        t.sectorSize = 2352;
        t.fileOffset = (u32)info.dataOffset;
        t.startLba = (u32)(lba > MaxLba ? MaxLba : lba);
        t.flags = found[i].mp3 ? CdTrackMp3 : 0;
        lba += sectors;
    }
    if (n == 1) {
        // No companion: a silent track 2, whose file never opens.
        CdTrack& t = CdTrackList.tracks[n++];
        StrCopy(t.path, sizeof t.path, "nullwav.nullwav");
        t.sectorSize = 2352;
        t.startLba = (u32)(lba > MaxLba ? MaxLba : lba);
        lba += CdSilentTrackSectors;
    }
    if (lba > MaxLba) lba = MaxLba;
    if (lba == 0) {
        SetError("%.200s holds no whole sector", image);
        Refused();
        return;
    }
    CdTrack& end = CdTrackList.tracks[n];
    end.startLba = (u32)lba;
    CdTrackList.trackCount = n;
    CdTrackList.totalSectors = (u32)lba;
    CdTrackList.lastLba = -1;
}

void CdParseCue() { CdParseCueFile(RomFilePath); }
void CdOpenIso() { CdOpenIsoFile(RomFilePath); }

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
        CdTrackFile = t.path[0] ? fopen(t.path, "rb") : nullptr;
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
