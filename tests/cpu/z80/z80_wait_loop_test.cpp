// The counting-loop skip switched off runs every pass: the program of loops at the edges of
// what it may skip ends every slice as it does with the skip on, while the chip just past
// the quiet memory is read and written on every pass.
#include <cstdio>
#include <vector>

#include "common/crc32.h"
#include "z80_fixture.h"

namespace {

constexpr u32 kQuietEnd = 0x4000;

// At 0x4000-0x4003, a chip that answers each read with a status of its own (the count of
// its reads) and keeps the last byte written, as the YM2612 does on the Mega Drive.
struct Chip {
    u32 reads, writes;
    u8 last;
    bool operator==(const Chip&) const = default;
};
Chip chip;
bool AtChip(u16 a) { return (a & 0xFFFC) == kQuietEnd; }
u8 ChipRead(u16 a) {
    if (!AtChip(a)) return Z80FlatMemory[a];
    return (u8)chip.reads++;
}
void ChipWrite(u16 a, u8 v) {
    if (!AtChip(a)) {
        Z80FlatMemory[a] = v;
        return;
    }
    chip.writes++;
    chip.last = v;
}

struct SliceEnd {
    Z80Context cpu;
    s32 cycles;
    u8 pending;
    Chip chip;
    u32 ram;  // CRC of the quiet memory
    bool operator==(const SliceEnd& o) const {
        // Field by field: the record's padding is no part of the state.
        const Z80Context &p = cpu, &q = o.cpu;
        const u32 pairs[] = {p.af, p.bc, p.de, p.hl, p.ix, p.iy, p.pc, p.sp, p.af2, p.bc2, p.de2, p.hl2};
        const u32 others[] = {q.af, q.bc, q.de, q.hl, q.ix, q.iy, q.pc, q.sp, q.af2, q.bc2, q.de2, q.hl2};
        return memcmp(pairs, others, sizeof pairs) == 0 && p.iff1 == q.iff1 && p.iff2 == q.iff2 &&
               p.im == q.im && p.i == q.i && p.r == q.r && p.halted == q.halted && cycles == o.cycles &&
               pending == o.pending && chip == o.chip && ram == o.ram;
    }
};

bool LoadProgram(const char* name) {
#ifdef DRAVIK_Z80_PROGRAMS
    char path[512];
    snprintf(path, sizeof path, "%s/%s.bin", DRAVIK_Z80_PROGRAMS, name);
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    size_t n = fread(Z80FlatMemory, 1, 0x1000, f);
    fclose(f);
    return n > 0;
#else
    (void)name;
    return false;
#endif
}

// The program under an interrupt every seventh slice, slices of lengths that move the slice
// ends through every phase of the loops; `skip` is Z80SkipWaitLoops.
std::vector<SliceEnd> RunProgram(bool skip) {
    Z80TestSetUp();
    if (!LoadProgram("wait_loops")) return {};
    Z80ActiveBus.readByte = ChipRead;
    Z80ActiveBus.writeByte = ChipWrite;
    Z80ActiveBus.quiet = {0, kQuietEnd};
    Z80SkipWaitLoops = skip;
    chip = {};
    std::vector<SliceEnd> ends;
    u32 seed = 11;
    for (int slice = 0; slice < 2000; slice++) {
        seed = seed * 1103515245u + 12345u;
        if (slice % 7 == 3) Z80PendingIrq |= Z80IrqInt | Z80IrqIntAutoClear;
        Z80Cycles += (s32)(1 + (seed >> 16) % 300);
        Z80Run();
        ends.push_back({Z80Cpu, Z80Cycles, Z80PendingIrq, chip, Crc32(Z80FlatMemory, kQuietEnd)});
    }
    Z80SkipWaitLoops = true;
    return ends;
}

TEST(Z80WaitLoop, SwitchedOffEndsEverySliceAsSwitchedOn) {
#ifndef DRAVIK_Z80_PROGRAMS
    GTEST_SKIP() << "z80asm not installed";
#endif
    const u64 before = Z80WaitLoopCyclesSkipped;
    const std::vector<SliceEnd> off = RunProgram(false);
    ASSERT_FALSE(off.empty()) << "no test program";
    EXPECT_EQ(Z80WaitLoopCyclesSkipped, before);
    const Chip offChip = chip;
    const std::vector<SliceEnd> on = RunProgram(true);
    EXPECT_GT(Z80WaitLoopCyclesSkipped, before);
    ASSERT_EQ(off.size(), on.size());
    for (size_t i = 0; i < off.size(); i++) ASSERT_TRUE(off[i] == on[i]) << "slice " << i;
    // Every loop was passed more than twice, the chip's on every pass.
    EXPECT_GT(Z80FlatMemory[0x1004], 2);
    EXPECT_GT(offChip.reads, 100u);
    Z80FlatReset();
}

}  // namespace
