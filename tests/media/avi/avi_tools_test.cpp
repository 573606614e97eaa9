// Recordings of the shared cartridge read back by other programs: the project's own
// decoder (written from the format, apart from the encoder) proves every frame lossless
// across parts and key frames; ffprobe and ffmpeg demux the streams and the index.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "avi_test_util.h"
#include "common/endian.h"
#include "common/test_files.h"
#include "mdtest_frames.h"
#include "media/avi.h"
#include "sound/mixer.h"

namespace {

std::string Tool(const char* name) { return std::string(DRAVIK_BINARY_DIR) + "/tools/" + name + "/" + name; }

// Runs a command; its standard output, and its exit status in *status.
std::string Shell(const std::string& cmd, int* status) {
    std::string out;
    // Only standard output is captured; error output goes to the test's own unless the command
    // redirects it.
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        *status = -1;
        return out;
    }
    // The pipe is read to its end before pclose, so a command with much output is not cut off.
    out = ReadStream<std::string>(p);
    // pclose waits for the command and returns a wait status. Only a normal exit has an exit code;
    // anything else is reported as -1.
    const int rc = pclose(p);
    *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

// An 8-bit RGB PNG as RGB555 pixels; empty when it cannot be read.
std::vector<u16> ReadPng(const std::string& path, u32* width, u32* height) {
    std::vector<u16> pixels;
    const std::vector<u8> d = ReadWholeFile(path);
    // The least a PNG can start with: the 8-byte signature and the IHDR chunk, 13 bytes of data
    // with 12 around them.
    if (d.size() < 8 + 25) return pixels;
    std::vector<u8> z;
    for (size_t pos = 8; pos + 12 <= d.size();) {
        // A chunk is a big-endian length, a 4-byte type, the data and a 4-byte checksum. The
        // length counts the data alone, hence the 12 in the bounds check and in the step.
        const u32 len = ReadBe32(&d[pos]);
        if (pos + 12 + len > d.size()) return pixels;
        if (!memcmp(&d[pos + 4], "IHDR", 4)) {
            *width = ReadBe32(&d[pos + 8]);
            *height = ReadBe32(&d[pos + 12]);
        } else if (!memcmp(&d[pos + 4], "IDAT", 4)) {
            // The IDAT chunks together form one zlib stream, so they are joined before unpacking.
            z.insert(z.end(), d.begin() + pos + 8, d.begin() + pos + 8 + len);
        }
        pos += 12 + len;
    }
    // Each row is one filter byte followed by three bytes per pixel.
    std::vector<u8> raw((size_t)(*width * 3 + 1) * *height);
    uLongf size = raw.size();
    if (uncompress(raw.data(), &size, z.data(), z.size()) != Z_OK || size != raw.size()) return pixels;
    for (u32 y = 0; y < *height; y++) {
        // Only unfiltered rows are understood; another filter type gives an empty picture, which
        // then fails the caller's comparison.
        if (raw[(size_t)y * (*width * 3 + 1)] != 0) return {};
        const u8* row = &raw[(size_t)y * (*width * 3 + 1) + 1];
        // Each channel keeps its top five bits, red highest: FF 00 00 becomes 0x7C00.
        for (u32 x = 0; x < *width; x++)
            pixels.push_back(
                (u16)(((row[x * 3] >> 3) << 10) | ((row[x * 3 + 1] >> 3) << 5) | (row[x * 3 + 2] >> 3)));
    }
    return pixels;
}

// Numbering starts with the second file: base.avi comes first, then base00.avi, base01.avi.
std::string PartName(const std::string& base, int part) {
    char s[16];
    snprintf(s, sizeof s, "%02d.avi", part);
    return base + s;
}

// An old directory is deleted first, so pictures left by an earlier run cannot stand in for ones
// the tool failed to write.
std::string MakeDir(const std::string& name) {
    const std::string dir = AviTestPath(name);
    std::system(("rm -rf '" + dir + "'").c_str());
    mkdir(dir.c_str(), 0755);
    return dir;
}

// What went into the recorder, kept beside the names of the files that came out. Only widths are
// stored, since the height follows from a frame's pixel count.
struct Recording {
    std::string base;
    std::vector<std::string> parts;
    std::vector<std::vector<u16>> frames;  // as rendered for the recorder
    std::vector<u32> widths;
    std::vector<u8> sound;  // the samples recorded, all parts
};

// 150 frames of the shared cartridge, about 50 to a part. The files are named after the
// first test that asks: the tests run side by side in processes of their own.
const Recording& Recorded() {
    static Recording r;
    // The recording is made once per process; later callers get the same object. The checks in
    // here are EXPECT, because ASSERT cannot be used in a function that returns a value.
    if (!r.frames.empty()) return r;
    EXPECT_TRUE(MdtestPowerOn());
    r.base =
        AviTestPath(std::string("trip_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftover parts have to go, because the parts are later found by trying the names in turn.
    for (int p = 0; p < 10; p++) remove(PartName(r.base, p).c_str());
    // The 5 extra bytes are ".avi" and the terminating zero.
    memcpy(AVIFilesPath, (r.base + ".avi").c_str(), r.base.size() + 5);
    EXPECT_TRUE(AviOpen());
    // A small limit makes 150 frames spill over into several parts. It is a global, so the default
    // is restored below.
    AviPartLimit = 50 * 9500 / 32;
    // If the recorder closes its file early the loop ends, and the frame count checked by the
    // first test falls short.
    for (int f = 0; f < 150 && AviFile; f++) {
        MdtestRunFrame();
        const u8* s = reinterpret_cast<const u8*>(SndFrameSamples);
        // The sound goes in before the picture of the same frame, 4 bytes to a stereo sample. The
        // index checks below rely on this order: audio entry first, then video.
        AviAddAudio(s, SndSamplesPerFrame * 4);
        s32 w = 0, h = 0;
        VidRenderFrameRgb555(AviGetFrameBuffer(), &w, &h);
        const u16* px = AviGetFrameBuffer();
        // The picture is copied before AviWriteFrame runs, so the reference does not depend on
        // what the encoder does with its buffer.
        r.frames.emplace_back(px, px + w * h);
        r.widths.push_back((u32)w);
        AviSetMotionPredictors((u32)w, (u32)h);
        AviWriteFrame((u32)w, (u32)h);
        r.sound.insert(r.sound.end(), s, s + SndSamplesPerFrame * 4);
    }
    // Closing completes the last part's header and index, so the files are read only after it.
    AviClose();
    r.parts.push_back(r.base + ".avi");
    // The search stops at the first name that is missing or empty.
    for (int p = 0; p < 10 && !ReadWholeFile(PartName(r.base, p)).empty(); p++)
        r.parts.push_back(PartName(r.base, p));
    AviPartLimit = AviPartLimitDefault;
    MdFreeBuffers();
    return r;
}

TEST(AviFiles, EveryFrameDecodesAsRecordedAcrossParts) {
    const Recording& r = Recorded();
    ASSERT_EQ(r.frames.size(), 150u);
    ASSERT_GE(r.parts.size(), 3u);
    const std::string out = MakeDir("trip_frames");
    int status = 0;
    // The tool is given the first part only; the count of 150 shows that it went on to the
    // numbered ones by itself.
    const std::string said = Shell(Tool("qgv1-decode") + " '" + r.parts[0] + "' '" + out + "'", &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(said, "150 frames\n");
    for (size_t f = 0; f < r.frames.size(); f++) {
        char name[32];
        snprintf(name, sizeof name, "/%06zu.png", f + 1);
        u32 w = 0, h = 0;
        const std::vector<u16> got = ReadPng(out + name, &w, &h);
        // ReadPng never sets bit 15, so the comparison below can hold only if the recorded pixels
        // have it clear too.
        ASSERT_EQ(MdtestPixelsWithBit15(r.frames[f].data(), (u32)r.frames[f].size()), 0u)
            << "frame " << f + 1;
        // Equal pixel lists could still come from pictures of different shape, so the width is
        // compared by itself.
        ASSERT_EQ(w, r.widths[f]) << f;
        ASSERT_EQ(got, r.frames[f]) << "frame " << f + 1;
    }
    // Each part opens with a key frame; within a part the frames copy from the previous one.
    u32 motion = 0;
    for (const std::string& part : r.parts) {
        const std::vector<u8> d = ReadWholeFile(part);
        ASSERT_GT(d.size(), 330u);
        // Offset 318 holds the size of the movi list, counted from 322, so the sum is where the
        // index chunk starts. Offset 48 is the header's frame count.
        const u32 index = ReadLe32(&d[318]) + 322, n = ReadLe32(&d[48]);
        ASSERT_LE(index + 8 + 32 * n, d.size());
        // Past the index's 8-byte header each frame has two 16-byte entries, audio then video. The
        // flags are 4 bytes into an entry, and 0x10 marks a key frame.
        EXPECT_EQ(ReadLe32(&d[index + 8 + 16 + 4]), 0x10u) << part;
        for (u32 k = 0; k < n; k++) motion += ReadLe32(&d[index + 8 + 32 * k + 16 + 4]) == 0;
    }
    EXPECT_GT(motion, 100u);
}

TEST(AviFiles, FfprobeListsTheStreamsPacketsAndIndex) {
    const Recording& r = Recorded();
    ASSERT_GE(r.parts.size(), 2u);
    int status = 0;
    // Run by itself first, so that a missing program is reported as such and not as a wrong stream
    // list.
    Shell("ffprobe -version", &status);
    ASSERT_EQ(status, 0) << "ffprobe is missing (scripts/setup.sh installs ffmpeg)";
    // The second part is used, so a continuation file has to be playable without the one before
    // it.
    const std::string& part = r.parts[1];
    const std::vector<u8> d = ReadWholeFile(part);
    ASSERT_GT(d.size(), 330u);
    const u32 n = ReadLe32(&d[48]);
    const std::string streams = Shell(
        "ffprobe -v error -count_packets -show_entries "
        "stream=codec_type,codec_tag_string,sample_rate,channels,nb_read_packets "
        "-of compact=p=0 '" +
            part + "'",
        &status);
    EXPECT_EQ(status, 0);
    // The audio tag is the wave format number 1, plain PCM, shown byte by byte. Both streams have
    // n packets because each frame stores one chunk of each.
    const std::string expect =
        "codec_type=audio|codec_tag_string=[1][0][0][0]|sample_rate=44100|channels=2|"
        "nb_read_packets=" +
        std::to_string(n) + "\ncodec_type=video|codec_tag_string=QGV1|nb_read_packets=" + std::to_string(n) +
        "\n";
    EXPECT_EQ(streams, expect);
    // The header's stream lengths, as players read them: the audio lasts as long as the video
    // (its length counts 4-byte samples: 735 of them to a frame of 1/60 s).
    const std::string lengths = Shell(
        "ffprobe -v error -show_entries stream=codec_type,nb_frames -of compact=p=0 '" + part + "'", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lengths, "codec_type=audio|nb_frames=" + std::to_string(n * 735) +
                           "\ncodec_type=video|nb_frames=" + std::to_string(n) + "\n");
    // The video packets as the index gives them: size, place of the data and key flag.
    const std::string packets = Shell(
        "ffprobe -v error -select_streams v -show_entries packet=pos,size,flags "
        "-of csv=p=0 '" +
            part + "'",
        &status);
    EXPECT_EQ(status, 0);
    std::string want;
    const u32 index = ReadLe32(&d[318]) + 322;
    ASSERT_LE(index + 8 + 32 * n, d.size());
    for (u32 k = 0; k < n; k++) {
        const u8* e = &d[index + 8 + 32 * k + 16];
        // An index offset counts from the movi tag at 322 to the chunk header, and ffprobe reports
        // where the data starts, 8 bytes further: offset 4 would give 334. The size comes first
        // because ffprobe prints fields in its own order, not the requested one.
        want += std::to_string(ReadLe32(e + 12)) + "," + std::to_string(322 + ReadLe32(e + 8) + 8) + "," +
                (ReadLe32(e + 4) & 0x10 ? "K_" : "__") + "\n";
    }
    EXPECT_EQ(packets, want);
}

TEST(AviFiles, TheAudioStreamCopiedOutIsTheRecordedSound) {
    const Recording& r = Recorded();
    std::vector<u8> got;
    for (const std::string& part : r.parts) {
        SCOPED_TRACE(part);
        const std::string raw = AviTestPath("trip_sound.raw");
        remove(raw.c_str());
        int status = 0;
        // Copying to raw s16le neither converts the samples nor adds a header, so the bytes can be
        // compared directly with those recorded.
        Shell("ffmpeg -v error -y -i '" + part + "' -map 0:a -c copy -f s16le '" + raw + "'", &status);
        ASSERT_EQ(status, 0);
        const std::vector<u8> one = ReadWholeFile(raw);
        EXPECT_FALSE(one.empty());
        got.insert(got.end(), one.begin(), one.end());
        remove(raw.c_str());
    }
    // Checked apart from the contents, so a failure tells lost or extra sound from altered sound.
    EXPECT_EQ(got.size(), r.sound.size());
    EXPECT_TRUE(got == r.sound);
}

TEST(AviFiles, MdrunRecordsEveryFrameOfItsRun) {
    const std::string avi = AviTestPath("mdrun.avi"), png = AviTestPath("mdrun.png");
    const std::string out = MakeDir("mdrun_frames");
    remove(avi.c_str());
    int status = 0;
    Shell(Tool("mdrun") + " " DRAVIK_SHARED_DIR "/roms/mdtest.md --frames 90 --avi '" + avi + "' --png '" +
              png + "' 2>/dev/null",
          &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Shell(Tool("qgv1-decode") + " '" + avi + "' '" + out + "'", &status), "90 frames\n");
    EXPECT_EQ(status, 0);
    const std::vector<u8> last = ReadWholeFile(out + "/000090.png");
    // Needed for the next check: two unreadable files would both come back empty and compare
    // equal.
    EXPECT_FALSE(last.empty());
    // The files are compared byte for byte, so both tools must also write the PNG in the same way.
    EXPECT_TRUE(last == ReadWholeFile(png));
    // A recording takes every frame's picture.
    Shell(
        Tool("mdrun") + " " DRAVIK_SHARED_DIR "/roms/mdtest.md --skip-render --avi '" + avi + "' 2>/dev/null",
        &status);
    // Skipping pictures contradicts recording them, and mdrun answers the pair of options with
    // status 2.
    EXPECT_EQ(status, 2);
}

// A part whose close never came: no sizes in the header and no index. Its frames are read
// to the end of the file.
TEST(AviFiles, TheDecoderReadsAnUnfinishedPart) {
    const Recording& r = Recorded();
    std::vector<u8> d = ReadWholeFile(r.parts[0]);
    ASSERT_GT(d.size(), 330u);
    // The frame count is taken now, because the field it comes from is zeroed below.
    const u32 index = ReadLe32(&d[318]) + 322, frames = ReadLe32(&d[48]);
    ASSERT_LT(index, d.size());
    d.resize(index);
    // In order: the RIFF size, the frame count, the lengths of the audio and video streams, and
    // the size of the movi list.
    for (u32 at : {4u, 48u, 140u, 242u, 318u}) WriteLe32(&d[at], 0);
    // The copy has a name of its own with no numbered parts beside it, so the expected count is
    // that of this part alone.
    const std::string path = AviTestPath("unfinished.avi"), out = MakeDir("unfinished_frames");
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(d.data(), 1, d.size(), f);
    fclose(f);
    int status = 0;
    EXPECT_EQ(Shell(Tool("qgv1-decode") + " '" + path + "' '" + out + "'", &status),
              std::to_string(frames) + " frames\n");
    EXPECT_EQ(status, 0);
    remove(path.c_str());
}

TEST(AviFiles, TheDecoderRefusesDamagedFiles) {
    const Recording& r = Recorded();
    const std::vector<u8> good = ReadWholeFile(r.parts[0]);
    ASSERT_GT(good.size(), 2000u);
    // The first chunk is the sound of frame one; skipping its 8-byte header and its data leads to
    // the first video chunk.
    const u32 firstVideo = AviMoviStart + 8 + ReadLe32(&good[AviMoviStart + 4]);
    struct Case {
        const char* what;
        std::vector<u8> data;
    };
    // The last cut keeps the video chunk's 8-byte header and 32 bytes of its data, fewer than the
    // header promises.
    std::vector<Case> cases = {
        {"empty", {}},
        {"not RIFF", std::vector<u8>(good.begin(), good.begin() + 100)},
        {"cut inside the first frame", std::vector<u8>(good.begin(), good.begin() + firstVideo + 40)},
    };
    Case lying = {"a frame size past the file", good};
    // The size is far past the end of the file, yet still positive as a signed 32-bit number.
    WriteLe32(&lying.data[firstVideo + 4], 0x7FFFFFF0);
    cases.push_back(lying);
    Case copy = {"a copy from before the frame", good};
    // The first frame's second item copies from one pixel back; make it reach further.
    WriteLe16(&copy.data[firstVideo + 8 + 4], 0xC000 + 100);
    cases.push_back(copy);
    const std::string out = MakeDir("damaged_frames");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string path = AviTestPath("damaged.avi");
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // For the empty case the file is still created, with no bytes in it.
        if (!k.data.empty()) fwrite(k.data.data(), 1, k.data.size(), f);
        fclose(f);
        int status = 0;
        Shell(Tool("qgv1-decode") + " '" + path + "' '" + out + "' 2>/dev/null", &status);
        // Exactly 1 is expected: a decoder that crashed would end with another status and fail
        // here.
        EXPECT_EQ(status, 1);
        remove(path.c_str());
    }
}

}  // namespace
