#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "avi_test_util.h"
#include "media/avi.h"
#include "play/config.h"
#include "shell/commands.h"
#include "shell/sys.h"

namespace {

// The menu command toggles: the save dialog's answer starts a recording that draws every
// frame, the second use completes the file and ends it.
TEST(AviCommand, StartsAndStopsARecording) {
    SysFrameRate = 60;
    CurrentWaveFormat = 2;
    WinNoFrameSkip = 1;
    const std::string path = AviTestPath("command.avi");
    remove(path.c_str());
    AviNativeChosenPath = nullptr;  // cancelled: nothing starts, nothing is shown
    CmdLastMessage = nullptr;
    ASSERT_TRUE(CmdRun(CmdAviRecord));
    EXPECT_EQ(AviFile, nullptr);
    EXPECT_EQ(CmdLastMessage, nullptr);

    AviNativeChosenPath = path.c_str();
    ASSERT_TRUE(CmdRun(CmdAviRecord));
    ASSERT_NE(AviFile, nullptr);
    EXPECT_EQ(std::string(AVIFilesPath), path);
    EXPECT_EQ(CmdLastMessage, CmdTextAviStarted);
    EXPECT_EQ(WinNoFrameSkip, 3);
    // A recording keeps its sound rate.
    ASSERT_TRUE(CmdRun(CmdRate22050));
    EXPECT_EQ(CurrentWaveFormat, 2);
    u16* f = AviGetFrameBuffer();
    for (u32 i = 0; i < 320 * 240; i++) f[i] = 0x1F;
    AviWriteFrame(320, 240);

    ASSERT_TRUE(CmdRun(CmdAviRecord));
    EXPECT_EQ(AviFile, nullptr);
    EXPECT_EQ(AviRecorder, nullptr);
    EXPECT_EQ(CmdLastMessage, AviTextStopped);
    EXPECT_EQ(WinNoFrameSkip, 1);
    FILE* file = fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    u8 head[52];
    ASSERT_EQ(fread(head, 1, sizeof head, file), sizeof head);
    fclose(file);
    EXPECT_EQ(head[48], 1);  // the closed file counts its frame
    AviNativeChosenPath = nullptr;
    WinNoFrameSkip = 0;
    remove(path.c_str());
}

}  // namespace
