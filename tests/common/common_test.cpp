#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/crc32.h"
#include "common/file_replace.h"
#include "common/full_disk.h"
#include "common/strfmt.h"
#include "common/test_files.h"

TEST(Crc32, StandardCheckValues) {
    struct Case {
        const char* text;
        u32 crc;
    };
    const Case cases[] = {
        {"", 0}, {"123456789", 0xCBF43926u}, {"The quick brown fox jumps over the lazy dog", 0x414FA339u}};
    for (const Case& c : cases) EXPECT_EQ(Crc32(c.text, strlen(c.text)), c.crc) << c.text;
    // Running form gives the same result split anywhere.
    EXPECT_EQ(Crc32Update(Crc32("1234", 4), "56789", 5), 0xCBF43926u);
}

TEST(StrFormat, CutIsFailure) {
    char buf[8];
    EXPECT_TRUE(StrFormat(buf, sizeof buf, "%d", 1234567));
    EXPECT_FALSE(StrFormat(buf, sizeof buf, "%d", 12345678));
    EXPECT_EQ(strlen(buf), 7u);
}

TEST(PathJoin, FitsOrFails) {
    char buf[16];
    EXPECT_TRUE(PathJoin(buf, sizeof buf, "C:\\a", "game", ".srm"));
    EXPECT_STREQ(buf, "C:\\a\\game.srm");
    EXPECT_TRUE(PathJoin(buf, sizeof buf, "C:\\a\\", "game", ".srm"));
    EXPECT_STREQ(buf, "C:\\a\\game.srm");
    EXPECT_FALSE(PathJoin(buf, sizeof buf, "C:\\folder", "longgame", ".srm"));
    EXPECT_STREQ(buf, "");
}

TEST(StrSanitizeFileName, ReplacesForbidden) {
    char name[] = "a\\b/c:d*e?f\"g<h>i|j\x01k";
    StrSanitizeFileName(name);
    EXPECT_STREQ(name, "a_b_c_d_e_f_g_h_i_j_k");

    // Names Windows would open as devices (a disc header may carry one) become files.
    const struct {
        const char *in, *out;
    } devices[] = {
        {"CON", "_ON"},
        {"nul", "_ul"},
        {"Aux.brm", "_ux.brm"},
        {"PRN  ", "_RN  "},
        {"COM1", "_OM1"},
        {"lpt9.gs0", "_pt9.gs0"},
        {"COM0", "COM0"},
        {"CONSOLE", "CONSOLE"},
        {"LPT", "LPT"},
        {"ICON", "ICON"},
        {"", ""},
    };
    for (const auto& d : devices) {
        char buf[16];
        snprintf(buf, sizeof buf, "%s", d.in);
        StrSanitizeFileName(buf);
        EXPECT_STREQ(buf, d.out) << d.in;
    }
}

// The temporary file takes a name that no file has: a file of the user's called like it
// (or a folder) is neither written, replaced nor removed, whichever way the save ends.
TEST(FileReplace, TemporaryFileNeverTakesAnExistingName) {
    ScratchFolder scratch("replace_names");
    ASSERT_FALSE(scratch.path.empty());
    const std::string dir = scratch.path;
    const std::string path = dir + "/Game.gs0";
    auto read = [](const std::string& p) { return ReadWholeFile<std::string>(p); };
    auto put = [](const std::string& p, const char* text) {
        FILE* f = fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs(text, f);
        fclose(f);
    };
    put(path + ".tmp", "mine");
    put(path + ".1.tmp", "mine too");
    ASSERT_EQ(MakeFolder(path + ".2.tmp"), 0);
    struct Case {
        const char* what;
        bool commit;
        const char* want;
    };
    const Case cases[] = {{"commit", true, "state"}, {"abort", false, "state"}, {"again", true, "again"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SafeWriteFile rf;
        ASSERT_TRUE(FileReplaceBegin(&rf, path.c_str()));
        EXPECT_EQ(std::string(rf.tempPath), path + ".3.tmp");
        fputs(c.commit ? c.want : "lost", rf.file);
        if (c.commit)
            EXPECT_TRUE(FileReplaceCommit(&rf));
        else
            FileReplaceAbort(&rf);
        EXPECT_EQ(read(path), c.want);
        EXPECT_EQ(read(path + ".tmp"), "mine");
        EXPECT_EQ(read(path + ".1.tmp"), "mine too");
        FILE* gone = fopen((path + ".3.tmp").c_str(), "rb");
        EXPECT_EQ(gone, nullptr);
        if (gone) fclose(gone);
    }
    // A folder that cannot take any file fails at once.
    SafeWriteFile rf;
    EXPECT_FALSE(FileReplaceBegin(&rf, (dir + "/missing/Game.gs0").c_str()));
    EXPECT_EQ(rf.file, nullptr);
}

TEST(FileReplace, KeepsOldFileOnAbortAndReplacesOnCommit) {
    ScratchFolder scratch("replace");
    ASSERT_FALSE(scratch.path.empty());
    std::string path = scratch.path + "/replace_test.bin";
    ASSERT_TRUE(FileReplaceWrite(path.c_str(), "old", 3));
    SafeWriteFile rf;
    ASSERT_TRUE(FileReplaceBegin(&rf, path.c_str()));
    fputs("new", rf.file);
    FileReplaceAbort(&rf);
    char buf[8] = {};
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    EXPECT_EQ(fread(buf, 1, sizeof buf, f), 3u);
    fclose(f);
    EXPECT_STREQ(buf, "old");
    ASSERT_TRUE(FileReplaceWrite(path.c_str(), "newer", 5));
    f = fopen(path.c_str(), "rb");
    memset(buf, 0, sizeof buf);
    EXPECT_EQ(fread(buf, 1, sizeof buf, f), 5u);
    fclose(f);
    EXPECT_STREQ(buf, "newer");
    EXPECT_FALSE(FileReplaceWrite("/nonexistent-dir/x/y.bin", "a", 1));
    remove(path.c_str());
}

// Two files begun for one name that is free, committed as new ones: the first takes the name,
// the second is refused as taken and leaves the first's bytes; a folder that cannot take the
// file is no taken name.
TEST(FileReplace, NewFileTakesOnlyAFreeName) {
    ScratchFolder scratch("replace_new");
    ASSERT_FALSE(scratch.path.empty());
    const std::string path = scratch.path + "/Dravik.ini";
    SafeWriteFile first, second;
    ASSERT_TRUE(FileReplaceBegin(&first, path.c_str()));
    ASSERT_TRUE(FileReplaceBegin(&second, path.c_str()));
    fputs("first", first.file);
    fputs("second", second.file);
    bool taken = true;
    EXPECT_TRUE(FileReplaceCommitNew(&first, &taken));
    EXPECT_FALSE(taken);
    EXPECT_FALSE(FileReplaceCommitNew(&second, &taken));
    EXPECT_TRUE(taken);
    EXPECT_EQ(ReadWholeFile<std::string>(path), "first");
    for (const SafeWriteFile* rf : {&first, &second}) {
        bool left = false;
        ReadWholeFile<std::string>(rf->tempPath, &left);
        EXPECT_FALSE(left) << rf->tempPath;
    }
    EXPECT_FALSE(
        FileRenameNew((scratch.path + "/none").c_str(), (scratch.path + "/missing/x").c_str(), &taken));
    EXPECT_FALSE(taken);
}

// A commit that cannot complete fails and leaves what was there: bytes that fitted the
// stream's buffer and reach the disk only at the flush (a full disk), or a move over the old
// name that the system refuses (a folder of that name).
TEST(FileReplace, CommitThatCannotCompleteFailsAndKeepsWhatWasThere) {
    ScratchFolder scratch("replace_fail");
    ASSERT_FALSE(scratch.path.empty());
    const std::string dir = scratch.path + "/";
    ASSERT_TRUE(FileReplaceWrite((dir + "Game.srm").c_str(), "old save", 8));
    ASSERT_EQ(MakeFolder(dir + "Busy.srm"), 0);
    FILE* inside = fopen((dir + "Busy.srm/inside").c_str(), "wb");
    ASSERT_TRUE(inside);
    fputs("kept\n", inside);
    fclose(inside);
    struct Case {
        const char* what;
        const char* name;
        rlim_t room;         // bytes a file may hold; 0: no limit
        const char* keeper;  // the file that holds what was there
        const char* kept;
    };
    const Case cases[] = {
        {"short at the flush", "Game.srm", 16, "Game.srm", "old save"},
        {"move refused", "Busy.srm", 0, "Busy.srm/inside", "kept\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + c.name, data(100, 'n');  // far less than the stream's buffer
        std::unique_ptr<FullDisk> full;
        if (c.room) {
            full = std::make_unique<FullDisk>(c.room);
            ASSERT_TRUE(full->active);
        }
        SafeWriteFile rf;
        ASSERT_TRUE(FileReplaceBegin(&rf, path.c_str()));
        EXPECT_EQ(fwrite(data.data(), 1, data.size(), rf.file), data.size());  // held in the buffer
        EXPECT_FALSE(FileReplaceCommit(&rf));
        full.reset();
        EXPECT_EQ(ReadWholeFile<std::string>(dir + c.keeper), c.kept);
        FILE* temp = fopen((path + ".tmp").c_str(), "rb");
        EXPECT_EQ(temp, nullptr);
        if (temp) fclose(temp);
    }
}
