#include <gtest/gtest.h>

#include "cpu/m68k/m68k.h"

// The builder's own bookkeeping, not handler addresses (the compiler may fold twins).
TEST(M68kTable, WordAndRoutineCounts) {
    const M68kTableStats* s = M68kGetTableStats();
    EXPECT_EQ(s->handledWords, 45870u);
    EXPECT_EQ(s->illegalWords, 11474u);
    EXPECT_EQ(s->lineAWords, 4096u);
    EXPECT_EQ(s->lineFWords, 4096u);
    EXPECT_EQ(s->distinctRoutines, 1406u);
    const u32 perLine[16] = {236, 88, 99, 99, 248, 91, 32, 1, 78, 82, 0, 82, 81, 82, 104, 0};
    for (int line = 0; line < 16; line++) EXPECT_EQ(s->lineHandlers[line], perLine[line]) << "line " << line;
}
