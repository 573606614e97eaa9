// Wait and counting loops on quiet memory skipped ahead: every slice ends exactly where
// stepping each pass ends it, and the skipping run reads the flags far less often. The
// same with the skip switched off, on the loops at the edges of what it may skip.
#include <cstdio>
#include <vector>

#include "common/crc32.h"
#include "cpu/m68k/m68k_fixture.h"
#include "flat_maps/m68k_test_map.h"

namespace {

bool LoadProgram(const char* name, u32 at) {
    char path[512];
    snprintf(path, sizeof path, "%s/generated/m68k/%s.bin", DRAVIK_BINARY_DIR, name);
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    size_t n = fread(M68kTestRam + at, 1, 0x1000, f);
    fclose(f);
    return n > 0;
}

struct SliceEnd {
    u32 r[16], pc;
    u16 sr;
    u8 ccr, pending, acceptedLevel;
    s32 cycles;
    u32 ram;  // CRC of the program's memory
    bool operator==(const SliceEnd&) const = default;
};

// Reads of the flags the loops test (FLAG and the word after it, LOUD), and of LOUD alone.
u32 reads, loudReads;
M68kBus flat;
void Count(u32 a) {
    a &= 0xFFFFFF;
    reads += (a >= 0x2000 && a < 0x2004) || (a >= 0x3000 && a < 0x3002);
    loudReads += a >= 0x3000 && a < 0x3002;
}

// The edge program's BUSY word at 0x3000, past the quiet memory: a count written to it
// makes it read as set (all ones) for that many reads, then as clear.
bool busyWord;
u32 busyReads;
bool Busy(u32 a) { return busyWord && (a & 0xFFFFFE) == 0x3000; }
u16 BusyRead() {
    if (!busyReads) return 0;
    busyReads--;
    return 0xFFFF;
}

u8 CountedReadByte(u32 a) {
    Count(a);
    return Busy(a) ? (u8)BusyRead() : flat.readByte(a);
}
u16 CountedReadWord(u32 a) {
    Count(a);
    return Busy(a) ? BusyRead() : flat.readWord(a);
}
void BusyWriteByte(u32 a, u8 v) {
    if (Busy(a))
        busyReads = v;
    else
        flat.writeByte(a, v);
}
void BusyWriteWord(u32 a, u16 v) {
    if (Busy(a))
        busyReads = v;
    else
        flat.writeWord(a, v);
}

// A level-6 request held back by the attention callback for a number of cycles, as the
// VDP delays its interrupts: the processor runs with the request pending meanwhile.
s32 delayLeft;
void DelayedLevel6(M68kContext* c, s32 cost) {
    delayLeft -= cost;
    if (delayLeft <= 0) c->pending = (u8)((c->pending | 0x40) & ~M68kPendingAttention);
}

struct Program {
    const char* name;
    bool busyWord;  // BUSY at 0x3000
};
const Program kWaitLoops = {"wait_loops", false};

// The program under a level-6 interrupt every third slice, raised at the slice's start or
// some cycles into it, slices of lengths that move the slice ends through every phase of
// the loops. With `quiet`, 0x2000-0x2FFF is quiet memory; `skip` is M68kSkipWaitLoops.
std::vector<SliceEnd> RunProgram(const Program& p, bool quiet, bool skip, u32* readCount, u32* loudCount) {
    M68kMachine m;
    if (!LoadProgram(p.name, M68kMachine::kCode)) return {};
    flat = M68kMaps[M68kMapTest];
    M68kBus counted = flat;
    counted.readByte = CountedReadByte;
    counted.readWord = CountedReadWord;
    counted.writeByte = BusyWriteByte;
    counted.writeWord = BusyWriteWord;
    counted.quiet = quiet ? CpuQuietRange{0x2000, 0x3000} : CpuQuietRange{};
    M68kInstallMap(M68kMapTest, &counted);
    M68kSkipWaitLoops = skip;
    busyWord = p.busyWord;
    busyReads = 0;
    reads = loudReads = 0;
    std::vector<SliceEnd> ends;
    u32 seed = 1;
    m.c.attention = DelayedLevel6;
    for (int slice = 0; slice < 1000; slice++) {
        seed = seed * 1103515245u + 12345u;
        const u32 length = 20 + (seed >> 16) % 380;
        if (slice % 6 == 0) m.c.pending |= 0x40;
        if (slice % 6 == 3) {
            delayLeft = (s32)(length / 2);
            m.c.pending |= M68kPendingAttention;
        }
        m.Run((s32)length);
        SliceEnd e;
        memcpy(e.r, m.c.r, sizeof e.r);
        e.pc = m.c.pc;
        e.sr = m.c.sr;
        e.ccr = m.c.ccr;
        e.pending = m.c.pending;
        e.acceptedLevel = m.c.acceptedLevel;
        e.cycles = m.c.cycles;
        e.ram = Crc32(M68kTestRam, 0x8000);
        ends.push_back(e);
    }
    *readCount = reads;
    *loudCount = loudReads;
    M68kInstallMap(M68kMapTest, &flat);
    M68kSkipWaitLoops = true;
    busyWord = false;
    return ends;
}

}  // namespace

TEST(M68kWaitLoop, SkippedPassesEndEverySliceAsSteppedOnes) {
    u32 steppedReads = 0, skippedReads = 0, steppedLoud = 0, skippedLoud = 0;
    const std::vector<SliceEnd> stepped = RunProgram(kWaitLoops, false, true, &steppedReads, &steppedLoud);
    if (stepped.empty()) GTEST_SKIP() << "m68k cross assembler not installed";
    const std::vector<SliceEnd> skipped = RunProgram(kWaitLoops, true, true, &skippedReads, &skippedLoud);
    ASSERT_EQ(stepped.size(), skipped.size());
    for (size_t i = 0; i < stepped.size(); i++) ASSERT_TRUE(stepped[i] == skipped[i]) << "slice " << i;
    // Every wait loop form was passed, twelve times over, and every counting loop form
    // more than twice.
    EXPECT_EQ(M68kTestRam[0x2015], 12);
    EXPECT_GT(ReadBe16(M68kTestRam + 0x201C), 2);
    EXPECT_LT(skippedReads * 3, steppedReads * 2) << skippedReads << " reads against " << steppedReads;
    // Memory that is not quiet is read on every pass.
    EXPECT_EQ(skippedLoud, steppedLoud);
}

// Switched off, the skip charges nothing and every pass runs, the runs that start on a
// branch to itself too; each slice ends as it does with the skip on, on the loops of every
// form and on those at the edges of what it may skip.
TEST(M68kWaitLoop, SwitchedOffEndsEverySliceAsSwitchedOn) {
    const Program programs[] = {kWaitLoops, {"wait_loop_edges", true}};
    for (const Program& p : programs) {
        u32 readCount = 0, offLoud = 0, onLoud = 0;
        const u64 before = M68kWaitLoopCyclesSkipped;
        const std::vector<SliceEnd> off = RunProgram(p, true, false, &readCount, &offLoud);
#ifdef DRAVIK_M68K_PROGRAMS
        ASSERT_FALSE(off.empty()) << p.name << " not built";
#else
        if (off.empty()) GTEST_SKIP() << "m68k cross assembler not installed";
#endif
        EXPECT_EQ(M68kWaitLoopCyclesSkipped, before) << p.name;
        const std::vector<SliceEnd> on = RunProgram(p, true, true, &readCount, &onLoud);
        EXPECT_GT(M68kWaitLoopCyclesSkipped, before) << p.name;
        ASSERT_EQ(off.size(), on.size());
        for (size_t i = 0; i < off.size(); i++) ASSERT_TRUE(off[i] == on[i]) << p.name << ", slice " << i;
        // The word past the quiet memory is read on every pass.
        EXPECT_EQ(onLoud, offLoud) << p.name;
    }
    // Every loop of the edges was passed more than twice.
    EXPECT_GT(ReadBe16(M68kTestRam + 0x2008), 2);
}
