// libFuzzer target over the disc-image readers. The first byte picks the reader; the rest is
// cut at the first "\n@@\n" into a first part and a second one:
//   0: a CUE sheet (first part) in a folder of fixed track files, the second part written
//      beside them as in.bin, in.wav and in.mp3;
//   1: a bare image (first part) opened as game.iso, the second part as the companions
//      "game 03.wav" and "game 04.mp3" beside two fixed ones;
//   2: MP3 bytes for the header scan, then the seek offsets and the resampler over them;
//   3: a drive's replies (INQUIRY for the drive list, then READ TOC and READ CD) through a
//      stand-in for the platform's command path.
// A CUE sheet or image is read first as the opening reads it while the running game still
// runs (CdReadImage, beside a running disc's MP3 record, and CdImageHeader for its region),
// then opened into the drive, which must give the same list. Whatever opens is read back at
// odd LBAs. Nothing may crash or read out of bounds, and an opened track list must be one
// the drive can use.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mcd/disc/cd_disc.h"
#include "mcd/disc/cd_ioctl.h"
#include "mcd/disc/cd_scsi.h"
#include "mcd/disc/mp3.h"
#include "mcd/mcd.h"
#include "play/config.h"

namespace {

std::string folder;

void Check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "fuzz_disc: %s\n", what);
        abort();
    }
}

void WriteFile(const std::string& name, const u8* data, size_t size) {
    FILE* f = fopen((folder + name).c_str(), "wb");
    Check(f != nullptr, "cannot write the scratch folder");
    if (size) fwrite(data, 1, size, f);
    fclose(f);
}

void WriteFile(const std::string& name, const std::vector<u8>& bytes) {
    WriteFile(name, bytes.data(), bytes.size());
}

// sectors x size bytes, each sector's first word its number, with "SEGA" where a data
// track's header has it.
std::vector<u8> Sectors(u32 sectors, u32 size, u32 segaAt) {
    std::vector<u8> b((size_t)sectors * size);
    for (u32 s = 0; s < sectors; s++) memcpy(&b[(size_t)s * size], &s, 4);
    if (segaAt != ~0u) memcpy(&b[segaAt], "SEGA", 4);
    return b;
}

std::vector<u8> Wav(u32 sectors) {
    std::vector<u8> b = Sectors(sectors, 2352, ~0u);
    u8 head[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16};
    memcpy(head + 36, "data", 4);
    b.insert(b.begin(), head, head + sizeof head);
    return b;
}

// A 128 kbit/s MPEG-1 layer III stereo header after a short ID3v2.3 tag, then PCM-like bytes.
std::vector<u8> Mp3(u32 rateBits) {
    std::vector<u8> b(6000);
    for (size_t i = 0; i < b.size(); i++) b[i] = (u8)(i * 7);
    const u8 tag[10] = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
    memcpy(b.data(), tag, sizeof tag);
    const u8 frame[4] = {0xFF, 0xFB, (u8)(0x90 | rateBits << 2), 0x00};
    memcpy(b.data() + 30, frame, sizeof frame);
    return b;
}

void RemoveFolder() {
    if (folder.empty()) return;
    std::string cmd = "rm -rf '" + folder + "'";
    if (system(cmd.c_str()) != 0) fprintf(stderr, "fuzz_disc: cannot remove %s\n", folder.c_str());
}

void MakeFolder() {
    char pattern[] = "/tmp/dravik_fuzz_disc_XXXXXX";
    Check(mkdtemp(pattern) != nullptr, "cannot make the scratch folder");
    folder = std::string(pattern) + "/";
    atexit(RemoveFolder);
    WriteFile("data.bin", Sectors(40, 2352, 16));
    WriteFile("data.iso", Sectors(40, 2048, 0));
    WriteFile("music.wav", Wav(30));
    WriteFile("music.mp3", Mp3(0));
    WriteFile("slow.mp3", Mp3(2));  // 32 kHz: the resampler steps
    WriteFile("karaoke.cdg", Sectors(12, 2448, ~0u));
    Check(mkdir((folder + "iso").c_str(), 0700) == 0, "cannot make the image folder");
    WriteFile("iso/game 01.wav", Wav(20));
    WriteFile("iso/game 02.mp3", Mp3(1));
    WriteFile("iso/other.wav", Wav(5));
}

// A list as the openers may leave it: in the table, starts in order, within the lead-out.
void CheckTrackList() {
    const CdTrackListRecord& l = CdTrackList;
    Check(l.trackCount <= CdMaxTracks, "more tracks than the table holds");
    Check(l.lastLba == -1 && l.openTrack == -1, "an opener left a read position");
    if (l.trackCount == 0) {
        Check(l.totalSectors == 1 && CdDiscStatus == 0x80, "an empty list that is not an empty drive");
        return;
    }
    Check(l.totalSectors <= 0xFFFFFF && l.tracks[l.trackCount].startLba == l.totalSectors,
          "a lead-out beyond the disc");
    u32 previous = 0;
    for (u32 i = 0; i < l.trackCount; i++) {
        const CdTrack& t = l.tracks[i];
        Check((t.startLba & ~(0xFFFFFFu | CdTocDataTrack)) == 0, "a start with stray bits");
        u32 start = t.startLba & 0xFFFFFF;
        Check(start >= previous && start <= l.totalSectors, "a start out of order");
        Check(t.sectorSize == 2048 || t.sectorSize == 2352 || t.sectorSize == 2448, "a sector size");
        Check(memchr(t.path, 0, sizeof t.path) != nullptr, "an unterminated path");
        previous = start;
    }
}

void ReadAt(s32 lba, std::vector<u8>& sector) {
    memset(sector.data(), 0xA5, sector.size());
    CdTrackListReadSector(lba, sector.data());
    Check(CdTrackList.lastLba >= 0 && (u32)CdTrackList.lastLba < CdTrackList.totalSectors,
          "a read left its position off the disc");
}

void ReadBack() {
    if (!CdTrackListBuildToc()) {
        Check(CdTrackList.trackCount == 0, "no table of contents for a list");
        return;
    }
    // Exactly the largest sector: the sanitizer stops a write past it.
    std::vector<u8> sector(CdSectorBytes);
    const u32 total = CdTrackList.totalSectors;
    const s32 fixed[] = {-5, 0, 1, 16, 17, 150, (s32)total - 1, (s32)total, (s32)total + 5, 0x7FFFFFFF};
    for (s32 lba : fixed) ReadAt(lba, sector);
    u32 n = CdTrackList.trackCount;
    for (u32 i = 0; i < n; i++) {
        if (i >= 6 && i + 2 < n) continue;
        s32 start = (s32)(CdTrackList.tracks[i].startLba & 0xFFFFFF);
        // A step back, a short step forward (no seek) and a long one (a seek).
        for (s32 d : {-1, 0, 1, 3, 2, 400}) ReadAt(start + d, sector);
    }
    CdTrackListReadHeader(0);
    CdCloseImage();
    CdFreeToc();
}

// The record a running disc's MP3 track is decoded by, as a read beside it must leave it.
Mp3TrackInfoRecord RunningMp3() {
    Mp3TrackInfoRecord r;
    memset(&r, 0, sizeof r);
    r.layer = 3;
    r.version = 1;
    r.channels = 2;
    r.bitrate = 160;
    r.sampleRate = 48000;
    r.dataOffset = 77;
    r.fileSize = 123456;
    r.sectorCount = 999;
    return r;
}

bool SameMp3(const Mp3TrackInfoRecord& a, const Mp3TrackInfoRecord& b) {
    return a.layer == b.layer && a.version == b.version && a.channels == b.channels &&
           a.bitrate == b.bitrate && a.sampleRate == b.sampleRate && a.dataOffset == b.dataOffset &&
           a.fileSize == b.fileSize && a.sectorCount == b.sectorCount;
}

// Whether an audio track's first sector is sound: in its file, or the silence of a file that
// does not open. An MP3 file's sound is not measured here.
bool HoldsFirstSector(const CdTrack& t) {
    struct stat st;
    if ((t.flags & CdTrackMp3) || stat(t.path, &st) != 0 || !S_ISREG(st.st_mode)) return true;
    return (u64)st.st_size >= (u64)t.fileOffset + t.sectorSize;
}

// The read the opening makes before the running game stops: whether it gives a disc, and the
// list it gives, which the drive's opener must give again.
CdImageRecord beside;

bool ReadBeside(const std::string& path) {
    const Mp3TrackInfoRecord running = RunningMp3();
    Mp3TrackInfo = running;
    const bool read = CdReadImage(path.c_str(), &beside);
    Check(SameMp3(Mp3TrackInfo, running), "a read beside the running disc changed its MP3 record");
    Check(read || CdOpenError[0], "a refusal without a message");
    Check(beside.list.trackCount <= CdMaxTracks, "more tracks than the table holds");
    Check(memchr(beside.path, 0, sizeof beside.path) != nullptr, "an unterminated image path");
    // Exactly the header's bytes: the sanitizer stops a write past them.
    std::vector<u8> header(2048);
    memset(header.data(), 0xA5, header.size());
    CdImageHeader(beside.list, header.data());
    if (!read) return false;
    // A disc that opens: every data track holds a sector, and sector 0, where the BIOS reads the
    // header, is the Mega-CD's header or an audio track's sound.
    const CdTrackListRecord& l = beside.list;
    for (u32 i = 0; i < l.trackCount; i++)
        if (l.tracks[i].startLba & CdTocDataTrack)
            Check((l.tracks[i + 1].startLba & 0xFFFFFF) > (l.tracks[i].startLba & 0xFFFFFF),
                  "a data track of no sectors");
    if (memcmp(header.data(), "SEGA", 4) != 0) {
        // Then sector 0 is an audio track's sound: the track at the first start (or its pregap).
        const u32 first = l.tracks[0].startLba & 0xFFFFFF;
        u32 k = 0;
        while (k + 1 < l.trackCount && (l.tracks[k + 1].startLba & 0xFFFFFF) == first) k++;
        Check(!(l.tracks[k].startLba & CdTocDataTrack), "a disc that opened without the Mega-CD's header");
        Check(HoldsFirstSector(l.tracks[k]), "a disc whose sector 0 is neither sound nor a header");
    }
    return true;
}

// The drive's list against the one read beside it.
void CheckSameList(bool read) {
    const CdTrackListRecord& l = CdTrackList;
    Check(read == (l.trackCount != 0), "the opener and the read beside it disagree");
    if (!read) return;
    const CdTrackListRecord& b = beside.list;
    Check(l.trackCount == b.trackCount && l.totalSectors == b.totalSectors &&
              !memcmp(l.tracks, b.tracks, (l.trackCount + 1) * sizeof l.tracks[0]),
          "the opener gave another list than the read beside it");
}

struct Source {
    const u8* data;
    u32 size, at;
};
void DecodeFrom(u8* to, u32 n, void* ctx) {
    Source& s = *(Source*)ctx;
    u32 got = s.size - s.at < n ? s.size - s.at : n;
    memcpy(to, s.data + s.at, got);
    memset(to + got, 0, n - got);
    s.at += got;
}

void Mp3Bytes(const u8* data, u32 size) {
    if (!Mp3ReadInfoBytes(data, size)) {
        Check(Mp3TrackInfo.layer == 0 && Mp3TrackInfo.sectorCount == 0,
              "a refused file left its information");
        return;
    }
    const Mp3TrackInfoRecord& info = Mp3TrackInfo;
    Check(info.layer >= 1 && info.layer <= 3 && info.version >= 1 && info.version <= 3, "layer or version");
    Check(info.channels == 1 || info.channels == 2, "channels");
    Check(info.sampleRate >= 8000 && info.sampleRate <= 48000 && info.bitrate > 0, "rate");
    Check(info.dataOffset < size && info.fileSize == size, "first frame past the file");
    Check(info.sectorCount <= Mp3MaxSectors, "sector count");
    for (u32 lba : {0u, 1u, 75u, 100000u, 0xFFFFFFu, 0xFFFFFFFFu})
        Check(Mp3SectorOffset(150, lba) <= size, "a seek past the file");
    std::vector<u8> sector(2352);
    Source s = {data, size, info.dataOffset};
    Mp3ResetResampler();
    for (int i = 0; i < 4; i++) Mp3ResampleSector(sector.data(), DecodeFrom, &s);
}

// A drive that answers every command with the next bytes of the input (zeros once it runs
// out); a command it cannot answer fails.
struct DriveReplies {
    const u8* data;
    size_t size, at;
} replies;

int FakeTransport(CdScsiCommand* c) {
    if (c->length && !c->buffer) abort();
    if (replies.at >= replies.size) return 0;
    if (c->length) {
        size_t n = replies.size - replies.at < c->length ? replies.size - replies.at : c->length;
        memcpy(c->buffer, replies.data + replies.at, n);
        memset(c->buffer + n, 0, c->length - n);
        replies.at += n;
    } else {
        replies.at++;  // a readiness test takes one byte: odd ones fail
        if (replies.data[replies.at - 1] & 1) return 0;
    }
    return 1;
}

void Drive(const u8* data, size_t size) {
    replies = {data, size, 0};
    CdScsiTransport = FakeTransport;
    CdScsiEnumAspiDrives(2);
    Check(CdDriveCount >= 1 && CdDriveCount <= CdDriveListMax, "a drive list past its end");
    for (u32 i = 0; i < CdDriveCount; i++)
        Check(memchr(CdDriveList[i], 0, CdDriveNameSize) != nullptr, "an unterminated drive name");
    memcpy(DefaultDrive, CdDriveList[CdDriveCount - 1], sizeof DefaultDrive);
    AspiSelectDrive();
    u32 words[CdMaxTracks + 4];
    const u32 n = CdDriveReadToc(words, CdMaxTracks + 4);
    if (n) {
        Check(n >= 5 && n == words[0] + 4 && words[0] <= CdMaxTracks, "a table of another length");
        Check(words[n - 1] == 0xFFFFFF && words[1] == words[n - 2] && words[1] <= 0xFFFFFF, "a lead-out");
        for (u32 i = 0; i < words[0]; i++)
            Check((words[2 + i] & ~(0xFFFFFFu | CdTocDataTrack)) == 0, "a start with stray bits");
    }
    std::vector<u8> sector(CdScsiSectorSubcodeLength);
    for (u8 mode : {0, 1, 2}) {
        CDGMode = mode;
        for (s32 lba : {-150, 0, 16}) CdIoctlReadSector(lba, sector.data());
    }
}

const u8 kSeparator[] = {'\n', '@', '@', '\n'};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    if (size < 1 || size > 1 << 20) return 0;
    const u8 mode = data[0] % 4;
    const u8* first = data + 1;
    size_t firstSize = size - 1;
    const u8* second = nullptr;
    size_t secondSize = 0;
    if (const u8* cut = (const u8*)memmem(first, firstSize, kSeparator, sizeof kSeparator)) {
        second = cut + sizeof kSeparator;
        secondSize = (size_t)(first + firstSize - second);
        firstSize = (size_t)(cut - first);
    }
    if (mode == 2) {
        Mp3Bytes(first, (u32)firstSize);
        return 0;
    }
    if (mode == 3) {
        Drive(data + 1, size - 1);
        return 0;
    }
    CdDiscStatus = 0;
    std::string path;
    if (mode == 0) {
        WriteFile("in.bin", second, secondSize);
        WriteFile("in.wav", second, secondSize);
        WriteFile("in.mp3", second, secondSize);
        WriteFile("sheet.cue", first, firstSize);
        path = folder + "sheet.cue";
    } else {
        WriteFile("iso/game 03.wav", second, secondSize);
        WriteFile("iso/game 04.mp3", second, secondSize);
        WriteFile("iso/game.iso", first, firstSize);
        path = folder + "iso/game.iso";
    }
    const bool read = ReadBeside(path);
    if (mode == 0)
        CdParseCueFile(path.c_str());
    else
        CdOpenIsoFile(path.c_str());
    CheckSameList(read);
    CheckTrackList();
    // The list read beside goes into the drive as the opening puts it there.
    if (read) {
        CdUseImage(beside);
        Check(CdSource == CdSourceTrackList && !strcmp(RomLoadedPath, path.c_str()),
              "the image not in the drive");
        CheckTrackList();
    }
    ReadBack();
    return 0;
}
