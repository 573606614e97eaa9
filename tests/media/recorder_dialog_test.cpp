// The recorders' save dialog starts in the drive and folder of the remembered path.
#include <gtest/gtest.h>

#include <string>

#include "media/recorder_dialog.h"

namespace {

TEST(RecorderDialog, FolderOfTheRememberedPath) {
    struct Case {
        const char* remembered;
        const char* folder;
    };
    const Case cases[] = {
        {"C:\\Dravik\\*.vgm", "C:\\Dravik\\"},
        {"D:\\Music\\Sonic.wav", "D:\\Music\\"},
        {"C:x.wav", "C:"},
        {"x.wav", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        char folder[64] = "junk";
        EXPECT_TRUE(RecorderDialogFolder(c.remembered, folder, sizeof folder));
        EXPECT_STREQ(folder, c.folder) << c.remembered;
    }
    // A folder that does not fit gives no folder rather than a cut one.
    const std::string deep = "C:\\" + std::string(100, 'd') + "\\x.vgm";
    char folder[64] = "junk";
    EXPECT_FALSE(RecorderDialogFolder(deep.c_str(), folder, sizeof folder));
    EXPECT_STREQ(folder, "");
}

TEST(RecorderDialog, WithoutAWindowItAnswersAsCancelled) {
    const RecorderDialog d = {"t", "f\0*.f\0", "f"};
    char path[16] = "junk";
    EXPECT_FALSE(RecorderSaveDialog(d, "C:\\x.f", path, sizeof path));
    EXPECT_STREQ(path, "");
}

}  // namespace
