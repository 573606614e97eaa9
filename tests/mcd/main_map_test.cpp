// The main CPU's map in 2M, 1M and cartridge mode, and its code translation.
#include "mars/mars.h"
#include "mcd/mcd_disc.h"
#include "mcd_fixture.h"
#include "play/sram_files.h"

namespace {

enum MapSetup : u8 { In2M, In1MRet1, In1MRet0, InCart };

struct MainMap : McdMachine {
    u8 cart[0x8000];
    void Use(MapSetup s) {
        McdReset();
        if (s == In1MRet1 || s == In1MRet0) SubMode(s == In1MRet1 ? 0x05 : 0x04);
        if (s == InCart) {
            for (u32 i = 0; i < sizeof cart; i++) cart[i] = (u8)(i * 7 + 1);
            McdCartRom = (u8*)malloc(sizeof cart);
            memcpy(McdCartRom, cart, sizeof cart);
            McdCartRomSize = sizeof cart;
            McdCartMode = 1;
        }
    }
};

// Where a byte at each address lands (or nothing: writes ignored, reads 0xFF).
TEST_F(MainMap, AddressDecode) {
    struct Case {
        MapSetup setup;
        u32 address;
        u8* (*memory)();
        u32 offset;
        bool writable;
    };
    auto bios = []() { return MdRomImage; };
    auto prg = []() { return McdPrgRam; };
    auto wr2m = []() { return McdWordRam2M; };
    auto bank0 = []() { return McdWordRam1M; };
    auto bank1 = []() { return McdWordRam1M + 0x20000; };
    auto work = []() { return MdWorkRam; };
    auto none = []() { return (u8*)nullptr; };
    const Case cases[] = {
        {In2M, 0x000123, bios, 0x123, false},
        {In2M, 0x01FFFF, bios, 0x1FFFF, false},
        {In2M, 0x020010, prg, 0x10, true},
        {In2M, 0x03FFFF, prg, 0x1FFFF, true},
        {In2M, 0x040000, none, 0, false},
        {In2M, 0x1FFFFF, none, 0, false},
        {In2M, 0x200000, wr2m, 0, true},
        {In2M, 0x23FFFF, wr2m, 0x3FFFF, true},
        {In2M, 0x240000, none, 0, false},
        {In2M, 0x400001, none, 0, false},  // the RAM cartridge's size byte: read-only
        {In2M, 0xE01234, work, 0x1234, true},
        {In2M, 0xFFFFFF, work, 0xFFFF, true},
        {In2M, 0x1020010, prg, 0x10, true},  // only 24 address bits
        {In1MRet1, 0x200010, bank1, 0x10, true},
        {In1MRet1, 0x21FFFF, bank1, 0x1FFFF, true},
        {In1MRet0, 0x200010, bank0, 0x10, true},
        {InCart, 0x000123, nullptr, 0x123, false},  // the cartridge
        {InCart, 0x007FFF, nullptr, 0x7FFF, false},
        {InCart, 0x008000, bios, 0x8000, false},  // past the cartridge: the BIOS again
        {InCart, 0x400123, bios, 0x123, false},
        {InCart, 0x400001, bios, 0x1, false},  // the BIOS, not the RAM cartridge
        {InCart, 0x420010, prg, 0x10, true},
        {InCart, 0x600004, wr2m, 4, true},
        {InCart, 0x63FFFF, wr2m, 0x3FFFF, true},
    };
    for (const Case& c : cases) {
        Use(c.setup);
        SCOPED_TRACE(testing::Message()
                     << "setup " << (int)c.setup << " address 0x" << std::hex << c.address);
        u8* memory = c.memory ? c.memory() : McdCartRom;
        if (memory) memory[c.offset] = 0x5C;
        u8 expected = memory ? 0x5C : (c.address == 0x400001 ? RamCartSizeCode : 0xFF);
        EXPECT_EQ(McdMainReadByte(c.address), expected);
        McdMainWriteByte(c.address, 0xA3);
        if (memory) EXPECT_EQ(memory[c.offset], c.writable ? 0xA3 : 0x5C);
        if (c.writable) {
            McdMainWriteWord(c.address & ~1u, 0x1234);
            EXPECT_EQ(McdMainReadWord(c.address & ~1u), 0x1234);
            EXPECT_EQ(memory[c.offset], (c.address & 1) ? 0x34 : 0x12);
        }
    }
}

TEST_F(MainMap, PrgRamBankThree) {
    Use(In2M);
    McdMainRegWrite(3, 0xC0 | McdMainRegs[3]);
    McdMainWriteByte(0x021234, 0x42);
    EXPECT_EQ(McdPrgRam[0x61234], 0x42);
    EXPECT_EQ(McdMainReadByte(0x021234), 0x42);
}

TEST_F(MainMap, OneMegabitCellView) {
    Use(In1MRet1);
    // View offset 4 is line 1 of the first cell: bank byte 256.
    McdWordRam1M[0x20000 + 256] = 0x9A;
    EXPECT_EQ(McdMainReadByte(0x220004), 0x9A);
    McdMainWriteByte(0x220005, 0x77);
    EXPECT_EQ(McdWordRam1M[0x20000 + 257], 0x77);
}

TEST_F(MainMap, VersionByteCannotBeWritten) {
    Use(In2M);
    u8 version = MdVersion;
    McdMainWriteByte(0xA10001, (u8)~version);
    McdMainWriteByte(0xA10000, (u8)~version);
    McdMainWriteWord(0xA10000, 0);
    EXPECT_EQ(MdVersion, version);
    EXPECT_EQ(McdMainReadByte(0xA10001), version);
}

TEST_F(MainMap, RamCartridge) {
    Use(In2M);
    RamCartWriteEnable = 0;
    RamCartBuffer()[2] = 0x11;
    McdMainWriteByte(0x600005, 0x22);
    EXPECT_EQ(RamCartBuffer()[2], 0x11);  // writes need the enable bit
    McdMainWriteByte(0x7FFFFF, 1);
    EXPECT_EQ(McdMainReadByte(0x7FFFFF), 1);
    McdMainWriteByte(0x600005, 0x22);
    EXPECT_EQ(RamCartBuffer()[2], 0x22);
    EXPECT_EQ(McdMainReadByte(0x600005), 0x22);
    EXPECT_EQ(McdMainReadByte(0x600004), 0xFF);  // even bytes
    RamCartWriteEnable = 0;
}

TEST_F(MainMap, GateArrayThroughTheMap) {
    Use(In2M);
    McdMainWriteWord(0xA12010, 0xBEEF);
    EXPECT_EQ(McdSubRegs[0x10], 0xBE);
    EXPECT_EQ(McdSubRegs[0x11], 0xEF);
    EXPECT_EQ(McdMainReadWord(0xA12002), (u16)((McdMainRegs[2] << 8) | McdMainRegs[3]));
    EXPECT_EQ(McdMainReadByte(0xA12201), McdMainRegs[1]);  // the block repeats every 512 bytes
}

// Code blocks end where their memory ends: a PC running off one is translated again.
TEST_F(MainMap, CodeTranslationIsBounded) {
    struct Case {
        MapSetup setup;
        u32 address;
        const u8* (*host)();
        u32 size;
    };
    const Case cases[] = {
        {In2M, 0x000100, []() -> const u8* { return MdRomImage + 0x100; }, 0x1FF00},
        {In2M, 0x01FFF0, []() -> const u8* { return MdRomImage + 0x1FFF0; }, 0x10},
        {In2M, 0x03FFF8, []() -> const u8* { return McdPrgRam + 0x1FFF8; }, 8},
        {In2M, 0x23FFF0, []() -> const u8* { return McdWordRam2M + 0x3FFF0; }, 0x10},
        {In2M, 0xFFFFF0, []() -> const u8* { return MdWorkRam + 0xFFF0; }, 0x10},
        {In1MRet1, 0x21FFFE, []() -> const u8* { return McdWordRam1M + 0x3FFFE; }, 2},
        {In1MRet0, 0x200000, []() -> const u8* { return McdWordRam1M; }, 0x20000},
        {InCart, 0x007FF0, []() -> const u8* { return McdCartRom + 0x7FF0; }, 0x10},
        {InCart, 0x008000, []() -> const u8* { return MdRomImage + 0x8000; }, 0x18000},
        {InCart, 0x41FFF0, []() -> const u8* { return MdRomImage + 0x1FFF0; }, 0x10},
        {InCart, 0x420000, []() -> const u8* { return McdPrgRam; }, 0x20000},
        {InCart, 0x600000, []() -> const u8* { return McdWordRam2M; }, 0x40000},
    };
    for (const Case& c : cases) {
        Use(c.setup);
        u32 size = 0;
        const u8* p = McdPcToHostMain(c.address, &size);
        EXPECT_EQ(p, c.host()) << std::hex << c.address;
        EXPECT_EQ(size, c.size) << std::hex << c.address;
    }
}

// A bank switch made by the running program drops the cached code block.
TEST_F(MainMap, BankSwitchReachesRunningCode) {
    Use(In2M);
    // Bank 0 at 0x20000: moveq #1,d0 ; bra.s * ; bank 1: moveq #2,d0 ; bra.s *
    const u8 bank0[] = {0x70, 0x01, 0x60, 0xFE};
    const u8 bank1[] = {0x70, 0x02, 0x60, 0xFE};
    memcpy(McdPrgRam, bank0, 4);
    memcpy(McdPrgRam + 0x20000, bank1, 4);
    M68kContext& m = M68kMainContext;
    m.pc = 0x20000;
    m.cycles = 40;
    M68kRun(&m);
    EXPECT_EQ(m.d[0], 1u);
    McdMainRegWrite(3, 0x40 | McdMainRegs[3]);
    m.pc = 0x20000;
    m.cycles = 40;
    M68kRun(&m);
    EXPECT_EQ(m.d[0], 2u);
}

}  // namespace

namespace {

// The Z80 beside the Mega-CD: its RAM seen from the main CPU only while the main CPU holds
// the Z80's bus, and its 68000 window going through the Mega-CD's map.
TEST_F(MainMap, Z80SpaceAndWindow) {
    Use(In2M);
    MdZ80Ram[0x123] = 0x4D;
    McdMainWriteByte(0xA11100, 0x00);
    EXPECT_EQ(McdMainReadByte(0xA00123), 0xFF);
    McdMainWriteByte(0xA00124, 0x11);  // writes land whether or not the bus is held
    EXPECT_EQ(MdZ80Ram[0x124], 0x11);
    McdMainWriteByte(0xA11100, 0x01);
    EXPECT_EQ(McdMainReadByte(0xA00123), 0x4D);
    McdMainWriteByte(0xA11100, 0x00);

    // Bank register: nine writes of bit 0, the last one giving bit 23. Bank 0x020000.
    for (u32 bit = 15; bit <= 23; bit++) McdMainWriteByte(0xA06000, (u8)((0x020000 >> bit) & 1));
    EXPECT_EQ(MdZ80BusState.bankBase, 0x020000u);
    McdPrgRam[0x10] = 0x77;
    EXPECT_EQ(McdZ80ReadByte(0x8010), 0x77);  // PRG-RAM through the main CPU's window
    McdZ80WriteByte(0x8011, 0x66);
    EXPECT_EQ(McdPrgRam[0x11], 0x66);
    EXPECT_EQ(McdZ80ReadByte(0x0123), 0x4D);
}

// The 32X plugged in: the identification read starts it, the adapter's registers and frame
// buffer answer byte by byte, and its cartridge windows show nothing of the BIOS.
TEST_F(MainMap, ThirtyTwoXAdapter) {
    Use(In2M);
    MdRomImage[0x100] = MdRomImage[0x101] = 0x5A;  // what the Mega Drive's windows would show
    EXPECT_EQ(MarsState, MarsStateOff);
    u32 id = 0;
    for (u32 a = 0xA130EC; a <= 0xA130EF; a++) id = id << 8 | McdMainReadByte(a);
    EXPECT_EQ(id, 0x4D415253u);  // "MARS"
    ASSERT_EQ(MarsState, MarsStateStarted);
    McdMainWriteByte(0xA15101, 1);  // ADEN
    EXPECT_EQ(MarsState, MarsStateRunning);
    McdMainWriteWord(0xA15120, 0x5F43);
    EXPECT_EQ(McdMainReadWord(0xA15120), 0x5F43);
    // Words reach the frame buffer as two bytes, and zero bytes are not written.
    u8* fb = MarsFrameBuffer + ((MarsRegs.fbControl & 1) ? 0 : 0x20000);
    fb[0x10] = 0x77;
    McdMainWriteWord(0x840010, 0x0034);
    EXPECT_EQ(fb[0x10], 0x77);
    EXPECT_EQ(fb[0x11], 0x34);
    EXPECT_EQ(McdMainReadWord(0x840010), 0x7734);
    struct Case {
        u32 address;
    };
    const Case windows[] = {{0x880100}, {0x8FFFFF}, {0x900100}, {0x90FFFF}, {0x910100}, {0x9FFFFF}};
    for (const Case& c : windows) {
        McdMainWriteByte(c.address, 0x11);
        EXPECT_EQ(McdMainReadByte(c.address), 0) << std::hex << c.address;
    }
    EXPECT_EQ(MdRomImage[0x100], 0x5A);
    MarsFreeBuffers();
    MarsState = MarsStateOff;
    MarsClearIdentification();
}

}  // namespace
