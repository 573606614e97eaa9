// The idle-loop routines against the plain branches on the same programs
// (programs/idle_edges.s): loops of the same branch words that are no delay loop (a CMP/PZ
// where the DT would be, a slot or a target that counts) end every slice alike; a delay
// loop collapsed leaves what the plain run leaves, sooner (4 cycles a pass against 5).
#include <gtest/gtest.h>

#include <vector>

#include "cpu/sh2/sh2_test_map.h"

using namespace sh2test;

namespace {

const int kSlices = 120;
const int kInterruptAt = 40;  // the handler clears R1
const s32 kSlice[] = {234, 234, 33, 234, 51, 12, 234, 90, 27};

std::vector<SliceEnd> RunProgram(u32 entry, bool idle, bool interrupt) {
    Install();
    if (!LoadProgram("idle_edges")) return {};
    Sh2SkipIdleLoops = idle;
    Sh2InstallIdleLoops();
    Sh2Context c;
    Start(&c, kSdram + entry);
    std::vector<SliceEnd> ends;
    for (int i = 0; i < kSlices; i++) {
        if (i == kInterruptAt && interrupt) Sh2RaiseInterrupt(&c, 8, 0x41);
        c.cycles += kSlice[i % (sizeof kSlice / sizeof *kSlice)];
        Sh2Run(&c);
        ends.push_back(EndOfSlice(&c));
    }
    // The plain routines back for the other tests.
    Sh2SkipIdleLoops = false;
    Sh2InstallIdleLoops();
    Sh2SkipIdleLoops = true;
    return ends;
}

}  // namespace

TEST(Sh2IdleLoop, LoopsOfTheIdleBranchWordsEndEverySliceAsThePlainBranchesDo) {
    struct Case {
        const char* what;
        u32 entry;
        bool interrupt;  // the loop waits for the handler
        bool ends;       // the loop ends within the run
        bool collapses;  // a delay loop taken at once: the runs meet once both have slept
    };
    const Case cases[] = {
        {"CMP/PZ before a BF back to it", 0x000, true, true, false},
        {"CMP/PZ before a BF/S back to it", 0x040, true, true, false},
        {"a DT delay loop whose BF/S slot counts", 0x080, false, true, false},
        {"a BRA back to a count", 0x0C0, false, false, false},
        {"a BRA to itself counting in its slot", 0x100, false, false, false},
        {"a DT/BF delay loop", 0x140, false, true, true},
        {"a DT/BF/S delay loop with an empty slot", 0x180, false, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<SliceEnd> plain = RunProgram(k.entry, false, k.interrupt);
        if (plain.empty()) GTEST_SKIP() << "idle_edges.bin not assembled (binutils-sh-elf missing)";
        const std::vector<SliceEnd> idle = RunProgram(k.entry, true, k.interrupt);
        ASSERT_EQ(idle.size(), plain.size());
        int firstDifferent = -1, ahead = 0;
        for (int i = 0; i < kSlices && firstDifferent < 0; i++) {
            // (The slice in which a CPU falls asleep ends on the SLEEP's own budget.)
            if (k.collapses && !(i > 0 && plain[i - 1].sleeping)) {
                ahead += !(idle[i] == plain[i]);
                continue;
            }
            if (!(idle[i] == plain[i])) firstDifferent = i;
        }
        EXPECT_EQ(firstDifferent, -1) << "the first slice that ends otherwise";
        EXPECT_EQ(ahead > 0, k.collapses) << "the collapsed loop ran ahead of the plain one";
        EXPECT_EQ(plain.back().r[10] == 0x600D, k.ends);
        if (k.collapses) EXPECT_TRUE(plain.back().sleeping);
        if (k.interrupt) EXPECT_NE(plain[kInterruptAt - 1].r[10], 0x600Du);
    }
}
