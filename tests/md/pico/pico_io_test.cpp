// The Pico's I/O area, pen and page buttons, and the signature detection, on a
// powered-on machine.
#include "cpu/m68k/m68k.h"
#include "md/md_fixture.h"
#include "md/pico/pico.h"
#include "shell/sys.h"

namespace {

struct Pico : MdMachine {
    void SetUp() override {
        MdMachine::SetUp();
        PicoPresence = 3;
        memset(PicoSignature, 0, sizeof PicoSignature);
        PicoLastPad = 0xFF;
        InpPadState[0][0] = 0xFF;
        InpPointerX = InpPointerY = 0;
        InpPointerButton = 0;
    }
    void TearDown() override {
        PicoPresence = 0;
        MdMachine::TearDown();
    }
    static u16 Pen(u32 high) { return (u16)((MdBusReadByte(high) << 8) | MdBusReadByte(high + 2)); }
    // One frame with player 1's pad byte (active low).
    static void Frame(u8 pad) {
        InpPadState[0][0] = pad;
        PicoRunFrame();
    }
};

TEST_F(Pico, PenCornersOnTabletAndPage) {
    struct Case {
        s32 x, y;
        u8 mode;
        u16 penX, penY;
    };
    const Case cases[] = {
        {0, 0, 0, 0x003C, 0x01FC},     {319, 0, 0, 0x017B, 0x01FC},   {0, 239, 0, 0x003C, 0x02EB},
        {319, 239, 0, 0x017B, 0x02EB}, {0, 0, 1, 0x003C, 0x02F8},     {319, 239, 1, 0x017B, 0x03E7},
        {160, 120, 2, 0xFFFF, 0xFFFF}, {160, 120, 3, 0xFFFF, 0xFFFF},
    };
    for (const Case& c : cases) {
        InpPointerX = c.x;
        InpPointerY = c.y;
        PicoPenMode = c.mode;
        EXPECT_EQ(Pen(0x800005), c.penX) << c.x << "," << c.y << " mode " << (int)c.mode;
        EXPECT_EQ(Pen(0x800009), c.penY) << c.x << "," << c.y << " mode " << (int)c.mode;
    }
}

TEST_F(Pico, PagesStepWithCAndA) {
    const u8 forward[] = {1, 3, 7, 0x0F, 0x1F, 0x3F, 0x3F};
    for (u8 want : forward) {
        Frame(0xDF);  // C pressed
        EXPECT_EQ(PicoPage, want);
        EXPECT_EQ(MdBusReadByte(0x80000D), want);
        Frame(0xFF);
    }
    Frame(0xBF);  // A
    EXPECT_EQ(PicoPage, 0x1F);
    Frame(0xFF);
    Frame(0x9F);  // C and A pressed together: C wins
    EXPECT_EQ(PicoPage, 0x3F);
}

// A held button turns one page, on the frame it went down.
TEST_F(Pico, HeldPageButtonsTurnOnePage) {
    struct Case {
        u8 pad;
        u8 from, to;
    };
    const Case cases[] = {{0xDF, 0x01, 0x03}, {0xBF, 0x1F, 0x0F}};
    for (const Case& c : cases) {
        PicoPage = c.from;
        for (int f = 0; f < 4; f++) Frame(c.pad);
        EXPECT_EQ(PicoPage, c.to) << std::hex << (int)c.pad;
        Frame(0xFF);
    }
}

TEST_F(Pico, StartHidesThePenAndSwitchesTabletAndPage) {
    Frame(0x7F);
    EXPECT_EQ(PicoPenMode, 3);
    EXPECT_EQ(PicoPenDelay, 50);
    EXPECT_EQ(MdBusReadByte(0x800007), 0xFF);
    for (int i = 0; i < 49; i++) Frame(i & 1 ? 0x7F : 0xFF);  // presses while hidden count nothing
    EXPECT_EQ(PicoPenMode, 3);
    Frame(0xFF);
    EXPECT_EQ(PicoPenMode, 1);  // shown again, on the page
    EXPECT_EQ(PicoPenDelay, 0);
    Frame(0x7F);
    EXPECT_EQ(PicoPenMode, 2);  // back to the tablet, hidden
}

TEST_F(Pico, IoAreaReads) {
    struct Region {
        u8 version, byte;
    };
    for (const Region& r : {Region{0xA0, 0x40}, Region{0x20, 0x00}, Region{0xE0, 0x20}}) {
        MdVersion = r.version;
        EXPECT_EQ(MdBusReadByte(0x800001), r.byte);
    }
    InpPadState[0][0] = 0xFE;  // up
    EXPECT_EQ(MdBusReadByte(0x800003), 0xFE);
    InpPointerButton = 1;
    EXPECT_EQ(MdBusReadByte(0x800003), 0x7E);
    InpPadState[0][0] = 0x1F;  // bits 5-7 read high whatever the pad says
    InpPointerButton = 0;
    EXPECT_EQ(MdBusReadByte(0x800003), 0xFF);

    EXPECT_EQ(MdBusReadByte(0x800011), 0x3F);
    EXPECT_EQ(MdBusReadWord(0x800010), 0x3F3F);
    struct Fill {
        u32 count;
        u8 free;
    };
    for (const Fill& f : {Fill{10, 0x35}, Fill{63, 0}, Fill{64, 0}, Fill{191, 0}, Fill{192, 0x7F}}) {
        PicoAdpcm.count = (u8)f.count;
        EXPECT_EQ(MdBusReadByte(0x800010), f.free) << f.count;
    }
    PicoAdpcm.status = 0x80;
    EXPECT_EQ(MdBusReadByte(0x800012), 0x80);
    EXPECT_EQ(MdBusReadWord(0x800012), 0x0000);
    PicoAdpcm.status = 0x00;
    EXPECT_EQ(MdBusReadWord(0x800012), 0x8000);  // bit 15 while playing
    for (u32 a : {0x800000u, 0x80000Fu, 0x800013u, 0x400000u, 0x83FFFFu})
        EXPECT_EQ(MdBusReadByte(a), 0xFF) << a;
    for (u32 a : {0x800000u, 0x800002u, 0x800014u}) EXPECT_EQ(MdBusReadWord(a), 0xFFFF) << a;
}

TEST_F(Pico, WordWritesFeedTheFifoAndControlTheVoice) {
    MdBusWriteWord(0x800010, 0x1234);
    EXPECT_EQ(PicoAdpcm.count, 2);
    EXPECT_EQ(PicoAdpcm.fifo[0], 0x12);
    EXPECT_EQ(PicoAdpcm.fifo[1], 0x34);
    MdBusWriteWord(0x800012, 0x4003);
    EXPECT_EQ(PicoAdpcm.state, PicoAdpcmStarting);
    EXPECT_EQ(PicoAdpcm.volume, 4);
    MdBusWriteWord(0x800012, 0x4000);  // already running: stays, volume changes
    EXPECT_EQ(PicoAdpcm.state, PicoAdpcmStarting);
    EXPECT_EQ(PicoAdpcm.count, 2);
    EXPECT_EQ(PicoAdpcm.volume, 7);
    MdBusWriteWord(0x800012, 0x0005);  // bit 14 clear: reset
    EXPECT_EQ(PicoAdpcm.state, PicoAdpcmIdle);
    EXPECT_EQ(PicoAdpcm.count, 0);
    EXPECT_EQ(PicoAdpcm.volume, 2);
    MdBusWriteWord(0x800014, 0x4000);  // others ignored
    EXPECT_EQ(PicoAdpcm.state, PicoAdpcmIdle);
}

TEST_F(Pico, SignatureSwitchesAMegaDriveProgramIntoPicoMode) {
    PicoPresence = 0;
    MdBusWriteByte(0x800019, 'S');
    MdBusWriteByte(0x80001B, 'E');
    MdBusWriteByte(0x80001D, 'X');  // a wrong letter leaves its flag
    MdBusWriteByte(0x80001C, 'G');  // even addresses are ignored, even with their letter
    MdBusWriteByte(0x80001F, 'A');
    EXPECT_EQ(PicoPresence, 0);
    MdBusWriteWord(0x80001C, 0x0047);  // words are not the signature's
    EXPECT_EQ(PicoPresence, 0);
    MdBusWriteByte(0x80001D, 'G');
    EXPECT_EQ(PicoPresence, 3);
}

TEST_F(Pico, FrameRaisesTheHorizontalInterruptAtLevelFive) {
    // Horizontal interrupt on every line; the 68000 keeps its mask at 7.
    MdBusWriteWord(0xC00004, 0x8014);
    MdBusWriteWord(0xC00004, 0x8A00);
    M68kMainContext.pending = 0;
    PicoRunFrame();
    EXPECT_EQ(M68kMainContext.pending & 0x30, 0x20);
    MdRunFrame();
    EXPECT_EQ(M68kMainContext.pending & 0x10, 0x10);
}

}  // namespace
