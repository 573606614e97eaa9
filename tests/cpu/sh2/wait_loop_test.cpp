// Loops at the edges of what the wait-loop skip may take (programs/wait_edges.s) end every
// slice as running each pass ends it: one whose registers move (the stack pointer too) or
// that stores (first, or in a delayed branch's slot, to memory or to I/O) runs pass by
// pass, and a loop of reads and tests alone is skipped.
#include <gtest/gtest.h>

#include <vector>

#include "cpu/sh2/sh2_test_map.h"

using namespace sh2test;

namespace {

const u32 kWrites = kSdram + 0x10100;  // every data write, counted by the hook
const int kSlices = 100;
const int kInterruptAt = 50;  // the handler sets the flag the loops wait on
// Slice lengths that move the slice ends through every phase of the loops.
const s32 kSlice[] = {234, 234, 33, 234, 51, 12, 234, 90, 27};

void CountWrite(Sh2Context*, u32, u32) { Put32(kWrites, Get32(kWrites) + 1); }

// The flag the loops poll, as a chip's status outside the quiet memory: set from its
// kBusyReads-th read on, long before the handler sets it.
const u32 kFlag = kSdram + 0x10000;
const u32 kBusyReads = 150;
u32 flagReads;
Sh2ReadFn plainReadLong;
u32 BusyReadLong(Sh2Context* c, u32 a) {
    if (a != kFlag) return plainReadLong(c, a);
    return ++flagReads >= kBusyReads ? 1 : plainReadLong(c, a);
}

std::vector<SliceEnd> RunProgram(u32 entry, bool skip, CpuQuietRange quiet = kAllQuiet,
                                 bool busyFlag = false) {
    Install();
    Sh2MemMap.quiet = quiet;
    if (busyFlag) {
        plainReadLong = Sh2MemMap.readLong[kSdram >> 24];
        Sh2MemMap.readLong[kSdram >> 24] = BusyReadLong;
        flagReads = 0;
    }
    if (!LoadProgram("wait_edges")) return {};
    writeHook = CountWrite;
    const bool was = Sh2SkipWaitLoops;
    Sh2SkipWaitLoops = skip;
    Sh2Context c;
    Start(&c, kSdram + entry);
    std::vector<SliceEnd> ends;
    for (int i = 0; i < kSlices; i++) {
        if (i == kInterruptAt) Sh2RaiseInterrupt(&c, 8, 0x40);
        c.cycles += kSlice[i % (sizeof kSlice / sizeof *kSlice)];
        Sh2Run(&c);
        ends.push_back(EndOfSlice(&c));
    }
    Sh2SkipWaitLoops = was;
    writeHook = nullptr;
    return ends;
}

}  // namespace

TEST(Sh2WaitLoop, LoopsAtTheSkipsEdgesEndEverySliceAsEveryPassDoes) {
    struct Case {
        const char* what;
        u32 entry;
        bool skipped;  // passes were charged at once
    };
    const Case cases[] = {
        {"reads and a test alone", 0x000, true},
        {"a count in a register other than the one polled", 0x040, false},
        {"the stack pointer moving", 0x080, false},
        {"a store to memory first", 0x0C0, false},
        {"an I/O write first", 0x100, false},
        {"BT/S with a store to memory in its slot", 0x140, false},
        {"BF/S with an I/O write in its slot", 0x180, false},
        {"BT/S with an empty slot", 0x1C0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<SliceEnd> every = RunProgram(k.entry, false);
        if (every.empty()) GTEST_SKIP() << "wait_edges.bin not assembled (binutils-sh-elf missing)";
        const u64 before = Sh2WaitLoopCyclesSkipped;
        const std::vector<SliceEnd> skipping = RunProgram(k.entry, true);
        EXPECT_EQ(Sh2WaitLoopCyclesSkipped > before, k.skipped);
        ASSERT_EQ(skipping.size(), every.size());
        int firstDifferent = -1;
        for (int i = 0; i < kSlices && firstDifferent < 0; i++)
            if (!(skipping[i] == every[i])) firstDifferent = i;
        EXPECT_EQ(firstDifferent, -1) << "the first slice that ends otherwise";
        // The loop waited until the interrupt and then left.
        EXPECT_NE(every[kInterruptAt - 1].r[10], 0x600Du);
        EXPECT_EQ(every.back().r[10], 0x600Du);
    }
}

// The loop of reads and a test alone polls the long at kFlag: skipped where all four of
// its bytes are quiet memory; where the quiet memory ends at the long or before its last
// byte, or starts after its first, the long may change during the run (a chip's status),
// and every pass runs to see it change.
TEST(Sh2WaitLoop, LoopsReadingPastTheQuietMemoryRunEveryPass) {
    struct Case {
        const char* what;
        CpuQuietRange quiet;
        bool skipped;  // else the flag is a chip's status, set by reading it
    };
    const Case cases[] = {
        {"no quiet memory", {}, false},
        {"quiet memory ending at the long", {kSdram, kFlag}, false},
        {"quiet memory ending before the long's last byte", {kSdram, kFlag + 3}, false},
        {"quiet memory starting at the long's second byte", {kFlag + 1, kSdram + kSdramSize}, false},
        {"the long alone quiet", {kFlag, kFlag + 4}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const bool busy = !k.skipped;
        const std::vector<SliceEnd> every = RunProgram(0x000, false, k.quiet, busy);
        if (every.empty()) GTEST_SKIP() << "wait_edges.bin not assembled (binutils-sh-elf missing)";
        const u64 before = Sh2WaitLoopCyclesSkipped;
        const std::vector<SliceEnd> run = RunProgram(0x000, true, k.quiet, busy);
        EXPECT_EQ(Sh2WaitLoopCyclesSkipped > before, k.skipped);
        ASSERT_EQ(run.size(), every.size());
        for (int i = 0; i < kSlices; i++) ASSERT_TRUE(run[i] == every[i]) << "slice " << i;
        // The chip's status let the loop go before the handler's flag did.
        if (busy) EXPECT_EQ(every[kInterruptAt - 1].r[10], 0x600Du);
    }
}
