// Cheat codes: both decoders, the ROM patches, the round-robin RAM pass and the code files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/test_files.h"
#include "common/watched_files.h"
#include "md/md.h"
#include "media/cheat.h"
#include "media/media_settings.h"
#include "play/cart/cart_fixture.h"
#include "play/cart_load.h"
#include "play/config.h"
#include "play/open_file.h"
#include "shell/sys.h"

namespace {

struct DecodeCase {
    const char* text;
    int result;
    s32 address;  // checked when result is 0
    u16 value;
};

TEST(CheatDecode, MegaDriveFamily) {
    const DecodeCase cases[] = {
        {"", 1, 0, 0},
        {"FF1234:0012", 0, 0xFF1234, 0x0012},
        {"ff1234:1234", 0, 0xFF1234, 0x1234},
        {"FF 1234 : 12 34", 0, 0xFF1234, 0x1234},
        {"200000:1234", 0, 0x200000, 0x1234},
        {"200001:0012", 0, 0x200000, 0x0012},  // made even
        {"400000:0000", 1, 0, 0},
        {"400002:0000", 1, 0, 0},
        {"A10000:0000", 1, 0, 0},
        {"FEFFFF:0000", 1, 0, 0},
        {"FF1234:12", 0, 0xFF1234, 0x0012},  // fewer digits than the form holds
        {"C:1", 0, 0x00000C, 0x0001},
        // A half with no digit at all: no code, never zeros.
        {":1234", 1, 0, 0},
        {":0063", 1, 0, 0},
        {"  :0063", 1, 0, 0},
        {"FF1234:", 1, 0, 0},
        {"FF000C: ", 1, 0, 0},
        {":", 1, 0, 0},
        {" : ", 1, 0, 0},
        // More digits than the form holds: another code if cut, so none.
        {"FF0000:12345", 1, 0, 0},
        {"FFFF0000:0063", 1, 0, 0},
        {"FF0000:006FF003", 1, 0, 0},
        {"1FF0000:0001", 1, 0, 0},
        {"0FF0000:0001", 1, 0, 0},  // a leading zero is a digit too
        {"FF0000:00001", 1, 0, 0},
        {"FG0000:0001", 2, 0, 0},
        {"FF0000:00X1", 2, 0, 0},
        {"FF0000:00:01", 2, 0, 0},
        // Game Genie: one letter at a time shows where its bits go.
        {"BAAA-AAAA", 0, 0x000000, 0x0008},
        {"AEAA-AAAA", 0, 0x000000, 0x0001},  // c1 bits 2-4
        {"ADAA-AAAA", 0, 0x00C000, 0x0000},  // c1 bits 0-1
        {"AAAD-AAAA", 0, 0x300000, 0x0000},  // c3 bits 0-1
        {"AAAT-AAAA", 0, 0x000100, 0x0000},  // c3 bit 4
        {"AAAA-BAAA", 0, 0x000000, 0x1000},  // c4 bit 0
        {"AAAA-ABAA", 0, 0x000000, 0x8000},  // c5 bit 0
        {"AAAA-AAAB", 0, 0x000000, 0x0000},  // c7 bit 0 falls on the cleared bit
        {"AAAA-AAAC", 0, 0x000002, 0x0000},
        {"ABCD-EFGH", 0, 0x3244C6, 0x8200},
        {"abcdefgh", 0, 0x3244C6, 0x8200},
        {"9999-9999", 0, 0x3FFFFE, 0xFFFF},
        {"ABCD-EFGH-", 0, 0x3244C6, 0x8200},
        {"ABCD-EFGH ", 0, 0x3244C6, 0x8200},
        {"ABCD-EFG", 1, 0, 0},    // seven letters
        {"ABCD-EFGHJ", 1, 0, 0},  // nine: the last would be dropped
        {"ABCD-EFGH-ABCD", 1, 0, 0},
        {"ABCD-EFGH!", 1, 0, 0},
        {"ABCD-EFGI", 1, 0, 0},
        {"OBCD-EFGH", 1, 0, 0},
        {"ABQD-EFGH", 1, 0, 0},
        {"ABCD-UFGH", 1, 0, 0},
    };
    for (const DecodeCase& c : cases) {
        CheatDecodedAddress = -2;
        EXPECT_EQ(CheatDecodeGenesis(c.text), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(CheatDecodedAddress, c.address) << c.text;
            EXPECT_EQ(CheatDecodedValue, c.value) << c.text;
        }
    }
}

TEST(CheatDecode, MasterSystemFamily) {
    const DecodeCase cases[] = {
        {"", 1, 0, 0},
        {"00C100:05", 0, 0x00C100, 0x05},
        {"0A0123:05", 0, 0x0A0123, 0x05},
        {"0A012305", 0, 0x0A0123, 0x05},
        {"0A0123:5", 0, 0x0A0123, 0x05},
        {"C1 00:05", 0, 0x00C100, 0x05},  // fewer address digits: no compare byte
        {"C0000:12", 0, 0x0C0000, 0x12},
        {"    C1:5", 0, 0x0000C1, 0x05},
        // A half with no digit at all: no code, never zeros.
        {"      :12", 1, 0, 0},
        {"     :12", 1, 0, 0},
        {"0C0000: ", 1, 0, 0},
        {"0C0000:  ", 1, 0, 0},
        {"  0C0000", 1, 0, 0},
        {"0C0000  ", 1, 0, 0},
        {"        ", 1, 0, 0},
        {":12", 1, 0, 0},  // short of the form's length: not a hexadecimal code at all
        {"0C0000:", 1, 0, 0},
        {"0G0123:05", 2, 0, 0},
        {"0A0123:0Z", 2, 0, 0},
        // More value digits than the form holds.
        {"0A01:234", 1, 0, 0},
        {"0A:12345", 1, 0, 0},
        {"00C1:005", 1, 0, 0},
        {"0A0123:056", 1, 0, 0},
        {"FF0000:12345", 1, 0, 0},
        // ((5 ^ F) << 12 | 3 << 8 | 4 << 4 | 5), compare = ror2(~0x79) ^ 0x45
        {"123-456-789", 0, 0xE49345, 0x12},
        {"123456789", 0, 0xE49345, 0x12},
        {"123-456-78", 1, 0, 0},
        {"123-456-7890", 1, 0, 0},
        {"123-456-78G", 1, 0, 0},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(CheatDecodeSms(c.text), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(CheatDecodedAddress, c.address) << c.text;
            EXPECT_EQ(CheatDecodedValue, c.value) << c.text;
        }
    }
}

// A Mega Drive game of 64 KB whose bytes are their offsets' low bytes.
struct CheatMd : ::testing::Test {
    std::vector<u8> rom = std::vector<u8>(0x400000), ram = std::vector<u8>(0x10000);
    u8 *oldRom = MdRomImage, *oldRam = MdWorkRam;
    u32 oldSize = RomSize;
    void SetUp() override {
        for (size_t i = 0; i < rom.size(); i++) rom[i] = (u8)i;
        MdRomImage = rom.data();
        MdWorkRam = ram.data();
        RomSize = 0x10000;
        SysMachine = MachineMegaDrive;
        CheatInit();
    }
    void TearDown() override {
        CheatClear();
        MdRomImage = oldRom;
        MdWorkRam = oldRam;
        RomSize = oldSize;
        SysMachine = MachineNone;
    }
    CheatRecord* AddOn(const char* code) {
        CheatRecord* r = CheatAdd(code, "");
        if (r) r->enabled = 1;
        return r;
    }
};

TEST_F(CheatMd, RamCodesWriteBytesOrWords) {
    ASSERT_TRUE(AddOn("FF1234:0012"));
    ASSERT_TRUE(AddOn("FF2234:1234"));
    ASSERT_TRUE(AddOn("FF3235:1234"));
    CheatRecord* off = CheatAdd("FF4000:0077", "off");
    ASSERT_TRUE(off);
    CheatApplyRamFrame();  // switched off: nothing
    EXPECT_EQ(ram[0x1234], 0);
    CheatApplyRom();
    CheatApplyRamFrame();
    EXPECT_EQ(ram[0x1234], 0x12);
    EXPECT_EQ(ram[0x1235], 0);
    EXPECT_EQ(ram[0x2234], 0x12);
    EXPECT_EQ(ram[0x2235], 0x34);
    EXPECT_EQ(ram[0x3234], 0);
    EXPECT_EQ(ram[0x3235], 0x34);
    EXPECT_EQ(ram[0x4000], 0);
    EXPECT_STREQ(off->description, "off");
    EXPECT_STREQ(CheatList[0].description, "FF1234:0012");  // the code stands for an empty description
}

TEST_F(CheatMd, RamPassVisitsEightRecordsRoundRobin) {
    char code[16];
    for (int i = 0; i < 10; i++) {
        snprintf(code, sizeof code, "FF%04X:00%02X", 0x100 + i, i + 1);
        ASSERT_TRUE(AddOn(code));
    }
    CheatApplyRom();
    auto written = [&] {
        std::string s;
        for (int i = 0; i < 10; i++) s += ram[0x100 + i] ? '1' : '0';
        std::fill(ram.begin(), ram.end(), 0);
        return s;
    };
    CheatApplyRamFrame();
    EXPECT_EQ(written(), "1111111100");
    CheatApplyRamFrame();
    EXPECT_EQ(written(), "0000000011");
    CheatApplyRamFrame();
    EXPECT_EQ(written(), "1111111100");
    CheatRemoveRom();  // switched off: the cursor starts over
    CheatApplyRamFrame();
    EXPECT_EQ(written(), "0000000000");
    EXPECT_EQ(CheatRamCursor, nullptr);
}

TEST_F(CheatMd, RomCodesPatchAndRestore) {
    CheatRecord* r = AddOn("000100:ABCD");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->savedWord, 0x0001);
    CheatApplyRom();
    EXPECT_EQ(rom[0x100], 0xAB);
    EXPECT_EQ(rom[0x101], 0xCD);
    CheatApplyRom();  // already on: nothing more
    CheatRemoveRom();
    EXPECT_EQ(rom[0x100], 0x00);
    EXPECT_EQ(rom[0x101], 0x01);
    CheatRemoveRom();
    EXPECT_EQ(rom[0x100], 0x00);
    // Beyond the loaded image: refused, never written.
    EXPECT_EQ(CheatAdd("010000:1111", ""), nullptr);
    EXPECT_EQ(CheatAdd("00FFFE:1111", "")->address, 0xFFFE);
    // No cheats on the Mega-CD.
    SysMachine = MachineMegaCd;
    EXPECT_EQ(CheatAdd("FF0000:0001", ""), nullptr);
}

// As the code list adds a typed code: listed as typed, in the list's form, or refused (the
// dialog's box) with nothing added, in either family.
TEST_F(CheatMd, ATypedCodeIsListedAsTypedOrRefused) {
    struct Case {
        u8 machine;
        const char* typed;
        const char* listed;  // null: refused
    };
    const Case cases[] = {
        {MachineMegaDrive, "FF1234:0012", "FF1234:0012"},
        {MachineMegaDrive, "ff0000:12", "FF0000:0012"},
        {MachineMegaDrive, "FF 0000 : 0063", "FF0000:0063"},
        {MachineMegaDrive, "AAAA-BAAA", "000000:1000"},
        {MachineMegaDrive, "aaaabaaa", "000000:1000"},
        {MachineMegaDrive, "FF0000:12345", nullptr},
        {MachineMegaDrive, "FFFF0000:0063", nullptr},
        {MachineMegaDrive, "FF0000:006FF003", nullptr},
        {MachineMegaDrive, "AAAA-BAAAA", nullptr},
        {MachineMegaDrive, "C:1", "00000C:0001"},
        {MachineMegaDrive, ":0063", nullptr},
        {MachineMegaDrive, "FF000C:", nullptr},
        {MachineMegaDrive, "FF000C: ", nullptr},
        {MachineMegaDrive, ":", nullptr},
        {MachineMasterSystem, "00C100:05", "00C100:05"},
        {MachineMasterSystem, "0A012305", "0A0123:05"},
        {MachineMasterSystem, "123-456-789", "E49345:12"},
        {MachineMasterSystem, "0A01:234", nullptr},
        {MachineMasterSystem, "0A:12345", nullptr},
        {MachineMasterSystem, "FF0000:12345", nullptr},
        {MachineMasterSystem, "123-456-7890", nullptr},
        {MachineMasterSystem, "C0000:12", "0C0000:12"},
        {MachineMasterSystem, "C1 00:05", "00C100:05"},
        {MachineMasterSystem, "      :12", nullptr},
        {MachineMasterSystem, "0C0000:  ", nullptr},
        {MachineMasterSystem, "0C0000  ", nullptr},
        {MachineMasterSystem, ":12", nullptr},
        {MachineMasterSystem, "0C0000:", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SysMachine = c.machine;
        CheatClear();
        CheatRecord* r = CheatAdd(c.typed, "");
        if (!c.listed) {
            EXPECT_EQ(r, nullptr);
            EXPECT_EQ(CheatCount(), 0);
            continue;
        }
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(CheatCount(), 1);
        char line[96];
        CheatFormatLine(r, line, sizeof line, false);
        EXPECT_STREQ(line, c.listed);
    }
}

TEST_F(CheatMd, ListHoldsAtMost256Codes) {
    for (int i = 0; i < CheatMaxCodes; i++) ASSERT_TRUE(CheatAdd("FF0000:0001", "")) << i;
    EXPECT_EQ(CheatAdd("FF0000:0001", ""), nullptr);
    EXPECT_EQ(CheatCount(), CheatMaxCodes);
    CheatDelete(&CheatList[0]);
    EXPECT_EQ(CheatCount(), CheatMaxCodes - 1);
    EXPECT_TRUE(CheatAdd("FF0002:0002", ""));
    EXPECT_EQ(CheatList[CheatMaxCodes - 1].address, 0xFF0002);
    EXPECT_EQ(CheatList[CheatMaxCodes].address, -1);
}

u8 gBanks[3];
u8 PageBank(u8 page) { return gBanks[page]; }

TEST(CheatSms, RomCodesCompareAndRestoreFromTheVisibleBank) {
    std::vector<u8> image(0x10000, 0), cart(0x10000);
    for (size_t i = 0; i < cart.size(); i++) cart[i] = (u8)(i >> 14);  // each bank holds its number
    CheatSms = {image.data(), cart.data(), (u32)cart.size(), PageBank};
    gBanks[0] = 0, gBanks[1] = 1, gBanks[2] = 2;
    SysMachine = MachineMasterSystem;
    CheatInit();
    CheatRecord* rom = CheatAdd("028123:05", "");  // compare 02 at 0x8123
    CheatRecord* ram = CheatAdd("00C100:07", "");
    ASSERT_TRUE(rom && ram);
    rom->enabled = ram->enabled = 1;
    image[0x8123] = 0x01;  // does not compare
    CheatApplyRom();
    EXPECT_EQ(image[0x8123], 0x01);
    image[0x8123] = 0x02;  // the page switched to a bank that compares
    CheatApplySmsRom();
    EXPECT_EQ(image[0x8123], 0x05);
    CheatApplyRamFrame();
    EXPECT_EQ(image[0xC100], 0x07);
    CheatRemoveRom();
    EXPECT_EQ(image[0x8123], 0x02);  // from bank 2, which page 2 shows
    gBanks[2] = 9;                   // beyond the 4-bank image: wraps by the page count
    image[0x8123] = 0x05;
    CheatRomApplied = 1;
    CheatRemoveRom();
    EXPECT_EQ(image[0x8123], 0x01);
    CheatClear();
    CheatSms = {};
    SysMachine = MachineNone;
}

TEST(CheatSms, SwitchingOffRestoresOnlyWhatACodePatched) {
    // A ROM code whose compare byte did not match changed nothing: switched off it leaves
    // the byte alone (cartridge RAM in the 0x8000 page keeps the game's value).
    std::vector<u8> image(0x10000, 0), cart(0x10000);
    for (size_t i = 0; i < cart.size(); i++) cart[i] = (u8)(i >> 14);
    CheatSms = {image.data(), cart.data(), (u32)cart.size(), PageBank};
    gBanks[0] = 0, gBanks[1] = 1, gBanks[2] = 2;
    SysMachine = MachineMasterSystem;
    CheatInit();
    CheatRecord* code = CheatAdd("028123:05", "");
    ASSERT_TRUE(code);
    code->enabled = 1;
    image[0x8123] = 0x33;
    CheatApplyRom();
    ASSERT_EQ(image[0x8123], 0x33);
    CheatRemoveRom();
    EXPECT_EQ(image[0x8123], 0x33);
    CheatClear();
    CheatSms = {};
    SysMachine = MachineNone;
}

// Code files: read with the game, written in the decoded form through a replaced file.
struct CheatPatFile : CheatMd {
    ScratchFolder scratch{"pat"};
    const std::string& folder = scratch.path;
    std::string path;
    void SetUp() override {
        CheatMd::SetUp();
        ASSERT_FALSE(folder.empty());
        StrCopyTo(PatchFiles, sizeof PatchFiles, (folder + "/").c_str());
        StrCopyTo(RomFilePath, sizeof RomFilePath, "/games/Some Game.bin");
        path = folder + "/Some Game.pat";
    }
    void TearDown() override {
        PatchFiles[0] = RomFilePath[0] = 0;
        CheatMd::TearDown();
    }
    static void StrCopyTo(char* d, size_t n, const char* s) { snprintf(d, n, "%s", s); }
    void Write(const std::string& text) {
        FILE* f = fopen(path.c_str(), "wb");
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    std::string Read() {
        std::string s;
        FILE* f = fopen(path.c_str(), "rb");
        if (!f) return "<none>";
        int c;
        while ((c = fgetc(f)) != EOF) s += (char)c;
        fclose(f);
        return s;
    }
};

TEST_F(CheatPatFile, ReaderSkipsBlankStartsOverlongTailsAndCarriageReturns) {
    // However long, a line is one: the tail of this one, which starts with a code, is not.
    std::string longLine = "FF0010:0010 " + std::string(243, 'x') + "FF0020:0020 tail\n";
    Write(
        "ff0000:0001 lives\r\n"
        "  FF0002:0002 indented, ignored\n"
        "\tFF0004:0004 tab, ignored\n"
        "\n"
        "NOTACODE junk\n" +
        longLine +
        "AAAA-BAAA\t\t genie one\r\n"
        "FF0006:0006");
    CheatLoadPatFile();
    ASSERT_EQ(CheatCount(), 4);
    EXPECT_EQ(CheatList[0].address, 0xFF0000);
    EXPECT_STREQ(CheatList[0].description, "lives");
    EXPECT_EQ(CheatList[1].address, 0xFF0010);
    EXPECT_EQ(strlen(CheatList[1].description), (size_t)CheatDescriptionMax);
    EXPECT_EQ(CheatList[2].address, 0);
    EXPECT_EQ(CheatList[2].value, 0x1000);
    EXPECT_STREQ(CheatList[2].description, "genie one");
    EXPECT_EQ(CheatList[3].address, 0xFF0006);
    EXPECT_EQ(CheatList[0].enabled, 0);  // loaded codes stay off
}

// A line ends at its line feed, its carriage return and line feed, or a carriage return alone,
// whatever it holds. A damaged line holding a NUL byte is a bad line, and it alone: the line
// after it keeps its code, also in the file written back.
TEST_F(CheatPatFile, ALineEndsAtItsLineEndWhateverItHolds) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string file;
        const char* written;  // after the game is left
    };
    const Case cases[] = {
        {"in a description", "FF0000:0001 o\0ne\nFF0002:0002 two\nFF0004:0004 three\n"s,
         "FF0002:0002\ttwo\r\nFF0004:0004\tthree\r\n"},
        {"in a code", "FF00"s + '\0' + "00:0001 one\r\nFF0002:0002 two\r\n", "FF0002:0002\ttwo\r\n"},
        {"a line of it alone", "\0\nFF0002:0002 two\n\0\r\nFF0004:0004 three"s,
         "FF0002:0002\ttwo\r\nFF0004:0004\tthree\r\n"},
        {"past the description's end", "FF0000:0001 one " + std::string(300, 'x') + "\0\nFF0002:0002 two\n"s,
         "FF0002:0002\ttwo\r\n"},
        {"on the last line", "FF0002:0002 two\nFF0004:0004 th\0ree"s, "FF0002:0002\ttwo\r\n"},
        {"a long gap before the description", "FF0000:0001" + std::string(300, ' ') + "far\n",
         "FF0000:0001\tfar\r\n"},
        {"a carriage return alone", "FF0000:0001\tone\rFF0002:0002\ttwo\r\n",
         "FF0000:0001\tone\r\nFF0002:0002\ttwo\r\n"},
        {"carriage returns alone, the last at the end", "FF0000:0001 one\r\r\rFF0002:0002 two\r",
         "FF0000:0001\tone\r\nFF0002:0002\ttwo\r\n"},
        {"a line feed, then a carriage return", "FF0000:0001 one\n\rFF0002:0002 two\n",
         "FF0000:0001\tone\r\nFF0002:0002\ttwo\r\n"},
        {"in a line ended by a carriage return", "FF0000:0001 o\0ne\rFF0002:0002 two\n"s,
         "FF0002:0002\ttwo\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.file);
        CheatLoadPatFile();
        CheatLeaveGame();
        EXPECT_EQ(Read(), c.written);
    }
}

// A line whose code holds more than its form does is a bad line, as is one whose code runs
// past the longest a code can be (cut there it would read as another code), and one whose code
// leaves its address or value without a digit.
TEST_F(CheatPatFile, OverlongCodesAndEmptyHalvesAreBadLines) {
    struct Case {
        u8 machine;
        std::string file;
        std::vector<std::pair<s32, u16>> codes;
    };
    const Case cases[] = {
        {MachineMegaDrive,
         "FF0000:0001 one\r\n"
         "FF0000:12345 value of five digits\r\n"
         "FFFF0000:0063 address of eight\r\n"
         "FF0000:006FF003 value of eight\r\n"
         "AAAA-BAAAA nine letters\r\n"
         "AAAA-----BAAA-----:1 a genie code if cut\r\n"
         "FF0002:0002 two\r\n",
         {{0xFF0000, 0x0001}, {0xFF0002, 0x0002}}},
        {MachineMasterSystem,
         "00C100:05 one\r\n"
         "0A01:234 value of three digits\r\n"
         "0A:12345 value of five\r\n"
         "00C102:07 two\r\n",
         {{0x00C100, 0x05}, {0x00C102, 0x07}}},
        {MachineMegaDrive,
         "FF0000:0001 one\r\n"
         ":0063 the reset vector\r\n"
         "FF000C: no value\r\n"
         "FF000E:\t0001 the value past a tab\r\n"
         ":\r\n"
         "FF0002:0002 two\r\n",
         {{0xFF0000, 0x0001}, {0xFF0002, 0x0002}}},
        {MachineMasterSystem,
         "00C100:05 one\r\n"
         ":12 no address\r\n"
         "0C0000:\t12 the value past a tab\r\n"
         "00C102:07 two\r\n",
         {{0x00C100, 0x05}, {0x00C102, 0x07}}},
    };
    StrCopyTo(SMSPatchFiles, sizeof SMSPatchFiles, (folder + "/").c_str());
    const u8 model = SmsModel;
    SmsModel = SmsModelMasterSystem;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine == MachineMegaDrive ? "Mega Drive" : "Master System");
        SysMachine = c.machine;
        CheatClear();
        Write(c.file);
        CheatLoadPatFile();
        ASSERT_EQ(CheatCount(), (int)c.codes.size());
        for (size_t i = 0; i < c.codes.size(); i++) {
            EXPECT_EQ(CheatList[i].address, c.codes[i].first) << i;
            EXPECT_EQ(CheatList[i].value, c.codes[i].second) << i;
        }
    }
    SMSPatchFiles[0] = 0;
    SmsModel = model;
    SysMachine = MachineMegaDrive;
}

TEST_F(CheatPatFile, WriterUsesTheDecodedFormAndKeepsAnEmptyListsFile) {
    EXPECT_EQ(Read(), "<none>");
    CheatLoadPatFile();  // no file: nothing, silently
    EXPECT_EQ(CheatCount(), 0);
    CheatSavePatFile();  // empty list: nothing written
    EXPECT_EQ(Read(), "<none>");
    ASSERT_TRUE(CheatAdd("AAAA-BAAA", "genie"));
    ASSERT_TRUE(CheatAdd("ff0001:12", "byte"));
    CheatSavePatFile();
    EXPECT_EQ(Read(), "000000:1000\tgenie\r\nFF0001:0012\tbyte\r\n");
    CheatClear();
    CheatLoadPatFile();
    ASSERT_EQ(CheatCount(), 2);
    CheatSavePatFile();
    EXPECT_EQ(Read(), "000000:1000\tgenie\r\nFF0001:0012\tbyte\r\n");
}

// The file keeps what the player left in the list: the codes deleted in the dialog are gone
// from it, every one of them too. An empty list the player did not empty says nothing of the
// file: it stays as it was, whether no file was read or the reader took no code from it.
TEST_F(CheatPatFile, DeletedCodesStayDeletedAndAnUnfilledListLeavesTheFile) {
    const std::string codes = "FF0000:0001\tlives\r\nFF0002:0002\ttime\r\n";
    // Saved as Notepad's "Unicode" (UTF-16 with its mark): not one line the reader can take.
    std::string utf16 = "\xFF\xFE";
    for (char c : codes) utf16 += std::string{c, '\0'};
    struct Case {
        const char* what;
        std::string file;
        bool loaded;  // the game's file read when it opened
        int deleted;  // codes deleted from the front of the list
        std::string after;
    };
    const Case cases[] = {
        {"every code deleted", codes, true, 2, "<none>"},
        {"one code deleted", codes, true, 1, "FF0002:0002\ttime\r\n"},
        {"the file not read", codes, false, 0, codes},
        {"a file the reader takes no code from", utf16, true, 0, utf16},
    };
    const std::string other = folder + "/Other Game.pat";
    auto exists = [](const std::string& p) {
        FILE* f = fopen(p.c_str(), "rb");
        if (f) fclose(f);
        return f != nullptr;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The game before had every code deleted: its file goes, and that is not this game's.
        StrCopyTo(RomFilePath, sizeof RomFilePath, "/games/Other Game.bin");
        FILE* f = fopen(other.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs("FF0004:0004\tother\r\n", f);
        fclose(f);
        CheatLoadPatFile();
        ASSERT_EQ(CheatCount(), 1);
        CheatDelete(&CheatList[0]);
        CheatLeaveGame();
        EXPECT_FALSE(exists(other));
        StrCopyTo(RomFilePath, sizeof RomFilePath, "/games/Some Game.bin");
        Write(c.file);
        if (c.loaded) CheatLoadPatFile();
        for (int i = 0; i < c.deleted; i++) CheatDelete(&CheatList[0]);
        CheatLeaveGame();
        EXPECT_EQ(Read(), c.after);
        remove(path.c_str());
    }
}

// Games of both families and one name share one code file (their code folders are one by
// default): each lists only its own codes, and its leave keeps the other's lines as they
// stand, whichever opens first. A Mega Drive line in the Master System's written form (two
// value digits) counts as the Master System's: kept, not listed.
TEST_F(CheatPatFile, SameNamedGamesOfBothFamiliesKeepEachOthersLines) {
    const u8 md = MachineMegaDrive, sms = MachineMasterSystem;
    struct Visit {
        u8 machine;
        std::vector<std::string> listed;  // after the load, as the list shows them
        std::vector<std::pair<const char*, const char*>> added;
        bool deleteAll;
        std::string after;  // the file after the leave
    };
    struct Case {
        const char* what;
        std::string file;
        std::vector<Visit> visits;
    };
    // Longer than a read buffer: kept whole, though a reader takes 65 characters of it.
    const std::string longLine = "FF0100:0063 " + std::string(5000, 'x');
    const std::string longListed = "FF0100:0063\t" + std::string(CheatDescriptionMax, 'x');
    const Case cases[] = {
        {"the Mega Drive game first",
         "<none>",
         {{md,
           {},
           {{"FF0100:0063", "lives"}, {"FF0102:0001", "level"}},
           false,
           "FF0100:0063\tlives\r\nFF0102:0001\tlevel\r\n"},
          {sms,
           {},
           {{"00C100:05", "ammo"}},
           false,
           "00C100:05\tammo\r\nFF0100:0063\tlives\r\nFF0102:0001\tlevel\r\n"},
          {md,
           {"FF0100:0063\tlives", "FF0102:0001\tlevel"},
           {},
           false,
           "FF0100:0063\tlives\r\nFF0102:0001\tlevel\r\n00C100:05\tammo\r\n"}}},
        {"the Master System game first",
         "<none>",
         {{sms, {}, {{"00C100:05", "ammo"}}, false, "00C100:05\tammo\r\n"},
          {md, {}, {{"FF0100:0063", "lives"}}, false, "FF0100:0063\tlives\r\n00C100:05\tammo\r\n"},
          {sms, {"00C100:05\tammo"}, {}, false, "00C100:05\tammo\r\nFF0100:0063\tlives\r\n"}}},
        {"lines ended by a carriage return alone",
         "00C003:04\tfour\r00C004:05\tfive\r\n",
         {{md,
           {},
           {{"FF0100:0063", "lives"}},
           false,
           "FF0100:0063\tlives\r\n00C003:04\tfour\r\n00C004:05\tfive\r\n"},
          {sms,
           {"00C003:04\tfour", "00C004:05\tfive"},
           {},
           false,
           "00C003:04\tfour\r\n00C004:05\tfive\r\nFF0100:0063\tlives\r\n"}}},
        {"hand-written lines",
         "AAAA-BAAA  genie, by hand\n; a comment\r\nff0001:12 two digits\n123-456-789\tsms genie\r" +
             longLine + "\r\n",
         {{sms,
           {"FF0001:12\ttwo digits", "E49345:12\tsms genie"},
           {},
           false,
           "FF0001:12\ttwo digits\r\nE49345:12\tsms genie\r\nAAAA-BAAA  genie, by hand\r\n" + longLine +
               "\r\n"},
          {md,
           {"000000:1000\tgenie, by hand", longListed},
           {},
           false,
           "000000:1000\tgenie, by hand\r\n" + longListed +
               "\r\nFF0001:12\ttwo digits\r\nE49345:12\tsms genie\r\n"}}},
        {"a Mega Drive line of two value digits",
         "ff0001:12 by hand\r\nFF0002:0002 two\r\n",
         {{md, {"FF0002:0002\ttwo"}, {}, false, "FF0002:0002\ttwo\r\nff0001:12 by hand\r\n"}}},
        {"every code deleted",
         "FF0100:0063\tlives\r\n00C100:05\tammo\r\n",
         {{sms, {"00C100:05\tammo"}, {}, true, "FF0100:0063\tlives\r\n"},
          {md, {"FF0100:0063\tlives"}, {}, true, "<none>"}}},
    };
    StrCopyTo(SMSPatchFiles, sizeof SMSPatchFiles, (folder + "/").c_str());
    const u8 model = SmsModel;
    SmsModel = SmsModelMasterSystem;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        remove(path.c_str());
        if (c.file != "<none>") Write(c.file);
        int visit = 0;
        for (const Visit& v : c.visits) {
            SCOPED_TRACE(visit++);
            SysMachine = v.machine;
            StrCopyTo(RomFilePath, sizeof RomFilePath,
                      v.machine == md ? "/games/Some Game.md" : "/games/Some Game.sms");
            CheatLoadPatFile();
            std::vector<std::string> listed;
            for (int i = 0; i < CheatCount(); i++) {
                char line[96];
                CheatFormatLine(&CheatList[i], line, sizeof line, true);
                listed.push_back(line);
            }
            EXPECT_EQ(listed, v.listed);
            for (const auto& [code, description] : v.added)
                ASSERT_NE(CheatAdd(code, description), nullptr) << code;
            while (v.deleteAll && CheatCount()) CheatDelete(&CheatList[0]);
            CheatLeaveGame();
            EXPECT_EQ(Read(), v.after);
        }
    }
    SMSPatchFiles[0] = 0;
    SmsModel = model;
    SysMachine = MachineMegaDrive;
}

#ifndef _WIN32
// What is no file of the disk at the code file's name is no code file: a FIFO (whose open
// would wait for a writer) and a device that never ends are not read, neither when the game
// opens nor for the lines its leave keeps, and the leave writes the game's codes as where no
// file was.
TEST_F(CheatPatFile, NoFileOfTheDiskIsACodeFile) {
    WatchedFifo fifo(folder + "/pipe");
    ASSERT_TRUE(fifo.made());
    struct Case {
        const char* what;
        std::string target;
    };
    const Case cases[] = {{"a FIFO", fifo.path()}, {"a device", "/dev/zero"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        remove(path.c_str());
        ASSERT_EQ(symlink(c.target.c_str(), path.c_str()), 0);
        CheatLoadPatFile();
        EXPECT_EQ(CheatCount(), 0);
        ASSERT_NE(CheatAdd("FF0000:0001", "one"), nullptr);
        CheatLeaveGame();
        EXPECT_EQ(Read(), "FF0000:0001\tone\r\n");
        EXPECT_FALSE(fifo.opened());
    }
    struct stat st;
    ASSERT_EQ(stat(fifo.path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));  // the link was replaced, not what it named
}
#endif

// A game opened as the program opens one (the running game's codes saved and cleared, the
// game started, then its code file read) gets the codes of its own file back: the file named
// after the game in its family's folder, not a file of that name in another family's, nor the
// previous game's codes. They come back switched off, as the file keeps no switch; a ROM code
// keeps the word of the game's own image for its restore.
struct CheatOpen : CartFixture {
    std::string folders[3];  // Mega Drive, Master System, Game Gear
    void SetUp() override {
        CartFixture::SetUp();
        CheatInit();
        char* const settings[3] = {PatchFiles, SMSPatchFiles, GGPatchFiles};
        const char* const names[3] = {"md", "sms", "gg"};
        for (int i = 0; i < 3; i++) {
            folders[i] = Path(names[i]);
            ASSERT_EQ(MakeFolder(folders[i]), 0);
            snprintf(settings[i], sizeof PatchFiles, "%s/", folders[i].c_str());
        }
    }
    void TearDown() override {
        CheatClear();
        PatchFiles[0] = SMSPatchFiles[0] = GGPatchFiles[0] = 0;
        CartFixture::TearDown();
    }
    void Open(const char* name, const RomBytes& bytes, u8 kind) {
        CheatSavePatFile();
        CheatClear();
        Offer(name, bytes);
        ASSERT_EQ(OpenStartGame(kind), kind);
        CheatLoadPatFile();
    }
};

TEST_F(CheatOpen, AGameOpenedGetsTheCodesOfItsOwnFile) {
    const RomBytes md = MakeRom(0x8000);
    const RomBytes zip = MakeStoredZip({{"inside.bin", MakeRom(0x10000, "JUE", "ZIPPED")}});
    RomBytes sms(0x8000);
    for (size_t i = 0; i < sms.size(); i++) sms[i] = (u8)(i * 3);
    struct Code {
        s32 address;
        u16 value;
        const char* description;
    };
    struct Case {
        const char* game;
        const RomBytes* bytes;
        u8 kind;
        int folder;
        const char* file;  // its code file, beside copies of another in the other folders
        std::vector<Code> codes;
    };
    const Case cases[] = {
        {"Alpha.bin",
         &md,
         OpenKindMegaDrive,
         0,
         "FF0010:0012 lives\r\n000200:4E71 nop\r\n",
         {{0xFF0010, 0x12, "lives"}, {0x200, 0x4E71, "nop"}}},
        {"Beta.zip", &zip, OpenKindMegaDrive, 0, "00FF00:1234 zipped\r\n", {{0xFF00, 0x1234, "zipped"}}},
        {"Gamma.sms", &sms, OpenKindMasterSystem, 1, "00C100:05 ammo\r\n", {{0xC100, 0x05, "ammo"}}},
        {"Delta.gg",
         &sms,
         OpenKindGameGear,
         2,
         "0A0123:07 shield\r\n0BC110:01 time\r\n",
         {{0x0A0123, 0x07, "shield"}, {0x0BC110, 0x01, "time"}}},
        {"Alpha.bin",
         &md,
         OpenKindMegaDrive,
         0,
         "FF0010:0012 lives\r\n000200:4E71 nop\r\n",
         {{0xFF0010, 0x12, "lives"}, {0x200, 0x4E71, "nop"}}},
    };
    // A code for either family: another folder's file of the same name must not be read.
    const std::string other = "FF0020:0001 wrong\r\n00C200:09 wrong\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        std::string base = c.game;
        base = base.substr(0, base.rfind('.')) + ".pat";
        for (int f = 0; f < 3; f++) {
            FILE* out = fopen((folders[f] + "/" + base).c_str(), "wb");
            ASSERT_NE(out, nullptr);
            fputs(f == c.folder ? c.file : other.c_str(), out);
            fclose(out);
        }
        Open(c.game, *c.bytes, c.kind);
        ASSERT_EQ(CheatCount(), (int)c.codes.size());
        for (size_t i = 0; i < c.codes.size(); i++) {
            const CheatRecord& r = CheatList[i];
            EXPECT_EQ(r.address, c.codes[i].address) << i;
            EXPECT_EQ(r.value, c.codes[i].value) << i;
            EXPECT_STREQ(r.description, c.codes[i].description) << i;
            EXPECT_EQ(r.enabled, 0) << i;
        }
    }
    // The ROM code of the game now running: patched and restored from its own image.
    CheatRecord& nop = CheatList[1];
    EXPECT_EQ(nop.savedWord, (u16)(md[0x200] << 8 | md[0x201]));
    nop.enabled = 1;
    CheatApplyRom();
    EXPECT_EQ(MdRomImage[0x200], 0x4E);
    EXPECT_EQ(MdRomImage[0x201], 0x71);
    CheatRemoveRom();
    EXPECT_EQ(MdRomImage[0x200], md[0x200]);
    EXPECT_EQ(MdRomImage[0x201], md[0x201]);
    // A game without a code file starts with none.
    Open("Epsilon.bin", md, OpenKindMegaDrive);
    EXPECT_EQ(CheatCount(), 0);
}

}  // namespace
