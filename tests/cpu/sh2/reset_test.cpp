// The reset of the pair.
#include <gtest/gtest.h>

#include <cstring>

#include "common/endian.h"
#include "cpu/sh2/sh2_test_map.h"

using namespace sh2test;

namespace {

// Gives each CPU its own vectors, the PC at offset 0 and the stack pointer at offset 4 of its boot
// ROM, then resets both in one call. The values differ between the two, so swapped ROMs would
// show.
TEST(Sh2Reset, BothCpusFromTheirOwnBootRoms) {
    Install();
    WriteBe32(bootMaster, 0x00000200);
    WriteBe32(bootMaster + 4, 0x0603FF00);
    WriteBe32(bootSlave, 0x00000300);
    WriteBe32(bootSlave + 4, 0x06040000);
    // Set beforehand, so that the zeros checked below can only come from the reset.
    Sh2Master.r[3] = 7;
    Sh2Slave.pendingVector[5] = 0x40;
    Sh2ResetPair();
    EXPECT_EQ(Sh2Master.isMaster, 1);
    EXPECT_EQ(Sh2Slave.isMaster, 0);
    EXPECT_EQ(Sh2Master.pc, 0x204u);
    EXPECT_EQ(Sh2Master.r[15], 0x0603FF00u);
    EXPECT_EQ(Sh2Slave.pc, 0x304u);
    EXPECT_EQ(Sh2Slave.r[15], 0x06040000u);
    EXPECT_EQ(Sh2Master.r[3], 0u);
    EXPECT_EQ(Sh2Slave.pendingVector[5], 0);
    for (Sh2Context* c : {&Sh2Master, &Sh2Slave}) {
        EXPECT_EQ(c->wtcsr, 0x18);
        EXPECT_EQ(c->rstcsr, 0x1F);
        EXPECT_EQ(c->wdtShift, 23);
        EXPECT_EQ(c->ssr, 0x84);
        EXPECT_EQ(Sh2GetSr(c), 0u);
        EXPECT_EQ(c->cycles, 0);
    }
}

}  // namespace
