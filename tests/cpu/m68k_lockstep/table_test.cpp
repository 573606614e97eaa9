// The call-return table's layout: entry for entry the threaded table's routine, 1406
// distinct routines, the three exception entries over their opcode ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cpu/m68k/m68k_internal.h"
#include "cpu/m68k_lockstep/m68k_lockstep.h"

TEST(LockstepTable, SameRoutinesAndExceptionEntries) {
    M68kLockstepBuildTable();
    u32 illegal = 0, lineA = 0, lineF = 0, differ = 0;
    std::vector<M68kHandler> routines;
    for (u32 op = 0; op < 65536; op++) {
        M68kHandler h = M68kLockstepOpcodeTable[op];
        ASSERT_NE(h, nullptr) << op;
        if (h != M68kOpcodeTable[op]) differ++;
        if (h == M68kExceptionIllegal) illegal++;
        if (h == M68kExceptionLineA) lineA += (op >> 12) == 0xA;
        if (h == M68kExceptionLineF) lineF += (op >> 12) == 0xF;
        routines.push_back(h);
    }
    std::sort(routines.begin(), routines.end());
    size_t distinct = std::unique(routines.begin(), routines.end()) - routines.begin();
    EXPECT_EQ(differ, 0u);
    EXPECT_EQ(illegal, 11474u);
    EXPECT_EQ(lineA, 4096u);
    EXPECT_EQ(lineF, 4096u);
    EXPECT_EQ(distinct, 1406u);
}
