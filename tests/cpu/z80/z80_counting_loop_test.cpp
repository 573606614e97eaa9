// Loops that only count (one INC or DEC closed by JR back to it) skipped ahead on a bus with
// quiet memory: every slice ends exactly where stepping each pass ends it.
#include <vector>

#include "z80_fixture.h"

namespace {

struct SliceEnd {
    Z80Context cpu;
    s32 cycles;
    u8 pending;
    u8 memory[7];  // the counted byte, the loop's code and the interrupt's return address
    // Field by field: the context's padding bytes are not part of its state.
    bool operator==(const SliceEnd&) const = default;
};

u32 countedReads;  // reads of the counted byte
u16 countedAt;
u8 CountingRead(u16 address) {
    countedReads += address == countedAt;
    return Z80FlatMemory[address];
}

constexpr u32 kQuietEnd = 0xC000;

struct Case {
    const char* what;
    std::initializer_list<u8> loop;  // at 0x100, its JR last
    u16 hl;
    bool quiet;  // counted in quiet memory: read far less often
};

// The loop at 0x100 under slices of lengths that move the slice ends through every phase
// of it, an interrupt (EI; RET) requested every seventh slice.
std::vector<SliceEnd> RunLoop(const Case& c, bool withQuiet) {
    Z80TestSetUp();
    Z80Poke(0x100, c.loop);
    Z80Poke(0x38, {0xFB, 0xC9});  // EI; RET
    if (c.hl < 0x100 || c.hl >= 0x100 + c.loop.size()) Z80FlatMemory[c.hl] = 0xF3;
    Z80ActiveBus.readByte = CountingRead;
    Z80ActiveBus.quiet = {0, withQuiet ? kQuietEnd : 0};
    countedAt = c.hl;
    countedReads = 0;
    Z80Cpu.pc = 0x100;
    Z80Cpu.sp = 0xF000;
    Z80Cpu.hl = c.hl;
    Z80Cpu.bc = 0x7FFE;
    Z80Cpu.de = 0x0180;
    Z80Cpu.af = 0x7F00;
    Z80Cpu.iff1 = Z80Cpu.iff2 = 1;
    Z80Cpu.im = 1;
    std::vector<SliceEnd> ends;
    u32 seed = 7;
    for (int slice = 0; slice < 600; slice++) {
        seed = seed * 1103515245u + 12345u;
        if (slice % 7 == 3) Z80PendingIrq |= Z80IrqInt | Z80IrqIntAutoClear;
        Z80Cycles += (s32)(1 + (seed >> 16) % 300);
        Z80Run();
        const u8* m = Z80FlatMemory;
        ends.push_back({Z80Cpu,
                        Z80Cycles,
                        Z80PendingIrq,
                        {m[c.hl], m[0x100], m[0x101], m[0x102], m[0x103], m[0xEFFE], m[0xEFFF]}});
    }
    Z80FlatReset();
    return ends;
}

TEST(Z80CountingLoop, SkippedPassesEndEverySliceAsSteppedOnes) {
    const Case cases[] = {
        {"INC (HL)", {0x34, 0x18, 0xFD}, 0x8000, true},
        {"DEC (HL)", {0x35, 0x18, 0xFD}, 0x8000, true},
        {"INC A, through 0x7F and 0xFF", {0x3C, 0x18, 0xFD}, 0x8000, false},
        {"DEC B", {0x05, 0x18, 0xFD}, 0x8000, false},
        {"INC L, HL's low half", {0x2C, 0x18, 0xFD}, 0x8000, false},
        {"INC E", {0x1C, 0x18, 0xFD}, 0x8000, false},
        {"INC BC", {0x03, 0x18, 0xFD}, 0x8000, false},
        {"DEC DE", {0x1B, 0x18, 0xFD}, 0x8000, false},
        {"DEC HL", {0x2B, 0x18, 0xFD}, 0x8000, false},
        {"DEC SP", {0x3B, 0x18, 0xFD}, 0x8000, false},
        {"INC (HL) outside the quiet memory: stepped", {0x34, 0x18, 0xFD}, 0xC100, false},
        {"INC (HL) on the quiet memory's last byte", {0x34, 0x18, 0xFD}, kQuietEnd - 1, true},
        {"INC (HL) on the byte at the quiet memory's end: stepped", {0x34, 0x18, 0xFD}, kQuietEnd, false},
        // The loop turns its INC into a DEC and back on every pass: stepped.
        {"INC (HL) on its own opcode", {0x34, 0x18, 0xFD}, 0x0100, false},
        {"a JR back over two counts: stepped", {0x3C, 0x04, 0x18, 0xFC}, 0x8000, false},
    };
    for (const Case& c : cases) {
        const std::vector<SliceEnd> stepped = RunLoop(c, false);
        const u32 steppedReads = countedReads;
        const std::vector<SliceEnd> skipped = RunLoop(c, true);
        const u32 skippedReads = countedReads;
        ASSERT_EQ(stepped.size(), skipped.size());
        for (size_t i = 0; i < stepped.size(); i++)
            ASSERT_TRUE(stepped[i] == skipped[i]) << c.what << ", slice " << i;
        if (c.quiet)
            EXPECT_LT(skippedReads * 3, steppedReads) << c.what;
        else if (c.hl >= kQuietEnd)
            EXPECT_EQ(skippedReads, steppedReads) << c.what;
    }
}

}  // namespace
