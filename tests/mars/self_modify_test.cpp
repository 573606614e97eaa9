// Code rewritten in SDRAM while it runs: the next fetch of the rewritten instruction sees
// the new opcode, whoever wrote it (the CPU itself, the other CPU, the DMA controller).
#include <vector>

#include "mars/mars_internal.h"
#include "mars_fixture.h"

#ifdef DRAVIK_MARS_PROGRAMS

namespace {

const char* kProgram = DRAVIK_MARS_PROGRAMS "/self_modify.bin";
const u32 kIdle = 0x06000400;

struct MarsSelfModify : MarsSdramProgram {
    void SetUp() override {
        MarsSdramProgram::SetUp();
        LoadProgram(kProgram, 0x404);  // up to the idle loop
    }
    void Run(u32 master, u32 slave, int slices) {
        Start(master, slave);
        RunSlices(slices);
    }
};

}  // namespace

TEST_F(MarsSelfModify, RewrittenInstructionsRunAsWritten) {
    struct Case {
        const char* what;
        u32 master, slave;
        u32 reg;       // of the master
        u32 expected;  // its value
        u32 rounds;    // at least, in R8: the master looped until the write landed
    };
    const Case cases[] = {
        {"a loop's instruction rewritten by the CPU itself", 0x06000000, kIdle, 6, 3, 0},
        {"the next instruction but one, through the cache-through window", 0x06000000, kIdle, 7, 7, 0},
        {"the master's loop rewritten by the slave", 0x06000100, 0x06000200, 0, 1, 20},
        {"a word the DMA controller copies over the next instruction", 0x06000300, kIdle, 9, 9, 0},
    };
    const std::vector<u8> program(MarsSdram, MarsSdram + MarsSdramSize);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        memcpy(MarsSdram, program.data(), MarsSdramSize);
        Sh2ResetPair();
        Run(k.master, k.slave, 20);
        EXPECT_EQ(Sh2Master.r[k.reg], k.expected);
        EXPECT_TRUE(Sh2Master.sleeping & 1);  // on its closing idle loop
        EXPECT_GE(Sh2Master.r[8], k.rounds);
    }
}

#endif
