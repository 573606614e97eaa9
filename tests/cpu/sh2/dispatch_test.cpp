// The dispatch form a test program is built for is the one its interpreter runs in (the
// tree builds the SH-2 tests in both): a threaded chain runs on at most kSh2ChainCycles of
// the budget and keeps the rest aside, where a map routine sees it; the run loop's form
// keeps nothing aside.
#include <gtest/gtest.h>

#include "cpu/sh2/sh2_internal.h"
#include "cpu/sh2/sh2_test_map.h"

using namespace sh2test;
using sh2::kSh2ChainCycles;

namespace {

s32 reserveSeen;
void SeeReserve(Sh2Context*, u32, u32) { reserveSeen = Sh2ChainReserve; }

}  // namespace

TEST(Sh2Dispatch, TheFormRunIsTheOneBuilt) {
    Install();
    writeHook = SeeReserve;
    Sh2Context c;
    Start(&c, kSdram + 0x100);
    Put16(kSdram + 0x100, 0x2212);  // MOV.L R1,@R2
    c.r[2] = kSdram + 0x1000;
    reserveSeen = -1;
    c.cycles = 10 * kSh2ChainCycles;
    Sh2Run(&c);
    writeHook = nullptr;
    EXPECT_EQ(reserveSeen, SH2_THREADED ? 9 * kSh2ChainCycles : 0);
}
