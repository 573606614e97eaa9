// The image track list: CUE sheets and bare images with their companions into track tables,
// hostile sheets and images refused with a message, sectors from their track files, and
// M:S:F times as LBAs.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/told_messages.h"
#include "common/watched_files.h"
#include "disc_fixture.h"

namespace {

struct Expect {
    u32 start;
    u32 offset;
    u32 size;
};

void ExpectTracks(const std::vector<Expect>& want, u32 total) {
    ASSERT_EQ(CdTrackList.trackCount, want.size()) << CdOpenError;
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(CdTrackList.tracks[i].startLba, want[i].start) << "track " << i + 1;
        EXPECT_EQ(CdTrackList.tracks[i].fileOffset, want[i].offset) << "track " << i + 1;
        EXPECT_EQ(CdTrackList.tracks[i].sectorSize, want[i].size) << "track " << i + 1;
    }
    EXPECT_EQ(CdTrackList.totalSectors, total);
    EXPECT_EQ(CdTrackList.tracks[want.size()].startLba, total);
    EXPECT_EQ(CdTrackList.tracks[want.size()].sectorSize, 0u);
    EXPECT_EQ(CdTrackList.lastLba, -1);
}

// "Нет ни одного сектора ^ образе ", the refusal of a data track without one whole sector.
std::string NoSectorText(const std::string& path) {
    return "\xCD\xE5\xF2 \xED\xE8 \xEE\xE4\xED\xEE\xE3\xEE \xF1\xE5\xEA\xF2\xEE\xF0\xE0 ^ "
           "\xEE\xE1\xF0\xE0\xE7\xE5 " +
           path;
}

using DiscCue = DiscFolder;

TEST_F(DiscCue, SheetsGiveTheirTrackTables) {
    const u32 D = CdTocDataTrack;
    WriteTagged("one.bin", 1, 1000 * 2352, SegaHeader(true));
    WriteTagged("data.iso", 2, 100 * 2048, SegaHeader(false));
    WriteTagged("t02.wav", 3, 44 + 300 * 2352, WavHeader(16));
    WriteTagged("t03.wav", 4, 44 + 200 * 2352, WavHeader(16));
    WriteTagged("raw.bin", 5, 400 * 2352);
    WriteTagged("Game Disc.bin", 6, 10 * 2352, SegaHeader(true));
    WriteTagged("karaoke.cdg", 7, 10 * 2448);
    WriteTagged("mixed.bin", 8, 100 * 2048 + 50 * 2352, SegaHeader(false));
    struct Case {
        const char* name;
        std::string sheet;
        std::vector<Expect> tracks;
        u32 total;
    };
    const Case cases[] = {
        {"one file, INDEX 00 belongs to the track before",
         "FILE \"one.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
         "  TRACK 02 AUDIO\r\n    INDEX 00 00:04:00\r\n    INDEX 01 00:06:00\r\n"
         "  TRACK 03 AUDIO\r\n    INDEX 01 00:08:00\r\n",
         {{D, 0, 2352}, {450, 450 * 2352, 2352}, {600, 600 * 2352, 2352}},
         1000},
        {"one file, 2048-byte data then audio: the audio starts after the data's bytes",
         "FILE mixed.bin BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n"
         "TRACK 02 AUDIO\nINDEX 01 00:01:25\nTRACK 03 AUDIO\nINDEX 01 00:01:45\n",
         {{D, 0, 2048}, {100, 100 * 2048, 2352}, {120, 100 * 2048 + 20 * 2352, 2352}},
         150},
        {"a file per track, two-second gaps inside the files",
         "FILE data.iso BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n"
         "FILE t02.wav WAVE\nTRACK 02 AUDIO\nINDEX 00 00:00:00\nINDEX 01 00:02:00\n"
         "FILE t03.wav WAVE\nTRACK 03 AUDIO\nINDEX 00 00:00:00\nINDEX 01 00:02:00\n",
         {{D, 0, 2048}, {250, 44 + 150 * 2352, 2352}, {550, 44 + 150 * 2352, 2352}},
         600},
        {"PREGAP adds sectors no file holds",
         "FILE data.iso BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n"
         "FILE raw.bin BINARY\nTRACK 02 AUDIO\nPREGAP 00:02:00\nINDEX 01 00:00:00\n",
         {{D, 0, 2048}, {250, 0, 2352}},
         650},
        {"a quoted folder is dropped, keywords in any case, tabs",
         "\tfile \"C:\\other\\Game Disc.bin\" binary\n\ttrack 01 mode1/2352\n\t\tindex 01 00:00:00\n",
         {{D, 0, 2352}},
         10},
        {"slashes too, a bare name, CDG, and MODE2 as raw data sectors",
         "FILE ../elsewhere/karaoke.cdg BINARY\nTRACK 01 CDG\nINDEX 01 00:00:00\n"
         "FILE \"Game Disc.bin\" BINARY\nTRACK 02 MODE2/2352\nINDEX 01 00:00:00\n",
         {{0, 0, 2448}, {10 | D, 0, 2352}},
         20},
        {"every data mode is data, the 2048-byte ones without sync and header",
         "FILE data.iso BINARY\nTRACK 01 MODE2/2048\nINDEX 01 00:00:00\n"
         "FILE \"Game Disc.bin\" BINARY\nTRACK 02 CDI/2352\nINDEX 01 00:00:00\n"
         "FILE one.bin BINARY\nTRACK 03 MODE2/2336\nINDEX 01 00:00:00\n",
         {{D, 0, 2048}, {100 | D, 0, 2352}, {110 | D, 0, 2352}},
         1110},
        {"comments, other keywords and a 3000-character line are ignored",
         "REM " + std::string(3000, 'x') +
             "\nTITLE \"x\"\nFILE raw.bin BINARY\nTRACK 01 AUDIO\nFLAGS DCP\n"
             "INDEX 01 00:00:00\nPOSTGAP 00:02:00\n",
         {{0, 0, 2352}},
         400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText("game.cue", c.sheet);
        CdDiscStatus = 0;
        CdParseCueFile(Path("game.cue").c_str());
        EXPECT_STREQ(CdOpenError, "");
        ExpectTracks(c.tracks, c.total);
        EXPECT_EQ(CdDiscStatus, 0);
    }
    EXPECT_EQ(std::string(CdTrackList.tracks[0].path), Path("raw.bin"));
}

TEST_F(DiscCue, MoreThan99TracksKeepTheFirst99) {
    WriteTagged("many.bin", 1, 200 * 2352);
    std::string sheet = "FILE many.bin BINARY\n";
    for (int t = 0; t < 120; t++) {
        char line[64];
        snprintf(line, sizeof line, "TRACK %02d AUDIO\nINDEX 01 00:%02d:%02d\n", t + 1, t / 75, t % 75);
        sheet += line;
    }
    WriteText("many.cue", sheet);
    CdParseCueFile(Path("many.cue").c_str());
    ASSERT_EQ(CdTrackList.trackCount, 99u) << CdOpenError;
    EXPECT_EQ(CdTrackList.tracks[98].startLba, 98u);
    EXPECT_EQ(CdTrackList.totalSectors, 200u);
    EXPECT_EQ(CdTrackList.tracks[99].startLba, 200u);
}

TEST_F(DiscCue, HostileSheetsGiveNoDiscAndAMessage) {
    WriteTagged("raw.bin", 1, 100 * 2352);
    WriteTagged("crumb.bin", 2, 734);
    // An MP3 file whose Xing header claims the longest track there is.
    std::vector<u8> longest(400, 0);
    const u8 head[] = {0xFF, 0xFB, 0x90, 0x00};
    memcpy(&longest[0], head, 4);
    const u8 xing[] = {'X', 'i', 'n', 'g', 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF};
    memcpy(&longest[36], xing, sizeof xing);
    WriteBytes("longest.mp3", longest);
    std::string longTracks;
    // Without INDEX 01 lines a track starts where the files before it end.
    for (int i = 0; i < 12; i++) longTracks += "FILE longest.mp3 MP3\nTRACK 01 AUDIO\n";
    struct Case {
        const char* name;
        std::string sheet;
    };
    const Case cases[] = {
        {"empty", ""},
        {"no TRACK", "FILE raw.bin BINARY\nREM nothing\n"},
        {"missing track file", "FILE gone.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"},
        {"TRACK before FILE", "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"},
        {"letters in a time", "FILE raw.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 0a:00:00\n"},
        {"a time cut short", "FILE raw.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:0"},
        {"a PREGAP time cut short", "FILE raw.bin BINARY\nTRACK 01 AUDIO\nPREGAP 00\n"},
        {"INDEX 01 going back",
         "FILE raw.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:10:00\nTRACK 02 AUDIO\n"
         "INDEX 01 00:05:00\n"},
        {"pregaps past the end of a disc",
         "FILE raw.bin BINARY\nTRACK 01 AUDIO\nPREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP "
         "99:59:74\n"
         "PREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP "
         "99:59:74\n"
         "PREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP "
         "99:59:74\n"
         "PREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP "
         "99:59:74\n"
         "PREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP "
         "99:59:74\n"
         "PREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP "
         "99:59:74\n"
         "PREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP 99:59:74\nPREGAP 99:59:74\nINDEX 01 "
         "00:00:00\n"},
        {"a FILE without a name", "FILE \"\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"},
        {"a name too long for a path", "FILE " + std::string(300, 'n') + ".bin BINARY\nTRACK 01 AUDIO\n"},
        // A disc whose lead-out is at 0 has no sector to read, not even its last one.
        {"files that run past the end of a disc", longTracks},
        {"files shorter than a sector",
         "FILE crumb.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText("bad.cue", c.sheet);
        CdDiscStatus = 0;
        CdParseCueFile(Path("bad.cue").c_str());
        EXPECT_EQ(CdTrackList.trackCount, 0u);
        EXPECT_EQ(CdTrackList.totalSectors, 1u);
        EXPECT_EQ(CdDiscStatus, 0x80);
        EXPECT_STRNE(CdOpenError, "");
        EXPECT_FALSE(CdTrackListBuildToc());
        EXPECT_EQ(CdCurrentToc, nullptr);
    }
    CdParseCueFile(Path("no such sheet.cue").c_str());
    EXPECT_EQ(CdTrackList.trackCount, 0u);
    EXPECT_EQ(CdDiscStatus, 0x80);
}

// A sheet is a Mega-CD disc when its first data track, of any mode, starts with the console's
// mark and every data track holds a sector, whatever kind of file holds them; LBA 0, where the
// BIOS reads the header, is that mark or an audio track's sound, which the BIOS plays. Else it
// is refused before the drive sees it, naming the data track's file, or the sheet when sector 0
// is no track's sound nor data.
TEST_F(DiscCue, DataTracksThatAreNoMegaCdsGiveNoDisc) {
    WriteTagged("noise.bin", 1, 100 * 2352);
    WriteTagged("noise.iso", 2, 100 * 2048);
    WriteTagged("game.bin", 3, 100 * 2352, SegaHeader(true));
    WriteTagged("music.wav", 4, 44 + 100 * 2352, WavHeader(16));
    // Raw sectors after a WAV header: the mark sits where the header's bytes push it.
    std::vector<u8> marked = WavHeader(16), mark = SegaHeader(true);
    marked.insert(marked.end(), mark.begin(), mark.end());
    WriteTagged("marked.wav", 5, 44 + 100 * 2352, marked);
    WriteTagged("crumb.bin", 6, 1000, SegaHeader(true));
    // The mark ten sectors in, where an INDEX 01 at 00:00:10 starts the track.
    std::vector<u8> late(10 * 2352, 0xEE);
    late.insert(late.end(), mark.begin(), mark.end());
    WriteTagged("late.bin", 7, 100 * 2352, late);
    std::vector<u8> mp3(100000, 0);
    const u8 frame[4] = {0xFF, 0xFB, 0x90, 0x00};
    memcpy(mp3.data(), frame, 4);
    WriteBytes("song.mp3", mp3);
    WriteBytes("empty.wav", WavHeader(16));  // no samples
    WriteBytes("nothing.cdg", {});
    auto one = [](const std::string& file, const char* mode, const char* number = "01") {
        return "FILE \"" + file + "\" BINARY\nTRACK " + number + " " + mode + "\nINDEX 01 00:00:00\n";
    };
    const std::string audio = "FILE music.wav WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n";
    const std::string empty = "FILE empty.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
    auto pregap = [](const std::string& file, const char* mode) {
        return "FILE \"" + file + "\" BINARY\nTRACK 02 " + mode + "\nPREGAP 00:02:00\nINDEX 01 00:00:00\n";
    };
    // "Это не образ Mega-CD: "
    auto notMegaCd = [this](const char* file) {
        return "\xDD\xF2\xEE \xED\xE5 \xEE\xE1\xF0\xE0\xE7 Mega-CD: " + Path(file);
    };
    auto noSector = [this](const char* file) { return NoSectorText(Path(file)); };
    struct Case {
        const char* name;
        std::string sheet;
        std::string error;  // empty: the disc opens
        u32 tracks;
    };
    const Case cases[] = {
        {"random bytes as MODE1/2352", one("noise.bin", "MODE1/2352") + audio, notMegaCd("noise.bin"), 0},
        {"random bytes as MODE1/2048", one("noise.iso", "MODE1/2048"), notMegaCd("noise.iso"), 0},
        {"a raw image read as 2048-byte sectors", one("game.bin", "MODE1/2048"), notMegaCd("game.bin"), 0},
        {"a WAV file as the data track", one("music.wav", "MODE1/2352"), notMegaCd("music.wav"), 0},
        {"an MP3 file as the data track", "FILE song.mp3 MP3\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n",
         notMegaCd("song.mp3"), 0},
        {"after audio, the first data track is still the one checked",
         audio + one("noise.bin", "MODE1/2352", "03"), notMegaCd("noise.bin"), 0},
        {"INDEX 01 past the end of its file: a data track of no sectors",
         "FILE game.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 10:00:00\n", noSector("game.bin"), 0},
        {"the next track at the same time: no sectors",
         one("game.bin", "MODE1/2352") + "TRACK 02 AUDIO\nINDEX 01 00:00:00\n", noSector("game.bin"), 0},
        {"the mark without a whole sector", one("crumb.bin", "MODE1/2352") + audio, noSector("crumb.bin"), 0},
        {"the mark without a whole sector, a gap after it",
         one("crumb.bin", "MODE1/2352") +
             "FILE music.wav WAVE\nTRACK 02 AUDIO\nPREGAP 00:00:05\nINDEX 01 00:00:00\n",
         noSector("crumb.bin"), 0},
        {"a second data track of no sectors",
         one("game.bin", "MODE1/2352") + "TRACK 02 MODE1/2352\nINDEX 01 00:01:40\n" + audio,
         noSector("game.bin"), 0},
        {"a Mega-CD's data track", one("game.bin", "MODE1/2352") + audio, "", 2},
        {"its mark past a WAV header", "FILE marked.wav WAVE\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n", "",
         1},
        {"a second data track need not be a Mega-CD's",
         one("game.bin", "MODE1/2352") + one("noise.iso", "MODE1/2048", "02"), "", 2},
        {"audio alone", "FILE noise.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n" + audio, "", 2},
        {"a PREGAP before the first track's INDEX 01: LBA 0 is no track's",
         "FILE game.bin BINARY\nTRACK 01 MODE1/2352\nPREGAP 00:02:00\nINDEX 01 00:00:00\n" + audio,
         notMegaCd("game.bin"), 0},
        {"the first track's INDEX 01 ten sectors into its file",
         "FILE late.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 00 00:00:00\nINDEX 01 00:00:10\n",
         notMegaCd("late.bin"), 0},
        {"the same track after an audio track that starts the disc",
         "FILE late.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 MODE1/2352\nINDEX 01 00:00:10\n",
         "", 2},
        {"a PREGAP before a first audio track",
         "FILE music.wav WAVE\nTRACK 01 AUDIO\nPREGAP 00:02:00\nINDEX 01 00:00:00\n" +
             one("game.bin", "MODE1/2352", "02"),
         "", 2},
        {"random bytes as MODE2/2352", one("noise.bin", "MODE2/2352") + audio, notMegaCd("noise.bin"), 0},
        {"random bytes as CDI/2352", one("noise.bin", "CDI/2352"), notMegaCd("noise.bin"), 0},
        {"a Mega-CD's raw image as MODE2/2352", one("game.bin", "MODE2/2352") + audio, "", 2},
        // Sector 0 must be an audio track's sound or a Mega-CD's header.
        {"an empty first track, the data after a PREGAP", empty + pregap("game.bin", "MODE1/2352"),
         notMegaCd("game.cue"), 0},
        {"a CDG track over nothing, the data after a PREGAP",
         "FILE nothing.cdg BINARY\nTRACK 01 CDG\nINDEX 01 00:00:00\n" + pregap("game.bin", "MODE1/2352"),
         notMegaCd("game.cue"), 0},
        {"an empty first track, sound after a PREGAP", empty + pregap("noise.bin", "AUDIO"),
         notMegaCd("game.cue"), 0},
        {"the first track's INDEX 01 past the end of its sound, sound after a PREGAP",
         "FILE music.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 10:00:00\n" + pregap("noise.bin", "AUDIO"),
         notMegaCd("game.cue"), 0},
        {"an empty first track's INDEX 01 after the next FILE line, past a PREGAP",
         empty.substr(0, empty.find("INDEX")) + "FILE game.bin BINARY\nPREGAP 00:02:00\nINDEX 01 00:00:00\n",
         notMegaCd("game.cue"), 0},
        {"an empty first track, the data at LBA 0 after it", empty + one("game.bin", "MODE1/2352", "02"), "",
         2},
        {"an empty first track, random data at LBA 0 after it", empty + one("noise.bin", "MODE1/2352", "02"),
         notMegaCd("noise.bin"), 0},
        // Silence stands in for the missing sound.
        {"a first track whose file is missing",
         "FILE gone.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n" + one("game.bin", "MODE1/2352", "02"), "",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText("game.cue", c.sheet);
        CdDiscStatus = 0;
        CdParseCueFile(Path("game.cue").c_str());
        EXPECT_EQ(std::string(CdOpenError), c.error);
        EXPECT_EQ(CdTrackList.trackCount, c.tracks);
        EXPECT_EQ(CdDiscStatus, c.tracks ? 0 : 0x80);
    }
}

// A data track's first sector is whole in its file counted from where the track starts there:
// after an audio track in one file, a data track whose file ends inside its first sector holds
// none (a gap after it gives the track sectors in the table, none in the file); one that ends
// exactly a sector after its start holds one.
TEST_F(DiscCue, DataTracksHoldAWholeSectorFromWhereTheyStart) {
    // Ten audio sectors, then the data track's marked sector, cut to `tail` bytes.
    auto afterAudio = [this](const char* name, u32 id, u32 tail, u32 size) {
        std::vector<u8> head(10 * 2352, 0x55);
        std::vector<u8> mark = SegaHeader(size != 2048);
        head.insert(head.end(), mark.begin(), mark.end());
        WriteTagged(name, id, 10 * 2352 + tail, head);
    };
    afterAudio("cut.bin", 1, 1000, 2352);
    afterAudio("short.bin", 2, 2351, 2352);
    afterAudio("edge.bin", 3, 2352, 2352);
    afterAudio("cut.iso", 4, 2047, 2048);
    afterAudio("edge.iso", 5, 2048, 2048);
    WriteTagged("sector.bin", 6, 2352, SegaHeader(true));
    WriteTagged("sector.iso", 7, 2048, SegaHeader(false));
    WriteTagged("music.wav", 8, 44 + 100 * 2352, WavHeader(16));
    auto inOne = [](const char* file, const char* mode) {
        return std::string("FILE ") + file + " BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 " + mode +
               "\nINDEX 01 00:00:10\n";
    };
    const std::string gap = "FILE music.wav WAVE\nTRACK 03 AUDIO\nPREGAP 00:00:05\nINDEX 01 00:00:00\n";
    auto noSector = [this](const char* file) { return NoSectorText(Path(file)); };
    struct Case {
        const char* name;
        std::string sheet;
        std::string error;  // empty: the disc opens
        u32 total;          // its sectors
    };
    const Case cases[] = {
        {"raw sectors: 1000 bytes of the first", inOne("cut.bin", "MODE1/2352") + gap, noSector("cut.bin"),
         0},
        {"raw sectors: a byte short", inOne("short.bin", "MODE1/2352") + gap, noSector("short.bin"), 0},
        {"raw sectors: exactly one", inOne("edge.bin", "MODE1/2352") + gap, "", 11 + 5 + 100},
        {"2048-byte sectors: a byte short", inOne("cut.iso", "MODE1/2048") + gap, noSector("cut.iso"), 0},
        {"2048-byte sectors: exactly one", inOne("edge.iso", "MODE1/2048") + gap, "", 11 + 5 + 100},
        {"the sheet's only track, exactly one raw sector",
         "FILE sector.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n", "", 1},
        {"the sheet's only track, exactly one 2048-byte sector",
         "FILE sector.iso BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText("game.cue", c.sheet);
        CdDiscStatus = 0;
        CdParseCueFile(Path("game.cue").c_str());
        EXPECT_EQ(std::string(CdOpenError), c.error);
        EXPECT_EQ(CdTrackList.totalSectors, c.error.empty() ? c.total : 1u);
        EXPECT_EQ(CdDiscStatus, c.error.empty() ? 0 : 0x80);
    }
}

// What the main thread shows of the messages the disc side posted.
std::vector<std::string> PostedShown() {
    ToldMessages told;
    CdShowMessages();
    return told.texts();
}

// An audio track whose file is missing is three seconds of silence: the disc runs, and the
// player is told once which file is missing. A missing data track still gives no disc.
TEST_F(DiscCue, MissingAudioFilesPlayAsSilenceAndAreToldOnce) {
    const u32 D = CdTocDataTrack;
    WriteTagged("data.iso", 1, 100 * 2048, SegaHeader(false));
    WriteTagged("t03.wav", 2, 44 + 40 * 2352, WavHeader(16));
    const std::string data = "FILE data.iso BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n";
    const std::string t03 = "FILE t03.wav WAVE\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n";
    // Tracks 02 on, each in a file of its own that is missing.
    auto missing = [&data](int files) {
        std::string sheet = data;
        for (int i = 2; i <= files + 1; i++)
            sheet += "FILE gone" + std::to_string(i) + ".wav WAVE\nTRACK 0" + std::to_string(i) + " AUDIO\n";
        return sheet;
    };
    // "Нет файла дорожки NN: name", "Нет еще файло^ дорожек: N"
    auto told = [](const char* track, const char* name) {
        return std::string("\xCD\xE5\xF2 \xF4\xE0\xE9\xEB\xE0 \xE4\xEE\xF0\xEE\xE6\xEA\xE8 ") + track + ": " +
               name;
    };
    auto more = [](const char* n) {
        return std::string("\xCD\xE5\xF2 \xE5\xF9\xE5 \xF4\xE0\xE9\xEB\xEE^ \xE4\xEE\xF0\xEE\xE6\xE5\xEA: ") +
               n;
    };
    struct Case {
        const char* name;
        std::string sheet;
        std::vector<Expect> tracks;
        u32 total;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"a missing WAV between two files",
         data + "FILE \"C:\\music\\gone.wav\" WAVE\nTRACK 02 AUDIO\nINDEX 00 00:00:00\nINDEX 01 00:02:00\n" +
             t03,
         {{D, 0, 2048}, {250, 150 * 2352, 2352}, {325, 44, 2352}},
         365,
         {told("02", "gone.wav")}},
        {"two tracks of one missing file, told once",
         data +
             "FILE gone.bin BINARY\nTRACK 02 AUDIO\nINDEX 01 00:00:00\nTRACK 03 AUDIO\nINDEX 01 00:01:00\n",
         {{D, 0, 2048}, {100, 0, 2352}, {175, 75 * 2352, 2352}},
         325,
         {told("02", "gone.bin")}},
        {"a missing MP3",
         data + "FILE gone.mp3 MP3\nTRACK 02 AUDIO\n" + t03,
         {{D, 0, 2048}, {100, 0, 2352}, {325, 44, 2352}},
         365,
         {told("02", "gone.mp3")}},
        {"three missing files: all named, none counted",
         missing(3),
         {{D, 0, 2048}, {100, 0, 2352}, {325, 0, 2352}, {550, 0, 2352}},
         775,
         {told("02", "gone2.wav"), told("03", "gone3.wav"), told("04", "gone4.wav")}},
        {"four missing files: three named, one counted",
         missing(4),
         {{D, 0, 2048}, {100, 0, 2352}, {325, 0, 2352}, {550, 0, 2352}, {775, 0, 2352}},
         1000,
         {told("02", "gone2.wav"), told("03", "gone3.wav"), told("04", "gone4.wav"), more("1")}},
        {"five missing files: three named, the rest counted",
         missing(5),
         {{D, 0, 2048}, {100, 0, 2352}, {325, 0, 2352}, {550, 0, 2352}, {775, 0, 2352}, {1000, 0, 2352}},
         1225,
         {told("02", "gone2.wav"), told("03", "gone3.wav"), told("04", "gone4.wav"), more("2")}},
        {"every file there", data + t03, {{D, 0, 2048}, {100, 44, 2352}}, 140, {}},
    };
    const std::vector<std::string> nothing;
    PostedShown();  // what earlier cases left
    std::vector<u8> sector(2448);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText("game.cue", c.sheet);
        CdDiscStatus = 0;
        CdParseCueFile(Path("game.cue").c_str());
        EXPECT_STREQ(CdOpenError, "");
        ExpectTracks(c.tracks, c.total);
        EXPECT_EQ(CdDiscStatus, 0);
        EXPECT_EQ(PostedShown(), c.told);
        // The silent sectors read as zeros, and say nothing again.
        ASSERT_TRUE(CdTrackListBuildToc());
        memset(sector.data(), 0xAA, sector.size());
        CdTrackListReadSector((s32)c.tracks[1].start + 10, sector.data());
        if (c.told.size()) EXPECT_EQ(std::count(sector.begin(), sector.begin() + 2352, 0), 2352);
        CdFreeToc();
        EXPECT_EQ(PostedShown(), nothing);
    }
    EXPECT_EQ(CdTrackList.tracks[1].flags, 0u);
    // Silence never stands in for the game's data: no disc, and nothing told of silence.
    WriteText("game.cue", data + "FILE gone.bin BINARY\nTRACK 02 MODE1/2352\nINDEX 01 00:00:00\n");
    CdParseCueFile(Path("game.cue").c_str());
    EXPECT_EQ(CdTrackList.trackCount, 0u);
    // "gone.bin: файл дорожки не откры^ается"
    EXPECT_EQ(std::string(CdOpenError)
                  .find("gone.bin: \xF4\xE0\xE9\xEB \xE4\xEE\xF0\xEE\xE6\xEA\xE8 \xED\xE5 "
                        "\xEE\xF2\xEA\xF0\xFB^\xE0\xE5\xF2\xF1\xFF"),
              0u)
        << CdOpenError;
    EXPECT_EQ(PostedShown(), nothing);
}

// A folder is no track file on any system (POSIX would open it as a file of endless length):
// named for data it gives no disc, for audio it is a missing file's silence.
TEST_F(DiscCue, FoldersAreNoTrackFiles) {
    WriteTagged("game.bin", 1, 100 * 2352, SegaHeader(true));
    ASSERT_EQ(MakeFolder(Path("adir")), 0);
    // "<name>: файл дорожки не откры^ается (<path>)"
    auto cannotOpen = [this](const char* name) {
        return std::string(name) +
               ": \xF4\xE0\xE9\xEB \xE4\xEE\xF0\xEE\xE6\xEA\xE8 \xED\xE5 "
               "\xEE\xF2\xEA\xF0\xFB^\xE0\xE5\xF2\xF1\xFF (" +
               Path(name) + ")";
    };
    for (const char* name : {"adir", ".", ".."}) {
        SCOPED_TRACE(name);
        WriteText("game.cue",
                  std::string("FILE \"") + name + "\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n");
        CdDiscStatus = 0;
        CdParseCueFile(Path("game.cue").c_str());
        EXPECT_EQ(std::string(CdOpenError), cannotOpen(name));
        EXPECT_EQ(CdTrackList.trackCount, 0u);
        EXPECT_EQ(CdDiscStatus, 0x80);
    }
    WriteText("game.cue",
              "FILE game.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"
              "FILE adir WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n");
    PostedShown();  // what earlier tests left
    CdParseCueFile(Path("game.cue").c_str());
    ASSERT_EQ(CdTrackList.trackCount, 2u) << CdOpenError;
    EXPECT_EQ(CdTrackList.totalSectors, 100u + CdSilentTrackSectors);
    // "Нет файла дорожки 02: adir"
    EXPECT_EQ(PostedShown(), std::vector<std::string>{
                                 "\xCD\xE5\xF2 \xF4\xE0\xE9\xEB\xE0 \xE4\xEE\xF0\xEE\xE6\xEA\xE8 02: adir"});
    // A folder named as a sheet or a bare image does not open.
    ASSERT_EQ(MakeFolder(Path("folder.cue")), 0);
    ASSERT_EQ(MakeFolder(Path("folder.iso")), 0);
    // "CUE-файл не откры^ается: ", "Образ не откры^ается: "
    CdParseCueFile(Path("folder.cue").c_str());
    EXPECT_EQ(
        std::string(CdOpenError),
        "CUE-\xF4\xE0\xE9\xEB \xED\xE5 \xEE\xF2\xEA\xF0\xFB^\xE0\xE5\xF2\xF1\xFF: " + Path("folder.cue"));
    CdOpenIsoFile(Path("folder.iso").c_str());
    EXPECT_EQ(
        std::string(CdOpenError),
        "\xCE\xE1\xF0\xE0\xE7 \xED\xE5 \xEE\xF2\xEA\xF0\xFB^\xE0\xE5\xF2\xF1\xFF: " + Path("folder.iso"));
}

// Nor is a FIFO or a device: a FIFO's open waits for a writer, a device may never answer or
// never end. Each is refused where it is named as a folder is, without being opened.
TEST_F(DiscCue, PipesAndDevicesAreNoFiles) {
    WriteTagged("game.bin", 1, 100 * 2352, SegaHeader(true));
    WriteTagged("game.iso", 2, 100 * 2048, SegaHeader(false));
#ifdef _WIN32
    // Every folder has the devices' names, whatever follows the dot.
    const char *data = "NUL.bin", *audio = "NUL.wav", *sheet = "NUL.cue", *image = "NUL.iso";
    const char* device = "NUL.bin";
#else
    const char *data = "pipe.bin", *audio = "pipe.wav", *sheet = "pipe.cue", *image = "pipe.iso";
    const char* device = "null.bin";
    ASSERT_EQ(symlink("/dev/null", Path(device).c_str()), 0);
    std::vector<std::unique_ptr<WatchedFifo>> fifos;
    for (const char* name : {data, audio, sheet, image, "game 02.wav"}) {
        fifos.push_back(std::make_unique<WatchedFifo>(Path(name)));
        ASSERT_TRUE(fifos.back()->made()) << name;
    }
#endif
    // "<name>: файл дорожки не откры^ается (<path>)", "CUE-файл не откры^ается: ",
    // "Образ не откры^ается: "
    auto cannotOpen = [this](const char* name) {
        return std::string(name) +
               ": \xF4\xE0\xE9\xEB \xE4\xEE\xF0\xEE\xE6\xEA\xE8 \xED\xE5 "
               "\xEE\xF2\xEA\xF0\xFB^\xE0\xE5\xF2\xF1\xFF (" +
               Path(name) + ")";
    };
    const std::string noSheet = "CUE-\xF4\xE0\xE9\xEB \xED\xE5 \xEE\xF2\xEA\xF0\xFB^\xE0\xE5\xF2\xF1\xFF: ";
    const std::string noImage = "\xCE\xE1\xF0\xE0\xE7 \xED\xE5 \xEE\xF2\xEA\xF0\xFB^\xE0\xE5\xF2\xF1\xFF: ";
    auto track = [](const char* file, const char* mode, const char* number) {
        return std::string("FILE ") + file + " BINARY\nTRACK " + number + " " + mode +
               "\nINDEX 01 00:00:00\n";
    };
    struct Case {
        const char* what;
        std::string sheet;  // written as game.cue; empty: open `file` itself
        std::string file;
        std::string error;  // empty: the disc opens
        u32 tracks;
        u32 total;
    };
    const Case cases[] = {
        {"named for data", track(data, "MODE1/2352", "01"), "game.cue", cannotOpen(data), 0, 1},
        {"a device named for data", track(device, "MODE1/2352", "01"), "game.cue", cannotOpen(device), 0, 1},
        {"named for audio: a missing file's silence",
         track("game.bin", "MODE1/2352", "01") + track(audio, "AUDIO", "02"), "game.cue", "", 2,
         100 + CdSilentTrackSectors},
        {"named as the sheet", "", sheet, noSheet + Path(sheet), 0, 1},
        {"named as the image", "", image, noImage + Path(image), 0, 1},
#ifndef _WIN32
        // The folder's listing leaves it out, as it leaves out a folder: the silent track 2.
        {"named as an image's companion", "", "game.iso", "", 2, 100 + CdSilentTrackSectors},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.sheet.empty()) WriteText("game.cue", c.sheet);
        CdDiscStatus = 0;
        const std::string path = Path(c.file);
        if (path.compare(path.size() - 4, 4, ".cue") == 0)
            CdParseCueFile(path.c_str());
        else
            CdOpenIsoFile(path.c_str());
        EXPECT_EQ(std::string(CdOpenError), c.error);
        EXPECT_EQ(CdTrackList.trackCount, c.tracks);
        EXPECT_EQ(CdTrackList.totalSectors, c.total);
        EXPECT_EQ(CdDiscStatus, c.tracks ? 0 : 0x80);
    }
    PostedShown();
#ifndef _WIN32
    // A track file that became a FIFO after the disc was read: its sectors and the header read
    // as zeros.
    WriteText("game.cue", track("game.bin", "MODE1/2352", "01") + track("later.wav", "AUDIO", "02"));
    CdImageRecord read;
    ASSERT_TRUE(CdReadImage(Path("game.cue").c_str(), &read)) << CdOpenError;
    CdParseCueFile(Path("game.cue").c_str());
    ASSERT_EQ(CdTrackList.trackCount, 2u) << CdOpenError;
    ASSERT_EQ(remove(Path("game.bin").c_str()), 0);
    WatchedFifo header(Path("game.bin")), later(Path("later.wav"));
    ASSERT_TRUE(header.made() && later.made());
    std::vector<u8> sector(CdSectorBytes, 0xAA);
    CdImageHeader(read.list, sector.data());
    EXPECT_EQ(std::count(sector.begin(), sector.begin() + 2048, 0), 2048);
    ASSERT_TRUE(CdTrackListBuildToc());
    for (s32 lba : {5, 100 + 5}) {
        memset(sector.data(), 0xAA, sector.size());
        CdTrackListReadSector(lba, sector.data());
        EXPECT_EQ(std::count(sector.begin(), sector.begin() + 2352, 0), 2352) << lba;
    }
    EXPECT_FALSE(header.opened());
    EXPECT_FALSE(later.opened());
    for (const auto& fifo : fifos) EXPECT_FALSE(fifo->opened()) << fifo->path();
#endif
}

// The screen shows 64 characters of the refusal: the missing file's own name comes first.
TEST_F(DiscCue, MissingTrackFilesAreNamedFirst) {
    const std::string deep = std::string(60, 'd') + "/" + std::string(60, 'e') + "/";
    ASSERT_EQ(system(("mkdir -p '" + Path(deep) + "'").c_str()), 0);
    struct Case {
        const char* line;  // of the sheet
        const char* name;  // first in the message
    };
    const Case cases[] = {
        {"FILE \"Track 02 of a game with a long name.wav\" WAVE", "Track 02 of a game with a long name.wav"},
        {"FILE \"C:\\elsewhere\\gone.bin\" BINARY", "gone.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(deep + "game.cue", std::string(c.line) + "\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n");
        CdParseCueFile(Path(deep + "game.cue").c_str());
        EXPECT_EQ(CdTrackList.trackCount, 0u);
        const std::string error = CdOpenError;
        EXPECT_EQ(error.find(c.name), 0u) << error;
        // The full path follows where it fits.
        EXPECT_NE(error.find(Path(deep) + c.name), std::string::npos) << error;
    }
}

using DiscIso = DiscFolder;

TEST_F(DiscIso, ImagesAndCompanionsGiveTheirTrackTables) {
    const u32 D = CdTocDataTrack;
    WriteTagged("Game.iso", 1, 100 * 2048, SegaHeader(false));
    CdOpenIsoFile(Path("Game.iso").c_str());
    ExpectTracks({{D, 0, 2048}, {100, 0, 2352}}, 325);
    EXPECT_STREQ(CdTrackList.tracks[1].path, "nullwav.nullwav");

    // Companions in path order without case; other names and extensions left out.
    WriteTagged("Game 10.wav", 2, 44 + 20 * 2352, WavHeader(16));
    WriteTagged("Game 02.mp3", 3, 5000);
    WriteTagged("game 01.wav", 4, 200 + 30 * 2352, WavHeader(172));  // fmt over 100: all of it is sound
    WriteTagged("Game empty.wav", 5, 0);
    WriteTagged("Other.wav", 6, 10 * 2352);
    WriteTagged("Game.txt", 7, 100);
    ASSERT_EQ(MakeFolder(Path("Game folder.wav")), 0);
    CdOpenIsoFile(Path("Game.iso").c_str());
    ExpectTracks({{D, 0, 2048}, {100, 0, 2352}, {130, 0, 2352}, {355, 44, 2352}}, 375);
    EXPECT_EQ(std::string(CdTrackList.tracks[1].path), Path("game 01.wav"));
    EXPECT_EQ(std::string(CdTrackList.tracks[2].path), Path("Game 02.mp3"));
    EXPECT_EQ(CdTrackList.tracks[2].flags, CdTrackMp3);  // refused by the MP3 reader: 225 sectors
    EXPECT_EQ(std::string(CdTrackList.tracks[3].path), Path("Game 10.wav"));

    WriteTagged("Raw.bin", 8, 50 * 2352, SegaHeader(true));
    CdOpenIsoFile(Path("Raw.bin").c_str());
    ExpectTracks({{D, 0, 2352}, {50, 0, 2352}}, 275);
}

TEST_F(DiscIso, ImagesWithoutTheSignatureOrASectorGiveNoDisc) {
    WriteTagged("plain.iso", 1, 100 * 2048);
    WriteTagged("short.iso", 2, 10, SegaHeader(false));
    // Shorter than a sector, and so is its companion: a disc with nothing on it.
    WriteTagged("crumb.iso", 3, 100, SegaHeader(false));
    WriteTagged("crumb 02.wav", 4, 100);
    // The mark without a whole sector, though the silent track 2 would give the disc sectors.
    WriteTagged("mark.iso", 5, 2047, SegaHeader(false));
    WriteTagged("mark.bin", 6, 2351, SegaHeader(true));
    for (const char* name : {"plain.iso", "short.iso", "missing.iso", "crumb.iso", "mark.iso", "mark.bin"}) {
        SCOPED_TRACE(name);
        CdDiscStatus = 0;
        CdOpenIsoFile(Path(name).c_str());
        EXPECT_EQ(CdTrackList.trackCount, 0u);
        EXPECT_EQ(CdTrackList.totalSectors, 1u);
        EXPECT_EQ(CdDiscStatus, 0x80);
        EXPECT_STRNE(CdOpenError, "");
    }
    // One whole sector is a disc.
    WriteTagged("sector.iso", 7, 2048, SegaHeader(false));
    WriteTagged("sector.bin", 8, 2352, SegaHeader(true));
    for (const char* name : {"sector.iso", "sector.bin"}) {
        SCOPED_TRACE(name);
        CdOpenIsoFile(Path(name).c_str());
        EXPECT_EQ(CdTrackList.totalSectors, 1u + CdSilentTrackSectors) << CdOpenError;
    }
}

TEST_F(DiscCue, SectorsComeFromTheirTrackFiles) {
    WriteTagged("one.bin", 1, 20 * 2352, SegaHeader(true));
    WriteTagged("data.iso", 2, 10 * 2048);
    WriteTagged("t03.wav", 3, 44 + 5 * 2352 + 1000, WavHeader(16));
    WriteText(
        "game.cue",
        "FILE one.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:00:10\n"
        "FILE data.iso BINARY\nTRACK 03 MODE1/2048\nINDEX 01 00:00:00\n"
        "FILE t03.wav WAVE\nTRACK 04 AUDIO\nPREGAP 00:00:02\nINDEX 01 00:00:00\n");
    CdParseCueFile(Path("game.cue").c_str());
    ASSERT_EQ(CdTrackList.trackCount, 4u) << CdOpenError;
    ASSERT_EQ(CdTrackList.totalSectors, 37u);  // 20 + 10, 2 of gap, 5 whole WAV sectors

    std::vector<u8> sector(2448);
    // No table of contents yet: zeros.
    memset(sector.data(), 0xAA, sector.size());
    CdTrackListReadSector(3, sector.data());
    EXPECT_EQ(sector[0] | sector[2351], 0);
    ASSERT_TRUE(CdTrackListBuildToc());

    struct Case {
        s32 lba;
        u32 id;          // 0: zeros
        u64 fileOffset;  // of the first byte
    };
    const Case cases[] = {
        {0, 1, 16},             // raw data sector: the user bytes first
        {9, 1, 9 * 2352 + 16},  // still track 1
        {10, 1, 10 * 2352},     // audio in the same file
        {19, 1, 19 * 2352},
        {20, 2, 0},  // 2048-byte track in a file of its own
        {25, 2, 5 * 2048},
        {30, 0, 0},   // gap: belongs to track 3 and lies past its file
        {32, 3, 44},  // WAV samples after the header
        {36, 3, 44 + 4 * 2352},
        {37 + 5, 3, 44 + 4 * 2352},  // beyond the disc: the last sector
        {-4, 1, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lba);
        memset(sector.data(), 0xAA, sector.size());
        CdTrackListReadSector(c.lba, sector.data());
        // A word past the data track's mark.
        u32 w;
        memcpy(&w, sector.data() + 32, 4);
        EXPECT_EQ(w, c.id ? DiscWord(c.id, c.fileOffset + 32) : 0u);
        EXPECT_EQ(CdTrackList.lastLba, c.lba < 0 ? 0 : c.lba > 36 ? 36 : c.lba);
    }
    // The 2048 bytes of a 2048-byte track, then zeros to 2352.
    CdTrackListReadSector(21, sector.data());
    u32 w;
    memcpy(&w, &sector[2044], 4);
    EXPECT_EQ(w, DiscWord(2, 2048 + 2044));
    EXPECT_EQ(sector[2048] | sector[2351], 0);
    // The last raw data sector of a file ends 16 bytes short; those read as zeros.
    WriteTagged("short.bin", 4, 3 * 2352, SegaHeader(true));
    WriteText("short.cue", "FILE short.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n");
    CdParseCueFile(Path("short.cue").c_str());
    ASSERT_TRUE(CdTrackListBuildToc());
    memset(sector.data(), 0xAA, sector.size());
    CdTrackListReadSector(2, sector.data());
    memcpy(&w, &sector[2332], 4);
    EXPECT_EQ(w, DiscWord(4, 2 * 2352 + 16 + 2332));
    EXPECT_EQ(sector[2336] | sector[2351], 0);
}

// An MP3 file the header scan refuses is 225 sectors of silence, not its bytes as sound.
TEST_F(DiscIso, RefusedMp3TracksReadAsSilence) {
    WriteTagged("Game.iso", 1, 100 * 2048, SegaHeader(false));
    WriteTagged("Game 02.mp3", 2, 300 * 2352);  // no frame header anywhere in it
    WriteTagged("plain.bin", 3, 20 * 2352);
    WriteText("game.cue",
              "FILE Game.iso BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n"
              "FILE \"Game 02.mp3\" MP3\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n"
              "FILE plain.bin BINARY\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n");
    struct Case {
        const char* name;
        bool cue;
    };
    const Case cases[] = {{"an image and its companion", false}, {"a CUE sheet", true}};
    std::vector<u8> sector(2448);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.cue)
            CdParseCueFile(Path("game.cue").c_str());
        else
            CdOpenIsoFile(Path("Game.iso").c_str());
        ASSERT_GE(CdTrackList.trackCount, 2u) << CdOpenError;
        ASSERT_EQ(CdTrackList.tracks[2].startLba, 100u + CdSilentTrackSectors);
        ASSERT_TRUE(CdTrackListBuildToc());
        for (s32 lba : {100, 150, 100 + CdSilentTrackSectors - 1}) {
            memset(sector.data(), 0xAA, sector.size());
            CdTrackListReadSector(lba, sector.data());
            EXPECT_EQ(std::count(sector.begin(), sector.begin() + 2352, 0), 2352) << "LBA " << lba;
        }
        CdFreeToc();
    }
}

TEST(DiscTime, MsfToLba) {
    struct Case {
        u32 msf, lba;
    };
    const Case cases[] = {
        {0x000200, 0},
        {0x000201, 1},
        {0x000300, 75},
        {0x010200, 4500},
        {0x3B3B4A, 59 * 4500 + 59 * 75 + 74 - 150},
        {0x08000100, CdTocDataTrack | 0xFFFFB5},  // before 00:02:00, flags kept
        {0x08000200, CdTocDataTrack},
    };
    for (const Case& c : cases) EXPECT_EQ(CdMsfToLba(c.msf), c.lba) << std::hex << c.msf;
}

}  // namespace
