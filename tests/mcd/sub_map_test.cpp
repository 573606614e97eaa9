// The sub CPU's map: PRG-RAM protection, Word RAM in both modes, backup RAM, registers.
#include "mcd/mcd_disc.h"
#include "mcd_fixture.h"

namespace {

TEST_F(McdMachine, SubAddressDecode) {
    struct Case {
        u8 mode;  // sub write of register 3 first (0xFF: none, 2M)
        u32 address;
        u8* (*memory)();
        u32 offset;
    };
    auto prg = []() { return McdPrgRam; };
    auto wr2m = []() { return McdWordRam2M; };
    auto bank0 = []() { return McdWordRam1M; };
    auto bank1 = []() { return McdWordRam1M + 0x20000; };
    auto none = []() { return (u8*)nullptr; };
    const Case cases[] = {
        {0xFF, 0x000400, prg, 0x400},     {0xFF, 0x07FFFF, prg, 0x7FFFF},
        {0xFF, 0x080000, wr2m, 0},        {0xFF, 0x0BFFFF, wr2m, 0x3FFFF},
        {0xFF, 0x0C0010, wr2m, 0x10},  // the upper window repeats the first 128 KB
        {0xFF, 0x0E0000, none, 0},        {0xFF, 0xFD0000, none, 0},
        {0x05, 0x0C0010, bank0, 0x10},  // return bit 1: the sub CPU has bank 0
        {0x04, 0x0DFFFF, bank1, 0x1FFFF},
    };
    for (const Case& c : cases) {
        McdReset();
        if (c.mode != 0xFF) SubMode(c.mode);
        SCOPED_TRACE(testing::Message() << "address 0x" << std::hex << c.address);
        u8* memory = c.memory();
        if (memory) memory[c.offset] = 0x5C;
        EXPECT_EQ(McdSubReadByte(c.address), memory ? 0x5C : 0xFF);
        McdSubWriteByte(c.address, 0xA3);
        if (memory) {
            EXPECT_EQ(memory[c.offset], 0xA3);
            McdSubWriteWord(c.address & ~1u, 0x1234);
            EXPECT_EQ(McdSubReadWord(c.address & ~1u), 0x1234);
        } else {
            EXPECT_EQ(McdSubReadWord(c.address), 0xFFFF);
        }
    }
}

TEST_F(McdMachine, PrgRamWriteProtection) {
    struct Case {
        u8 protect;
        u32 address;
        bool written;
    };
    const Case cases[] = {{0x10, 0x000FFF, false}, {0x10, 0x001000, true},  {0x10, 0x000000, false},
                          {0x00, 0x000000, true},  {0xFF, 0x00FEFF, false}, {0xFF, 0x00FF00, true}};
    for (const Case& c : cases) {
        McdMainRegWrite(2, c.protect);
        McdPrgRam[c.address] = 0;
        McdSubWriteByte(c.address, 0x66);
        EXPECT_EQ(McdPrgRam[c.address], c.written ? 0x66 : 0) << std::hex << c.address;
        McdSubWriteWord(c.address & ~1u, 0x7788);
        EXPECT_EQ(McdPrgRam[c.address & ~1u], c.written ? 0x77 : 0) << std::hex << c.address;
        // The main CPU is never blocked.
        McdMainWriteByte(0x020000 + c.address, 0x99);
        EXPECT_EQ(McdPrgRam[c.address], 0x99);
    }
    McdMainRegWrite(2, 0);
}

TEST_F(McdMachine, BackupRamTakesOddBytesOnly) {
    McdBackupRam[0x10] = 0x31;
    EXPECT_EQ(McdSubReadByte(0xFE0021), 0x31);
    EXPECT_EQ(McdSubReadByte(0xFE4021), 0x31);  // 8 KB repeated
    EXPECT_EQ(McdSubReadByte(0xFE0020), 0xFF);
    EXPECT_EQ(McdSubReadWord(0xFE0020), 0xFFFF);
    McdSubWriteByte(0xFE0023, 0x42);
    EXPECT_EQ(McdBackupRam[0x11], 0x42);
    McdSubWriteWord(0xFE0022, 0x1111);  // words are lost
    EXPECT_EQ(McdBackupRam[0x11], 0x42);
}

// Word accesses to the register block take the register number from the low nine bits,
// as byte accesses do.
TEST_F(McdMachine, SubWordAccessToRegisters) {
    McdSubWriteWord(0xFF8020, 0xABCD);
    EXPECT_EQ(McdMainRegs[0x20], 0xAB);
    EXPECT_EQ(McdMainRegs[0x21], 0xCD);
    EXPECT_EQ(McdSubReadWord(0xFF8020), 0xABCD);
    McdSubWriteWord(0xFF8130 & 0xFFFFFE, 0);  // the subcode ring takes no writes
    McdMainRegWrite(0x10, 0x12);
    McdMainRegWrite(0x11, 0x34);
    EXPECT_EQ(McdSubReadWord(0xFF8010), 0x1234);
    EXPECT_EQ(McdSubReadWord(0xFF8210), 0xFFFF);  // outside the block
}

TEST_F(McdMachine, SubCodeTranslationIsBounded) {
    u32 size = 0;
    EXPECT_EQ(McdPcToHostSub(0x7FFF8, &size), McdPrgRam + 0x7FFF8);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(McdPcToHostSub(0x0BFFF0, &size), McdWordRam2M + 0x3FFF0);
    EXPECT_EQ(size, 0x10u);
    SubMode(0x05);  // 1M, sub CPU on bank 0
    EXPECT_EQ(McdPcToHostSub(0x0C1000, &size), McdWordRam1M + 0x1000);
    EXPECT_EQ(size, 0x1F000u);
    SubMode(0x04);
    EXPECT_EQ(McdPcToHostSub(0x0DFFFE, &size), McdWordRam1M + 0x3FFFE);
    EXPECT_EQ(size, 2u);
}

}  // namespace
