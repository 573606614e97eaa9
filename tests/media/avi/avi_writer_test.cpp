#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "avi_test_util.h"
#include "common/endian.h"
#include "common/full_disk.h"
#include "common/test_files.h"
#include "mdtest_frames.h"
#include "media/avi.h"
#include "play/config.h"
#include "shell/commands.h"
#include "shell/sys.h"
#include "sound/mixer.h"

namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

struct Recorder : ::testing::Test {
    void SetUp() override {
        SysFrameRate = 60;
        CurrentWaveFormat = 2;
        AviPartLimit = AviPartLimitDefault;
        WinNoFrameSkip = 2;
        CmdLastMessage = nullptr;
        // Each frame written as it comes, so the files can be looked at frame by frame.
        AviEncodeWorkers = 0;
    }
    void TearDown() override {
        AviClose();
        AviEncodeWorkers = AviEncodeWorkersDefault;
        AviPartLimit = AviPartLimitDefault;
        WinNoFrameSkip = 0;
    }
    bool Open(const std::string& path) {
        remove(path.c_str());
        return StrCopyPath(path) && AviOpen();
    }
    static bool StrCopyPath(const std::string& path) {
        if (path.size() >= sizeof AVIFilesPath) return false;
        memcpy(AVIFilesPath, path.c_str(), path.size() + 1);
        return true;
    }
    // One frame of one colour with a byte pattern for its sound.
    static void Frame(u16 colour, u8 sound, u32 soundBytes) {
        std::vector<u8> audio(soundBytes, sound);
        AviAddAudio(audio.data(), soundBytes);
        u16* f = AviGetFrameBuffer();
        ASSERT_NE(f, nullptr);
        for (u32 i = 0; i < 320 * 240; i++) f[i] = colour;
        AviCodecSetPredictor(AviRecorder, 0, 0, 0);
        AviWriteFrame(320, 240);
    }
};

TEST_F(Recorder, PartLayoutHeaderAndIndex) {
    struct Case {
        u32 frameRate;
        u8 waveFormat;
        u32 chunk, audioRate, rate;
    };
    const Case cases[] = {
        {60, 2, 2940, 4 * 60 * 735, 44100},
        {50, 2, 3528, 4 * 50 * 882, 44100},
        {60, 1, 1468, 88080, 22050},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.chunk);
        SysFrameRate = k.frameRate;
        CurrentWaveFormat = k.waveFormat;
        const std::string path = AviTestPath("layout.avi");
        ASSERT_TRUE(Open(path));
        Frame(0x0421, 1, k.chunk);
        Frame(0x0421, 2, k.chunk);  // the same picture: motion, 156 bytes after its pad
        Frame(0x7C00, 3, k.chunk);
        AviClose();
        EXPECT_EQ(AviFile, nullptr);
        EXPECT_EQ(AviRecorder, nullptr);
        const std::vector<u8> d = ReadWholeFile(path);
        ASSERT_GT(d.size(), AviMoviStart);
        const u8* p = d.data();
        EXPECT_EQ(memcmp(p, "RIFF", 4), 0);
        EXPECT_EQ(ReadLe32(p + 4), d.size() - 8);
        EXPECT_EQ(memcmp(p + 8, "AVI LIST", 8), 0);
        EXPECT_EQ(ReadLe32(p + 32), 1000000 / k.frameRate);
        EXPECT_EQ(ReadLe32(p + 36), 4 * (k.frameRate * 38400 + k.rate));
        EXPECT_EQ(ReadLe32(p + 44), 0x110u);
        EXPECT_EQ(ReadLe32(p + 48), 3u);
        EXPECT_EQ(ReadLe32(p + 56), 2u);
        EXPECT_EQ(ReadLe32(p + 60), 4 * k.rate * k.frameRate + 307200);
        EXPECT_EQ(memcmp(p + 108, "auds", 4), 0);
        EXPECT_EQ(ReadLe32(p + 128), 4u);
        EXPECT_EQ(ReadLe32(p + 132), k.audioRate);
        EXPECT_EQ(ReadLe32(p + 140), 3 * (k.chunk / 4));  // samples of 4 bytes
        EXPECT_EQ(ReadLe32(p + 148), 0xFFFFFFFFu);
        EXPECT_EQ(ReadLe32(p + 176), k.rate);
        EXPECT_EQ(memcmp(p + 210, "vidsQGV1", 8), 0);
        EXPECT_EQ(ReadLe32(p + 234), k.frameRate);
        EXPECT_EQ(ReadLe32(p + 242), 3u);
        EXPECT_EQ(memcmp(p + 290, "QGV1", 4), 0);
        EXPECT_EQ(memcmp(p + 322, "movi00wb", 8), 0);
        const u32 indexStart = ReadLe32(p + 318) + 322;
        ASSERT_LE(indexStart + 8 + 96, d.size());
        EXPECT_EQ(memcmp(p + indexStart, "idx1", 4), 0);
        EXPECT_EQ(ReadLe32(p + indexStart + 4), 96u);
        // Every index entry points at its chunk, counted from the movi identifier.
        const u32 flags[] = {0x10, 0x10, 0x10, 0, 0x10, 0x10};
        u32 expect = 4;
        for (u32 e = 0; e < 6; e++) {
            const u8* entry = p + indexStart + 8 + 16 * e;
            SCOPED_TRACE(e);
            EXPECT_EQ(memcmp(entry, e % 2 ? "01dc" : "00wb", 4), 0);
            EXPECT_EQ(ReadLe32(entry + 4), flags[e]);
            const u32 offset = ReadLe32(entry + 8), size = ReadLe32(entry + 12);
            EXPECT_EQ(offset, expect);
            ASSERT_LE(322 + offset + 8 + size, d.size());
            EXPECT_EQ(memcmp(p + 322 + offset, entry, 4), 0);
            EXPECT_EQ(ReadLe32(p + 322 + offset + 4), size);
            if (e % 2 == 0) {
                EXPECT_EQ(size, k.chunk);
                EXPECT_EQ(p[322 + offset + 8], e / 2 + 1);
            }
            if (e == 3) EXPECT_EQ(size, 156u);  // the pad is counted
            expect = offset + size + 8;
        }
        EXPECT_EQ(expect + 322, indexStart);
        remove(path.c_str());
    }
}

TEST_F(Recorder, AFrameWithoutItsSoundIsCompletedWithSilence) {
    const std::string path = AviTestPath("short.avi");
    ASSERT_TRUE(Open(path));
    Frame(1, 9, 100);
    AviClose();
    const std::vector<u8> d = ReadWholeFile(path);
    ASSERT_GT(d.size(), AviMoviStart + 8 + 2940);
    EXPECT_EQ(ReadLe32(d.data() + AviMoviStart + 4), 2940u);
    EXPECT_EQ(d[AviMoviStart + 8 + 99], 9);
    EXPECT_EQ(d[AviMoviStart + 8 + 100], 0);
    remove(path.c_str());
}

std::string PartName(const std::string& base, int part) {
    char s[16];
    snprintf(s, sizeof s, "%02d.avi", part);
    return base + s;
}

TEST_F(Recorder, AFullPartContinuesInNumberedParts) {
    const std::string base = AviTestPath("split");
    for (int part = 0; part < 4; part++) remove(PartName(base, part).c_str());
    ASSERT_TRUE(Open(base + ".avi"));
    // Three frames fill a part: 326 + 3 x (16 + 2,940) + 898 + 156 + 898 bytes reach
    // (300 - 3) x 32, two frames do not reach (300 - 2) x 32.
    AviPartLimit = 300;
    for (int f = 0; f < 8; f++) Frame(0x0100 * (u16)(f / 2), (u8)f, 2940);
    EXPECT_NE(AviFile, nullptr);
    EXPECT_EQ(std::string(AVIFilesPath), PartName(base, 1));
    AviClose();
    const std::string names[] = {base + ".avi", PartName(base, 0), PartName(base, 1)};
    const u32 frames[] = {3, 3, 2};
    for (int k = 0; k < 3; k++) {
        SCOPED_TRACE(names[k]);
        const std::vector<u8> d = ReadWholeFile(names[k]);
        ASSERT_GT(d.size(), AviMoviStart);
        EXPECT_EQ(ReadLe32(d.data() + 48), frames[k]);
        EXPECT_EQ(memcmp(d.data() + AviMoviStart, "00wb", 4), 0);
        // Every part starts with a key frame; its second frame repeats the picture.
        const u32 indexStart = ReadLe32(d.data() + 318) + 322;
        ASSERT_LE(indexStart + 8 + 32 * frames[k], d.size());
        EXPECT_EQ(ReadLe32(d.data() + indexStart + 8 + 16 + 4), 0x10u);
        remove(names[k].c_str());
    }
    EXPECT_FALSE(Exists(PartName(base, 2)));
}

// What one part of a recording holds, as its header and first chunk say.
struct PartView {
    u32 frameRate, frames, chunk;
    u8 firstSound;
};

void ExpectPart(const std::string& path, const PartView& want) {
    SCOPED_TRACE(path);
    const std::vector<u8> d = ReadWholeFile(path);
    ASSERT_GT(d.size(), AviMoviStart + 8);
    const u8* p = d.data();
    EXPECT_EQ(ReadLe32(p + 4), d.size() - 8);
    EXPECT_EQ(ReadLe32(p + 32), 1000000 / want.frameRate);
    EXPECT_EQ(ReadLe32(p + 132), 4 * want.frameRate * (want.chunk / 4));
    EXPECT_EQ(ReadLe32(p + 234), want.frameRate);
    EXPECT_EQ(ReadLe32(p + 48), want.frames);
    EXPECT_EQ(ReadLe32(p + 242), want.frames);
    EXPECT_EQ(ReadLe32(p + 140), want.chunk / 4 * want.frames);
    EXPECT_EQ(memcmp(p + AviMoviStart, "00wb", 4), 0);
    EXPECT_EQ(ReadLe32(p + AviMoviStart + 4), want.chunk);
    EXPECT_EQ(p[AviMoviStart + 8], want.firstSound);
    const u32 indexStart = ReadLe32(p + 318) + 322;
    ASSERT_LE(indexStart + 8 + 32 * want.frames, d.size());
    EXPECT_EQ(ReadLe32(p + indexStart + 4), 32 * want.frames);
    EXPECT_EQ(ReadLe32(p + indexStart + 8 + 12), want.chunk);
    EXPECT_EQ(ReadLe32(p + indexStart + 8 + 16 + 4), 0x10u);  // a key frame first
}

// A region switch changes the frame rate and the sound of a frame: the frames before it
// complete their part and the recording goes on in the next one, with the switched
// frame's sound.
TEST_F(Recorder, ARegionSwitchGoesOnInTheNextPartAtTheNewRate) {
    const std::string base = AviTestPath("region");
    for (int part = 0; part < 3; part++) remove(PartName(base, part).c_str());
    ASSERT_TRUE(Open(base + ".avi"));
    struct Step {
        u32 frameRate, chunk;
    };
    const Step steps[] = {{60, 2940}, {60, 2940}, {50, 3528}, {50, 3528}, {60, 2940}};
    u8 sound = 1;
    for (const Step& k : steps) {
        SysFrameRate = k.frameRate;
        Frame(0x0421, sound++, k.chunk);
    }
    EXPECT_EQ(std::string(AVIFilesPath), PartName(base, 1));
    AviClose();
    ExpectPart(base + ".avi", {60, 2, 2940, 1});
    ExpectPart(PartName(base, 0), {50, 2, 3528, 3});
    ExpectPart(PartName(base, 1), {60, 1, 2940, 5});
    EXPECT_FALSE(Exists(PartName(base, 2)));
    remove((base + ".avi").c_str());
    for (int part = 0; part < 2; part++) remove(PartName(base, part).c_str());
}

TEST_F(Recorder, ARegionSwitchBeforeTheFirstFrameOnlyTakesTheNewHeader) {
    const std::string base = AviTestPath("early");
    remove(PartName(base, 0).c_str());
    ASSERT_TRUE(Open(base + ".avi"));
    SysFrameRate = 50;
    Frame(0x0421, 7, 3528);
    Frame(0x0421, 8, 3528);
    AviClose();
    ExpectPart(base + ".avi", {50, 2, 3528, 7});
    EXPECT_FALSE(Exists(PartName(base, 0)));
    remove((base + ".avi").c_str());
}

TEST_F(Recorder, AFullFrameIndexEndsThePartCleanly) {
    const std::string base = AviTestPath("index");
    remove(PartName(base, 0).c_str());
    ASSERT_TRUE(Open(base + ".avi"));
    Frame(5, 1, 2940);
    AviRecorder->indexFull = 1;  // as when doubling the index failed
    Frame(5, 2, 2940);
    ASSERT_NE(AviFile, nullptr);
    EXPECT_EQ(AviRecorder->indexCount, 1u);
    AviClose();
    const std::vector<u8> first = ReadWholeFile(base + ".avi"), next = ReadWholeFile(PartName(base, 0));
    ASSERT_GT(first.size(), AviMoviStart);
    ASSERT_GT(next.size(), AviMoviStart);
    EXPECT_EQ(ReadLe32(first.data() + 48), 1u);
    EXPECT_EQ(ReadLe32(next.data() + 48), 1u);
    EXPECT_EQ(first.size(), ReadLe32(first.data() + 4) + 8);
    remove((base + ".avi").c_str());
    remove(PartName(base, 0).c_str());
}

TEST_F(Recorder, TheHundredthPartEndsTheRecording) {
    const std::string base = AviTestPath("many");
    ASSERT_TRUE(Open(base + ".avi"));
    AviPartLimit = 1;  // every frame fills its part
    for (int f = 0; f < 101 && AviFile; f++) Frame(3, 0, 2940);
    EXPECT_EQ(AviFile, nullptr);
    EXPECT_EQ(CmdLastMessage, AviTextStopped);
    EXPECT_EQ(WinNoFrameSkip & 2, 0);
    EXPECT_TRUE(Exists(PartName(base, 99)));
    EXPECT_FALSE(Exists(base + "100.avi"));
    remove((base + ".avi").c_str());
    for (int part = 0; part < 100; part++) remove(PartName(base, part).c_str());
}

TEST_F(Recorder, ANameThatCannotTakeAPartNumberEndsTheRecording) {
    struct Case {
        std::string path;
        const char* why;
    };
    // The longest path the setting holds, ending in ".avi": two more characters do not fit.
    const std::string folder = std::string(DRAVIK_BINARY_DIR) + "/";
    const std::string longest = folder + std::string(259 - folder.size() - 4, 'x') + ".avi";
    ASSERT_LT(259 - folder.size() - 4, 250u);
    const Case cases[] = {{longest, "too long"}, {"zq", "shorter than 4 characters"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        ASSERT_TRUE(Open(k.path));
        AviPartLimit = 1;
        WinNoFrameSkip = 2;
        Frame(3, 0, 2940);
        EXPECT_EQ(AviFile, nullptr);
        EXPECT_EQ(std::string(AVIFilesPath), k.path);
        EXPECT_EQ(WinNoFrameSkip & 2, 0);
        const std::vector<u8> d = ReadWholeFile(k.path);
        ASSERT_GT(d.size(), AviMoviStart);
        EXPECT_EQ(ReadLe32(d.data() + 48), 1u);
        remove(k.path.c_str());
    }
}

// A full disk ends the recording where the player sees it, whether a frame's write fails
// while it runs, the last bytes fail at the stop command, or the next part cannot be made;
// with the encoder workers as without them. The next recording starts clean.
TEST_F(Recorder, AFullDiskEndsTheRecordingAndSaysSo) {
    struct Case {
        const char* what;
        u32 workers;
        rlim_t room;
        int frames;  // recorded before the stop command, unless the recording ends first
        bool nextPartBlocked;
    };
    const Case cases[] = {
        {"while recording", 0, 512 * 1024, 400, false},
        {"while recording, workers", 2, 512 * 1024, 400, false},
        {"at the stop", 0, 64, 1, false},
        {"at the stop, workers", 2, 64, 1, false},
        {"next part", 0, 1 << 30, 3, true},
    };
    const std::string base = AviTestPath("full");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AviEncodeWorkers = c.workers;
        remove(PartName(base, 0).c_str());
        if (c.nextPartBlocked) ASSERT_EQ(MakeFolder(PartName(base, 0)), 0);
        ASSERT_TRUE(Open(base + ".avi"));
        AviPartLimit = c.nextPartBlocked ? 1 : AviPartLimitDefault;
        WinNoFrameSkip = 2;
        {
            FullDisk full(c.room);
            ASSERT_TRUE(full.active);
            CmdLastMessage = nullptr;
            // Frames of changing noise: little for the codec to pack.
            u32 seed = 1;
            for (int f = 0; f < c.frames && AviFile; f++) {
                AviAddAudio(std::vector<u8>(2940, (u8)f).data(), 2940);
                u16* px = AviGetFrameBuffer();
                if (!px) break;
                for (u32 i = 0; i < 320 * 240; i++) px[i] = (u16)((seed = seed * 1103515245u + 12345u) >> 17);
                AviSetMotionPredictors(320, 240);
                AviWriteFrame(320, 240);
            }
            if (AviFile) ASSERT_TRUE(CmdRun(CmdAviRecord));  // the stop command
            EXPECT_EQ(AviFile, nullptr);
            EXPECT_EQ(CmdLastMessage, AviTextWriteError);
            EXPECT_EQ(WinNoFrameSkip & 2, 0);
        }
        EXPECT_FALSE(AviClose());
        if (c.nextPartBlocked) rmdir(PartName(base, 0).c_str());
        AviPartLimit = AviPartLimitDefault;
        ASSERT_TRUE(Open(base + ".avi"));
        Frame(5, 1, 2940);
        EXPECT_TRUE(AviClose());
        const std::vector<u8> d = ReadWholeFile(base + ".avi");
        ASSERT_GT(d.size(), AviMoviStart);
        EXPECT_EQ(ReadLe32(d.data() + 48), 1u);
    }
    remove((base + ".avi").c_str());
    remove(PartName(base, 0).c_str());
}

// Frames of changing noise, little for the codec to pack: about a raw picture each.
void NoiseFrame(u32& seed, u8 sound) {
    AviAddAudio(std::vector<u8>(2940, sound).data(), 2940);
    u16* px = AviGetFrameBuffer();
    if (!px) return;
    for (u32 i = 0; i < 320 * 240; i++) px[i] = (u16)((seed = seed * 1103515245u + 12345u) >> 17);
    AviSetMotionPredictors(320, 240);
    AviWriteFrame(320, 240);
}

// A frame whose bytes do not all reach the file ends the recording with that frame, where
// the player sees it, rather than go on writing into a full disk until the stop command. The
// file's stream holds back at most its buffer (256 KB), so no frame can leave the recording
// running once more than that has gone past the room the disk had.
TEST_F(Recorder, AFailedFrameWriteEndsTheRecordingWithThatFrame) {
    const rlim_t room = 512 * 1024;
    const std::string path = AviTestPath("full_frame.avi");
    for (u32 workers : {0u, 2u}) {
        SCOPED_TRACE(workers);
        AviEncodeWorkers = workers;
        ASSERT_TRUE(Open(path));
        int frames = 0;
        {
            FullDisk full(room);
            ASSERT_TRUE(full.active);
            u32 seed = 1;
            for (; frames < 400 && AviFile; frames++) {
                NoiseFrame(seed, (u8)frames);
                if (AviFile) ASSERT_LE(AviRecorder->moviPosition, room + 256 * 1024) << "frame " << frames;
            }
        }
        EXPECT_EQ(AviFile, nullptr);  // by itself: no stop command was given
        EXPECT_LT(frames, 400);
        EXPECT_EQ(CmdLastMessage, AviTextWriteError);
        EXPECT_EQ(WinNoFrameSkip & 2, 0);
        EXPECT_FALSE(AviClose());
        CmdLastMessage = nullptr;
        WinNoFrameSkip = 2;
    }
    remove(path.c_str());
}

// The index goes out at the close, after the frames: a disk that takes the frames and not
// the index makes the stop command say the recording failed. The frames stay in the file
// with the header's sizes.
TEST_F(Recorder, AFailedIndexWriteAtTheCloseIsReported) {
    struct Case {
        const char* what;
        u32 workers;
        bool noise;  // frames past the stream's buffer, else frames of one colour
    };
    const Case cases[] = {
        {"small frames", 0, false}, {"large frames", 0, true}, {"large frames, workers", 2, true}};
    const std::string path = AviTestPath("full_index.avi");
    const u32 n = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AviEncodeWorkers = c.workers;
        auto record = [&] {
            ASSERT_TRUE(Open(path));
            u32 seed = 7;
            for (u32 f = 0; f < n; f++) {
                if (c.noise)
                    NoiseFrame(seed, (u8)f);
                else
                    Frame((u16)(0x1234 * f), (u8)f, 2940);
            }
        };
        // The same frames, recorded whole first, give the bytes before the index.
        record();
        ASSERT_TRUE(AviClose());
        const std::vector<u8> whole = ReadWholeFile(path);
        ASSERT_GT(whole.size(), AviMoviStart + 8 + 32 * n);
        const size_t frames = whole.size() - (8 + 32 * n);
        EXPECT_EQ(memcmp(&whole[frames], "idx1", 4), 0);
        record();
        {
            FullDisk full(frames);
            ASSERT_TRUE(full.active);
            CmdLastMessage = nullptr;
            ASSERT_TRUE(CmdRun(CmdAviRecord));  // the stop command
        }
        EXPECT_EQ(AviFile, nullptr);
        EXPECT_EQ(CmdLastMessage, AviTextWriteError);
        EXPECT_FALSE(AviClose());
        const std::vector<u8> d = ReadWholeFile(path);
        ASSERT_EQ(d.size(), frames);
        EXPECT_EQ(memcmp(d.data(), whole.data(), frames), 0);  // the frames and the patched header
    }
    remove(path.c_str());
}

TEST_F(Recorder, AFileThatCannotBeCreatedStartsNothing) {
    ASSERT_TRUE(StrCopyPath(AviTestPath("no/such/folder.avi")));
    EXPECT_FALSE(AviOpen());
    EXPECT_EQ(AviFile, nullptr);
    AviWriteFrame(320, 240);  // nothing to write to
    AviClose();
}

TEST(AviDialog, StartsInTheFolderOfTheLastRecording) {
    struct Case {
        const char* path;
        const char* folder;
    };
    const Case cases[] = {
        {"C:\\Games\\*.avi", "C:\\Games\\"},
        {"C:\\Games\\Rec\\Sonic01.avi", "C:\\Games\\Rec\\"},
        {"D:run.avi", "D:"},
        {"run.avi", ""},
        {"", ""},
    };
    for (const Case& k : cases) {
        char folder[260];
        AviDialogFolder(k.path, folder, sizeof folder);
        EXPECT_STREQ(folder, k.folder) << k.path;
    }
    char small[4];
    AviDialogFolder("C:\\Games\\x.avi", small, sizeof small);
    EXPECT_STREQ(small, "");
}

}  // namespace

namespace {

// The same game recorded with the encoder workers and without them: the same files, byte
// for byte, over numbered parts (whose first frames the workers encoded before the split).
TEST(AviWorkers, WriteTheSameFilesAsTheMainThreadAlone) {
    std::vector<std::vector<u8>> files[2];
    const u32 workers[2] = {0, 3};
    for (int run = 0; run < 2; run++) {
        ASSERT_TRUE(MdtestPowerOn());
        AviEncodeWorkers = workers[run];
        const std::string base = AviTestPath("workers");
        for (int p = 0; p < 10; p++) remove(PartName(base, p).c_str());
        const std::string first = base + ".avi";
        memcpy(AVIFilesPath, first.c_str(), first.size() + 1);
        ASSERT_TRUE(AviOpen());
        AviPartLimit = 25 * 10000 / 32;
        for (int f = 0; f < 100 && AviFile; f++) {
            MdtestRunFrame();
            AviAddAudio(SndFrameSamples, SndSamplesPerFrame * 4);
            AviRecordFrame();
        }
        AviClose();
        AviPartLimit = AviPartLimitDefault;
        AviEncodeWorkers = AviEncodeWorkersDefault;
        files[run].push_back(ReadWholeFile(first));
        for (int p = 0; p < 10 && Exists(PartName(base, p)); p++)
            files[run].push_back(ReadWholeFile(PartName(base, p)));
        MdFreeBuffers();
    }
    ASSERT_GE(files[0].size(), 3u);
    ASSERT_EQ(files[0].size(), files[1].size());
    for (size_t p = 0; p < files[0].size(); p++) {
        EXPECT_GT(files[0][p].size(), AviMoviStart) << p;
        EXPECT_TRUE(files[0][p] == files[1][p]) << "part " << p;
    }
}

}  // namespace

namespace {

// The shared cartridge switched to Europe and back while recording, as the region menu
// does it (the machine's initialisation again, without a reset): with the encoder workers
// and without them, the same three parts, each at its own rate.
TEST(AviWorkers, FollowARegionSwitchAsTheMainThreadAlone) {
    std::vector<std::vector<u8>> files[2];
    const u32 workers[2] = {0, 3};
    for (int run = 0; run < 2; run++) {
        ASSERT_TRUE(MdtestPowerOn());
        AviEncodeWorkers = workers[run];
        const std::string base = AviTestPath("switch");
        for (int p = 0; p < 3; p++) remove(PartName(base, p).c_str());
        const std::string first = base + ".avi";
        memcpy(AVIFilesPath, first.c_str(), first.size() + 1);
        ASSERT_TRUE(AviOpen());
        for (int f = 0; f < 60 && AviFile; f++) {
            if (f == 20) ASSERT_EQ(MdPowerOn(2, CurrentWaveFormat, 0), 1);
            if (f == 45) ASSERT_EQ(MdPowerOn(0, CurrentWaveFormat, 0), 1);
            MdtestRunFrame();
            AviAddAudio(SndFrameSamples, SndSamplesPerFrame * 4);
            AviRecordFrame();
        }
        AviClose();
        AviEncodeWorkers = AviEncodeWorkersDefault;
        files[run].push_back(ReadWholeFile(first));
        for (int p = 0; p < 3 && Exists(PartName(base, p)); p++)
            files[run].push_back(ReadWholeFile(PartName(base, p)));
        remove(first.c_str());
        for (int p = 0; p < 3; p++) remove(PartName(base, p).c_str());
        MdFreeBuffers();
    }
    ASSERT_EQ(files[0].size(), 3u);
    ASSERT_EQ(files[1].size(), 3u);
    const u32 rates[3] = {60, 50, 60}, frames[3] = {20, 25, 15};
    for (size_t p = 0; p < 3; p++) {
        SCOPED_TRACE(p);
        ASSERT_GT(files[0][p].size(), AviMoviStart);
        EXPECT_EQ(ReadLe32(files[0][p].data() + 234), rates[p]);
        EXPECT_EQ(ReadLe32(files[0][p].data() + 48), frames[p]);
        EXPECT_EQ(ReadLe32(files[0][p].data() + AviMoviStart + 4), 44100 / rates[p] * 4);
        EXPECT_TRUE(files[0][p] == files[1][p]);
    }
}

}  // namespace
