// The external registers: PMC programming (address, then mode), the programmed
// pointers' modes and increments, and PM0 and XST as both CPUs see them.
#include "md/svp/svp_fixture.h"

#include "cpu/m68k/m68k.h"
#include "shell/sys.h"

namespace {

using Ext = SvpCore;

// ld PMC, #address; ld PMC, #mode; then the access that takes it.
void Program(Ext* t, u32 at, u16 address, u16 mode, u16 takeWord) {
    t->Load({SspLdImm(SvpRegPmc), address, SspLdImm(SvpRegPmc), mode, takeWord}, at);
}

TEST_F(Ext, PmcTakesAddressThenModeAndTheNextAccessTakesIt) {
    // The edge case of the SVP's own notes: PM1 reads DRAM 0x10, 0x11, ...
    for (u32 a = 0; a < 4; a++) SetDram(0x10 + a, (u16)(0xD000 + a));
    Program(this, 0x400, 0x0010, 0x0818, SspLd(SvpRegX, SvpRegPm1));
    SvpState.x = 0x5555;
    Run(2);
    EXPECT_EQ(SvpState.pmcPhase, SvpPmcComplete);
    EXPECT_EQ(SvpState.pmc, 0x00100818u);
    Run(1);
    EXPECT_EQ(SvpState.x, 0);  // the programming read gives 0
    EXPECT_EQ(SvpState.pmRead[1], 0x00100818u);
    EXPECT_EQ(SvpState.pmcPhase, 0u);
    SvpState.st = 0x0020;
    Load({SspLd(SvpRegX, SvpRegPm1), SspLd(SvpRegY, SvpRegPm1), SspLd(SvpRegAl, SvpRegPm1)}, 0x405);
    Run(3);
    EXPECT_EQ(SvpState.x, 0xD000);
    EXPECT_EQ(SvpState.y, 0xD001);
    EXPECT_EQ((u16)SvpState.a, 0xD002);
    EXPECT_EQ(SvpState.pmRead[1], 0x00130818u);
    EXPECT_EQ(SvpState.pmc, 0x00130818u);  // PMC follows the pointer last used
}

TEST_F(Ext, PmcReadsGiveTheAddressThenItsRotation) {
    SvpState.pmc = 0x12340000;
    Load({SspLd(SvpRegX, SvpRegPmc), SspLd(SvpRegY, SvpRegPmc), SspLd(SvpRegConst, SvpRegAl)});
    Run(1);
    EXPECT_EQ(SvpState.x, 0x1234);
    EXPECT_EQ(SvpState.pmcPhase, SvpPmcHalf);
    Run(1);
    EXPECT_EQ(SvpState.y, 0x2343);
    EXPECT_EQ(SvpState.pmcPhase, SvpPmcComplete);
    Run(1);
    EXPECT_EQ(SvpState.pmcPhase, 0u);
}

TEST_F(Ext, IncrementsByModeBits) {
    struct Case {
        u16 mode;
        u16 next;  // address after one read from 0x100
    };
    const Case cases[] = {
        {0x0018, 0x0100}, {0x0818, 0x0101}, {0x1018, 0x0102}, {0x1818, 0x0104}, {0x2018, 0x0108},
        {0x2818, 0x0110}, {0x3018, 0x0120}, {0x3818, 0x0180}, {0x8818, 0x00FF}, {0xB818, 0x0080},
    };
    for (const Case& c : cases) {
        SetUp();
        SvpState.st = 0x0040;
        SvpState.pmRead[2] = 0x01000000u | c.mode;
        Load({SspLd(SvpRegX, SvpRegPm2)});
        Run(1);
        EXPECT_EQ(SvpState.pmRead[2] >> 16, c.next) << std::hex << c.mode;
    }
    // The address wraps at 16 bits, so DRAM is never left.
    SetUp();
    SvpState.st = 0x0040;
    SvpState.pmWrite[2] = 0xFFFF0818u;
    Load({SspLd(SvpRegPm2, SvpRegX), SspLd(SvpRegPm2, SvpRegY)});
    SvpState.x = 0x1111;
    SvpState.y = 0x2222;
    Run(2);
    EXPECT_EQ(Dram(0xFFFF), 0x1111);
    EXPECT_EQ(Dram(0x0000), 0x2222);
}

TEST_F(Ext, WriteModes) {
    struct Case {
        u16 mode;
        u16 address;
        u16 old, value, stored;
        u16 next;
        bool iram;
        const char* what;
    };
    const Case cases[] = {
        {0x0818, 0x0040, 0x1234, 0x0F00, 0x0F00, 0x0041, false, "DRAM"},
        {0x0C18, 0x0040, 0x1234, 0x0F00, 0x1F34, 0x0041, false, "DRAM, overwrite: zero nibbles keep"},
        {0x0418, 0x0040, 0xABCD, 0x0000, 0xABCD, 0x0040, false, "overwrite with 0 keeps all"},
        {0x4018, 0x0040, 0x0000, 0x7777, 0x7777, 0x0041, false, "cell order, even: +1"},
        {0x4018, 0x0041, 0x0000, 0x7777, 0x7777, 0x0060, false, "cell order, odd: +31"},
        {0x4418, 0x0041, 0x1234, 0x00F0, 0x12F4, 0x0060, false, "cell order with overwrite"},
        {0x081C, 0x0012, 0x0000, 0x4321, 0x4321, 0x0013, true, "internal RAM"},
        {0x081C, 0x0412, 0x0000, 0x4321, 0x4321, 0x0413, true, "internal RAM address masked to 10 bits"},
    };
    for (const Case& c : cases) {
        SetUp();
        SvpState.st = 0x0060;
        SvpState.pmWrite[0] = ((u32)c.address << 16) | c.mode;
        SetDram(c.address, c.old);
        SvpState.x = c.value;
        Load({SspLd(SvpRegPm0, SvpRegX)});
        Run(1);
        if (c.iram)
            EXPECT_EQ(Iram(c.address & 0x3FF), c.stored) << c.what;
        else
            EXPECT_EQ(Dram(c.address), c.stored) << c.what;
        EXPECT_EQ(SvpState.pmWrite[0] >> 16, c.next) << c.what;
        EXPECT_EQ(SvpState.pmc, SvpState.pmWrite[0]) << c.what;
    }
}

TEST_F(Ext, RomReadsCarryIntoTheModeNibble) {
    WriteBe16(MdRomImage + 2 * 0x1FFFF, 0xAAAA);
    WriteBe16(MdRomImage + 2 * 0x20000, 0xBBBB);
    SvpState.pmRead[4] = 0xFFFF0801u;
    Load({SspLd(SvpRegX, SvpRegPm4), SspLd(SvpRegY, SvpRegPm4)});
    Run(2);  // PM4 is always programmed, whatever ST says
    EXPECT_EQ(SvpState.x, 0xAAAA);
    EXPECT_EQ(SvpState.y, 0xBBBB);
    EXPECT_EQ(SvpState.pmRead[4], 0x00010802u);
}

// Reads take DRAM only in the modes 0x0018 with their increment bits (13-11, 15): mode 0,
// and the DRAM modes with bit 14 (the write side's cell order) or bit 10 (its overwrite)
// set, read 0 and leave the pointer.
TEST_F(Ext, UnprogrammedModesReadZeroAndDropWrites) {
    for (u16 mode : {(u16)0x0000, (u16)0x4018, (u16)0x4818, (u16)0x0C18}) {
        SetUp();
        SvpState.st = 0x0060;
        SvpState.pmRead[1] = 0x00400000u | mode;
        SetDram(0x40, 0x1234);
        SvpState.x = 0x9999;
        Load({SspLd(SvpRegX, SvpRegPm1)});
        Run(1);
        EXPECT_EQ(SvpState.x, 0) << std::hex << mode;
        EXPECT_EQ(SvpState.pmRead[1], 0x00400000u | mode) << std::hex << mode;
        EXPECT_EQ(SvpState.pmc, 0x00400000u | mode) << std::hex << mode;
    }
    SetUp();
    SvpState.st = 0x0060;
    SvpState.pmWrite[1] = 0x00404000u;
    SetDram(0x40, 0x1234);
    Load({SspLd(SvpRegPm1, SvpRegY)});
    Run(1);
    EXPECT_EQ(Dram(0x40), 0x1234);
    EXPECT_EQ(SvpState.pmc, 0x00404000u);
}

// The 68000's view goes through the Mega Drive map.
struct ExtBothSides : SvpCore {
    void SetUp() override {
        SvpCore::SetUp();
        ASSERT_EQ(MdPowerOn(0, 2, 0), 1);
        SvpPresence = 1;
    }
    void TearDown() override {
        SvpPresence = 0;
        SvpCore::TearDown();
    }
};

TEST_F(ExtBothSides, XstAndPm0FromTheSvpAndThe68000) {
    // The SVP writes XST with ST = 0: PM0 bit 0.
    Load({SspLdImm(SvpRegXst), 0x1234, SspLd(SvpRegX, SvpRegPm0), SspLd(SvpRegY, SvpRegXst)});
    Run(1);
    EXPECT_EQ(SvpState.pm[3], 0x1234);
    EXPECT_EQ(SvpState.pm[0], 0x0001);
    EXPECT_EQ(MdBusReadWord(0xA15000), 0x1234);
    EXPECT_EQ(MdBusReadWord(0xA15002), 0x1234);
    EXPECT_EQ(SvpPresence, 3);  // the first word access starts the SVP
    EXPECT_EQ(MdBusReadWord(0xA15004), 0x0001);
    EXPECT_EQ(SvpState.pm[0], 0x0000);  // the 68000's read clears bit 0
    // The 68000 writes XST: PM0 bit 1, which the SVP's read clears.
    MdBusWriteWord(0xA15002, 0xBEEF);
    EXPECT_EQ(SvpState.pm[0], 0x0002);
    Run(2);
    EXPECT_EQ(SvpState.x, 0x0002);
    EXPECT_EQ(SvpState.pm[0], 0x0000);
    EXPECT_EQ(SvpState.y, 0xBEEF);
    // Other registers of the range read 0 and ignore writes; bytes go to the 32X.
    EXPECT_EQ(MdBusReadWord(0xA15006), 0x0000);
    MdBusWriteWord(0xA1500E, 0x7777);
    EXPECT_EQ(SvpState.pm[3], 0xBEEF);
    EXPECT_EQ(MdBusReadByte(0xA15001), 0xFF);
}

TEST_F(ExtBothSides, WithoutTheSvpTheRangeBelongsToThe32X) {
    SvpPresence = 0;
    EXPECT_EQ(MdBusReadWord(0xA15000), 0xFFFF);
    MdBusWriteWord(0xA15000, 0x1234);
    EXPECT_EQ(SvpState.pm[3], 0);
    EXPECT_EQ(SvpPresence, 0);
}

TEST_F(ExtBothSides, ExternalModeBitsMakeXstProgrammed) {
    SvpState.st = 0x0020;
    SvpState.pmWrite[3] = 0x00200818u;
    Load({SspLdImm(SvpRegXst), 0x4444});
    Run(1);
    EXPECT_EQ(SvpState.pm[3], 0);
    EXPECT_EQ(SvpState.pm[0], 0);
    EXPECT_EQ(Dram(0x20), 0x4444);
    EXPECT_EQ(MdBusReadWord(0x300040), 0x4444);  // the 68000 sees DRAM at 0x300000
}

}  // namespace
