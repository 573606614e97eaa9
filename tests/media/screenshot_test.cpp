// Screenshots: run-length packing, brightening, file names and the files themselves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/endian.h"
#include "common/full_disk.h"
#include "common/test_files.h"
#include "common/watched_files.h"
#include "md/vdp/vdp.h"
#include "media/screenshot.h"
#include "play/cart_load.h"
#include "play/config.h"
#include "shell/commands.h"
#include "shell/sys.h"
#include "video/video.h"

namespace {

// Checks how a screenshot is made, from row packing, brightening and scaling up to whole files
// written by ShotTake. The early tests call single steps on small byte buffers, while the later
// ones write pictures into real files and read them back byte by byte. Much of the input travels
// through globals such as SysMachine, ScreenshotMode, ShotRequest and Brighten, so a test sets
// them before the call and several put them back at the end. Pixels are three bytes in blue,
// green, red order throughout.
struct Px {
    u8 b, g, r;
};

std::vector<u8> row_of(std::initializer_list<Px> pixels) {
    std::vector<u8> v;
    for (const Px& p : pixels) v.insert(v.end(), {p.b, p.g, p.r});
    return v;
}

TEST(ShotPack, PacketsOfARow) {
    const Px A = {1, 2, 3}, B = {4, 5, 6}, C = {7, 8, 9};
    struct Case {
        const char* name;
        std::vector<u8> row;
        std::vector<u8> packed;
    };
    // A packet's first byte has the top bit set for a run, and its low seven bits hold the pixel
    // count less one, so 0x89 is a run of ten and 0x02 is three raw pixels. In "raw then run" the
    // first C still belongs to the raw packet, and only the two after it form the run 0x81.
    const Case cases[] = {
        {"ten equal", row_of({A, A, A, A, A, A, A, A, A, A}), {0x89, 1, 2, 3}},
        {"raw then run", row_of({A, B, C, C, C}), {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x81, 7, 8, 9}},
        {"run then raw", row_of({A, A, B, C}), {0x81, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row repeated down a picture tall enough for packing to pay.
        const s32 w = (s32)(c.row.size() / 3), h = 600;
        std::vector<u8> pixels;
        // The two mixed rows shrink by a single byte each, 15 to 14 and 12 to 11, so it takes 600
        // rows to save 600 bytes and get past the packer's minimum saving.
        for (s32 y = 0; y < h; y++) pixels.insert(pixels.end(), c.row.begin(), c.row.end());
        std::vector<u8> out(pixels.size());
        const u32 n = ShotPackTgaRle(pixels.data(), out.data(), w, h);
        // An exact multiple of the row's size also shows that no packet runs on into the next row,
        // which "ten equal" would otherwise allow, its whole picture being one colour.
        ASSERT_EQ(n, c.packed.size() * h);
        for (s32 y = 0; y < h; y++)
            ASSERT_EQ(0, memcmp(&out[y * c.packed.size()], c.packed.data(), c.packed.size())) << "row " << y;
    }
}

TEST(ShotPack, LongRunsAndRawPacketsSplitAt128AndStopAtRowEnds) {
    const s32 w = 300, h = 4;
    std::vector<u8> pixels((size_t)w * h * 3, 0x55);
    // Row 1 is all different pixels; rows 0, 2 and 3 one colour.
    for (s32 x = 0; x < w; x++) {
        // The column number is spread over two bytes because 300 columns do not fit in one: column
        // 256 becomes 0, 1 and stays different from column 0.
        u8* p = &pixels[((size_t)w + x) * 3];
        p[0] = (u8)x;
        p[1] = (u8)(x >> 8);
        p[2] = 0;
    }
    std::vector<u8> out(pixels.size());
    const u32 n = ShotPackTgaRle(pixels.data(), out.data(), w, h);
    // A one-colour row: runs of 128, 128 and 44; the varied row: raw packets of 128, 128, 44.
    const u32 runRow = 3 * 4, rawRow = 3 + 300 * 3;
    // This comes to 36 + 903 = 939 bytes. Rows 2 and 3 touch and share a colour, so runs crossing
    // the row end would need only five packets for their 600 pixels, not six.
    ASSERT_EQ(n, 3 * runRow + rawRow);
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[4], 0xFF);
    EXPECT_EQ(out[8], 0x80 + 43);
    // Row 1 starts at byte 12. Its second header follows one header and 128 pixels of three bytes,
    // its third follows two headers and 256 pixels.
    EXPECT_EQ(out[runRow], 127);
    EXPECT_EQ(out[runRow + 1 + 128 * 3], 127);
    EXPECT_EQ(out[runRow + 2 + 256 * 3], 43);
}

TEST(ShotPack, GivesUpWhenItSavesTooLittle) {
    // Noise: every pixel differs from its neighbour, packing only adds bytes.
    const s32 w = 64, h = 64;
    std::vector<u8> noise((size_t)w * h * 3);
    u32 x = 12345;
    for (u8& b : noise) {
        // The unsigned product simply wraps, so the noise is the same in every run. The byte comes
        // from bits 16 to 23, as the low bits of such a generator repeat quickly.
        x = x * 1103515245 + 12345;
        b = (u8)(x >> 16);
    }
    std::vector<u8> out(noise.size());
    // Zero means "not packed", not an empty picture; the file writer then has to store the pixels
    // raw, as TgaKinds checks with its noise picture.
    EXPECT_EQ(ShotPackTgaRle(noise.data(), out.data(), w, h), 0u);
    // A flat picture that would save fewer than 400 bytes (364) is not packed either.
    std::vector<u8> flat(10 * 14 * 3, 7);
    std::vector<u8> out2(flat.size());
    // The 420 bytes would become 14 packets of 4 bytes, 56 in all, which leaves the saving of 364.
    EXPECT_EQ(ShotPackTgaRle(flat.data(), out2.data(), 10, 14), 0u);
    std::vector<u8> flat2(100 * 14 * 3, 7);
    std::vector<u8> out3(flat2.size());
    // A hundred pixels still fit in one run, so the rows again take 4 bytes each, but now 4200
    // bytes shrink to 56 and packing pays.
    EXPECT_EQ(ShotPackTgaRle(flat2.data(), out3.data(), 100, 14), 14u * 4);
}

TEST(ShotBrightness, OnlyWithBrightenOn) {
    struct Case {
        u8 brighten, in, out;
    };
    // The expected values equal the input plus its top three bits: 0x80 gains 4, 0xF8 gains 7 and
    // reaches 0xFF without overflowing, and anything below 0x20 gains nothing.
    const Case cases[] = {
        {1, 0xF8, 0xFF}, {1, 0x80, 0x84}, {1, 0x1F, 0x1F}, {1, 0x20, 0x21}, {0, 0xF8, 0xF8}};
    for (const Case& c : cases) {
        Brighten = c.brighten;
        u8 p[3] = {c.in, c.in, c.in};
        ShotApplyBrightness(p);
        EXPECT_EQ(p[0], c.out);
        EXPECT_EQ(p[2], c.out);
    }
    Brighten = 0;
}

TEST(ShotScale, A256PixelRowBecomes640) {
    // The scaler runs inside ShotRenderGame; its rule on one row: P, Q -> P, P, avg, Q, Q.
    std::vector<u8> row(256 * 3);
    // Neighbours differ in each channel, so a swapped or shifted pixel shows. The last channel
    // alternates between 0 and 0xF8, whose average is 0x7C.
    for (int x = 0; x < 256; x++) {
        row[x * 3] = (u8)(x * 8);
        row[x * 3 + 1] = (u8)(255 - x);
        row[x * 3 + 2] = (u8)(x & 1 ? 0xF8 : 0);
    }
    std::vector<u8> out(640 * 3, 0xEE);
    ShotScaleRow640(row.data(), 256, out.data());
    // Two source pixels give five output pixels, so the 128 pairs fill exactly 640. The average is
    // taken in int and rounds down: 255 and 254 give 254.
    for (int pair = 0; pair < 128; pair++) {
        const u8* p = &row[pair * 6];
        const u8* q = p + 3;
        const u8* o = &out[pair * 15];
        for (int c = 0; c < 3; c++) {
            ASSERT_EQ(o[c], p[c]);
            ASSERT_EQ(o[3 + c], p[c]);
            ASSERT_EQ(o[6 + c], (p[c] + q[c]) / 2);
            ASSERT_EQ(o[9 + c], q[c]);
            ASSERT_EQ(o[12 + c], q[c]);
        }
    }
    // A 320-pixel row: each pixel twice.
    std::vector<u8> wide(320 * 3);
    for (size_t i = 0; i < wide.size(); i++) wide[i] = (u8)(i * 7);
    ShotScaleRow640(wide.data(), 320, out.data());
    for (int x = 0; x < 640; x++)
        for (int c = 0; c < 3; c++) ASSERT_EQ(out[x * 3 + c], wide[(x / 2) * 3 + c]);
}

// The predicate receives nothing but the path, so the set of used names has to live outside it.
// Each use fills or clears the set first.
std::set<std::string> taken;
bool is_taken(const char* path) { return taken.count(path) != 0; }

TEST(ShotNames, FirstFreeNumberAndTheLastOverwritten) {
    char path[CfgPathSize];
    taken.clear();
    ASSERT_TRUE(ShotFileName(path, sizeof path, "C:\\Shots", "Sonic", "tga", is_taken));
    EXPECT_STREQ(path, "C:\\Shots\\Sonic000.tga");
    taken = {"C:\\Shots\\Sonic000.bmp", "C:\\Shots\\Sonic001.bmp"};
    ASSERT_TRUE(ShotFileName(path, sizeof path, "C:\\Shots", "Sonic", "bmp", is_taken));
    EXPECT_STREQ(path, "C:\\Shots\\Sonic002.bmp");
    taken.clear();
    // With all numbers from 000 to 999 used, the call still succeeds and hands back 999, so the
    // caller will overwrite that file.
    for (int n = 0; n < 1000; n++) {
        char name[64];
        snprintf(name, sizeof name, "C:\\Shots\\Sonic%3.3d.tga", n);
        taken.insert(name);
    }
    ASSERT_TRUE(ShotFileName(path, sizeof path, "C:\\Shots", "Sonic", "tga", is_taken));
    EXPECT_STREQ(path, "C:\\Shots\\Sonic999.tga");
    // A name that does not fit is refused, never cut.
    const std::string longGame(300, 'x');
    EXPECT_FALSE(ShotFileName(path, sizeof path, "C:\\Shots", longGame.c_str(), "tga", is_taken));
}

TEST(ShotNames, GameNameByMachine) {
    struct Case {
        u8 machine;
        const char* path;
        const char* header;  // Mega-CD header name, padded to 48 with blanks
        const char* name;
    };
    // A cartridge's name is its file name without folder and extension, with either kind of slash.
    // A Mega-CD name comes from the disc header instead: a single character counts as no name, and
    // characters that Windows forbids in file names turn into underscores.
    const Case cases[] = {
        {MachineMegaDrive, "/roms/Sonic.bin", "", "Sonic"},
        {MachineMasterSystem, "C:\\Games\\Alex Kidd.sms", "", "Alex Kidd"},
        // The Master System over an empty cartridge space: no game, its machine's name.
        {MachineMasterSystem, "", "", "Master System"},
        {MachineMegaCd, "", "SONIC CD", "SONIC CD"},
        {MachineMegaCd, "", "A", "\xCD\xE5\xE8\xE7\xE2. CD"},
        {MachineMegaCd, "", "", "\xCD\xE5\xE8\xE7\xE2. CD"},
        {MachineMegaCd, "", "WHO? A/B:C", "WHO_ A_B_C"},
    };
    // MachineMasterSystem also covers the Game Gear, so the model has to be fixed for the "Master
    // System" case to have one answer.
    SmsModel = SmsModelMasterSystem;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SysMachine = c.machine;
        snprintf(RomLoadedPath, sizeof RomLoadedPath, "%s", c.path);
        // The header name is a fixed field filled up with blanks. The copy below leaves out the
        // terminating zero, so the name must end where the blanks begin.
        memset(RomGameName, ' ', sizeof RomGameName);
        memcpy(RomGameName, c.header, strlen(c.header));
        char name[RomPathSize];
        ShotGameName(name, sizeof name);
        EXPECT_STREQ(name, c.name);
    }
    SysMachine = MachineNone;
}

// The caller frees the pixels. Values climb by 4 or 5 per byte and wrap, so neighbouring pixels
// always differ and the packer finds no runs.
ShotPicture picture_of(s32 w, s32 h) {
    ShotPicture p = {(u8*)malloc((size_t)w * h * 3), w, h};
    for (s32 i = 0; i < w * h * 3; i++) p.pixels[i] = (u8)(i * 31 / 7);
    return p;
}

TEST(ShotFiles, BmpRowsArePaddedToFourBytes) {
    const std::string path = std::string(DRAVIK_BINARY_DIR) + "/media_shot_bmp_test.bmp";
    struct Case {
        s32 w, h;
        u32 stride;
    };
    // The stride is the row's bytes rounded up to a multiple of four: 1366 pixels take 4098 and
    // become 4100, 3 pixels take 9 and become 12, while 960 needs no padding.
    const Case cases[] = {{320, 240, 960}, {1366, 3, 4100}, {1, 2, 4}, {3, 3, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        ShotPicture p = picture_of(c.w, c.h);
        const char* message = nullptr;
        ASSERT_TRUE(ShotWriteFile(path.c_str(), 2, p, &message));
        // EXPECT_EQ compares the addresses of C strings, so the message must be this very constant
        // and not a copy of its text.
        EXPECT_EQ(message, ShotTextBmpDone);
        std::vector<u8> d = ReadWholeFile(path);
        ASSERT_EQ(d.size(), 54u + c.stride * c.h);
        EXPECT_EQ(ReadLe32(&d[2]), d.size());
        EXPECT_EQ(ReadLe32(&d[10]), 54u);
        EXPECT_EQ(ReadLe32(&d[14]), 40u);
        EXPECT_EQ((s32)ReadLe32(&d[18]), c.w);
        // A positive height means the bottom row comes first in a BMP. As the rows below are
        // compared in unchanged order, ShotPicture holds its rows bottom up too.
        EXPECT_EQ((s32)ReadLe32(&d[22]), c.h);
        EXPECT_EQ(ReadLe16(&d[28]), 24);
        for (s32 y = 0; y < c.h; y++)
            ASSERT_EQ(0, memcmp(&d[54 + y * c.stride], p.pixels + y * c.w * 3, c.w * 3)) << "row " << y;
        free(p.pixels);
    }
}

TEST(ShotFiles, TgaKinds) {
    const std::string path = std::string(DRAVIK_BINARY_DIR) + "/media_shot_tga_test.tga";
    ShotPicture flat = {(u8*)malloc(64 * 32 * 3), 64, 32};
    memset(flat.pixels, 0x40, 64 * 32 * 3);
    ShotPicture noise = picture_of(64, 32);
    struct Case {
        const ShotPicture* picture;
        u8 type;
        u8 imageType;
        const char* message;
    };
    // Image type 10 is run-length packed true colour and 2 is raw. Shot type 0 tries packing and
    // falls back to raw with the same message, while type 1 stays raw even where packing would
    // pay.
    const Case cases[] = {
        {&flat, 0, 10, ShotTextTgaDone},
        {&noise, 0, 2, ShotTextTgaDone},  // packing would not pay
        {&flat, 1, 2, ShotTextRawTgaDone},
    };
    for (const Case& c : cases) {
        const char* message = nullptr;
        ASSERT_TRUE(ShotWriteFile(path.c_str(), c.type, *c.picture, &message));
        EXPECT_EQ(message, c.message);
        std::vector<u8> d = ReadWholeFile(path);
        ASSERT_GE(d.size(), 18u + 26);
        EXPECT_EQ(d[0], 0);
        EXPECT_EQ(d[1], 0);
        EXPECT_EQ(d[2], c.imageType);
        EXPECT_EQ(ReadLe16(&d[12]), 64);
        EXPECT_EQ(ReadLe16(&d[14]), 32);
        EXPECT_EQ(d[16], 24);
        EXPECT_EQ(d[17], 0);
        // The flat picture packs to one 4-byte run per row, as 64 pixels fit in a single packet:
        // 128 bytes instead of 6144.
        const size_t data = c.imageType == 2 ? 64 * 32 * 3 : 32 * 4 * 1;
        EXPECT_EQ(d.size(), 18 + data + 26);
        // The signature is 17 characters plus its terminating zero, and closes the 26-byte footer.
        // The 8 bytes before it are two file offsets, the first of which is checked to be zero.
        EXPECT_EQ(0, memcmp(&d[d.size() - 18], "TRUEVISION-XFILE.", 18));
        EXPECT_EQ(ReadLe32(&d[d.size() - 26]), 0u);
        if (c.imageType == 2) EXPECT_EQ(0, memcmp(&d[18], c.picture->pixels, data));
    }
    free(flat.pixels);
    free(noise.pixels);
}

TEST(ShotFiles, AFolderThatCannotTakeTheFile) {
    ShotPicture p = picture_of(8, 8);
    const char* message = nullptr;
    EXPECT_FALSE(ShotWriteFile("/nonexistent-folder/x.tga", 0, p, &message));
    EXPECT_EQ(message, ShotTextBadFolder);
    free(p.pixels);
}

// A full disk leaves no cut picture behind: a new name gets no file, and the last number,
// overwritten when every other is taken, keeps its old picture.
TEST(ShotFiles, AFullDiskLeavesNoCutFile) {
    const std::string path = std::string(DRAVIK_BINARY_DIR) + "/media_shot_full_test";
    ShotPicture p = picture_of(320, 240);
    struct Case {
        u8 type;
        const char* ext;
        bool oldFile;
    };
    // The pixels take 230400 bytes and do not pack, so even type 0 needs far more than the 50000
    // given to FullDisk.
    const Case cases[] = {{0, ".tga", false}, {1, ".tga", false}, {2, ".bmp", false}, {2, ".bmp", true}};
    for (const Case& c : cases) {
        const std::string file = path + c.ext;
        SCOPED_TRACE(std::to_string(c.type) + (c.oldFile ? " over an old file" : ""));
        // A file left by an earlier run would make the check for "no file" fail.
        remove(file.c_str());
        const std::vector<u8> old(100, 0x5A);
        if (c.oldFile) {
            FILE* f = fopen(file.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(fwrite(old.data(), 1, old.size(), f), old.size());
            fclose(f);
        }
        const char* message = nullptr;
        {
            // The inner block ends FullDisk's life before the result is read and before the next
            // case writes its old file.
            FullDisk full(50000);
            ASSERT_TRUE(full.active);
            EXPECT_FALSE(ShotWriteFile(file.c_str(), c.type, p, &message));
        }
        EXPECT_EQ(message, ShotTextDiskFull);
        FILE* f = fopen(file.c_str(), "rb");
        EXPECT_EQ(f != nullptr, c.oldFile);
        if (f) fclose(f);
        // Comparing the contents matters: a writer that opened the old file for writing and then
        // failed would leave the name in place but lose the picture.
        if (c.oldFile) EXPECT_EQ(ReadWholeFile(file), old);
        remove(file.c_str());
    }
    free(p.pixels);
}

TEST(ShotTake, CountsDownAndNeedsAMachine) {
    SysMachine = MachineNone;
    ScreenshotMode = 1;
    ShotRequest = 2;
    CmdLastMessage = nullptr;
    ShotTake();
    EXPECT_EQ(ShotRequest, 1);
    ShotTake();
    EXPECT_EQ(ShotRequest, 0);
    EXPECT_EQ(CmdLastMessage, nullptr);  // no machine: no shot
    // A further call at zero must leave the counter there; counting on would wrap or start another
    // shot.
    ShotTake();
    EXPECT_EQ(ShotRequest, 0);
    // The displayed picture without a reader: nothing, quietly.
    SysMachine = MachineMegaDrive;
    ScreenshotMode = 0;
    ShotRequest = 1;
    ShotTake();
    EXPECT_EQ(CmdLastMessage, nullptr);
    SysMachine = MachineNone;
    ScreenshotMode = 1;
}

// A Mega Drive game "shotgame" whose frame is one colour of 320 x 240, shot as the game
// renders it into raw TGA files in the folder.
void ShootGameInto(const std::string& folder) {
    VidPixelFormat = VidPixelFormatRgb555;
    VdpInterlace = 0;
    // 0x28 is 40 cells of 8 pixels, matching the 320 pixels filled in per line below.
    VdpFrameWidth = 0x28;
    memset(VdpLineBuffer, 0, sizeof VdpLineBuffer);
    memset(VdpLineColors, 0, sizeof VdpLineColors);
    for (u32 y = 0; y < 240; y++) {
        VdpLineBuffer[y * VdpLineSlotBytes] = 0x28;
        // Every pixel uses colour 1, so entry 1 of the colour table alone decides what the whole
        // picture looks like.
        memset(VdpLineBuffer + y * VdpLineSlotBytes + VdpLinePixels, 1, 320);
    }
    SysMachine = MachineMegaDrive;
    snprintf(RomLoadedPath, sizeof RomLoadedPath, "/roms/shotgame.bin");
    snprintf(ScreenshotPath, sizeof ScreenshotPath, "%s", folder.c_str());
    ScreenshotMode = 2;
    // Raw files have a known size and keep the first pixel at byte 18, where the tests can read it
    // directly.
    ScreenshotType = 1;
    Brighten = 0;
}

// The game picture of the present that ends the countdown is the frame as the machine left
// it: rendered before the present's conversion consumes the per-line colour changes.
TEST(ShotTake, GamePictureIsRenderedBeforeThePresent) {
    // The shots go to "<folder>\name": a file beside the folder on Linux, in it on Windows.
    ScratchFolder scratch("media_shot");
    ASSERT_FALSE(scratch.path.empty());
    ShootGameInto(scratch.path);
    const std::string first = std::string(ScreenshotPath) + "\\shotgame000.tga";
    const std::string second = std::string(ScreenshotPath) + "\\shotgame001.tga";
    // A leftover file would count as taken and push the shot to a later number.
    std::remove(first.c_str());
    std::remove(second.c_str());
    struct Case {
        bool prepared;
        const std::string* file;
        u8 red, blue;  // of the first pixel
    };
    // With ShotPrepare the shot keeps the red of the drawn frame although the table has turned
    // blue. Without it the picture is rendered in ShotTake and comes out blue, which also shows
    // that the first case's prepared picture is not used again.
    const Case cases[] = {{true, &first, 0xF8, 0}, {false, &second, 0, 0xF8}};
    for (const Case& c : cases) {
        VdpColorTables[0][1] = 0x7C007C00;  // red as the frame was drawn
        // The request must stand at 1 before ShotPrepare, so that this present is the one that
        // ends the countdown.
        ShotRequest = 1;
        if (c.prepared) ShotPrepare();
        VdpColorTables[0][1] = 0x001F001F;  // blue once the present has run
        CmdLastMessage = nullptr;
        ShotTake();
        EXPECT_EQ(CmdLastMessage, ShotTextRawTgaDone);
        std::vector<u8> d = ReadWholeFile(*c.file);
        ASSERT_EQ(d.size(), 18u + 320 * 240 * 3 + 26);
        EXPECT_EQ(d[2], 2);
        EXPECT_EQ(d[18], c.blue);
        EXPECT_EQ(d[20], c.red);
    }
    std::remove(first.c_str());
    std::remove(second.c_str());
    SysMachine = MachineNone;
    ScreenshotMode = 1;
    ScreenshotType = 0;
}

// A number whose name holds anything, a folder or a FIFO too, is taken: the shot goes to the
// next free one, and the FIFO is never opened (its open would wait for a writer).
TEST(ShotTake, NumbersWhoseNameHoldsAFolderOrAFifoAreTaken) {
    ScratchFolder scratch("media_shot_taken");
    ASSERT_FALSE(scratch.path.empty());
    ShootGameInto(scratch.path);
    const std::string at = scratch.path + "\\shotgame";
    ASSERT_EQ(MakeFolder(at + "000.tga"), 0);
#ifdef _WIN32
    const std::string shot = at + "001.tga";
#else
    // On Linux the FIFO holds number 001, so the shot must land on 002; Windows has only the
    // folder in the way and expects 001.
    WatchedFifo fifo(at + "001.tga");
    ASSERT_TRUE(fifo.made());
    const std::string shot = at + "002.tga";
#endif
    ShotRequest = 1;
    CmdLastMessage = nullptr;
    ShotTake();
    EXPECT_EQ(CmdLastMessage, ShotTextRawTgaDone);
    EXPECT_EQ(ReadWholeFile(shot).size(), 18u + 320 * 240 * 3 + 26);
#ifndef _WIN32
    EXPECT_FALSE(fifo.opened());
#endif
    SysMachine = MachineNone;
    ScreenshotMode = 1;
    ScreenshotType = 0;
}

TEST(ShotDisplay, SizeAndStride) {
    struct Case {
        u8 d3d, full, mode;
        u16 ww, wh, fw, fh;
        s32 w, h;
    };
    // Without Direct3D only the windowed mode 0 case gives 320 x 240, the others 640 x 480. With
    // it the size is the window's, or the resolution's in full screen.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 320, 240},           {0, 0, 1, 0, 0, 0, 0, 640, 480},
        {0, 1, 3, 0, 0, 0, 0, 640, 480},           {1, 0, 0, 960, 720, 1366, 768, 960, 720},
        {1, 1, 0, 960, 720, 1366, 768, 1366, 768},
    };
    for (const Case& c : cases) {
        D3dActive = c.d3d;
        FullScreen = c.full;
        CurrentRenderMode = c.mode;
        // Both arrays hold the height first and then the width, low byte first: 720 is stored as
        // 0xD0, 0x02.
        DWindowSize[0] = (u8)c.wh, DWindowSize[1] = (u8)(c.wh >> 8);
        DWindowSize[2] = (u8)c.ww, DWindowSize[3] = (u8)(c.ww >> 8);
        DResolution[0] = (u8)c.fh, DResolution[1] = (u8)(c.fh >> 8);
        DResolution[2] = (u8)c.fw, DResolution[3] = (u8)(c.fw >> 8);
        s32 w = 0, h = 0;
        ShotDisplaySize(&w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
    D3dActive = 0;
    FullScreen = 0;
    CurrentRenderMode = 1;
    // 1366 pixels: 4098 bytes a row, read with a stride of 4100.
    const s32 w = 1366, h = 3;
    std::vector<u8> rows(4100 * h, 0xAA);
    for (s32 y = 0; y < h; y++) memset(&rows[y * 4100], y + 1, w * 3);
    // Rows close up in place, row 1 moving from byte 4100 to 4098 and row 2 from 8200 to 8196.
    // Moving row 2 first would overwrite the last two bytes of row 1, which still reaches to 8197.
    ShotCompactRows(rows.data(), w, h, 4100);
    for (s32 y = 0; y < h; y++)
        for (s32 i = 0; i < w * 3; i++) ASSERT_EQ(rows[y * w * 3 + i], y + 1);
}

}  // namespace
