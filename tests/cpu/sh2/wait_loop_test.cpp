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

std::vector<SliceEnd> RunProgram(u32 entry, bool skip) {
    Install();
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
