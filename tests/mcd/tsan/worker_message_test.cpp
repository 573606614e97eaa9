// The read-ahead worker has something to say (an MP3 track whose ID3 tag is of a version
// the scan does not know): the message reaches the screen from the main thread, while the
// main thread draws messages of its own. Built only with ThreadSanitizer, which sees a
// screen drawn from both threads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/test_files.h"
#include "mcd/disc/cd_disc.h"

namespace {

// The screen: plain memory, drawn by whoever calls.
struct Shown {
    char text[64];
    std::thread::id by;
};
Shown shown[16];
int shownCount = 0;

void WriteFile(const std::string& path, const std::vector<u8>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    fclose(f);
}

}  // namespace

void OsdMessage(const char* format, ...) {
    if (shownCount == 16) return;
    va_list args;
    va_start(args, format);
    vsnprintf(shown[shownCount].text, sizeof shown[0].text, format, args);
    va_end(args);
    shown[shownCount++].by = std::this_thread::get_id();
}

TEST(CdWorkerMessages, ShownByTheMainThread) {
    ScratchFolder scratch("tsan");
    ASSERT_FALSE(scratch.path.empty());
    const std::string dir = scratch.path + "/";
    std::vector<u8> iso(16 * 2048, 0);
    memcpy(iso.data(), "SEGADISCSYSTEM  ", 16);
    WriteFile(dir + "Game.iso", iso);
    // An ID3 tag of version 5 with a frame header inside it (128 kbit/s, 44.1 kHz).
    std::vector<u8> mp3 = {'I', 'D', '3', 5, 0, 0, 0, 0, 0x0F, 0x50};  // 2000 bytes of tag
    mp3.resize(10 + 2000 + 4000, 0);
    const u8 header[4] = {0xFF, 0xFB, 0x90, 0x00};
    memcpy(&mp3[100], header, 4);
    WriteFile(dir + "Game 02.mp3", mp3);

    CdOpenIsoFile((dir + "Game.iso").c_str());
    ASSERT_EQ(CdTrackList.trackCount, 2u) << CdOpenError;
    ASSERT_EQ(CdTrackList.tracks[1].flags, CdTrackMp3);
    ASSERT_TRUE(CdTrackListBuildToc());
    CdShowMessages();  // the opener's own message, from the main thread
    ASSERT_EQ(shownCount, 1);
    shownCount = 0;

    CdSource = CdSourceTrackList;
    CdReadAheadSource = nullptr;
    CdReadAheadStart();
    // The worker opens the MP3 track and scans it again; meanwhile the main thread draws.
    CdReadAheadRequest(16);
    OsdMessage("main");
    CdReadAheadWaitIdle();
    CdShowMessages();
    CdReadAheadShutdown();
    CdCloseImage();
    CdFreeToc();
    CdSource = CdSourceDrive;

    ASSERT_EQ(shownCount, 2);
    EXPECT_STREQ(shown[0].text, "main");
    EXPECT_STREQ(shown[1].text, "Unknown ID3 Tag");
    for (int i = 0; i < shownCount; i++) EXPECT_EQ(shown[i].by, std::this_thread::get_id()) << i;
}
