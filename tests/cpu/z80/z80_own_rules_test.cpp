// Results where this system's rules differ from the chip's. The single-step harness leaves
// these parts out of its comparison, so they are pinned here.
#include <vector>
#include "z80_fixture.h"

namespace {

// Runs the one instruction at 0x0100.
void StepOne(const std::vector<u8>& code) {
    u32 at = 0x100;
    for (u8 b : code) Z80FlatMemory[at++] = b;
    Z80Cpu.pc = 0x100;
    Z80StepMode = 1;
    Z80Cycles = 0;
    Z80Run();
}

}  // namespace

// SCF and CCF clear Y and X whatever A holds; BIT sets S, Y or X only for the tested bit
// 7, 5 or 3, whatever the operand's other bits (the same for every operand form).
TEST(Z80OwnRules, ScfCcfAndBitUndocumentedFlags) {
    struct Case {
        const char* what;
        std::vector<u8> code;
        u8 a, f, mem;  // mem: the byte at HL and at IX+2
        u8 flags;
    };
    const Case cases[] = {
        {"scf, all set", {0x37}, 0xFF, 0xFF, 0, 0xC5},
        {"scf, Y X in A", {0x37}, 0x28, 0x00, 0, 0x01},
        {"ccf, all set", {0x3F}, 0xFF, 0xFF, 0, 0xD4},
        {"ccf, carry only", {0x3F}, 0x28, 0x01, 0, 0x10},
        {"bit 7,a of 80", {0xCB, 0x7F}, 0x80, 0x01, 0, 0x91},
        {"bit 5,a of 20", {0xCB, 0x6F}, 0x20, 0x00, 0, 0x30},
        {"bit 0,a of 00", {0xCB, 0x47}, 0x00, 0x01, 0, 0x55},
        {"bit 0,a of FF", {0xCB, 0x47}, 0xFF, 0x00, 0, 0x10},
        {"bit 3,a of FF", {0xCB, 0x5F}, 0xFF, 0x00, 0, 0x18},
        {"bit 0,(hl) of 29", {0xCB, 0x46}, 0x00, 0x00, 0x29, 0x10},
        {"bit 1,(hl) of 00", {0xCB, 0x4E}, 0x28, 0x00, 0x00, 0x54},
        {"bit 3,(ix+2) of 08", {0xDD, 0xCB, 0x02, 0x5E}, 0x00, 0x00, 0x08, 0x18},
        {"bit 0,(ix+2) of FF", {0xDD, 0xCB, 0x02, 0x46}, 0x00, 0x01, 0xFF, 0x11},
    };
    for (const Case& k : cases) {
        Z80TestSetUp();
        Z80Cpu.af = (u32)(k.a << 8) | k.f;
        Z80Cpu.hl = 0x4000;
        Z80Cpu.ix = 0x5000;
        Z80FlatMemory[0x4000] = k.mem;
        Z80FlatMemory[0x5002] = k.mem;
        StepOne(k.code);
        EXPECT_EQ(Z80F(), (u32)k.flags) << k.what;
        EXPECT_EQ(Z80A(), (u32)k.a) << k.what;
    }
}

// The block outputs put B on the port's high byte as it is before the step's decrement.
TEST(Z80OwnRules, BlockOutputPortTakesBBeforeTheDecrement) {
    struct Case {
        const char* what;
        u8 op;
        u16 bc;
    };
    const Case cases[] = {
        {"outi", 0xA3, 0x1234}, {"outd", 0xAB, 0x1234},        {"otir", 0xB3, 0x0277},
        {"otdr", 0xBB, 0x0277}, {"outi, B = 1", 0xA3, 0x0101},
    };
    for (const Case& k : cases) {
        Z80TestSetUp();
        Z80Cpu.bc = k.bc;
        Z80Cpu.hl = 0x4000;
        Z80FlatMemory[0x4000] = 0x55;
        StepOne({0xED, k.op});
        ASSERT_GE(Z80FlatOutputCount, 1u) << k.what;
        EXPECT_EQ(Z80FlatOutputs[0].port, k.bc) << k.what;
        EXPECT_EQ(Z80FlatOutputs[0].value, 0x55) << k.what;
        EXPECT_EQ(Z80Cpu.bc >> 8, (u32)((k.bc >> 8) - 1)) << k.what;
    }
}
