// 68000-to-VDP transfers on the Mega-CD: from Word RAM (one word late) in both modes and
// through the cell view, and from the BIOS.
#include "md/vdp/vdp.h"
#include "mcd_fixture.h"

namespace {

struct Dma : McdMachine {
    // A transfer of `words` words from 68000 address `source` to VRAM 0, run by the frame.
    static void Transfer(u32 source, u32 words) {
        memset(VdpVram, 0, 16);
        const u16 regs[] = {0x8114,  // mode 5, transfers on
                            0x8F02,
                            (u16)(0x9300 | words),
                            0x9400,
                            (u16)(0x9500 | ((source >> 1) & 0xFF)),
                            (u16)(0x9600 | ((source >> 9) & 0xFF)),
                            (u16)(0x9700 | ((source >> 17) & 0x7F))};
        for (u16 r : regs) VdpWritePort(4, r);
        VdpWritePort(4, 0x4000);
        VdpWritePort(4, 0x0080);
        McdRunFrame();
    }
    static u16 Vram(u32 o) { return (u16)((VdpVram[o] << 8) | VdpVram[o + 1]); }
};

TEST_F(Dma, WordRamAnswersOneWordLate) {
    const u8 words[] = {0x11, 0x11, 0x22, 0x22, 0x33, 0x33};
    memcpy(McdWordRam2M + 0x2000E, words, sizeof words);  // the upper 128 KB
    Transfer(0x220010, 2);
    EXPECT_EQ(Vram(0), 0x1111);
    EXPECT_EQ(Vram(2), 0x2222);

    SubMode(0x05);  // 1M: the main CPU has bank 1
    memcpy(McdWordRam1M + 0x2000E, words, sizeof words);
    Transfer(0x200010, 2);
    EXPECT_EQ(Vram(0), 0x1111);
    EXPECT_EQ(Vram(2), 0x2222);
}

TEST_F(Dma, CellViewAndBios) {
    SubMode(0x05);
    // Cell view offsets 0 and 4 are bank lines 0 and 1.
    McdWordRam1M[0x20000 + 0] = 0xAB, McdWordRam1M[0x20000 + 1] = 0xCD;
    McdWordRam1M[0x20000 + 256] = 0x12, McdWordRam1M[0x20000 + 257] = 0x34;
    Transfer(0x220006, 1);  // the word before offset 6 is at offset 4
    EXPECT_EQ(Vram(0), 0x1234);
    MdRomImage[0x100] = 0x5A, MdRomImage[0x101] = 0xA5;
    Transfer(0x000100, 1);  // the BIOS is read on time
    EXPECT_EQ(Vram(0), 0x5AA5);
}

}  // namespace
