/*
 * Tests the archive reader on archives from MakeZip: finding members by name or extension,
 * extracting them, and telling damaged archives from whole ones. Most cases put the bytes in a
 * MemoryArchive and pass a null path, which reads that shared source; others write them to a
 * scratch folder and pass the file's path. Damage is made by lying in headers, patching fields at
 * their byte positions, flipping bits or cutting the end, and must yield a failure or the true
 * bytes, not altered ones.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "common/zip/zip.h"
#include "common/zip/zip_internal.h"
#include "common/test_files.h"
#include "zip_fixture.h"

namespace {

// Archives are read from memory through the in-memory source (passing null), and a few
// from real files to cover the file layer.
struct MemoryArchive {
    // Hands over just a pointer and a size, so keep the vector alive and unchanged while this
    // object lives. There is one source for the whole process: a second object replaces the first,
    // and its end clears the source for both.
    explicit MemoryArchive(const Bytes& b) { ZipSetMemorySource(b.data(), (u32)b.size()); }
    ~MemoryArchive() { ZipSetMemorySource(nullptr, 0); }
};

// Empty stands for every failure, as well as for a member without bytes. The source is set only
// during the call, so a MemoryArchive the caller holds is no longer in force afterwards.
Bytes Extract(const Bytes& archive, const char* name) {
    MemoryArchive m(archive);
    u32 size = 0;
    u8* block = ZipExtractAlloc(name, nullptr, &size);
    Bytes out;
    if (block) out.assign(block, block + size);
    ZipFree(block);
    return out;
}

// In a folder of this run's own: test runs of several trees may share the machine.
std::string TempPath(const char* name) {
    // Static, so the tests of one run share the folder, and it is removed when the program ends.
    static ScratchFolder scratch("zip");
    return scratch.path + "/" + name;
}

// Returns void because ASSERT_TRUE needs it. A failed open ends this helper only, and the calling
// test goes on.
void WriteFile(const std::string& path, const Bytes& b) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

TEST(Zip, StoredAndDeflatedMembersFromFileAndMemory) {
    std::vector<Member> members;
    struct Kind {
        const char* name;
        Bytes data;
        int method, level, strategy;
    };
    // The levels and strategies lead zlib to different block kinds: level 0 gives stored blocks
    // inside a DEFLATE stream (e.bin), Z_FIXED the fixed codes, Z_HUFFMAN_ONLY literals without
    // copies. b.bin is stored by the archive itself, so its level and strategy go unused.
    const Kind kinds[] = {
        {"a.bin", TextLike(100000), 8, 9, Z_DEFAULT_STRATEGY},
        {"b.bin", RandomBytes(5000, 4), 0, 0, 0},
        {"c.bin", TextLike(70000), 8, 1, Z_FILTERED},
        {"d.bin", Bytes(90000, 7), 8, 6, Z_RLE},
        {"e.bin", RandomBytes(40000, 5), 8, 0, 0},
        {"f.bin", TextLike(2000), 8, 6, Z_FIXED},
        {"g.bin", TextLike(30000), 8, 6, Z_HUFFMAN_ONLY},
    };
    for (const Kind& k : kinds) {
        Member m;
        m.name = k.name, m.data = k.data, m.method = k.method, m.level = k.level, m.strategy = k.strategy;
        members.push_back(m);
    }
    Archive a = MakeZip(members);
    std::string path = TempPath("dravik_zip_members.zip");
    WriteFile(path, a.bytes);
    for (const Kind& k : kinds) {
        EXPECT_EQ(Extract(a.bytes, k.name), k.data) << k.name;
        u32 size = ZipMemberSize(k.name, path.c_str());
        ASSERT_EQ(size, k.data.size()) << k.name;
        // Eight spare bytes of 0xCC follow the room told to the reader; the first of them must
        // still be 0xCC after extraction.
        Bytes buf(size + 8, 0xCC);
        EXPECT_EQ(ZipExtractTo(k.name, path.c_str(), buf.data(), size), size) << k.name;
        EXPECT_TRUE(std::equal(k.data.begin(), k.data.end(), buf.begin())) << k.name;
        EXPECT_EQ(buf[size], 0xCC);
        // A buffer one byte short is refused.
        EXPECT_EQ(ZipExtractTo(k.name, path.c_str(), buf.data(), size - 1), 0u) << k.name;
    }
    // An archive that cannot be opened gives null, just as a missing member does.
    EXPECT_EQ(ZipExtractAlloc("a.bin", TempPath("dravik_no_such.zip").c_str()), nullptr);
}

TEST(Zip, NamesAndSearch) {
    Member sonic{"GAMES/sonic.bin", TextLike(3000)};
    Member enc{"Pick.md", TextLike(100)};
    enc.flags = 1;  // encrypted: skipped
    Member plain{"other/PICK.MD", TextLike(200)};
    Member other{"x.dat", TextLike(50)};
    other.method = 12;
    Member empty{"empty.smd", {}};
    empty.method = 0;
    Member smd{"dir\\Game.SMD", TextLike(512)};
    // The comment puts the end record 122 bytes before the end of the archive instead of 22, so
    // the reader has to search back for it.
    Archive a = MakeZip({sonic, enc, plain, other, empty, smd}, std::string(100, 'c'));  // 100-byte comment
    // Folders are dropped on both sides, with either slash, and case is ignored: what gets
    // compared is "sonic.bin".
    EXPECT_EQ(Extract(a.bytes, "roms\\Sonic.BIN"), sonic.data);
    // Pick.md comes first and matches too, but its encrypted flag makes the search go on to the
    // later PICK.MD.
    EXPECT_EQ(Extract(a.bytes, "pick.md"), plain.data);
    EXPECT_TRUE(Extract(a.bytes, "x.dat").empty());      // another method: never found
    EXPECT_TRUE(Extract(a.bytes, "empty.smd").empty());  // empty: never found
    // Made only after the Extract calls, since each of them clears the memory source when it ends.
    MemoryArchive m(a.bytes);
    EXPECT_EQ(ZipMemberSize("x.dat", nullptr), 0u);
    char name[260] = "untouched";
    EXPECT_EQ(ZipFindByExtension(".smd", nullptr, name, sizeof name), 1);
    EXPECT_STREQ(name, "Game.SMD");  // the empty .smd before it does not count
    EXPECT_EQ(ZipFindByExtension(".gg", nullptr, name, sizeof name), 0);
    // A search without a result leaves the name as the one before it wrote it.
    EXPECT_STREQ(name, "Game.SMD");
    // "sonic.bin" needs 10 bytes with its terminator. The search reports nothing found rather than
    // a shortened name.
    char small[4];
    EXPECT_EQ(ZipFindByExtension(".bin", nullptr, small, sizeof small), 0);  // would not fit
}

TEST(Zip, LyingHeaders) {
    Bytes data = TextLike(20000);
    struct Case {
        const char* what;
        int method;
        s64 centralSize, localSize, localCrc;
    };
    // The data are 20000 bytes, so 20001 and 19999 are off by one to either side. A -1 leaves that
    // field honest.
    const Case cases[] = {
        {"central larger than local", 8, 20001, -1, -1},
        {"central smaller than local", 8, 19999, -1, -1},
        {"local smaller", 8, -1, 19999, -1},
        {"sizes kept in a data descriptor", 8, -1, 0, 0},
        {"stored with a wrong CRC", 0, -1, -1, 0x12345678},
        {"deflated with a wrong CRC", 8, -1, -1, 0x12345678},
        {"stored, central larger than the archive", 0, 0x7FFFFFF0, -1, -1},
        {"deflated, absurd size", 8, 0xFFFFFFF0, 0xFFFFFFF0, -1},
    };
    for (const Case& c : cases) {
        Member m{"m.bin", data};
        m.method = c.method, m.centralSize = c.centralSize, m.localSize = c.localSize,
        m.localCrc = c.localCrc;
        Archive a = MakeZip({m});
        EXPECT_TRUE(Extract(a.bytes, "m.bin").empty()) << c.what;
    }
    // A deflated member that inflates to one byte fewer than both headers state.
    Bytes cut(data.begin(), data.end() - 1);
    // The headers will agree with each other here, so comparing them shows nothing: the shortfall
    // appears only on inflating, 19999 bytes against the stated 20000.
    Archive b = MakeZip({Member{"s.bin", cut}});
    // Both size fields patched to the longer size.
    WriteLe32(b.bytes.data() + 22, (u32)data.size());
    // The size is 24 bytes into a directory header but 22 into a local one, and the only local
    // header starts at offset 0.
    WriteLe32(b.bytes.data() + b.centralOffset + 24, (u32)data.size());
    EXPECT_TRUE(Extract(b.bytes, "s.bin").empty());
}

// A member whose stated size its archive cannot hold is found, with that size, so that the
// loader can say what is wrong; it never extracts, and no block of that size is allocated.
TEST(Zip, AnImpossibleSizeIsToldButNeverExtracted) {
    struct Case {
        const char* what;
        int method;
        u32 size;
    };
    // DEFLATE expands at most about 1032 times, so even 300 packed bytes could give only some
    // 310,000, far from the 7,340,032 of the second case.
    const Case cases[] = {
        {"stored, longer than the archive", 0, 0x7FFFFFF0},
        {"deflated, more than its bytes can inflate to", 8, 0x00700000},
        {"deflated, absurd", 8, 0xFFFFFFF0},
    };
    for (const Case& c : cases) {
        Member m{"m.bin", TextLike(300)};
        // Both headers state the same size, so the refusal cannot come from a difference between
        // them.
        m.method = c.method, m.centralSize = c.size, m.localSize = c.size;
        Archive a = MakeZip({m});
        MemoryArchive source(a.bytes);
        char name[16];
        EXPECT_EQ(ZipFindByExtension(".bin", nullptr, name, sizeof name), 1) << c.what;
        EXPECT_EQ(ZipMemberSize("m.bin", nullptr), c.size) << c.what;
        u8 small[64];
        EXPECT_EQ(ZipExtractTo("m.bin", nullptr, small, sizeof small), 0u) << c.what;
        EXPECT_EQ(ZipExtractAlloc("m.bin", nullptr), nullptr) << c.what;
    }
}

TEST(Zip, LyingDirectory) {
    Member m{"m.bin", TextLike(5000)};
    Archive good = MakeZip({m, Member{"n.bin", TextLike(300)}});
    ASSERT_EQ(Extract(good.bytes, "n.bin").size(), 300u);
    // No comment here, so the end record is exactly the last 22 bytes.
    size_t end = good.bytes.size() - 22;
    struct Patch {
        const char* what;
        size_t at;
        int width;
        u32 value;
        bool mustFail;
    };
    // Past the first header's 46 fixed bytes and its five-letter name, "m.bin".
    const size_t second = good.centralOffset + 46 + 5;  // the second central header
    // Too high a count does no harm to this lookup, as n.bin is met before the real entries run
    // out. The extra length is patched in the first header, yet n.bin must fail: the walk has to
    // step over that header to reach the second.
    const Patch patches[] = {
        {"directory offset past the end", end + 16, 4, 0xFFFFFF00, true},
        {"directory size past the end record", end + 12, 4, 0x10000, true},
        {"more entries than there are", end + 8, 2, 50, false},
        {"local offset past the end", second + 42, 4, 0x7FFFFFFF, true},
        {"local offset onto garbage", second + 42, 4, 3, true},
        {"name length past the directory", second + 28, 2, 0xFFFF, true},
        {"extra length past the directory", good.centralOffset + 30, 2, 0xFFFF, true},
    };
    for (const Patch& p : patches) {
        // A fresh copy, so that patches do not add up from case to case.
        Bytes b = good.bytes;
        if (p.width == 2)
            WriteLe16(b.data() + p.at, (u16)p.value);
        else
            WriteLe32(b.data() + p.at, p.value);
        Bytes n = Extract(b, "n.bin");
        if (p.mustFail)
            EXPECT_TRUE(n.empty()) << p.what;
        else
            EXPECT_EQ(n, TextLike(300)) << p.what;
    }
}

TEST(Zip, TruncatedAndDamagedArchivesNeverGiveWrongData) {
    Member a{"a.bin", TextLike(3000)};
    Member s{"s.bin", RandomBytes(700, 9)};
    s.method = 0;
    Archive good = MakeZip({a, s}, "comment");
    // Tries every length short of the whole. The last 7 bytes are the comment, so a cut there
    // still leaves the complete end record and both members must extract, even though the record
    // states a longer comment than remains.
    for (size_t len = 0; len < good.bytes.size(); len++) {
        Bytes cut(good.bytes.begin(), good.bytes.begin() + len);
        Bytes x = Extract(cut, "a.bin"), y = Extract(cut, "s.bin");
        // Cutting into the comment leaves a whole archive.
        bool whole = len >= good.bytes.size() - 7;
        EXPECT_EQ(x.empty(), !whole) << len;
        // (An empty memory source is the built-in archive: the file loop below has no bytes.)
        if (len) {
            MemoryArchive m(cut);
            EXPECT_EQ(ZipIsDamaged(nullptr), !whole) << len;
        }
        EXPECT_EQ(y.empty(), !whole) << len;
        if (whole) EXPECT_EQ(x, a.data);
    }
    for (size_t at = 0; at < good.bytes.size(); at++) {
        // The lowest and the highest bit, one at a time, in every byte of the archive.
        for (u8 bit : {0x01, 0x80}) {
            Bytes b = good.bytes;
            b[at] ^= bit;
            Bytes x = Extract(b, "a.bin"), y = Extract(b, "s.bin");
            // Both outcomes are allowed because some bytes, such as those of the comment, do not
            // affect the member; what may not happen is other data passed off as good.
            EXPECT_TRUE(x.empty() || x == a.data) << at;
            EXPECT_TRUE(y.empty() || y == s.data) << at;
        }
    }
}

// A search that finds nothing can tell a damaged archive from a whole one without the member.
TEST(Zip, DamagedArchivesAreToldFromWholeOnes) {
    Member a{"a.bin", TextLike(3000)};
    Member s{"s.bin", RandomBytes(700, 9)};
    s.method = 0;
    const Archive good = MakeZip({a, s}, "comment");
    // 22 bytes of end record and 7 of comment lie behind `end`; `second` skips one directory
    // header with its five-letter name.
    const size_t end = good.bytes.size() - 22 - 7, second = good.centralOffset + 46 + 5;
    struct Patch {
        size_t at;
        int width;  // 0: the archive ends at `at`
        u32 value;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        std::vector<Patch> patches;
        bool damaged;
    };
    // An entry count of 3 over two headers is damage here, though a lookup by name may still
    // succeed with such a count. The cut at 60 leaves one whole 51-byte header and 9 bytes of the
    // next. Offset 40 lies in a.bin's packed bytes, since its local header and name take 35.
    const Case cases[] = {
        {"whole, with a comment", good.bytes, {}, false},
        {"whole, no member of use", MakeZip({Member{"readme.txt", TextLike(100)}}).bytes, {}, false},
        {"whole and empty", MakeZip({}).bytes, {}, false},
        {"cut in half", good.bytes, {{good.bytes.size() / 2, 0, 0}}, true},
        {"cut in the directory", good.bytes, {{good.centralOffset + 60, 0, 0}}, true},
        {"no archive at all", RandomBytes(4096, 3), {}, true},
        {"a header's signature overwritten", good.bytes, {{second, 4, 0x12345678}}, true},
        {"more entries than the directory holds", good.bytes, {{end + 8, 2, 3}}, true},
        {"directory offset past the end", good.bytes, {{end + 16, 4, 0xFFFFFF00}}, true},
        {"name length past the directory", good.bytes, {{second + 28, 2, 0xFFFF}}, true},
        {"local header past the end", good.bytes, {{second + 42, 4, 0x7FFFFFFF}}, true},
        // Member data are not judged by the directory: the extraction tells those.
        {"a member's data overwritten", good.bytes, {{40, 4, 0x12345678}}, false},
    };
    for (const Case& c : cases) {
        Bytes b = c.bytes;
        // Patches apply in order, so one that cuts the archive must come after any that writes
        // beyond the cut.
        for (const Patch& p : c.patches) {
            if (p.width == 0)
                b.resize(p.at);
            else if (p.width == 2)
                WriteLe16(b.data() + p.at, (u16)p.value);
            else
                WriteLe32(b.data() + p.at, p.value);
        }
        MemoryArchive m(b);
        EXPECT_EQ(ZipIsDamaged(nullptr), c.damaged) << c.what;
    }
    // A file that does not open is not judged; the built-in archive is whole.
    EXPECT_FALSE(ZipIsDamaged(TempPath("dravik_no_such.zip").c_str()));
    // Null means the built-in archive again because the loop's MemoryArchive objects have ended.
    EXPECT_FALSE(ZipIsDamaged(nullptr));
    // From a file as from memory, an empty one too: every cut short of the comment is damaged.
    for (size_t len : {size_t{0}, size_t{21}, good.bytes.size() / 2, good.bytes.size() - 8}) {
        // 21 is one byte less than the smallest end record, and size - 8 is the longest cut that
        // still counts as damage: the 7 comment bytes and the record's last byte are gone. The
        // file is written anew for each length.
        std::string path = TempPath("cut.zip");
        WriteFile(path, Bytes(good.bytes.begin(), good.bytes.begin() + (long)len));
        EXPECT_TRUE(ZipIsDamaged(path.c_str())) << len;
    }
}

TEST(Zip, FileLayerSeekClampsToTheArchive) {
    // Not an archive at all: the file layer deals in bytes and positions only.
    Bytes b = {1, 2, 3, 4, 5};
    MemoryArchive m(b);
    ASSERT_TRUE(ZipFileOpen(nullptr));
    EXPECT_TRUE(ZipFileSeek(-10, ZipSeekSet));
    EXPECT_EQ(ZipFileTell(), 0u);
    // From 0 this would reach 100 and stops at 5, the end. The next seek then goes to 5 - 2 = 3.
    EXPECT_TRUE(ZipFileSeek(100, ZipSeekCur));
    EXPECT_EQ(ZipFileTell(), 5u);
    EXPECT_TRUE(ZipFileSeek(-2, ZipSeekEnd));
    u8 buf[8];
    // Asks for 8 with only the bytes 4 and 5 left: a short read returns what there was, and the
    // read after it returns 0.
    EXPECT_EQ(ZipFileRead(buf, 8), 2u);
    EXPECT_EQ(buf[0], 4);
    EXPECT_EQ(ZipFileRead(buf, 8), 0u);
    ZipFileClose();
}

}  // namespace
