// The RAM cartridge's files: plain and combined images converted, the size buttons, and the
// create and load commands.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/test_files.h"
#include "common/told_messages.h"
#include "common/watched_files.h"
#include "mcd/mcd_disc.h"
#include "md/md.h"
#include "play/config.h"
#include "play/sram_files.h"
#include "shell/ram_cart.h"

namespace {

// Ask stands in for the conversion question: it counts how often it is put and returns the answer
// the test has prepared.
int asked = 0;
int answer = RamCartCancel;
int Ask() {
    asked++;
    return answer;
}

struct RamCartFiles : ::testing::Test {
    ScratchFolder scratch{"crm"};
    // Must stay below scratch, because members are initialised in the order they are declared and
    // this one reads scratch.path.
    const std::string dir = scratch.path + "/";
    void SetUp() override {
        ASSERT_FALSE(scratch.path.empty());
        asked = 0;
        RamCartPath[0] = 0;
        SramKind = SramKindMegaCd;
        snprintf(SramFileName, sizeof SramFileName, "%snone.brm", dir.c_str());
    }
    void TearDown() override {
        RamCartPath[0] = 0;
        SramFileName[0] = 0;
        SramKind = SramKindNone;
    }
    // Writes a file whose bytes tell their own offset. i * 7 repeats every 256 bytes, so i / 8192
    // is added to tell the 8 KB blocks apart: byte 0 is 0 and byte 8192 is 1. A combined file also
    // carries two marks near the end of its first 8 KB, so its size must reach past them.
    std::string Write(const std::string& name, size_t size, bool combined = false) {
        std::vector<u8> b(size);
        for (size_t i = 0; i < size; i++) b[i] = (u8)(i * 7 + i / 8192);
        if (combined) {
            memcpy(&b[0x1FE0], "SEGA_CD_ROM", 11);
            memcpy(&b[0x1FF0], "RAM_", 4);
        }
        std::string path = dir + name;
        FILE* f = fopen(path.c_str(), "wb");
        fwrite(b.data(), 1, size, f);
        fclose(f);
        return path;
    }
};

TEST_F(RamCartFiles, PlainCartridgesAndConversions) {
    struct Case {
        const char* name;
        size_t size;
        bool combined;
        int answer;
        int result;
        bool asks;
        const char* path;  // the cartridge's file after, "" for none, "=" the chosen one
        u8 code;
        size_t from;  // the file offset of the cartridge's first byte
    };
    // A size code stands for 0x2000 << code bytes, so 16384 is code 1 and 131072 is code 4. In
    // d.brm the cartridge starts after the first 8192 bytes: 73728 - 8192 = 65536, code 3. Code 9
    // in the rows that fail is the value set before the call, left unchanged.
    const Case cases[] = {
        {"a.crm", 16384, false, RamCartCancel, 1, false, "=", 1, 0},
        {"b.crm", 131072, false, RamCartCancel, 1, false, "=", 4, 0},
        {"game.brm", 16384, true, RamCartBuiltIn, 1, true, "game_I.crm", 0, 0},
        {"c.brm", 16384, true, RamCartCancel, 0, true, "", 9, 0},
        {"d.brm", 73728, false, RamCartCartridge, 1, true, "d_C.crm", 3, 8192},
        {"e.brm", 139264, false, RamCartCartridge, 1, true, "e_C.crm", 3, 8192},
        {"f.brm", 100, false, RamCartCartridge, 1, true, "f_C.crm", 0, 8192},
        {"missing.crm", 0, false, RamCartBuiltIn, 0, true, "", 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Size 0 means that no file is written and just the name is passed.
        std::string path = c.size ? Write(c.name, c.size, c.combined) : dir + c.name;
        RamCartPath[0] = 0;
        RamCartSizeCode = 9;
        answer = c.answer;
        asked = 0;
        // Fills 0x20000 bytes, the size of code 4, so that data left from the previous row cannot
        // pass for a fresh load.
        memset(RamCartBuffer(), 0xEE, 0x20000);
        EXPECT_EQ(RamCartLoadFile(path.c_str(), Ask), c.result);
        EXPECT_EQ(asked, c.asks ? 1 : 0);
        std::string want = !strcmp(c.path, "=") ? path : c.path[0] ? dir + c.path : "";
        EXPECT_EQ(std::string(RamCartPath), want);
        EXPECT_EQ(RamCartSizeCode, c.code);
        // f.brm has 100 bytes and ends before offset 8192, so it holds no cartridge bytes to
        // compare.
        if (c.result && c.size > c.from) {
            // For d.brm this is the low byte of 8192 * 7 + 1, which is 1; a load from the file's
            // start would give 0.
            EXPECT_EQ(RamCartBuffer()[0], (u8)(c.from * 7 + c.from / 8192));
            EXPECT_EQ(RamCartBuffer()[5], (u8)((c.from + 5) * 7 + c.from / 8192));
        }
    }
}

TEST(RamCartDialogs, SizeButtons) {
    // The ids do not follow the codes throughout: code 4 belongs to 1077, while 1075 and 1076
    // select no size and give -1, like an unknown id.
    const int want[][2] = {{1071, 0}, {1072, 1},  {1073, 2},  {1074, 3},
                           {1077, 4}, {1075, -1}, {1076, -1}, {0, -1}};
    for (const auto& c : want) EXPECT_EQ(RamCartSizeCodeOfButton(c[0]), c[1]) << c[0];
}

int sizeAnswer = -1;
int choices = 0;
std::string chosen;  // "" cancels the file dialog
int AskSize() { return sizeAnswer; }
// Plays the file dialog. The size includes the terminator, so a name of exactly that length is
// refused; on refusal the path is not touched.
bool Choose(char* path, int size) {
    choices++;
    if (chosen.empty() || (int)chosen.size() >= size) return false;
    strcpy(path, chosen.c_str());
    return true;
}

// Returns -1 for a file that cannot be opened, which keeps a missing file apart from an empty one.
long FileLength(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return -1;
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fclose(f);
    return n;
}

// The current cartridge is saved first; a cancelled step keeps its path, size and contents.
TEST_F(RamCartFiles, CreateAndLoadCommands) {
    struct Case {
        int size;        // the size dialog's answer
        const char* to;  // the new file's name, "" cancelled
        int result;
        int choices;
        u8 code;  // the size code after
        bool blank;
    };
    // The two cancels differ: leaving the size dialog returns 1 and never asks for a file, while
    // leaving the file dialog returns 0.
    const Case cases[] = {
        {-1, "new.crm", 1, 0, 2, false},
        {4, "", 0, 1, 2, false},
        {1, "new.crm", 1, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string old = dir + "old.crm";
        strcpy(RamCartPath, old.c_str());
        RamCartSizeCode = 2;
        memset(RamCartBuffer(), 0xEE, 0x20000);
        // Removed first, so that the length found afterwards proves this very call saved the
        // cartridge: code 2 gives 0x2000 << 2 = 32768 bytes.
        remove(old.c_str());
        sizeAnswer = c.size;
        chosen = c.to[0] ? dir + c.to : "";
        choices = 0;
        EXPECT_EQ(RamCartCreateWith(AskSize, Choose), c.result);
        EXPECT_EQ(FileLength(old), 32768);
        EXPECT_EQ(choices, c.choices);
        EXPECT_EQ(RamCartSizeCode, c.code);
        EXPECT_EQ(std::string(RamCartPath), c.blank ? chosen : old);
        u32 size = 0x2000u << c.code;
        // A new cartridge is zeroed and signed in its last 16 bytes. For code 1 the size is 16384,
        // so the text starts at 16368.
        EXPECT_EQ(memcmp(RamCartBuffer() + size - 16, "RAM_CARTRIDGE___", 16) == 0, c.blank);
        EXPECT_EQ(RamCartBuffer()[0], c.blank ? 0 : 0xEE);
    }

    std::string old = dir + "old.crm", plain = Write("plain.crm", 65536);
    strcpy(RamCartPath, old.c_str());
    RamCartSizeCode = 0;
    remove(old.c_str());
    chosen = "";
    EXPECT_EQ(RamCartLoadWith(Choose, Ask), 0);
    // The old cartridge is written even though the dialog was then cancelled; code 0 makes it 8192
    // bytes.
    EXPECT_EQ(FileLength(old), 8192);
    EXPECT_EQ(std::string(RamCartPath), old);
    chosen = plain;
    EXPECT_EQ(RamCartLoadWith(Choose, Ask), 1);
    EXPECT_EQ(std::string(RamCartPath), plain);
    EXPECT_EQ(RamCartSizeCode, 3);
    EXPECT_EQ(RamCartBuffer()[7], (u8)(7 * 7));
}

// What is no file, a folder, a FIFO (whose open waits for a writer) or a device, is neither
// loaded as a cartridge, whatever the conversion question is answered, nor taken as the name
// of a new one: nothing changes, and the FIFO is never opened.
TEST_F(RamCartFiles, NoFileIsACartridge) {
    const std::string old = dir + "old.crm";
    ASSERT_EQ(MakeFolder(dir + "folder.crm"), 0);
    NoFileNames none(scratch.path, ".crm");
    ASSERT_TRUE(none.made());
    std::vector<std::string> names = none.paths();
    names.push_back(dir + "folder.crm");
    for (const std::string& path : names) {
        SCOPED_TRACE(path);
        // Both conversions are tried, since either answer could otherwise lead to a file being
        // read or written.
        for (int choice : {RamCartBuiltIn, RamCartCartridge}) {
            strcpy(RamCartPath, old.c_str());
            RamCartSizeCode = 2;
            memset(RamCartBuffer(), 0xEE, 0x20000);
            answer = choice;
            EXPECT_EQ(RamCartLoadFile(path.c_str(), Ask), 0);
            EXPECT_EQ(std::string(RamCartPath), old);
            EXPECT_EQ(RamCartSizeCode, 2);
            EXPECT_EQ(RamCartBuffer()[0], 0xEE);
        }
        // A valid size, so that the command gets as far as the chosen name and is refused because
        // of it.
        sizeAnswer = 4;
        chosen = path;
        ToldMessages told;
        EXPECT_EQ(RamCartCreateWith(AskSize, Choose), 0);
        ASSERT_FALSE(told.texts().empty());  // after the current cartridge's save
        EXPECT_EQ(told.texts().back(), RamCartNoFileText);
        EXPECT_EQ(std::string(RamCartPath), old);
        EXPECT_EQ(RamCartSizeCode, 2);
        EXPECT_EQ(RamCartBuffer()[0], 0xEE);
    }
    // Checked once at the end, so it covers the load and the create attempts for every name.
    EXPECT_FALSE(none.opened());
    // The refusal has to fit in one on-screen message.
    EXPECT_LE(strlen(RamCartNoFileText), (size_t)OsdMaxChars);
}

}  // namespace
