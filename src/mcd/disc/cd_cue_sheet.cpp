// Disc images from a CUE sheet: one function per keyword (FILE, TRACK, INDEX, PREGAP) over
// one parser record. Everything that comes from the sheet is bounded: a line that does not
// parse, a path that does not fit, a data track whose file does not open, that holds no
// sector, or (the first) lacks the Mega-CD's mark, or a sector 0 that is neither an audio
// track's sound nor a Mega-CD's header gives no disc and a message naming the line or the
// file. An audio track whose file does not open is three seconds of silence, and the player is
// told once which file is missing.
#include <cstdio>
#include <cstring>

#include "common/file_open.h"
#include "common/strfmt.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/disc/cd_track_list_internal.h"
#include "session/messages.h"

namespace {

enum { CueLineSize = 520 };  // 519 characters per read
// Missing track files named on the screen; more are counted in one message after them.
enum { CueMissingNamed = 3 };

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
        if (n + 1 < size) out[n++] = CdUpper(*p);
    out[n] = 0;
    return p;
}

// "CUE, строка %u: дорожка дальше конца диска"
void CueBeyondDisc(unsigned line) {
    CdSetOpenError(
        "CUE, \xF1\xF2\xF0\xEE\xEA\xE0 %u: \xE4\xEE\xF0\xEE\xE6\xEA\xE0 \xE4\xE0\xEB\xFC\xF8\xE5 "
        "\xEA\xEE\xED\xF6\xE0 \xE4\xE8\xF1\xEA\xE0",
        line);
}

struct CueParser {
    CdImageRecord* out;
    CdTrack* tracks;  // out's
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
    // The current file did not open: its tracks read as silence, and only audio may.
    bool fileMissing = false;
    u32 missingCount = 0;
    u32 missingTrack[CueMissingNamed] = {};
    char missingName[CueMissingNamed][OsdMaxChars + 1] = {};
    // The length of the current track's own file: an INDEX after the next FILE line still
    // places the track in its own.
    u64 trackFileLength = 0;
    // Whether each track's file holds the track's first sector (a missing file's silence does).
    bool holdsFirst[CdMaxTracks] = {};
};

// Where a track starts, in its file and on the disc; its file's length counted as RestOfFile
// counts it.
void CuePlaceTrack(CueParser& p) {
    CdTrack& t = p.tracks[p.track];
    t.fileOffset = (u32)p.dataOffset;
    t.startLba = (u32)p.runningLba | (p.data ? CdTocDataTrack : 0);
    p.holdsFirst[p.track] = p.trackFileLength >= p.dataOffset + t.sectorSize;
}

u64 RestOfFile(const CueParser& p) {
    u32 size = p.tracks[p.track].sectorSize;
    return p.fileLength > p.dataOffset ? (p.fileLength - p.dataOffset) / size : 0;
}

bool CueFile(CueParser& p, const char* rest) {
    if (p.track >= 0) p.runningLba += RestOfFile(p);
    // The next track starts here, INDEX 01 or not: its start must fit the 24 bits of an LBA.
    if (p.runningLba > CdMaxLba) {
        CueBeyondDisc(p.line);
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
    const char* base = name + CdFolderLength(name);
    if (!*base) {
        // "CUE, строка %u: FILE без имени файла"
        CdSetOpenError(
            "CUE, \xF1\xF2\xF0\xEE\xEA\xE0 %u: FILE \xE1\xE5\xE7 \xE8\xEC\xE5\xED\xE8 \xF4\xE0\xE9\xEB\xE0",
            p.line);
        return false;
    }
    if (!CdJoinFolder(p.path, sizeof p.path, p.sheet, p.folderLen, base)) {
        // "CUE, строка %u: слишком длинный путь к %.64s"
        CdSetOpenError(
            "CUE, \xF1\xF2\xF0\xEE\xEA\xE0 %u: \xF1\xEB\xE8\xF8\xEA\xEE\xEC "
            "\xE4\xEB\xE8\xED\xED\xFB\xE9 \xEF\xF3\xF2\xFC \xEA %.64s",
            p.line, base);
        return false;
    }
    p.dataOffset = 0;
    p.mp3 = 0;
    p.lastIndex = 0;
    p.haveFile = true;
    p.tracksInFile = 0;
    CdAudioFile info;
    if (CdHasExtension(base, ".wav")) {
        info = CdWavInfo(p.path);
    } else if (CdHasExtension(base, ".mp3")) {
        info = CdMp3Info(p.path);
        p.mp3 = CdTrackMp3;
    } else {
        info = CdPlainInfo(p.path);
    }
    // Whether a file that did not open is refused waits for its TRACK line's mode.
    p.fileMissing = !info.opened;
    p.fileLength = info.opened ? info.length : CdMissingFileLength;
    p.dataOffset = info.opened ? info.dataOffset : 0;
    return true;
}

// A missing file is named once, with the first of its tracks.
void CueNoteMissing(CueParser& p) {
    if (p.missingCount < CueMissingNamed) {
        p.missingTrack[p.missingCount] = (u32)p.track + 1;
        StrCopy(p.missingName[p.missingCount], sizeof p.missingName[0], p.path + CdFolderLength(p.path));
    }
    p.missingCount++;
}

void CueTellMissing(const CueParser& p) {
    char text[OsdMaxChars + 1];
    for (u32 i = 0; i < p.missingCount && i < CueMissingNamed; i++) {
        // "Нет файла дорожки %02u: %s"
        StrFormat(text, sizeof text,
                  "\xCD\xE5\xF2 \xF4\xE0\xE9\xEB\xE0 \xE4\xEE\xF0\xEE\xE6\xEA\xE8 %02u: %s",
                  p.missingTrack[i], p.missingName[i]);
        CdImageNote(*p.out, text);
    }
    if (p.missingCount > CueMissingNamed) {
        // "Нет еще файло^ дорожек: %u"
        StrFormat(text, sizeof text,
                  "\xCD\xE5\xF2 \xE5\xF9\xE5 \xF4\xE0\xE9\xEB\xEE^ \xE4\xEE\xF0\xEE\xE6\xE5\xEA: %u",
                  p.missingCount - CueMissingNamed);
        CdImageNote(*p.out, text);
    }
}

bool CueTrack(CueParser& p, const char* rest) {
    if (!p.haveFile) {
        // "CUE, строка %u: TRACK раньше пер^ого FILE"
        CdSetOpenError(
            "CUE, \xF1\xF2\xF0\xEE\xEA\xE0 %u: TRACK \xF0\xE0\xED\xFC\xF8\xE5 \xEF\xE5\xF0^\xEE\xE3\xEE FILE",
            p.line);
        return false;
    }
    p.data = false;
    p.track += 1;
    CdTrack& t = p.tracks[p.track];
    // Before INDEX 01 the sectors of one file belong to the track before; in a file of its
    // own they are the track's own, of its own size.
    bool sameFile = p.tracksInFile++ > 0;
    StrCopy(t.path, sizeof t.path, p.path);
    t.flags = p.mp3;
    char word[32];
    rest = ReadWord(rest, word, sizeof word);  // the track number is not used
    ReadWord(rest, word, sizeof word);
    // Every mode of data is data, whose first sector is checked for the mark: a Mega-CD's
    // image written down as MODE2 is the same disc. Only the 2048-byte modes leave out the
    // sync and header; any other is read as raw sectors.
    u32 size = 2352;
    if (!strncmp(word, "MODE", 4) || !strncmp(word, "CDI/", 4)) {
        p.data = true;
        const char* slash = strchr(word, '/');
        if (slash && !strcmp(slash, "/2048")) size = 2048;
    } else if (!strcmp(word, "CDG")) {
        size = 2448;
    }
    t.sectorSize = size;
    if (p.fileMissing) {
        // Silence stands in for music, never for the game's data.
        if (p.data) {
            CdCannotOpenTrack(p.path);
            return false;
        }
        if (!sameFile) CueNoteMissing(p);
    }
    p.prevSectorSize = sameFile ? p.tracks[p.track - 1].sectorSize : size;
    // Until its INDEX 01 a track starts where the running position is.
    p.trackFileLength = p.fileLength;
    CuePlaceTrack(p);
    return true;
}

bool CueIndex(CueParser& p, const char* rest) {
    char word[8];
    rest = ReadWord(rest, word, sizeof word);
    if (strcmp(word, "01") || p.track < 0) return true;
    u64 t;
    if (!ParseTime(SkipBlanks(rest), &t)) {
        // "CUE, строка %u: не^ерное ^ремя INDEX"
        CdSetOpenError(
            "CUE, \xF1\xF2\xF0\xEE\xEA\xE0 %u: \xED\xE5^\xE5\xF0\xED\xEE\xE5 ^\xF0\xE5\xEC\xFF INDEX",
            p.line);
        return false;
    }
    if (t < p.lastIndex) {
        // "CUE, строка %u: INDEX 01 раньше предыдущего"
        CdSetOpenError(
            "CUE, \xF1\xF2\xF0\xEE\xEA\xE0 %u: INDEX 01 \xF0\xE0\xED\xFC\xF8\xE5 "
            "\xEF\xF0\xE5\xE4\xFB\xE4\xF3\xF9\xE5\xE3\xEE",
            p.line);
        return false;
    }
    p.dataOffset += (t - p.lastIndex) * p.prevSectorSize;
    p.runningLba += t - p.lastIndex;
    p.lastIndex = t;
    if (p.dataOffset > 0xFFFFFFFFull || p.runningLba > CdMaxLba) {
        CueBeyondDisc(p.line);
        return false;
    }
    CuePlaceTrack(p);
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
            // "CUE, строка %u: не^ерное ^ремя PREGAP"
            CdSetOpenError(
                "CUE, \xF1\xF2\xF0\xEE\xEA\xE0 %u: \xED\xE5^\xE5\xF0\xED\xEE\xE5 ^\xF0\xE5\xEC\xFF PREGAP",
                p.line);
            return false;
        }
        p.runningLba += t;
        if (p.runningLba > CdMaxLba) {
            CueBeyondDisc(p.line);
            return false;
        }
    }
    return true;
}

// The sheet's data tracks as the drive would read them: each holds a sector, and the first
// is a Mega-CD's.
bool CueDataTracksHold(const CdTrackListRecord& list) {
    bool first = true;
    for (u32 i = 0; i < list.trackCount; i++) {
        const CdTrack& t = list.tracks[i];
        if (!(t.startLba & CdTocDataTrack)) continue;
        const u32 start = t.startLba & 0xFFFFFF, next = list.tracks[i + 1].startLba & 0xFFFFFF;
        const CdDataStart held = next > start ? CdDataTrackStart(t) : CdDataNoSector;
        if (held == CdDataNoSector) {
            CdNoSector(t.path);
            return false;
        }
        if (first && held != CdDataMegaCd) {
            CdNotMegaCd(t.path);
            return false;
        }
        first = false;
    }
    return true;
}

// Sector 0 is where the BIOS reads the header. The disc is one the BIOS plays when an audio
// track with sound owns that sector; else it must be the first of a Mega-CD's data track, or
// the header would read as zeros (an empty first track, or a PREGAP, moving the data past it).
// Its owner is the last track at the first start, as the reader finds it: the sectors before
// that start (a PREGAP before the first INDEX 01) are that track's pregap.
bool CueSectorZeroHolds(const CueParser& p, const CdTrackListRecord& list) {
    const u32 first = list.tracks[0].startLba & 0xFFFFFF;
    u32 k = 0;
    while (k + 1 < list.trackCount && (list.tracks[k + 1].startLba & 0xFFFFFF) == first) k++;
    const CdTrack& owner = list.tracks[k];
    if (owner.startLba & CdTocDataTrack) {
        // The first data track: its mark is checked with the others.
        if (first == 0) return true;
        CdNotMegaCd(owner.path);
        return false;
    }
    if (p.holdsFirst[k]) return true;
    CdNotMegaCd(p.sheet);
    return false;
}

}  // namespace

bool CdReadCueSheet(const char* sheet, CdImageRecord& out) {
    CdImageBegin(out);
    FILE* f = FileOpenRegular(sheet, "r");
    if (!f) {
        // "CUE-файл не откры^ается: %.200s"
        CdSetOpenError("CUE-\xF4\xE0\xE9\xEB \xED\xE5 \xEE\xF2\xEA\xF0\xFB^\xE0\xE5\xF2\xF1\xFF: %.200s",
                       sheet);
        return false;
    }
    StrCopy(out.path, sizeof out.path, sheet);
    CueParser p;
    p.out = &out;
    p.tracks = out.list.tracks;
    p.sheet = sheet;
    p.folderLen = CdFolderLength(sheet);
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
        // "Нет дорожек ^ CUE-файле %.200s"
        if (ok)
            CdSetOpenError("\xCD\xE5\xF2 \xE4\xEE\xF0\xEE\xE6\xE5\xEA ^ CUE-\xF4\xE0\xE9\xEB\xE5 %.200s",
                           sheet);
        return false;
    }
    u64 leadOut = p.runningLba + RestOfFile(p);
    if (leadOut > CdMaxLba) leadOut = CdMaxLba;
    // With the lead-out at 0 there is no sector to read, not even a last one.
    if (leadOut == 0) {
        // "Нет ни одного сектора ^ CUE-файле %.200s"
        CdSetOpenError(
            "\xCD\xE5\xF2 \xED\xE8 \xEE\xE4\xED\xEE\xE3\xEE \xF1\xE5\xEA\xF2\xEE\xF0\xE0 ^ "
            "CUE-\xF4\xE0\xE9\xEB\xE5 %.200s",
            sheet);
        return false;
    }
    out.list.trackCount = (u32)p.track + 1;
    CdTrack& end = out.list.tracks[p.track + 1];
    end.fileOffset = p.fileLength > 0xFFFFFFFFull ? 0xFFFFFFFFu : (u32)p.fileLength;
    end.startLba = (u32)leadOut;
    out.list.totalSectors = (u32)leadOut;
    if (!CueDataTracksHold(out.list) || !CueSectorZeroHolds(p, out.list)) return false;
    CueTellMissing(p);
    return true;
}
