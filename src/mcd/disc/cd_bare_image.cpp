// Bare ISO and BIN images: the data track, and its companion audio files (WAV or MP3
// named after the image, beside it) as the tracks after it, in the order of their names.
#include <cstdio>
#include <cstring>

#include "common/file_open.h"
#include "common/strfmt.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/disc/cd_track_list_internal.h"

namespace {

// One matched audio file. The full path serves both as the sort key and as the path copied into
// its track.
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

// Takes names that begin with the image's base name, ignoring case: for "game.iso" both "Game.wav"
// and "GAME 02.mp3" match. Returning true moves on to the next name.
bool VisitCompanion(const char* name, void* user) {
    CompanionSearch& s = *(CompanionSearch*)user;
    // A shorter name cannot match, and skipping it here keeps the loop below from reading past its
    // terminator.
    if (strlen(name) < s.baseLen) return true;
    for (size_t i = 0; i < s.baseLen; i++)
        if (CdUpper(name[i]) != CdUpper(s.base[i])) return true;
    bool wav = CdHasExtension(name, ".wav"), mp3 = CdHasExtension(name, ".mp3");
    if (!wav && !mp3) return true;
    Companion& c = s.found[s.count];
    // The count grows only at the return, so a path that does not fit leaves its slot to the next
    // match.
    if (!CdJoinFolder(c.path, sizeof c.path, s.image, s.folderLen, name)) {
        s.tooLong = true;
        return true;
    }
    c.mp3 = mp3;
    // The table holds 99 tracks: the data track and 98 companions.
    return ++s.count < CdMaxTracks - 1;
}

}  // namespace

bool CdReadBareImage(const char* image, CdImageRecord& out) {
    CdImageBegin(out);
    FILE* f = FileOpenRegular(image, "rb");
    // Twenty bytes reach the mark in both layouts: at 0 when sectors hold user data alone, at 16
    // when a raw sector's sync and header come first.
    u8 head[20] = {};
    u64 size = 0;
    u32 sectorSize = 0;
    if (f) {
        if (CdFileSize64(f, &size) && fread(head, 1, sizeof head, f) == sizeof head) {
            if (!memcmp(head, "SEGA", 4))
                sectorSize = 2048;
            else if (!memcmp(head + 16, "SEGA", 4))
                sectorSize = 2352;
        }
        fclose(f);
    }
    if (!f) {
        // "Образ не откры^ается: %.200s"
        CdSetOpenError("\xCE\xE1\xF0\xE0\xE7 \xED\xE5 \xEE\xF2\xEA\xF0\xFB^\xE0\xE5\xF2\xF1\xFF: %.200s",
                       image);
        return false;
    }
    if (!sectorSize) {
        CdNotMegaCd(image);
        return false;
    }
    // The mark alone is no data track: the header sector must be there whole.
    if (size < sectorSize) {
        CdNoSector(image);
        return false;
    }
    StrCopy(out.path, sizeof out.path, image);
    CdTrack* tracks = out.list.tracks;
    CdTrack& data = tracks[0];
    StrCopy(data.path, sizeof data.path, image);
    data.sectorSize = sectorSize;
    data.fileOffset = 0;
    // LBA 0 with the data flag set above the address bits.
    data.startLba = CdTocDataTrack;
    // The running disc position: whole sectors only, so a 2,048,000-byte ISO puts the first audio
    // track at LBA 1000.
    u64 lba = size / sectorSize;

    // Static, so the table is shared between calls; each call starts over with a count of 0.
    static Companion found[CdMaxTracks - 1];
    CompanionSearch s = {};
    s.image = image;
    s.folderLen = CdFolderLength(image);
    s.base = image + s.folderLen;
    // Only the last dot ends the base name: "disc.v1.bin" gives "disc.v1".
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
        CdAudioFile info;
        u64 sectors;
        if (found[i].mp3) {
            info = CdMp3Info(found[i].path);
            sectors = info.length / 2352;
        } else {
            info = CdWavInfo(found[i].path);
            sectors = info.length / 2352;
            // An empty WAV takes no track number; one that did not open goes on to the check below
            // and fails the whole image.
            if (info.opened && info.length == 0) continue;
        }
        if (!info.opened) {
            CdCannotOpenTrack(found[i].path);
            return false;
        }
        CdTrack& t = tracks[n++];
        StrCopy(t.path, sizeof t.path, found[i].path);
        t.sectorSize = 2352;
        t.fileOffset = (u32)info.dataOffset;
        // The sum stays 64-bit and is clamped only when stored, so a huge total cannot spill into
        // the flag bits.
        t.startLba = (u32)(lba > CdMaxLba ? CdMaxLba : lba);
        t.flags = found[i].mp3 ? CdTrackMp3 : 0;
        lba += sectors;
    }
    // Also reached when every companion was an empty WAV.
    if (n == 1) {
        // No companion: a silent track 2, whose file never opens.
        CdTrack& t = tracks[n++];
        StrCopy(t.path, sizeof t.path, "nullwav.nullwav");
        t.sectorSize = 2352;
        t.startLba = (u32)(lba > CdMaxLba ? CdMaxLba : lba);
        lba += CdSilentTrackSectors;
    }
    if (lba > CdMaxLba) lba = CdMaxLba;
    // The entry after the last track holds the lead-out, which gives that track its end;
    // trackCount leaves it out.
    CdTrack& end = tracks[n];
    end.startLba = (u32)lba;
    out.list.trackCount = n;
    out.list.totalSectors = (u32)lba;
    return true;
}
