// Host safety: prefix chains end, fetches stay inside the bus's image, DAA stays in its table.
#include <vector>
#include "z80_fixture.h"
#include "flat_maps/z80_flat_bus.h"

namespace {

// A small mirrored image inside a larger block whose margins are poison: INC A, so any
// fetch outside the image would show in A.
const u8 kPoison = 0x3C;
const u32 kMargin = 512;
std::vector<u8> block;
u32 imageSize;

u8* ImageBase() { return block.data() + kMargin; }
u8 SmallRead(u16 a) { return ImageBase()[a & (imageSize - 1)]; }
void SmallWrite(u16 a, u8 v) { ImageBase()[a & (imageSize - 1)] = v; }
u16 SmallReadWord(u16 a) { return (u16)(SmallRead(a) | (SmallRead((u16)(a + 1)) << 8)); }
void SmallWriteWord(u16 a, u16 v) {
    SmallWrite(a, (u8)v);
    SmallWrite((u16)(a + 1), (u8)(v >> 8));
}
u8 SmallIn(u16) { return 0xFF; }
void SmallOut(u16, u8) {}
u16 SmallHostToPc(u8* p) { return (u16)((p - ImageBase()) & (imageSize - 1)); }
u8* SmallPcToHost(u16 a) { return ImageBase() + (a & (imageSize - 1)); }

void InstallSmallBus(u32 size) {
    imageSize = size;
    block.assign(size + 2 * kMargin, kPoison);
    std::fill(ImageBase(), ImageBase() + size, 0x00);
    Z80ActiveBus = {SmallRead, SmallWrite, SmallReadWord, SmallWriteWord,
                    SmallIn,   SmallOut,   SmallHostToPc, SmallPcToHost};
}

TEST(Z80FetchSafety, JumpsAndLongInstructionsStayInsideTheImage) {
    struct Case {
        const char* what;
        u32 imageSize;
        u32 start;
        std::vector<std::pair<u32, std::vector<u8>>> code;
        s32 budget;
        u32 expectA;
        u32 expectIx;
        u32 expectPc;
    };
    const Case cases[] = {
        {"JR back across address 0 lands on the mirror",
         0x100,
         0x00,
         {{0x00, {0x18, 0xFC}}, {0xFE, {0x3E, 0x42}}},
         12 + 7 - 1,
         0x42,
         0,
         0x0000},
        {"JR forward past the end wraps onto the mirror",
         0x100,
         0xF0,
         {{0xF0, {0x18, 0x7F}}, {0x71, {0x3E, 0x24}}},
         12 + 7 - 1,
         0x24,
         0,
         0x173},
        {"a 4-byte instruction straddles the image end",
         0x100,
         0xFD,
         {{0xFD, {0xDD, 0x21, 0x34}}, {0x00, {0x12}}},
         0,
         0,
         0x1234,
         0x101},
        {"ED with its address bytes split at the end",
         0x2000,
         0x1FFD,
         {{0x1FFD, {0xED, 0x6B, 0x10}}, {0x0000, {0x00}}, {0x0010, {0x55, 0x66}}},
         0,
         0,
         0,
         0x2001},
        {"sequential fetch past 0xFFFF of a full 64 KB image",
         0x10000,
         0xFFFF,
         {{0xFFFF, {0x3E}}, {0x0000, {0x77}}},
         0,
         0x77,
         0,
         0x0001},
        {"DJNZ back before the image start",
         0x2000,
         0x0002,
         {{0x0002, {0x10, 0xF0}}, {0xFFF4 & 0x1FFF, {0x3E, 0x99}}},
         13 + 7 - 1,
         0x99,
         0,
         0xFFF6},
    };
    for (const Case& c : cases) {
        Z80TestSetUp();
        InstallSmallBus(c.imageSize);
        for (const auto& chunk : c.code)
            for (size_t k = 0; k < chunk.second.size(); ++k)
                ImageBase()[(chunk.first + k) & (c.imageSize - 1)] = chunk.second[k];
        Z80Cpu.pc = c.start;
        Z80Cpu.bc = 0x0200;  // B = 2 for DJNZ
        Z80Cycles = c.budget;
        Z80Run();
        EXPECT_EQ(Z80A(), c.expectA) << c.what;
        EXPECT_EQ(Z80Cpu.ix, c.expectIx) << c.what;
        EXPECT_EQ(Z80Cpu.pc, c.expectPc) << c.what;
    }
}

TEST(Z80FetchSafety, SplitOperandReadsTheMirror) {
    Z80TestSetUp();
    InstallSmallBus(0x2000);
    ImageBase()[0x1FFD] = 0xED;
    ImageBase()[0x1FFE] = 0x6B;  // LD HL,(nn)
    ImageBase()[0x1FFF] = 0x10;
    ImageBase()[0x0000] = 0x00;
    ImageBase()[0x0010] = 0x55;
    ImageBase()[0x0011] = 0x66;
    Z80Cpu.pc = 0x1FFD;
    Z80Cycles = 0;
    Z80Run();
    EXPECT_EQ(Z80Cpu.hl, 0x6655u);
    EXPECT_EQ(Z80Cycles, -20);
}

// A 64 KB image whose top 8 KB fold onto the 8 KB below (a mapper's RAM mirror).
u8* FoldedPcToHost(u16 a) { return ImageBase() + (a >= 0xE000 ? a - 0x2000 : a); }

TEST(Z80FetchSafety, InstructionAcrossAFoldReadsTheFoldedByte) {
    Z80TestSetUp();
    InstallSmallBus(0x10000);
    Z80ActiveBus.pcToHost = FoldedPcToHost;
    ImageBase()[0xDFFF] = 0x3E;  // LD A,n with n at 0xE000, which is 0xC000 in the image
    ImageBase()[0xC000] = 0x5A;
    ImageBase()[0xE000] = 0x11;  // the unused top of the image must not be read
    Z80Cpu.pc = 0xDFFF;
    Z80Cycles = 0;
    Z80Run();
    EXPECT_EQ(Z80A(), 0x5Au);
    EXPECT_EQ(Z80Cpu.pc, 0xE001u);
}

TEST(Z80FetchSafety, PrefixFloodStillEndsInstructions) {
    Z80TestSetUp();
    InstallSmallBus(0x2000);
    std::fill(ImageBase(), ImageBase() + 0x2000, 0xDD);
    Z80Cpu.pc = 0;
    Z80Cpu.sp = 0x1000;
    Z80Cpu.iff1 = Z80Cpu.iff2 = 1;
    Z80Cycles = 228;
    Z80Run();
    // Chains are cut after 16 prefixes (64 T-states): four of them end the slice.
    EXPECT_EQ(Z80Cycles, 228 - 4 * 64);
    EXPECT_EQ(Z80Cpu.pc, 64u);
    // An interrupt is met between the cut chains.
    Z80PendingIrq = Z80IrqInt | Z80IrqIntAutoClear;
    Z80Cycles = 0;
    Z80Run();
    EXPECT_EQ(Z80PendingIrq, Z80IrqIntAutoClear);
    EXPECT_EQ(Z80Cpu.sp, 0x0FFEu);
}

TEST(Z80Flags, DaaUsesOnlyItsFlagBitsForTheIndex) {
    struct Case {
        u8 a, f, expectA, expectF;
    };
    const Case cases[] = {
        {0x9A, 0x00, 0x00, 0x55}, {0x3C, 0x00, 0x42, 0x14}, {0x0F, 0x12, 0x09, 0x0E},
        {0x9A, 0xFF, 0x34, 0x23},  // every other bit of F set: still the C, N, H entry
        {0x9A, 0xEC, 0x00, 0x55},  // S, Z, Y, X, P/V alone select the plain entry
    };
    for (const Case& c : cases) {
        Z80TestSetUp();
        Z80Poke(0, {0x27});
        Z80Cpu.af = (c.a << 8) | c.f;
        Z80Run();
        EXPECT_EQ(Z80A(), c.expectA) << std::hex << int(c.a) << "/" << int(c.f);
        EXPECT_EQ(Z80F(), c.expectF) << std::hex << int(c.a) << "/" << int(c.f);
    }
}

TEST(Z80Flags, TableCheckpoints) {
    EXPECT_EQ(Z80IncFlagTable[0x80], 0x94);
    EXPECT_EQ(Z80IncFlagTable[0x00], 0x50);
    EXPECT_EQ(Z80DecFlagTable[0x7F], 0x3E);
    EXPECT_EQ(Z80DecFlagTable[0x00], 0x42);
}

}  // namespace

namespace {

// Word handlers that would read past a 64 KB image if handed the word at 0xFFFF.
u16 TrapReadWord(u16 a) {
    EXPECT_NE(a, 0xFFFF);
    return (u16)(Z80FlatMemory[a] | (Z80FlatMemory[(u16)(a + 1)] << 8));
}
void TrapWriteWord(u16 a, u16 v) {
    EXPECT_NE(a, 0xFFFF);
    Z80FlatMemory[a] = (u8)v;
    Z80FlatMemory[(u16)(a + 1)] = (u8)(v >> 8);
}

TEST(Z80WordWrap, WordAtTheTopIsSplitIntoBytes) {
    struct Case {
        const char* what;
        std::initializer_list<u8> code;
        u32 sp;
        u32 expectHl;
        u8 expectTop, expectZero;
    };
    const Case cases[] = {
        {"LD HL,(0xFFFF)", {0x2A, 0xFF, 0xFF}, 0x8000, 0xAA11, 0x11, 0xAA},
        {"LD (0xFFFF),HL", {0x21, 0x34, 0x12, 0x22, 0xFF, 0xFF}, 0x8000, 0x1234, 0x34, 0x12},
        {"PUSH HL with SP = 1", {0x21, 0x78, 0x56, 0xE5}, 0x0001, 0x5678, 0x78, 0x56},
        {"EX (SP),HL with SP = 0xFFFF", {0x21, 0xCD, 0xAB, 0xE3}, 0xFFFF, 0xAA11, 0xCD, 0xAB},
    };
    for (const Case& c : cases) {
        Z80TestSetUp();
        Z80ActiveBus.readWord = TrapReadWord;
        Z80ActiveBus.writeWord = TrapWriteWord;
        Z80Poke(0x100, c.code);
        Z80FlatMemory[0xFFFF] = 0x11;
        Z80FlatMemory[0x0000] = 0xAA;
        Z80Cpu.pc = 0x100;
        Z80Cpu.sp = c.sp;
        Z80Cycles = c.code.size() > 3 ? 10 : 0;  // the LD HL,nn first where there is one
        Z80Run();
        EXPECT_EQ(Z80Cpu.hl, c.expectHl) << c.what;
        EXPECT_EQ(Z80FlatMemory[0xFFFF], c.expectTop) << c.what;
        EXPECT_EQ(Z80FlatMemory[0x0000], c.expectZero) << c.what;
    }
}

}  // namespace
