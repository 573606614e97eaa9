// The main 68000's address decode and the Z80 bus-request and reset registers.
#include "md/md_fixture.h"
#include "md/vdp/vdp.h"
#include "shell/sys.h"
#include "sound/ym2612.h"

namespace {

using BusTest = MdMachine;

TEST_F(BusTest, ReadDecode) {
    MdRomImage[0x1000] = 0x12;
    MdRomImage[0x1001] = 0x34;
    MdRomImage[0x3FFFFF] = 0xAB;
    MdWorkRam[0x1234] = 0x56;
    MdWorkRam[0xFFFF] = 0xCD;
    MdZ80Ram[0x10] = 0x77;
    struct Case {
        char size;
        u32 address;
        u32 expected;
    };
    const Case cases[] = {
        {'b', 0x001000, 0x12},   {'w', 0x001000, 0x1234}, {'b', 0x001001, 0x34},
        {'b', 0x01001000, 0x12},  // only 24 address bits count
        {'w', 0x3FFFFF, 0xABFF},  // last ROM byte: guard stands in
        {'b', 0xFF1234, 0x56},   {'b', 0xE01234, 0x56},   {'w', 0xFFFFFF, 0xCDFF},
        {'b', 0x400000, 0xFF},   {'w', 0x7FFFFE, 0xFFFF},  // nothing on a Mega Drive
        {'b', 0x880001, 0xFF},   {'w', 0x900000, 0xFFFF},  // 32X absent
        {'b', 0xA00010, 0x77},   {'b', 0xA02010, 0x77},   {'b', 0xA08010, 0x77},
        {'w', 0xA00010, 0x7700}, {'b', 0xA06000, 0xFF},   {'w', 0xA07F00, 0xFFFF},
        {'b', 0xA10001, 0xA0},   {'w', 0xA10000, 0xA0A0}, {'b', 0xA11100, 0xFF},
        {'b', 0xA11200, 0xFE},  // Z80 held in reset
        {'b', 0xA13000, 0xFF},   {'w', 0xBFFFFE, 0xFFFF}, {'b', 0xC00020, 0xFF},
        {'w', 0xC000E0, 0xFFFF},  // not VDP ports
    };
    for (const Case& c : cases) {
        u32 v = c.size == 'b' ? MdBusReadByte(c.address) : MdBusReadWord(c.address);
        EXPECT_EQ(v, c.expected) << c.size << " 0x" << std::hex << c.address;
    }
}

TEST_F(BusTest, WriteDecode) {
    MdRomImage[0x1000] = 0x12;
    struct Case {
        char size;
        u32 address;
        u32 value;
        char readSize;
        u32 readAddress;
        u32 expected;
    };
    const Case cases[] = {
        {'b', 0xFF0010, 0x99, 'b', 0xFF0010, 0x99},
        {'w', 0xE00020, 0xBEEF, 'w', 0xFF0020, 0xBEEF},
        {'b', 0x001000, 0x00, 'b', 0x001000, 0x12},  // ROM ignores writes
        {'w', 0x001000, 0x0000, 'b', 0x001000, 0x12},
        {'b', 0xA10001, 0x00, 'b', 0xA10001, 0xA0},  // version is read-only
        {'b', 0xA10009, 0x40, 'b', 0xA10009, 0x40},
        {'w', 0xA1000A, 0x1234, 'b', 0xA1000B, 0x34},  // low byte of a word
        {'b', 0xA1001F, 0x5A, 'b', 0xA1001F, 0x5A},    // serial registers read back
        {'b', 0xA00100, 0x55, 'b', 0xA00100, 0x00},    // Z80 owns its bus: lost
        {'w', 0xA00100, 0x5555, 'b', 0xA00100, 0x00},
    };
    for (const Case& c : cases) {
        if (c.size == 'b')
            MdBusWriteByte(c.address, (u8)c.value);
        else
            MdBusWriteWord(c.address, (u16)c.value);
        u32 v = c.readSize == 'b' ? MdBusReadByte(c.readAddress) : MdBusReadWord(c.readAddress);
        EXPECT_EQ(v, c.expected) << c.size << " 0x" << std::hex << c.address;
    }
    MdBusWriteByte(0xA11100, 0x01);
    MdBusWriteByte(0xA00100, 0x55);
    EXPECT_EQ(MdBusReadByte(0xA00100), 0x55);
    MdBusWriteWord(0xA00102, 0x1234);
    EXPECT_EQ(MdZ80Ram[0x102], 0x12);
    EXPECT_EQ(MdZ80Ram[0x103], 0x34);
}

TEST_F(BusTest, VdpPortsDecodeOnlyTheirBits) {
    MdBusWriteWord(0xD8FF04, 0x8A55);  // control port image: register 10
    EXPECT_EQ(VdpRegs[10], 0x55);
    MdBusWriteWord(0xC00024, 0x8A66);  // bit 5 set: not a port
    EXPECT_EQ(VdpRegs[10], 0x55);
    MdBusWriteWord(0xC00004, 0x8F02);
    MdBusWriteWord(0xC00004, 0x4000);  // VRAM write at 0
    MdBusWriteWord(0xC00004, 0x0000);
    MdBusWriteByte(0xC00001, 0x5A);
    EXPECT_EQ(VdpVram[0], 0x5A);
    EXPECT_EQ(VdpVram[1], 0x5A);
}

TEST_F(BusTest, BusRequestReadFormula) {
    struct Case {
        u8 reset;
        u8 request;
        u8 expected;
    };
    const Case cases[] = {
        {1, 1, 0xFC}, {1, 0, 0xFF}, {0, 1, 0xFF}, {0, 0, 0xFF}, {1, 3, 0xFE}, {1, 2, 0xFD},
    };
    for (const Case& c : cases) {
        MdBusWriteByte(0xA11200, c.reset);
        MdBusWriteByte(0xA11100, c.request);
        EXPECT_EQ(MdBusReadByte(0xA11100), c.expected) << (int)c.reset << " " << (int)c.request;
    }
    MdBusWriteWord(0xA11100, 0x0100);
    EXPECT_EQ(MdZ80BusState.busRequest, 1);
    u8 a = MdBusReadByte(0xA11101);
    u8 b = MdBusReadByte(0xA11101);
    EXPECT_TRUE(a == 0x00 || a == 0xFF);
    EXPECT_EQ(a ^ b, 0xFF);
    u16 w = MdBusReadWord(0xA11200);
    EXPECT_EQ(w >> 8, (MdZ80BusState.reset ^ 0xFE) & 0xFF);
    EXPECT_EQ(w & 0xFF, a);
}

TEST_F(BusTest, Z80StartsAndStopsAtTheMainCpuPosition) {
    M68kContext& m = M68kMainContext;
    m.lineCyclesAfterSlice = 0;
    m.cycles = 243;  // half a line left
    MdBusWriteByte(0xA11100, 0);
    MdBusWriteByte(0xA11200, 1);
    ASSERT_EQ(MdZ80BusState.running, 1);
    EXPECT_EQ(Z80Cycles, 113);  // floor(243 * 228 / 487)
    m.cycles = 100;
    MdBusWriteByte(0xA11100, 1);  // the Z80 catches up, then stops
    EXPECT_EQ(MdZ80BusState.running, 0);
    EXPECT_EQ(Z80Cpu.pc, 17u);  // 113 - 46 = 67 cycles of NOPs: 17 of them
    EXPECT_EQ(Z80Cycles, -1);
    m.cycles = 0;
    MdBusWriteByte(0xA11100, 0);
    EXPECT_EQ(MdZ80BusState.running, 1);
    EXPECT_EQ(Z80Cycles, 0);
    Z80Cpu.sp = 0x1234;
    MdBusWriteByte(0xA11200, 0);  // reset while running: stop, then reset
    EXPECT_EQ(MdZ80BusState.running, 0);
    EXPECT_EQ(Z80Cpu.pc, 0u);
    EXPECT_EQ(Z80Cpu.sp, 0u);
}

TEST_F(BusTest, Z80ResetLeavesTheMachinesStackAndHoldsTheFmChip) {
    // The stack pointer comes from the machine that installed the glue (the Mega-CD's
    // is 0x1FFF), and the YM2612 takes writes only while the Z80 is out of reset.
    struct Case {
        u16 resetStack;
    };
    const Case cases[] = {{0}, {0x1FFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resetStack);
        MdZ80InstallBus(c.resetStack);
        Z80Cpu.sp = 0x1234;
        MdBusWriteByte(0xA11200, 0);
        EXPECT_EQ(Z80Cpu.sp, c.resetStack);
        Ym2612WritePort(0, 0x30);
        Ym2612WritePort(1, 0x55);
        EXPECT_EQ(Ym2612State.regsPart1[0x30], 0);  // held with the Z80
        MdBusWriteByte(0xA11200, 1);
        Ym2612WritePort(0, 0x30);
        Ym2612WritePort(1, 0x55);
        EXPECT_EQ(Ym2612State.regsPart1[0x30], 0x55);
        Ym2612Reset();
    }
    MdZ80InstallBus(0);
}

TEST_F(BusTest, Z80WindowAndSelfRequest) {
    // Select the window at 0xA10000 (bits 15-23 = 0x142), then request the
    // Z80's own bus through it: applied after the run, never nested.
    const u8 program[] = {
        0x21, 0x00, 0x60,  // ld hl,0x6000
        0x36, 0x00, 0x36, 0x01, 0x36, 0x00, 0x36, 0x00, 0x36,
        0x00, 0x36, 0x00, 0x36, 0x01, 0x36, 0x00, 0x36, 0x01,  // nine bank bits
        0x3E, 0x01,                                            // ld a,1
        0x32, 0x00, 0x91,                                      // ld (0x9100),a
        0x18, 0xFE,                                            // jr $
    };
    memcpy(MdZ80Ram, program, sizeof(program));
    M68kMainContext.cycles = 0;
    M68kMainContext.lineCyclesAfterSlice = 0;
    MdBusWriteByte(0xA11200, 1);
    Z80Cycles = 227;
    MdZ80RunLine();
    EXPECT_EQ(MdZ80BusState.bankBase, 0xA10000u);
    EXPECT_EQ(MdZ80BusState.busRequest, 1);
    EXPECT_EQ(MdZ80BusState.running, 0);
    EXPECT_EQ(Z80Cpu.pc, 0x1Au);
}

TEST_F(BusTest, Z80BankRegisterBitOrder) {
    const u8 bits[] = {1, 0, 0, 0, 0, 0, 0, 0, 1};
    for (u8 b : bits) MdBusWriteByte(0xA06000, b);
    EXPECT_EQ(MdZ80BusState.bankBase, 0x808000u);
}

TEST_F(BusTest, PcTranslation) {
    struct Case {
        u32 address;
        const u8* host;
        u32 size;
    };
    const Case cases[] = {
        {0x000200, MdRomImage + 0x200, MdRomImageSize - 0x200},
        {0xFF8000, MdWorkRam + 0x8000, 0x8000},
        {0x500000, MdWorkRam, 0x10000},  // 32X off: work RAM
    };
    for (const Case& c : cases) {
        u32 size = 0;
        const u8* p = MdBusPcToHost(c.address, &size);
        EXPECT_EQ(p, c.host);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(MdBusHostToPc(p + 6), c.address + 6);
    }
}

}  // namespace

namespace {

using CartBusTest = MdMachine;

TEST_F(CartBusTest, SaveMemoryMappings) {
    // Mapping 1: a word write at 0x200000 sets the enable from its low byte XOR 1.
    CartSramMapping = 1;
    RomSize = 0x300000;
    MdBusWriteWord(0x200000, 0x0000);
    EXPECT_EQ(CartSramControl, 1);
    MdBusWriteByte(0x200011, 0x77);
    EXPECT_EQ(MdBusReadByte(0x200011), 0x77);
    EXPECT_EQ(MdBusReadByte(0xA130F1), 0xFF);  // the standard register is not there
    // Mapping 0 on a large cartridge: ROM until 0xA130F1 bit 0.
    CartSramMapping = 0;
    CartSramControl = 0;
    MdRomImage[0x200011] = 0x33;
    EXPECT_EQ(MdBusReadByte(0x200011), 0x33);
    MdBusWriteByte(0xA130F1, 1);
    EXPECT_EQ(MdBusReadWord(0xA130F0), 0x0101);
    EXPECT_EQ(MdBusReadByte(0x200011), 0x77);
    CartSramControl = 0;
}

TEST_F(CartBusTest, EepromLinesOutsideTheWindow) {
    // Wiring 4 at 0x300000/0x380001 on a 3 MB cartridge: reachable although
    // the battery-RAM window shows ROM.
    CartSramMapping = 2;
    CartEepromEnabled = 1;
    CartEepromLines = 4;
    CartEepromAddressing = 1;
    CartEepromPageSize = 16;
    CartEepromMask = 1023;
    RomSize = 0x300000;
    CartEepromReset();
    MdBusWriteByte(0x300000, 0x03);  // SCL and SDA high
    MdBusWriteByte(0x300000, 0x02);  // SDA falls: start
    EXPECT_EQ(CartEepromState, 1);
    EXPECT_EQ(MdBusReadByte(0x380001), 0x00);
    MdBusWriteByte(0x300000, 0x03);  // SDA rises: stop
    EXPECT_EQ(CartEepromState, 0);
    EXPECT_EQ(MdBusReadByte(0x380001), 0x80);
    CartEepromEnabled = 0;
    CartSramMapping = 0;
}

TEST_F(CartBusTest, JCartAndSvpDram) {
    MultiTapType = MdTapJCart;
    InpPadState[InpSlot1b][0] = (u8)~InpUp;
    MdBusWriteByte(0x38FFFF, 1);
    EXPECT_EQ(MdIoJCartSelect, 1);
    EXPECT_EQ(MdBusReadByte(0x38FFFE), 0x3E);
    EXPECT_EQ(MdBusReadWord(0x38FFFE) >> 8, 0x3E);
    EXPECT_EQ(MdBusReadByte(0x3FFFFE), 0x3E);  // an image of the same address
    RomSize = 0x390000;                        // too big for the J-Cart's addresses
    EXPECT_EQ(MdBusReadByte(0x38FFFE), MdRomImage[0x38FFFE]);
    MultiTapType = 0;

    MdBusWriteWord(0x300000, 0xBEEF);
    EXPECT_EQ(MdBusReadWord(0x300000), 0x0000);
    SvpPresence = 1;
    MdBusWriteWord(0x300000, 0xBEEF);
    EXPECT_EQ(MdBusReadWord(0x300000), 0xBEEF);
    SvpPresence = 0;
}

TEST_F(CartBusTest, Z80SideOfTheBus) {
    MdZ80Ram[0] = 0x12;
    MdZ80Ram[0x1FFF] = 0x34;
    EXPECT_EQ(MdZ80ReadWord(0x1FFF), 0x1234);  // high byte from 0x2000 = RAM 0
    EXPECT_EQ(MdZ80ReadByte(0x6000), 0xFF);
    EXPECT_EQ(MdZ80ReadByte(0x7F20), 0xFF);
    MdWorkRam[0x0010] = 0x99;
    // Window onto 0xFF0000: nine bank writes of the bits of 0x1FE.
    for (int i = 0; i < 9; i++) MdZ80WriteByte(0x6000, (u8)((0x1FE >> i) & 1));
    ASSERT_EQ(MdZ80BusState.bankBase, 0xFF0000u);
    MdZ80BusState.windowWait = 0;
    Z80Cycles = 100;
    EXPECT_EQ(MdZ80ReadByte(0x8010), 0x99);
    EXPECT_EQ(Z80Cycles, 97);
    MdZ80ReadByte(0x8010);
    EXPECT_EQ(Z80Cycles, 93);
    MdZ80WriteByte(0x8011, 0x42);
    EXPECT_EQ(MdWorkRam[0x0011], 0x42);
    EXPECT_EQ(Z80Cycles, 93);
}

TEST_F(CartBusTest, Ym2612LinePositionClamped) {
    struct Case {
        s32 cycles;
        s32 after;
        u32 pos;
    };
    const Case cases[] = {{100, 16, 116}, {-10, 0, 477}, {-900, 0, 0}, {5000, 0, 486}};
    for (const Case& c : cases) {
        M68kMainContext.cycles = c.cycles;
        M68kMainContext.lineCyclesAfterSlice = c.after;
        M68kCurrentContext = &M68kMainContext;
        MdBusReadWord(0xA04000);
        EXPECT_EQ(Ym2612LinePos, c.pos) << c.cycles;
    }
    Z80Cycles = -500;
    Z80LineCyclesAfterSlice = 0;
    MdZ80SyncFmTime();
    EXPECT_EQ(Ym2612LinePos, 0u);
    Z80Cycles = 900;
    MdZ80SyncFmTime();
    EXPECT_EQ(Ym2612LinePos, 484u);  // floor(227 * 487 / 228)
}

}  // namespace
