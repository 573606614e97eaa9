/*
 * Checks the window's size list, geometry and saved settings, the rule for when dialogs may open,
 * and the recent-file history, mostly through tables of inputs and expected results. The size list
 * and the history are global state: the calls fill WinSizeList, WinSizeCount and FileHistory, and
 * the tests read them back directly. History tests therefore run in a fixture that empties the
 * list around each of them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "play/config.h"
#include "shell/history.h"
#include "shell/modal.h"
#include "shell/window_geometry.h"

namespace {

TEST(WindowSizeList, MultiplesStrictlySmallerThanTheDesktop) {
    struct Case {
        s32 w, h;
        int count;
        u16 lastWidth;
    };
    // Both dimensions must be strictly smaller: 320x240 yields nothing, and 1920x1200 stops at 4
    // because 5 * 240 equals 1200. The list also ends at six entries: on 3840x2160 eight multiples
    // would fit, yet 6 are expected.
    const Case cases[] = {
        {1920, 1200, 4, 1280}, {1024, 768, 3, 960},   {800, 600, 2, 640}, {320, 240, 0, 0},
        {321, 241, 1, 320},    {3840, 2160, 6, 1920}, {640, 480, 1, 320}, {2560, 1600, 6, 1920},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        ASSERT_EQ(WinBuildSizeList(c.w, c.h), c.count);
        EXPECT_EQ(WinSizeCount, c.count);
        for (int k = 0; k < c.count; k++) {
            EXPECT_EQ(WinSizeList[k].width, 320 * (k + 1));
            EXPECT_EQ(WinSizeList[k].height, 240 * (k + 1));
            EXPECT_LT(WinSizeList[k].width, c.w);
            EXPECT_LT(WinSizeList[k].height, c.h);
        }
        // An empty list has no last entry, and the index would be -1.
        if (c.count) EXPECT_EQ(WinSizeList[c.count - 1].width, c.lastWidth);
    }
}

TEST(WindowGeometry, OuterSizeAndPackedSettings) {
    WinFrameMetrics m{3, 3, 19, 20};
    s32 w, h;
    // The frame counts on both sides, so 640 + 2 * 3 = 646. The last metric, 20, is added to the
    // height only when the flag is true.
    WinOuterSize(640, 480, m, true, &w, &h);
    EXPECT_EQ(w, 646);
    EXPECT_EQ(h, 480 + 6 + 19 + 20);
    WinOuterSize(320, 240, m, false, &w, &h);
    EXPECT_EQ(h, 240 + 6 + 19);

    u8 setting[4];
    // 960 is 0x03C0 and 1280 is 0x0500, which gives the bytes C0 03 00 05.
    WinWriteSize(setting, 1280, 960);
    // Height in the low word, width in the high word, low byte first.
    EXPECT_EQ(setting[0], 0xC0);
    EXPECT_EQ(setting[1], 0x03);
    EXPECT_EQ(setting[2], 0x00);
    EXPECT_EQ(setting[3], 0x05);
    WinReadSize(setting, &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 960);
    EXPECT_TRUE(WinSizeEquals(setting, 1280, 960));
    EXPECT_FALSE(WinSizeEquals(setting, 960, 1280));
}

// A saved position with no part on the work area comes back onto it; one partly on it stays.
TEST(WindowGeometry, APositionOffTheWorkAreaIsMovedOntoIt) {
    // The four values are edges, not a size: left, top, right, bottom.
    const WinRect work = {0, 0, 1024, 738};  // a taskbar below
    struct Case {
        const char* what;
        s32 x, y, w, h;
        s32 wantX, wantY;
    };
    // A window moved back ends flush with the edge it had passed: 1024 - 326 = 698 and 738 - 285 =
    // 453. The right edge is exclusive, so x = 1024 already counts as off. At 2147483647, adding
    // the width would overflow s32. A window larger than the area goes to its top left corner.
    const Case cases[] = {
        {"inside", 40, 40, 326, 285, 40, 40},
        {"partly off to the right", 1000, 40, 326, 285, 1000, 40},
        {"partly above", 40, -200, 326, 285, 40, -200},
        {"far right", 5000, 40, 326, 285, 698, 40},
        {"at the end of the range", 2147483647, 2147483647, 326, 285, 698, 453},
        {"on the taskbar only", 40, 740, 326, 285, 40, 453},
        {"just right of it", 1024, 100, 326, 285, 698, 100},
        {"far left and up", -3000, -3000, 326, 285, 0, 0},
        {"larger than the work area", 3000, 3000, 1280, 1024, 0, 0},
    };
    for (const Case& c : cases) {
        // The function changes the position in place, so it gets copies of the constant case.
        s32 x = c.x, y = c.y;
        WinFitOnWorkArea(&x, &y, c.w, c.h, work);
        EXPECT_EQ(x, c.wantX) << c.what;
        EXPECT_EQ(y, c.wantY) << c.what;
    }
    // A second monitor to the left of the first: its work area has negative coordinates.
    s32 x = -5000, y = 10;
    WinFitOnWorkArea(&x, &y, 326, 285, WinRect{-1280, 0, 0, 1024});
    EXPECT_EQ(x, -1280);
    EXPECT_EQ(y, 10);
}

TEST(ModalBracket, RefusesDialogsOnSmallFullScreenModes) {
    struct Case {
        u8 full, d3d;
        s32 w, h;
        u8 mode;
        bool allowed;
    };
    // A window allows dialogs whatever its size. In full screen with d3d set the size decides, and
    // 800x400 is refused despite its width; with d3d clear, mode 0 is refused while 1 and 4 pass.
    const Case cases[] = {
        {0, 1, 320, 240, 0, true},  {0, 0, 0, 0, 0, true},      {1, 1, 640, 480, 0, true},
        {1, 1, 320, 240, 1, false}, {1, 1, 800, 400, 1, false}, {1, 0, 0, 0, 0, false},
        {1, 0, 0, 0, 1, true},      {1, 0, 0, 0, 4, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModalAllowed(c.full, c.d3d, c.w, c.h, c.mode), c.allowed)
            << int(c.full) << int(c.d3d) << c.w << "x" << c.h << " mode " << int(c.mode);
}

struct HistoryFixture : ::testing::Test {
    // The shortening flag is global too and is reset here, so a test that sets it cannot affect
    // the next one.
    void SetUp() override {
        HistoryClear();
        ShortenHistoryNames = 0;
    }
    void TearDown() override { HistoryClear(); }
};

TEST_F(HistoryFixture, NewestFirstWithoutDuplicatesIgnoringCase) {
    EXPECT_FALSE(HistoryAdd(""));
    EXPECT_FALSE(HistoryAdd(nullptr));
    EXPECT_EQ(HistoryCount(), 0);
    HistoryAdd("C:\\Games\\Sonic.bin");
    HistoryAdd("C:\\Games\\Ecco.md");
    HistoryAdd("C:\\Games\\Columns.gg");
    // The same file in other letter case moves to the top, it does not come twice.
    HistoryAdd("c:\\GAMES\\sonic.BIN");
    ASSERT_EQ(HistoryCount(), 3);
    // The entry takes the newest spelling, not the one first stored.
    EXPECT_STREQ(FileHistory[0], "c:\\GAMES\\sonic.BIN");
    EXPECT_STREQ(FileHistory[1], "C:\\Games\\Columns.gg");
    EXPECT_STREQ(FileHistory[2], "C:\\Games\\Ecco.md");
    // Cyrillic letters compare without case too (Windows-1251: "Игры" and "ИГРЫ").
    HistoryAdd("D:\\\xC8\xE3\xF0\xFB\\a.bin");
    HistoryAdd("D:\\\xC8\xC3\xD0\xDB\\A.BIN");
    // Folding only ASCII letters would keep E3 and C3 apart and give 5 entries.
    EXPECT_EQ(HistoryCount(), 4);
    EXPECT_STREQ(FileHistory[0], "D:\\\xC8\xC3\xD0\xDB\\A.BIN");
}

TEST_F(HistoryFixture, SeventeenthFilePushesTheOldestOut) {
    char path[32];
    for (int i = 0; i < 17; i++) {
        snprintf(path, sizeof path, "game%02d.bin", i);
        HistoryAdd(path);
    }
    EXPECT_EQ(HistoryCount(), 16);
    EXPECT_STREQ(FileHistory[0], "game16.bin");
    EXPECT_STREQ(FileHistory[15], "game01.bin");
    // Re-adding the oldest entry rotates only the entries above it.
    HistoryAdd("GAME01.bin");
    EXPECT_STREQ(FileHistory[0], "GAME01.bin");
    EXPECT_STREQ(FileHistory[1], "game16.bin");
    // GAME01 left slot 15 for the top, so the other fifteen each moved down one and game02 went
    // from 14 to 15.
    EXPECT_STREQ(FileHistory[15], "game02.bin");
    // An entry given back as the path (a history command) is not corrupted.
    HistoryAdd(FileHistory[7]);
    // Slots 1 to 15 ran from game16 down to game02, so slot 7 held game10. The argument pointed
    // into the very array being reordered.
    EXPECT_STREQ(FileHistory[0], "game10.bin");
    EXPECT_STREQ(FileHistory[1], "GAME01.bin");
    EXPECT_EQ(HistoryCount(), 16);
}

TEST_F(HistoryFixture, MenuTextsAreShortenedAndCut) {
    std::string longPath = "C:\\" + std::string(190, 'x') + "\\game.bin";
    HistoryAdd(longPath.c_str());
    char text[200];
    HistoryMenuText(0, text, sizeof text);
    // The path has 3 + 190 + 9 = 202 characters. The limit is 110, dots included, although the
    // buffer would hold more.
    EXPECT_EQ(strlen(text), 110u);
    EXPECT_EQ(std::string(text), longPath.substr(0, 107) + "...");
    ShortenHistoryNames = 1;
    HistoryMenuText(0, text, sizeof text);
    EXPECT_STREQ(text, "game.bin");
    // Index 5 is an unused slot and 99 lies beyond the sixteen; both give an empty text.
    HistoryMenuText(5, text, sizeof text);
    EXPECT_STREQ(text, "");
    HistoryMenuText(99, text, sizeof text);
    EXPECT_STREQ(text, "");
    // An entry whose field holds no terminator (hostile configuration) still gives a text.
    memset(FileHistory[0], 'y', sizeof FileHistory[0]);
    // Shortening is switched off again so that the whole field goes through the 110-character cut.
    ShortenHistoryNames = 0;
    HistoryMenuText(0, text, sizeof text);
    EXPECT_EQ(strlen(text), 110u);
}

}  // namespace
