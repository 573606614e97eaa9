/*
 * Builds cartridge images and archives in memory, loads them as the Mega Drive or the Master
 * System family, and checks what the load leaves behind. In most tests Offer writes the bytes to
 * the scratch folder and points RomFilePath at them, then RomLoadGenesis or RomLoadSms reads that
 * path. Results come back in globals such as RomSize, MdRomImage, RomFullImage and RomLoadError,
 * so settings that steer a load are set before the call and expectations are read before the next
 * one. The block splitter and the file dialog's path splitter are called directly.
 */
#include <gtest/gtest.h>

#include "cart_fixture.h"
#include "common/crc32.h"
#include "mcd/mcd.h"
#include "shell/sys.h"

namespace {

// Takes exactly RomGameNameSize bytes instead of stopping at a NUL, so a comparison also covers
// the padding at the end of the field.
std::string Name() { return std::string(RomGameName, RomGameNameSize); }
// Brings an expected name to the fixed field width with blanks. A longer string would be cut to
// that width.
std::string Padded(const char* s) {
    std::string r = s;
    r.resize(RomGameNameSize, ' ');
    return r;
}

TEST_F(CartFixture, PlainAndInterleavedImagesOfEverySize) {
    struct Case {
        const char* file;
        u32 romSize;
        bool interleave;
        bool full;
    };
    // The interleaved files are 512 bytes longer than romSize, which is the size expected after
    // the copier header is gone. The full column is true for the sizes above 0x400000.
    const Case cases[] = {
        {"small.bin", 0x20000, false, false},
        {"game.gen", 0x200000, false, false},  // 2,097,152 bytes: read as is
        {"game.smd", 0x200000, true, false},   // 2,097,664 bytes: de-interleaved
        {"big.bin", 0x500000, false, true},    // above 4 MB: whole image kept apart
        {"big.smd", 0x500000, true, true},
        {"edge.md", 0x600000, false, true},  // exactly 6 MB still loads
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RomBytes plain = MakeRom(c.romSize, "U", "PLAIN GAME");
        Offer(c.file, c.interleave ? Interleave(plain) : plain);
        ASSERT_EQ(RomLoadGenesis(), 1);
        EXPECT_EQ(RomLoadError, RomLoadErrorNone);
        EXPECT_EQ(RomSize, c.romSize);
        EXPECT_EQ(RomFullImage != nullptr, c.full);
        EXPECT_EQ(memcmp(WholeImage(), plain.data(), c.romSize), 0);
        // MdRomImage holds the start of the image even when the whole of it is kept apart. The
        // length is the smaller of the two sizes, so a 0x500000 image is not compared past the end
        // of the array.
        EXPECT_EQ(memcmp(MdRomImage, plain.data(), c.romSize < MdRomImageSize ? c.romSize : MdRomImageSize),
                  0);
        EXPECT_EQ(RomCrc32, Crc32(plain.data(), plain.size()));  // over the whole image
        EXPECT_EQ(Name(), Padded("PLAIN GAME"));
        EXPECT_STREQ(RomLoadedPath, RomFilePath);
        EXPECT_EQ(SramKind, 1);
    }
}

TEST_F(CartFixture, RefusedFilesFailWithNoNameAndNothingLoaded) {
    const char* const large = "\xC1\xEE\xEB\xFC\xF8\xEE\xE9 \xF4\xE0\xE9\xEB!";  // "Большой файл!"
    const char* const empty = "\xCF\xF3\xF1\xF2\xEE\xE9 \xF4\xE0\xE9\xEB!";      // "Пустой файл!"
    struct Case {
        const char* file;
        u32 size;
        u8 error;
        const char* caption;  // of the box
    };
    // The limit applies to the image at one byte over 6 MB, and to a copier file whose blocks come
    // to 0x604000 bytes, one 16 KB block over. A 512-byte .smd is not an empty file, but once its
    // header is taken off nothing is left, so it gets the same error as one.
    const Case cases[] = {
        {"huge.bin", 0x600001, RomLoadErrorTooLarge, large},
        {"empty.bin", 0, RomLoadErrorEmpty, empty},
        {"header.smd", 512, RomLoadErrorEmpty, empty},  // a copier header and no blocks
        {"huge.smd", 0x600000 + 16384 + 512, RomLoadErrorTooLarge, large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Filled with the letter A, so a name read from a refused file would show as a row of As
        // and not as the expected NO NAME.
        Offer(c.file, RomBytes(c.size, 0x41));
        EXPECT_EQ(RomLoadGenesis(), 0);
        EXPECT_EQ(RomLoadError, c.error);
        EXPECT_EQ(RomSize, 0u);
        EXPECT_EQ(RomFullImage, nullptr);
        EXPECT_EQ(Name(), Padded("NO NAME"));
        EXPECT_EQ(SramKind, 0);
        const char* text = nullptr;
        const char* caption = nullptr;
        // The second argument picks the family whose texts are used: 0 for a Mega Drive load, 1
        // for a Master System one.
        ASSERT_EQ(RomLoadErrorBox(RomLoadError, 0, &text, &caption), 1);
        EXPECT_STREQ(caption, c.caption);
    }
    // The path is set by hand because Offer would create the file.
    snprintf(RomFilePath, sizeof RomFilePath, "%s", Path("missing.bin").c_str());
    EXPECT_EQ(RomLoadGenesis(), 0);
    EXPECT_EQ(RomLoadError, RomLoadErrorCannotOpen);
    // Passes for an empty loaded path or for one that names another file; what must not happen is
    // that the missing file is recorded as loaded.
    EXPECT_EQ(RomLoadedPath[0] == 0 || strcmp(RomLoadedPath, RomFilePath) != 0, true);
}

TEST_F(CartFixture, ShortFileLoadsWithoutReadingPastIt) {
    // Too short for a header: what the header would hold reads as the cleared image.
    RomBytes tiny(100, 0x4E);
    // The file fills offsets 0 to 99, so offset 100 is the first byte it does not supply. The name
    // field at 0x150 lies wholly beyond it and reads as zeros, which turn into blanks: a loaded
    // file gets a blank name here, not the NO NAME of a refusal.
    Offer("tiny.bin", tiny);
    ASSERT_EQ(RomLoadGenesis(), 1);
    EXPECT_EQ(RomSize, 100u);
    EXPECT_EQ(MdRomImage[100], 0);
    EXPECT_EQ(Name(), Padded(""));
    EXPECT_EQ(RomCrc32, Crc32(tiny.data(), tiny.size()));
}

TEST_F(CartFixture, ZipMembersByExtensionOrder) {
    RomBytes a = MakeRom(0x10000, "U", "FIRST");
    RomBytes b = MakeRom(0x10000, "U", "SECOND");
    struct Case {
        const char* aName;
        const char* bName;
        const char* expect;
        bool interleaveB;
    };
    // In the first three rows the second member wins, so the place in the archive does not decide.
    // The last row has its game inside a folder with an upper-case extension, beside a member that
    // is no game at all.
    const Case cases[] = {
        {"game.bin", "game.smd", "SECOND", true},  // .smd before every other extension
        {"a.gen", "b.bin", "SECOND", false},       // .bin before .gen
        {"x.32x", "y.md", "SECOND", false},        // .md before .32x
        {"DIR/GAME.BIN", "notes.txt", "FIRST", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        // Both images have the same size, so the header name tells which one was loaded. For the
        // .smd member it reads SECOND only if the bytes were also put back in order after
        // unpacking.
        Offer("pack.zip", MakeStoredZip({{c.aName, a}, {c.bName, c.interleaveB ? Interleave(b) : b}}));
        ASSERT_EQ(RomLoadGenesis(), 1);
        EXPECT_EQ(Name(), Padded(c.expect));
        EXPECT_EQ(RomSize, 0x10000u);
    }
    // Above 4 MB from an archive.
    RomBytes big = MakeRom(0x480000, "E", "BIG ZIPPED");
    Offer("big.zip", MakeStoredZip({{"big.bin", big}}));
    ASSERT_EQ(RomLoadGenesis(), 1);
    ASSERT_NE(RomFullImage, nullptr);
    EXPECT_EQ(RomSize, 0x480000u);
    EXPECT_EQ(memcmp(RomFullImage, big.data(), big.size()), 0);
    EXPECT_EQ(RomCrc32, Crc32(big.data(), big.size()));
}

// A damaged archive is told as damaged, in both families; only a whole archive without a
// game is told that it holds none.
TEST_F(CartFixture, ZipFailures) {
    // Indexed by family, as the text lists the extensions that family accepts.
    const std::string noGame[2] = {
        "ZIP-\xE0\xF0\xF5\xE8\xE2 \xED\xE5 \xF1\xEE\xE4\xE5\xF0\xE6\xE8\xF2 \xF4\xE0\xE9\xEB BIN, "
        "GEN, MD, SMD \xE8\xEB\xE8 32X.",
        "ZIP-\xE0\xF0\xF5\xE8\xE2 \xED\xE5 \xF1\xEE\xE4\xE5\xF0\xE6\xE8\xF2 \xF4\xE0\xE9\xEB SMS "
        "\xE8\xEB\xE8 GG.",
    };
    const char* const damaged = "\xEF\xEE\xE2\xF0\xE5\xE6\xE4\xB8\xED";     // "повреждён"
    const char* const notFound = "ROM \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED.";  // "ROM не найден."
    const char* const damagedArchive =
        "\xC0\xF0\xF5\xE8\xE2 \xEF\xEE\xE2\xF0\xE5\xE6\xE4\xB8\xED!";  // "Архив повреждён!"
    const char* const unpacking =
        "\xCE\xF8\xE8\xE1\xEA\xE0 \xF0\xE0\xF1\xEF\xE0\xEA\xEE\xE2\xEA\xE8!";  // "Ошибка распаковки!"
    // 0x8000 bytes are two whole 16 KB pages, so the Master System load has nothing to round up
    // and the same image serves both families.
    RomBytes rom = MakeRom(0x8000);
    for (int family = 0; family < 2; family++) {
        const char* game = family ? "game.sms" : "game.bin";
        const RomBytes whole = MakeStoredZip({{"readme.txt", RomBytes(10, 'x')}, {game, rom}});
        // Where the second member's data and the second directory header start.
        const size_t data = 30 + 10 + 10 + 30 + 8, header = data + rom.size() + 46 + 10;
        // Flips bits in one byte of a copy, so the byte is certain to change whatever it held. The
        // offsets add up local headers of 30 bytes, names and data: the game starts at 30 + 10 +
        // 10 + 30 + 8 = 88, and its directory header at 88 + 0x8000 + 46 + 10 = 32912. Both game
        // names are 8 letters long, so the sums hold for both families; a new name or readme size
        // changes them.
        auto patched = [&](size_t at, u8 value) {
            RomBytes b = whole;
            b[at] ^= value;
            return b;
        };
        struct Case {
            const char* file;
            RomBytes bytes;
            u8 error;
            const char* caption;
        };
        // Two kinds of damage are told apart. When the directory cannot be followed, as in the
        // half file that has lost it from its end, the archive is damaged. When the directory is
        // whole but the member's bytes and CRC disagree, whichever of the two was altered, the
        // unpacking has failed. The archive without a game holds one of the other family, which
        // must not be taken.
        const Case cases[] = {
            {"none.zip",
             MakeStoredZip({{family ? "game.bin" : "game.sms", rom}, {"readme.txt", RomBytes(10)}}),
             RomLoadErrorZipNoMember, notFound},
            {"cut.zip", RomBytes(whole.begin(), whole.begin() + (long)whole.size() / 2),
             RomLoadErrorZipDamaged, damagedArchive},
            // not a header's signature
            {"directory.zip", patched(header, 0x40), RomLoadErrorZipDamaged, damagedArchive},
            {"noise.zip", RomBytes(3000, 0x33), RomLoadErrorZipDamaged, damagedArchive},
            // its CRC no longer matches
            {"data.zip", patched(data + 0x300, 0xFF), RomLoadErrorZipExtract, unpacking},
            {"crc.zip", MakeStoredZip({{game, rom, 0x12345678}}), RomLoadErrorZipExtract, unpacking},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(game) + " in " + c.file);
            Offer(c.file, c.bytes);
            EXPECT_EQ(family ? RomLoadSms() : RomLoadGenesis(), 0);
            EXPECT_EQ(RomLoadError, c.error);
            EXPECT_EQ(RomSize, 0u);
            const char *text = nullptr, *caption = nullptr;
            ASSERT_EQ(RomLoadErrorBox(RomLoadError, family, &text, &caption), 1);
            EXPECT_STREQ(caption, c.caption);
            // noGame holds std::string, so this compares the characters and not the pointers. The
            // other errors are checked for one word of their text.
            if (c.error == RomLoadErrorZipNoMember)
                EXPECT_EQ(text, noGame[family]);
            else
                EXPECT_NE(strstr(text, damaged), nullptr) << text;
        }
        // The whole archive loads its game.
        Offer("whole.zip", whole);
        // The same bytes load when unpatched, so the failures above come from the changes made and
        // not from how the archive was built.
        EXPECT_EQ(family ? RomLoadSms() : RomLoadGenesis(), 1);
        EXPECT_EQ(memcmp(MdRomImage, rom.data(), rom.size()), 0);
    }
}

TEST_F(CartFixture, AutomaticRegionSelectsTheMachineForIt) {
    struct Case {
        const char* field;
        u8 order;
        u8 country;
        u32 frameRate;
    };
    // One letter settles the region whatever the order: J gives country 1 and E gives country 2,
    // the one that runs at 50 frames. With several letters CountryOrder chooses among them, so JUE
    // under order 3 gives 2.
    const Case cases[] = {{"J", 0, 1, 60}, {"E", 0, 2, 50}, {"JUE", 3, 2, 50}, {"JU", 2, 0, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        CountryAutoDetect = 1;
        CountryOrder = c.order;
        RomBytes rom = MakeRom(0x20000, c.field);
        Offer("auto.bin", rom);
        ASSERT_EQ(RomLoadGenesis(), 1);
        EXPECT_EQ(CurrentCountry, c.country);
        EXPECT_EQ(SysFrameRate, c.frameRate);
        EXPECT_EQ(SysMachine, MachineMegaDrive);
        // The power-on for the region kept the loaded image.
        EXPECT_EQ(memcmp(MdRomImage, rom.data(), rom.size()), 0);
    }
    // Without the automatic region the setting stays.
    CountryAutoDetect = 0;
    SysSelectMachine(MachineMegaDrive, 0, 1, 0);
    // With detection on, a J cartridge would set country 1, as in the first row above, so a 0 here
    // shows that the header was not consulted.
    Offer("fixed.bin", MakeRom(0x20000, "J"));
    ASSERT_EQ(RomLoadGenesis(), 1);
    EXPECT_EQ(CurrentCountry, 0);
}

TEST_F(CartFixture, HeaderMarksAndName) {
    RomBytes rom = MakeRom(0x20000);
    // Copied by length because the two zero bytes are part of the mark: SV followed by zeros
    // counts, while the SVP and blank used further down does not.
    memcpy(&rom[0x1C8], "SV\0\0", 4);
    memcpy(&rom[0x105], "PICO", 4);
    // The literal is split because B and C are hex digits and would otherwise be taken into the
    // escape before them. The byte 0x7F is the last one kept; 0x80 and 0xFF become blanks.
    const char raw[] =
        "A\x01"
        "B\x7F\x80\xFF"
        "C/\\:*";
    memset(&rom[0x150], 0, 48);
    memcpy(&rom[0x150], raw, sizeof raw - 1);
    Offer("marks.bin", rom);
    ASSERT_EQ(RomLoadGenesis(), 1);
    EXPECT_EQ(SvpPresence, 1);
    EXPECT_EQ(PicoPresence, 1);
    // Kept for display: only the bytes outside 0x20..0x7F become blanks.
    EXPECT_EQ(Name(), Padded("A B\x7F  C/\\:*"));

    // Near misses of both marks. The load before left both flags at 1, so this also shows that a
    // load clears them.
    memcpy(&rom[0x1C8], "SVP ", 4);
    memcpy(&rom[0x105], "PICA", 4);
    Offer("plain.bin", rom);
    ASSERT_EQ(RomLoadGenesis(), 1);
    EXPECT_EQ(SvpPresence, 0);
    EXPECT_EQ(PicoPresence, 0);
}

TEST_F(CartFixture, ChecksumRangeAndFix) {
    // Every word after 0x200 is 1; the sum counts the words below the end.
    struct Case {
        u32 endAddress;
        u32 words;
    };
    const Case cases[] = {
        {0x0FFFFF, (0x100000 - 0x200) / 2},
        {0, (0x400000 - 0x200) / 2},
        {0x5FFFFF, (0x400000 - 0x200) / 2},
        {0x1FF, (0x200 - 0x200) / 2 + 0},  // end 0x200: nothing summed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.endAddress);
        RomBytes rom(0x400000, 0);
        // Words are big-endian, so a 1 in the odd byte makes the word 1 and the sum equals the
        // number of words added.
        for (u32 a = 0x200; a < rom.size(); a += 2) rom[a + 1] = 1;
        rom[0x1A5] = (u8)(c.endAddress >> 16), rom[0x1A6] = (u8)(c.endAddress >> 8),
        rom[0x1A7] = (u8)c.endAddress;
        // A stored checksum that matches none of the expected sums, so a corrected header and an
        // untouched one cannot be confused.
        rom[0x18E] = 0x12, rom[0x18F] = 0x34;
        AutoChecksums = 1;
        Offer("sum.bin", rom);
        ASSERT_EQ(RomLoadGenesis(), 1);
        // The checksum keeps the low 16 bits: 0x7FF00 words of 1 give 0xFF00.
        u16 expect = (u16)c.words;
        EXPECT_EQ((MdRomImage[0x18E] << 8) | MdRomImage[0x18F], expect);
        AutoChecksums = 0;
        ASSERT_EQ(RomLoadGenesis(), 1);
        EXPECT_EQ((MdRomImage[0x18E] << 8) | MdRomImage[0x18F], 0x1234);
    }
}

TEST_F(CartFixture, ChecksumFixSurvivesTheResetOfALargeImage) {
    RomBytes rom = MakeRom(0x500000);
    // Spoils the high byte of a correct checksum, which gives the load something to fix. The image
    // is above 4 MB, so there is also a whole copy apart from MdRomImage; a reset that refilled
    // MdRomImage from an uncorrected copy would bring the spoiled byte back.
    rom[0x18E] ^= 0xFF;
    AutoChecksums = 1;
    Offer("large.bin", rom);
    ASSERT_EQ(RomLoadGenesis(), 1);
    u8 fixed = MdRomImage[0x18E];
    EXPECT_NE(fixed, rom[0x18E]);
    SysHardReset();
    EXPECT_EQ(MdRomImage[0x18E], fixed);
}

TEST_F(CartFixture, PerGameValuesByCrc) {
    // Has to be on before the load, which is when the cartridge is also handed to the Mega CD side
    // as McdCartRom. It is turned off at the end because it is a global that later tests share.
    CartBootEnabled = 1;
    RomBytes rom = MakeRom(0x30000);
    Offer("boot.bin", rom);
    ASSERT_EQ(RomLoadGenesis(), 1);
    EXPECT_EQ(McdCartMode, 1);
    ASSERT_NE(McdCartRom, nullptr);
    EXPECT_EQ(McdCartRomSize, 0x30000u);
    EXPECT_EQ(memcmp(McdCartRom, rom.data(), rom.size()), 0);
    EXPECT_EQ(RomGunOffsetX, 0);
    EXPECT_EQ(RomGunOffsetY, 0);
    CartBootEnabled = 0;
}

TEST_F(CartFixture, DeinterleaveDropsAPartialBlock) {
    RomBytes plain = MakeRom(0x8000);
    RomBytes smd = Interleave(plain);
    smd.resize(smd.size() + 100, 0x55);  // trailing bytes short of a block
    // The length is 512 + 2 * 16384 + 100; the two whole blocks give 0x8000 bytes and the last 100
    // are dropped.
    ASSERT_EQ(RomDeinterleaveSmd(smd.data(), (u32)smd.size()), 1);
    EXPECT_EQ(RomSize, 0x8000u);
    EXPECT_EQ(memcmp(MdRomImage, plain.data(), plain.size()), 0);
    // 300 bytes do not even hold the 512-byte header. Taking the header off an unsigned size this
    // small would wrap to a huge number, so it has to be refused first.
    EXPECT_EQ(RomDeinterleaveSmd(smd.data(), 300), 0);
}

TEST_F(CartFixture, MasterSystemImagesAreRoundedAndMirrored) {
    struct Case {
        const char* file;
        u32 size;
        u32 romSize;
        bool header;
        u8 model;
    };
    // Sizes go up to whole 16 KB pages: 40000 becomes 3 * 16384 = 49152, and 8192 becomes 16384.
    // The .gg file has 512 bytes beyond its two pages, which are dropped as a header and not
    // rounded up to a third page. Its extension is also what sets model 1.
    const Case cases[] = {
        {"a.sms", 49152, 49152, false, 0},     {"b.sms", 40000, 49152, false, 0},
        {"c.gg", 32768 + 512, 32768, true, 1}, {"d.SG", 16384, 16384, false, 0},
        {"e.sc", 8192, 16384, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RomBytes rom(c.size);
        for (u32 i = 0; i < c.size; i++) rom[i] = (u8)(i * 13 + 1);
        Offer(c.file, rom);
        ASSERT_EQ(RomLoadSms(), 1);
        EXPECT_EQ(RomSize, c.romSize);
        EXPECT_EQ(SmsModel, c.model);
        u32 skip = c.header ? 512 : 0;
        u32 data = c.size - skip;
        EXPECT_EQ(memcmp(MdRomImage, rom.data() + skip, data), 0);
        // Short of a page the cartridge reads open bus.
        for (u32 i = data; i < c.romSize; i++) ASSERT_EQ(MdRomImage[i], 0xFF) << i;
        // The image repeats through the whole of MdRomImage. Every 17th copy is compared to keep
        // the test short, and the loop condition keeps each comparison inside the array.
        for (u32 at = c.romSize; at + c.romSize <= MdRomImageSize; at += c.romSize * 17)
            ASSERT_EQ(memcmp(MdRomImage + at, MdRomImage, c.romSize), 0) << at;
        // An image of three pages need not divide the array evenly, so the last copy may be a
        // partial one that the loop skips. The remainder finds the byte that belongs at the very
        // end.
        EXPECT_EQ(MdRomImage[MdRomImageSize - 1], MdRomImage[(MdRomImageSize - 1) % c.romSize]);
        EXPECT_EQ(SramKind, 3);
        // Covers the rounded size, fill included: for the 40000-byte file the CRC runs over 49152
        // bytes.
        EXPECT_EQ(RomCrc32, Crc32(MdRomImage, c.romSize));
    }
    Offer("e.txt", RomBytes(1024, 1));
    EXPECT_EQ(RomLoadSms(), 0);
    EXPECT_EQ(RomLoadError, RomLoadErrorNotSms);
    // One byte over 4 MB, a lower limit than the 6 MB of the Mega Drive load.
    Offer("f.sms", RomBytes(0x400001, 1));
    EXPECT_EQ(RomLoadSms(), 0);
    EXPECT_EQ(RomLoadError, RomLoadErrorTooLarge);
}

TEST_F(CartFixture, MasterSystemZipLastExtensionWins) {
    struct Case {
        const char* a;
        const char* b;
        const char* name;
        u8 model;
    };
    // A .gg or .mv member is taken over a .sms one whether it comes first or second, so it is the
    // rank of the extension that wins and not the place in the archive.
    const Case cases[] = {{"x.sms", "y.gg", "y", 1}, {"x.sms", "y.mv", "y", 0}, {"x.gg", "y.sms", "x", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b);
        RomBytes ra(16384, 0xA0), rb(16384, 0xB0);
        Offer("sms.zip", MakeStoredZip({{c.a, ra}, {c.b, rb}}));
        ASSERT_EQ(RomLoadSms(), 1);
        EXPECT_EQ(SmsModel, c.model);
        // Each member is one page of a single value, so the first byte tells which was loaded.
        EXPECT_EQ(MdRomImage[0], c.name[0] == 'x' ? 0xA0 : 0xB0);
        // The game's name is the archive's base name.
        EXPECT_EQ(Name().substr(0, 4), "sms ");
    }
}

}  // namespace

namespace {

TEST(CartDialog, RememberedPathSplitsIntoFolderAndName) {
    struct Case {
        const char* remembered;
        const char* folder;
        const char* file;
    };
    // The cut comes after the last backslash or, when there is none, after the drive's colon. The
    // separator stays with the folder, and either part may be empty.
    const Case cases[] = {
        {"C:\\Games\\MD\\sonic.bin", "C:\\Games\\MD\\", "sonic.bin"},
        {"D:sonic.gen", "D:", "sonic.gen"},
        {"sonic.md", "", "sonic.md"},
        {"", "", ""},
        {"C:\\Games\\", "C:\\Games\\", ""},
    };
    // The running game's path is not the dialog's: a cancelled choice must leave it.
    snprintf(RomFilePath, sizeof RomFilePath, "C:\\Games\\running.bin");
    for (const Case& c : cases) {
        char folder[RomPathSize], name[RomPathSize];
        EXPECT_TRUE(RomDialogStart(c.remembered, name, sizeof name, folder, sizeof folder));
        EXPECT_STREQ(folder, c.folder) << c.remembered;
        EXPECT_STREQ(name, c.file) << c.remembered;
        EXPECT_STREQ(RomFilePath, "C:\\Games\\running.bin");
    }
    // Four bytes hold neither the folder in the first call nor the file name in the second, where
    // the two buffers change places. A part that does not fit makes the call fail, and the folder
    // is left empty, not cut to a path that names another place.
    char tiny[4], name[RomPathSize];
    EXPECT_FALSE(RomDialogStart("C:\\Games\\x.bin", name, sizeof name, tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
    EXPECT_FALSE(RomDialogStart("C:\\Games\\long.bin", tiny, sizeof tiny, name, sizeof name));
    // This test has no fixture to clean up after it, so the made-up path is cleared here before
    // other tests see it.
    RomFilePath[0] = 0;
}

}  // namespace
