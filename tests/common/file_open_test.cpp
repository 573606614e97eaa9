// The regular-file opener: what it opens and what it refuses, unopened; on POSIX a name that
// changes hands between the look and the open, on Windows that no refusal keeps a stream.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/file_open.h"
#include "common/test_files.h"
#include "common/watched_files.h"

#ifndef _WIN32
// The look before the open, as the opener makes it. Armed, it hands the name to another
// file right after the look, as a player's script or another program could.
static std::string lookedAt, handedFrom;
extern "C" int __real_stat(const char* path, struct stat* st);
extern "C" int __wrap_stat(const char* path, struct stat* st) {
    const int r = __real_stat(path, st);
    if (!lookedAt.empty() && lookedAt == path) {
        rename(handedFrom.c_str(), path);
        lookedAt.clear();
    }
    return r;
}
#endif

namespace {

struct FileOpen : ::testing::Test {
    ScratchFolder scratch{"open"};
    std::string Path(const char* name) const { return scratch.path + kFolderSeparator + name; }
    void SetUp() override { ASSERT_FALSE(scratch.path.empty()); }
};

TEST_F(FileOpen, FilesOpenAndAllElseIsRefusedUnopened) {
    const std::vector<u8> bytes = {1, 2, 3, 4, 5};
    ASSERT_TRUE(WriteWholeFile(Path("file.bin"), bytes));
    ASSERT_EQ(MakeFolder(Path("folder.bin")), 0);
#ifdef _WIN32
    // Every folder has the devices' names, whatever follows the dot.
    const char* device = "NUL.bin";
#else
    const char* device = "zero.bin";
    ASSERT_EQ(symlink("/dev/zero", Path(device).c_str()), 0);
    ASSERT_EQ(symlink(Path("file.bin").c_str(), Path("link.bin").c_str()), 0);
    WatchedFifo fifo(Path("fifo.bin"));
    ASSERT_TRUE(fifo.made());
    ASSERT_EQ(symlink(fifo.path().c_str(), Path("fifolink.bin").c_str()), 0);
#endif
    struct Case {
        const char* name;
        FileAt at;
    };
    const Case cases[] = {
        {"file.bin", FileAtRegular}, {"missing.bin", FileAtNothing}, {"folder.bin", FileAtOther},
        {device, FileAtOther},
#ifndef _WIN32
        {"link.bin", FileAtRegular}, {"fifo.bin", FileAtOther},      {"fifolink.bin", FileAtOther},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        for (const char* mode : {"rb", "r"}) {
            errno = 0;
            FILE* f = FileOpenRegular(path.c_str(), mode);
            EXPECT_EQ(f != nullptr, c.at == FileAtRegular) << mode;
            if (!f) {
                EXPECT_EQ(errno == ENOENT, c.at == FileAtNothing) << mode;
                continue;
            }
            std::vector<u8> got(16);
            got.resize(fread(got.data(), 1, got.size(), f));
            EXPECT_EQ(got, bytes);
            fclose(f);
        }
        EXPECT_EQ(FileAtName(path.c_str()), c.at);
    }
#ifndef _WIN32
    EXPECT_FALSE(fifo.opened());
#endif
}

#ifndef _WIN32
// The name looked at is a file; by the open it is a FIFO: what was opened is looked at again,
// and refused.
TEST_F(FileOpen, ANameThatChangesHandsAfterTheLookIsRefused) {
    ASSERT_TRUE(WriteWholeFile(Path("game.bin"), {7, 7, 7}));
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    const std::string game = Path("game.bin");
    lookedAt = game;
    handedFrom = Path("pipe");
    errno = 0;
    FILE* f = FileOpenRegular(game.c_str(), "rb");
    const int why = errno;
    EXPECT_TRUE(lookedAt.empty()) << "the look was not made through stat";
    lookedAt.clear();
    struct stat st;
    ASSERT_EQ(stat(game.c_str(), &st), 0);
    ASSERT_TRUE(S_ISFIFO(st.st_mode)) << "the name did not change hands";
    EXPECT_EQ(f, nullptr);
    if (f) fclose(f);
    EXPECT_NE(why, ENOENT);
}
#else
// Each refusal closes the stream it opened to look at the handle: more refusals than the
// C runtime can ever hold streams (2,048, the most _setmaxstdio gives), and a file still opens.
TEST_F(FileOpen, RefusalsKeepNoStreamOpen) {
    ASSERT_TRUE(WriteWholeFile(Path("file.bin"), {1, 2, 3}));
    const std::string device = Path("NUL.bin");
    const int times = 2 * 2048;
    for (int i = 0; i < times; i++)
        ASSERT_EQ(FileOpenRegular(device.c_str(), "rb"), nullptr) << "refusal " << i;
    FILE* f = FileOpenRegular(Path("file.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr) << "after " << times << " refusals";
    fclose(f);
}
#endif

}  // namespace
