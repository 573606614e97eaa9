// The mapper registers and the page images they leave, the cartridge RAM, the BIOS and
// cartridge switch, and the flat map, on a cartridge whose pages hold their own number.
#include "sms_fixture.h"

namespace {

using MemoryTest = SmsMachine;

TEST_F(MemoryTest, MapperWritesLeavePageImages) {
    struct Case {
        const char* what;
        u8 flags;
        u16 address;
        u8 value;
        u8 at0000, at0400, at4000, at8000;
    };
    const Case cases[] = {
        {"slot 2 through 0xFFFF", 0, 0xFFFF, 5, 0x18, 0, 1, 5},
        {"slot 1 through 0xFFFE", 0, 0xFFFE, 6, 0x18, 0, 6, 2},
        {"slot 0 keeps its first 1 KB", 0, 0xFFFD, 3, 0x18, 3, 1, 2},
        {"0x8000 selects slot 2", 0, 0x8000, 7, 0x18, 0, 1, 7},
        {"no 0x8000 select when flagged", SmsMapperNo8000Select, 0x8000, 7, 0x18, 0, 1, 2},
        {"0x0000 replaces all of slot 0", SmsMapperLowBankSelect, 0x0000, 4, 4, 4, 1, 2},
        {"0x4000 selects slot 1", SmsMapperLowBankSelect, 0x4000, 3, 0x18, 0, 3, 2},
        {"flags 3 select nothing low", 3, 0x0000, 4, 0x18, 0, 1, 2},
        {"flags 3 select nothing at 0x8000", 3, 0x8000, 4, 0x18, 0, 1, 2},
        // 8 pages: bank 13 is page 5, bank 255 is page 7.
        {"banks wrap by the page count", 0, 0xFFFF, 13, 0x18, 0, 1, 5},
        {"the top bank wraps too", 0, 0xFFFE, 255, 0x18, 0, 7, 2},
    };
    for (const Case& c : cases) {
        Start(0);
        SmsState.mapperFlags = c.flags;
        SmsZ80WriteByte(c.address, c.value);
        EXPECT_EQ(Page(0x0000), c.at0000) << c.what;
        EXPECT_EQ(Page(0x0400), c.at0400) << c.what;
        EXPECT_EQ(Page(0x4000), c.at4000) << c.what;
        EXPECT_EQ(Page(0x8000), c.at8000) << c.what;
    }
}

TEST_F(MemoryTest, RegisterWritesLandInWorkRam) {
    SmsZ80WriteByte(0xFFFF, 3);
    SmsZ80WriteByte(0xFFFC, 0x08);
    EXPECT_EQ(SmsZ80ReadByte(0xDFFF), 3);
    EXPECT_EQ(SmsZ80ReadByte(0xDFFC), 0x08);
    EXPECT_EQ(SmsZ80ReadByte(0xFFFF), 3);  // 0xE000 up mirrors the work RAM
    SmsZ80WriteByte(0xE123, 0x5A);
    EXPECT_EQ(SmsZ80ReadByte(0xC123), 0x5A);
}

TEST_F(MemoryTest, SamePageAgainCopiesNothing) {
    SmsZ80WriteByte(0xFFFF, 2);  // the page already there
    MdZ80Ram[0x8000] = 0x77;     // stands for a cheat written into the image
    SmsZ80WriteByte(0xFFFF, 2);
    SmsZ80WriteByte(0x8000, 2);
    EXPECT_EQ(MdZ80Ram[0x8000], 0x77);
    SmsZ80WriteByte(0xFFFF, 3);
    EXPECT_EQ(MdZ80Ram[0x8000], 3);
}

// Copies happen when bit 3 changes, or bit 2 while bit 3 is set.
TEST_F(MemoryTest, CartridgeRamMapping) {
    SramBuffer[0x0010] = 0xA0;
    SramBuffer[0x4010] = 0xB0;
    struct Step {
        u8 control;
        u8 image8010;  // what an instruction fetch sees
        u8 read8010;   // what a data read sees
    };
    const Step steps[] = {
        {0x08, 0xA0, 0xA0},  // RAM bank 0 on
        {0x0C, 0xB0, 0xB0},  // bank 1 while on
        {0x04, 2, 2},        // off: slot 2's ROM page back
        {0x00, 2, 2},        // bit 2 alone while off: nothing
        {0x0C, 0xB0, 0xB0},  // on straight into bank 1
        {0x08, 0xA0, 0xA0},
    };
    for (const Step& s : steps) {
        SmsZ80WriteByte(0xFFFC, s.control);
        EXPECT_EQ(MdZ80Ram[0x8010], s.image8010) << (int)s.control;
        EXPECT_EQ(SmsZ80ReadByte(0x8010), s.read8010) << (int)s.control;
    }
    // Writes go to both; the used range covers reads and writes.
    SramUsedEnd = 0;
    SmsZ80WriteByte(0x8020, 0x42);
    EXPECT_EQ(SramBuffer[0x20], 0x42);
    EXPECT_EQ(MdZ80Ram[0x8020], 0x42);
    EXPECT_EQ(SramUsedEnd, 0x20u);
    SmsZ80ReadByte(0xBFFF);
    EXPECT_EQ(SramUsedEnd, 0x3FFFu);
    // A page switch still copies ROM into the image, the reads keep returning RAM.
    SmsZ80WriteByte(0xFFFF, 6);
    EXPECT_EQ(MdZ80Ram[0x8020], 6);
    EXPECT_EQ(SmsZ80ReadByte(0x8020), 0x42);
    // With the RAM mapped a write to 0x8000 is a RAM write, not a page select.
    SmsZ80WriteByte(0x8000, 0x99);
    EXPECT_EQ(SramBuffer[0], 0x99);
    EXPECT_EQ(SmsState.slot[2], 6);
}

TEST_F(MemoryTest, RomWritesAreIgnored) {
    SmsZ80WriteByte(0x4001, 0x55);
    SmsZ80WriteByte(0x8001, 0x55);
    EXPECT_EQ(Page(0x4001), 1);
    EXPECT_EQ(Page(0x8001), 2);
}

TEST_F(MemoryTest, BiosAndCartridgeSwitch) {
    // A BIOS area that differs from the cartridge: byte 0xB0 | page.
    for (u32 p = 0; p < 32; p++)
        memset(MdRomImage + SmsBiosArea + p * SmsPageSize, (int)(0xB0 | p), SmsPageSize);
    SmsWriteMemoryControl(0xE7);  // BIOS on, cartridge off
    EXPECT_EQ(Page(0x0000), 0xB0);
    EXPECT_EQ(Page(0x8000), 0xB2);
    SmsZ80WriteByte(0xFFFF, 0x25);  // BIOS pages are masked to 32
    EXPECT_EQ(Page(0x8000), 0xB5);
    SmsZ80WriteByte(0x8000, 3);  // no 0x8000 select while the cartridge is off
    EXPECT_EQ(Page(0x8000), 0xB5);
    SmsWriteMemoryControl(0xEF);  // both off: open bus, fetches still from the image
    EXPECT_EQ(Page(0x0000), 0xFF);
    EXPECT_EQ(Page(0xBFFF), 0xFF);
    EXPECT_EQ(*SmsZ80AddrToPtr(0x0000), 0xB0);
    SmsWriteMemoryControl(0xAB);  // cartridge on
    EXPECT_EQ(Page(0x0400), 0);
    EXPECT_EQ(Page(0x8000), 2);
    EXPECT_EQ(SmsState.slot[2], 2);
}

TEST_F(MemoryTest, FlatMap) {
    SmsFlatMap = 1;
    SmsInstallBus();
    Z80ActiveBus.writeByte(0x7FFF, 0x11);
    EXPECT_EQ(Z80ActiveBus.readByte(0x7FFF), 1);
    Z80ActiveBus.writeByte(0xE000, 0x22);
    EXPECT_EQ(MdZ80Ram[0xE000], 0x22);
    EXPECT_NE(MdZ80Ram[0xC000], 0x22);
    MdZ80Ram[0xFFFF] = 0x33;
    EXPECT_EQ(Z80ActiveBus.readByte(0xFFFF), 0x33);
    Z80ActiveBus.writeByte(0xFFFF, 5);  // no mapper
    EXPECT_EQ(SmsState.slot[2], 2);
    EXPECT_EQ(Z80ActiveBus.pcToHost(0xF000), MdZ80Ram + 0xF000);
}

TEST_F(MemoryTest, PointersFoldTheMirror) {
    EXPECT_EQ(SmsZ80AddrToPtr(0xE000), MdZ80Ram + 0xC000);
    EXPECT_EQ(SmsZ80AddrToPtr(0x1234), MdZ80Ram + 0x1234);
    EXPECT_EQ(SmsZ80PtrToAddr(MdZ80Ram + 0xC010), 0xC010);
}

TEST_F(MemoryTest, CartridgeBootLeavesWhatTheBiosWould) {
    MdZ80Ram[0xC100] = 0x5C;  // the work RAM survives a reset
    SmsHardReset();
    EXPECT_EQ(MdZ80Ram[0xC000], 0xAB);
    EXPECT_EQ(MdZ80Ram[0xC100], 0x5C);
    const u8 regs[4] = {0, 0, 1, 2};
    EXPECT_EQ(memcmp(MdZ80Ram + 0xDFFC, regs, 4), 0);
    EXPECT_EQ(Z80Cpu.sp, 0xDFF0u);
    EXPECT_EQ(SmsState.memoryControl, 0xAB);
}

TEST_F(MemoryTest, RebuildAfterStateLoad) {
    SmsZ80WriteByte(0xFFFE, 4);
    SmsZ80WriteByte(0xFFFF, 5);
    memset(MdZ80Ram, 0, 0xC000);
    SmsRebuildMemoryImage();
    EXPECT_EQ(Page(0x0000), 0x18);
    EXPECT_EQ(Page(0x4000), 4);
    EXPECT_EQ(Page(0x8000), 5);
}

}  // namespace
