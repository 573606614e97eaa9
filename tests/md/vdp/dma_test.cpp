/*
 * Runs the VDP's DMA in its three forms, transfers from 68000 memory, fills and copies, and checks
 * the memory, registers and 68000 state they leave. Source loads the length and address registers,
 * and the command's second word starts the operation. What a transfer can't move at once stays in
 * dmaRemaining while the 68000 is held, and later RunLine calls spend each line's slot budget on
 * it. Fills and copies write their bytes at once and then count down dmaBusy from the same budget.
 */
#include "vdp_fixture.h"

namespace vdptest {
namespace {

class VdpDmaTest : public VdpTest {
  protected:
    // One scan line as the frame routines run it: status and budget, then a
    // 68000 slice that runs (or sits held) to the end of its budget.
    static void RunLine(u32 line) {
        frame_line = line;
        M68kMainContext.lineCyclesAfterSlice = 0;
        // Status comes first because the budget depends on whether the line is displayed or blank.
        // VdpRunDma then needs both the new budget and the line's cycles. Leaving cycles at -1
        // marks the slice as used up, so the next line starts from 485.
        VdpUpdateStatus();
        VdpUpdateSlotBudget();
        M68kMainContext.cycles += 486;
        VdpRunDma();
        M68kMainContext.cycles = -1;
    }
    // Takes a byte address, but the registers hold it in words: 0xFF0000 becomes 0x7F8000, split
    // as 0x00, 0x80 and 0x7F. The mask keeps bit 7 of register 23 clear, which selects a memory
    // transfer; the fill and copy tests set it.
    static void Source(u32 address, u32 words) {
        Reg(19, (u8)words);
        Reg(20, (u8)(words >> 8));
        Reg(21, (u8)(address >> 1));
        Reg(22, (u8)(address >> 9));
        Reg(23, (u8)((address >> 17) & 0x7F));
    }
    static void FillSource() {
        // Multiplying by an odd number keeps all 32,768 words different, so a word read from the
        // wrong place shows up.
        for (u32 i = 0; i < 0x10000; i += 2) WriteBe16(source_memory + i, (u16)(i * 3 + 1));
    }
    static u16 SourceWord(u32 offset) { return ReadBe16(source_memory + (offset & 0xFFFE)); }
};

TEST_F(VdpDmaTest, LongTransferInBlankingHoldsTheCpuAcrossLines) {
    FillSource();
    RunLine(0);
    At(300);
    Source(0xFF0000, 0x800);
    Command(0x4000, 0x0080);  // VRAM 0x0000, DMA
    M68kContext& m = M68kMainContext;
    EXPECT_TRUE(m.hold & M68kHoldDma);
    EXPECT_NE(VdpState.dmaRemaining, 0u);
    u32 lines = 1;
    u32 previous = VdpState.dmaRemaining;
    for (u32 line = 1; line < 38 && VdpState.dmaRemaining; ++line, ++lines) {
        EXPECT_TRUE(m.hold & M68kHoldDma);
        RunLine(line);
        // The last line moves just what is left, so it is exempt from the rate check. A full line
        // has 205 slots at two per VRAM word, about 102 words.
        if (VdpState.dmaRemaining) {
            // about 100 VRAM words per blanking line
            EXPECT_GE(previous - VdpState.dmaRemaining, 100u);
            EXPECT_LE(previous - VdpState.dmaRemaining, 103u);
        }
        previous = VdpState.dmaRemaining;
    }
    EXPECT_EQ(VdpState.dmaRemaining, 0u);
    EXPECT_GT(lines, 15u);
    EXPECT_FALSE(m.hold & M68kHoldDma);
    EXPECT_FALSE(m.pending & M68kPendingAttention);
    EXPECT_EQ(VdpRegs[19], 0);
    EXPECT_EQ(VdpRegs[20], 0);
    u32 regs = (VdpRegs[22] << 8) | VdpRegs[21];
    // The source registers end past the last word read: 0x7F8000 + 0x800 leaves 0x8800 in the
    // lower two.
    EXPECT_EQ(regs, ((0xFF0000u >> 1) + 0x800) & 0xFFFF);
    for (u32 i = 0; i < 0x1000; i += 2) ASSERT_EQ(ReadBe16(vram + i), SourceWord(i)) << i;
    EXPECT_EQ(ReadBe16(vram + 0x1000), 0);
}

TEST_F(VdpDmaTest, ActiveDisplayMovesNineWordsPerLine) {
    FillSource();
    RunLine(100);
    At(400);
    Source(0xFF0000, 100);
    Command(0x4000, 0x0080);
    u32 start = VdpState.dmaRemaining;
    EXPECT_GT(start, 0u);
    for (u32 line = 101; line < 105; ++line) {
        u32 before = VdpState.dmaRemaining;
        RunLine(line);
        // 18 slots at two per VRAM word.
        EXPECT_EQ(before - VdpState.dmaRemaining, 9u) << line;
    }
}

TEST_F(VdpDmaTest, CramTransferStopsAtTheEndOfCram) {
    FillSource();
    RunLine(0);
    At(300);
    Source(0xFF0000, 16);
    Command(0xC07C, 0x0080);  // CRAM 0x7C
    EXPECT_EQ(VdpState.dmaRemaining, 0u);
    EXPECT_EQ(ReadBe16(VdpCram + 0x7C), SourceWord(0));
    EXPECT_EQ(ReadBe16(VdpCram + 0x7E), SourceWord(2));
    // Two words fit before the end at 0x80; the other 14 are dropped and do not wrap to entry 0.
    EXPECT_EQ(ReadBe16(VdpCram + 0x00), 0);
    // The 68000 is free again.
    EXPECT_FALSE(M68kMainContext.hold & M68kHoldDma);
    EXPECT_FALSE(M68kMainContext.pending & M68kPendingAttention);
}

TEST_F(VdpDmaTest, SourcesWithoutMemory) {
    struct Case {
        u8 kind;
        bool advances;
    };
    const Case cases[] = {{VdpDmaSourceAbsent, false}, {VdpDmaSourceNone, true}};
    for (const Case& c : cases) {
        SetUp();
        dma_kind = c.kind;
        memset(vram, 0x55, 0x100);
        RunLine(0);
        At(300);
        Source(0xFF0000, 32);
        Command(0x4000, 0x0080);
        EXPECT_EQ(VdpState.dmaRemaining, 0u);
        EXPECT_EQ(M68kMainContext.hold, 0);
        EXPECT_EQ(vram[0], 0x55);  // nothing written
        // 32 words are 0x40 bytes, so the source that advances ends at 0xFF0040 although nothing
        // was written.
        EXPECT_EQ(VdpState.dmaSource, c.advances ? 0xFF0040u : 0xFF0000u);
    }
}

TEST_F(VdpDmaTest, SourcesInTheGapAreRefused) {
    RunLine(0);
    At(300);
    Source(0x500000, 32);
    Command(0x4000, 0x0080);
    EXPECT_EQ(VdpState.dmaRemaining, 0u);
    // A refused transfer leaves its length in the register, where a finished one leaves 0.
    EXPECT_EQ(VdpRegs[19], 32);
    EXPECT_EQ(M68kMainContext.hold, 0);
}

TEST_F(VdpDmaTest, LeadingWordReadTwoBytesBefore) {
    FillSource();
    // The 2 is taken off each source address, so the four words come from 0xFE, 0x100, 0x102 and
    // 0x104.
    VdpHost.dmaSelectSource = [](u32, VdpDmaWindow* out) {
        *out = {source_memory, 0xFFFE, 2, nullptr, VdpDmaSourceMemory};
    };
    RunLine(0);
    At(300);
    Source(0xFF0100, 4);
    Command(0x4000, 0x0080);
    EXPECT_EQ(ReadBe16(vram + 0), SourceWord(0xFE));
    EXPECT_EQ(ReadBe16(vram + 6), SourceWord(0x104));
}

TEST_F(VdpDmaTest, WordReaderAndTheSourceBlockWrap) {
    // A per-word reader (the Mega-CD's cell image) and a source that runs off
    // the end of its 128 KB block: it wraps within the block.
    VdpHost.dmaSelectSource = [](u32, VdpDmaWindow* out) {
        *out = {nullptr, 0x3FFFFF, 0, [](u32 offset) { return (u16)(offset >> 1); }, VdpDmaSourceWords};
    };
    RunLine(0);
    At(300);
    // Two words remain before the block's end at 0x220000, so the third comes from 0x200000. The
    // reader returns half its offset cut to 16 bits, giving 0xFFFE, 0xFFFF, 0 and 1 in turn.
    Source(0x21FFFC, 4);
    Command(0x4000, 0x0080);
    EXPECT_EQ(ReadBe16(vram + 0), (u16)(0x21FFFC >> 1));
    EXPECT_EQ(ReadBe16(vram + 2), (u16)(0x21FFFE >> 1));
    EXPECT_EQ(ReadBe16(vram + 4), (u16)(0x200000 >> 1));
    EXPECT_EQ(ReadBe16(vram + 6), (u16)(0x200002 >> 1));
    EXPECT_EQ(VdpState.dmaSource, 0x200004u);
}

TEST_F(VdpDmaTest, PortWritesDuringATransferAreHeld) {
    FillSource();
    RunLine(100);
    At(400);
    Source(0xFF0000, 30);
    Command(0x4000, 0x0080);
    ASSERT_NE(VdpState.dmaRemaining, 0u);
    // The Z80 writes the data port, then the control port: the later one wins.
    VdpWritePort(0, 0x1111);
    VdpWritePort(4, 0x8F04);   // register 15 = 4
    VdpWritePort(0x10, 0x90);  // the PSG is never held
    EXPECT_EQ(psg_writes, 1u);
    EXPECT_EQ(VdpRegs[15], 2);
    // The held write is carried out once the transfer ends, which is when register 15 changes from
    // 2 to 4.
    for (u32 line = 101; line < 110 && VdpState.dmaRemaining; ++line) RunLine(line);
    EXPECT_EQ(VdpState.dmaRemaining, 0u);
    EXPECT_EQ(VdpRegs[15], 4);
    EXPECT_EQ(VdpState.heldWritePending, 0);
}

TEST_F(VdpDmaTest, FlushFinishesAtOnce) {
    FillSource();
    RunLine(100);
    At(400);
    Source(0xFF0000, 0x1000);
    Command(0x4000, 0x0080);
    // At nine words a line this transfer would outlast the frame. The flush moves all of it in one
    // call, uses up the 68000's slice and releases the hold.
    VdpFlushDma();
    EXPECT_EQ(VdpState.dmaRemaining, 0u);
    EXPECT_EQ(M68kMainContext.cycles, -1);
    EXPECT_EQ(M68kMainContext.hold, 0);
    for (u32 i = 0; i < 0x2000; i += 2) ASSERT_EQ(ReadBe16(vram + i), SourceWord(i));
}

TEST_F(VdpDmaTest, Fill) {
    struct Case {
        u8 increment;
        u32 highAt[20];
        u32 highCount;
        u32 untouched;
    };
    // The data word lands with its low byte at 0x1000 and its high byte at 0x1001. Then 16 high
    // bytes go to the stepped address with bit 0 flipped. Increment 2 steps 0x1002 to 0x1020 and
    // hits 0x1003 to 0x1021; increment 1 steps 0x1001 to 0x1010, which covers 0x1000 and 0x1011
    // but misses 0x1010.
    const Case cases[] = {
        {2,
         {0x1001, 0x1003, 0x1005, 0x1007, 0x1009, 0x100B, 0x100D, 0x100F, 0x1011, 0x1013, 0x1015, 0x1017,
          0x1019, 0x101B, 0x101D, 0x101F, 0x1021},
         17,
         0x1002},
        {1,
         {0x1000, 0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006, 0x1007, 0x1008, 0x1009, 0x100A, 0x100B,
          0x100C, 0x100D, 0x100E, 0x100F, 0x1011},
         17,
         0x1010},
    };
    for (const Case& c : cases) {
        SetUp();
        memset(vram + 0x1000, 0x77, 0x40);
        Reg(15, c.increment);
        Reg(19, 0x10);
        Reg(20, 0);
        Reg(23, 0x80);
        Command(0x5000, 0x0080);
        EXPECT_EQ(VdpState.fillPending, 1);
        Data(0xAB12);
        EXPECT_EQ(VdpState.fillPending, 0);
        if (c.increment == 2) {
            EXPECT_EQ(vram[0x1000], 0x12);
        }
        for (u32 i = 0; i < c.highCount; ++i) EXPECT_EQ(vram[c.highAt[i]], 0xAB) << std::hex << c.highAt[i];
        EXPECT_EQ(vram[c.untouched], 0x77);
        EXPECT_EQ(VdpRegs[19], 0);
        EXPECT_EQ(VdpState.dmaBusy, 17);
        // Busy for 17 slots of budget.
        frame_line = 100;
        VdpUpdateStatus();
        EXPECT_TRUE(VdpStatus & VdpStatusDmaBusy);
        At(100);
        VdpState.slotBudget = 10;
        VdpRunDma();
        EXPECT_EQ(VdpState.dmaBusy, 7);
        VdpState.slotBudget = -30;  // a line in debt does not lengthen it
        VdpRunDma();
        EXPECT_EQ(VdpState.dmaBusy, 7);
        VdpState.slotBudget = 7;
        VdpRunDma();
        EXPECT_EQ(VdpState.dmaBusy, 0);
        VdpUpdateStatus();
        EXPECT_FALSE(VdpStatus & VdpStatusDmaBusy);
    }
}

TEST_F(VdpDmaTest, FillOfLengthZeroIs65536Words) {
    // Length 0 counts 65,536: with increment 2 every odd byte of VRAM takes the high byte,
    // with increment 1 every byte does (the first low byte too, written over at the end).
    struct Case {
        u8 increment;
        u8 even;  // what the even bytes other than 0x1000 hold after the fill
        u8 at1000;
    } const cases[] = {{2, 0x77, 0x12}, {1, 0xAB, 0xAB}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "increment " << (int)c.increment);
        SetUp();
        memset(vram, 0x77, 0x10000);
        Reg(15, c.increment);
        Reg(19, 0);
        Reg(20, 0);
        Reg(23, 0x80);
        Command(0x5000, 0x0080);
        Data(0xAB12);
        for (u32 a = 0; a < 0x10000; a += 2) {
            ASSERT_EQ(vram[a + 1], 0xAB) << std::hex << a + 1;
            if (a != 0x1000) ASSERT_EQ(vram[a], c.even) << std::hex << a;
        }
        EXPECT_EQ(vram[0x1000], c.at1000);
        // One slot for the data word and 65,536 for the fill.
        EXPECT_EQ(VdpState.dmaBusy, 0x10001);
    }
}

TEST_F(VdpDmaTest, CopyOfLengthZeroCopiesAllOfVram) {
    for (u32 i = 0; i < 0x10000; ++i) vram[i] = (u8)(i * 7 + 3);
    Reg(15, 1);
    Reg(19, 0);
    Reg(20, 0);
    Reg(21, 0);
    Reg(22, 0);
    Reg(23, 0xC0);
    Command(0x0001, 0x00C0);  // copy to 0x0001
    // The destination is one byte ahead of the source, so each read finds the byte just written
    // and the first value, 0 * 7 + 3, spreads through all of VRAM. The last write wraps to address
    // 0.
    u8 first = 3;
    for (u32 i = 0; i < 0x10000; ++i) ASSERT_EQ(vram[i], first) << i;
    EXPECT_EQ(VdpState.dmaBusy, 2 * 0x10000);
    EXPECT_EQ(VdpRegs[21], 0);
    EXPECT_EQ(VdpRegs[22], 0);
}

TEST_F(VdpDmaTest, CopyMovesBytes) {
    for (u32 i = 0; i < 16; ++i) vram[0x2000 + i] = (u8)(0xA0 + i);
    Reg(15, 1);
    Reg(19, 8);
    Reg(20, 0);
    Reg(21, 0x00);
    Reg(22, 0x20);
    Reg(23, 0xC0);
    Command(0x0000 | 0x3000, 0x00C0);  // to 0x3000
    for (u32 i = 0; i < 8; ++i) EXPECT_EQ(vram[0x3000 + i], 0xA0 + i);
    EXPECT_EQ(vram[0x3008], 0);
    // A copy costs two slots a byte, one to read and one to write.
    EXPECT_EQ(VdpState.dmaBusy, 16);
    EXPECT_EQ(VdpRegs[19], 8);  // the length is kept
    // For a copy these registers hold a byte address, so eight bytes move them on by 8.
    EXPECT_EQ((VdpRegs[22] << 8) | VdpRegs[21], 0x2008);
}

TEST_F(VdpDmaTest, SlotBudgets) {
    struct Case {
        u8 reg1, reg12;
        u32 line;
        u32 slots;
    };
    const Case cases[] = {
        {0x54, 0x81, 100, 18}, {0x54, 0x00, 100, 16},  {0x54, 0x81, 10, 205},
        {0x54, 0x00, 10, 168}, {0x14, 0x81, 100, 205}, {0x14, 0x00, 100, 168},
    };
    for (const Case& c : cases) {
        SetUp();
        Reg(1, c.reg1);
        Reg(12, c.reg12);
        frame_line = c.line;
        VdpUpdateStatus();
        VdpUpdateSlotBudget();
        EXPECT_EQ(VdpState.slotsPerLine, c.slots);
        EXPECT_EQ(VdpState.slotBudget, (s32)c.slots - 1);
    }
}

TEST_F(VdpDmaTest, CpuWritesInDebtEndTheSlice) {
    frame_line = 100;
    VdpUpdateStatus();
    VdpUpdateSlotBudget();  // 17 slots left
    At(300);
    VramWrite(0);
    // Eight words take 16 of the 17 slots; the ninth needs 18 and ends the slice.
    for (int i = 0; i < 8; ++i) Data(0x1234);
    EXPECT_EQ(M68kMainContext.cycles, 300);
    Data(0x1234);
    EXPECT_EQ(M68kMainContext.cycles, -1);
}

}  // namespace
}  // namespace vdptest
