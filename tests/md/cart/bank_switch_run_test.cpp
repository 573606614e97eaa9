// A bank register switched while the 68000's PC sits in the switched slot: the next
// instruction fetched, in this slice or the next, comes from the new page.
#include <vector>

#include "md/md_fixture.h"

namespace {

struct BankRun : MdMachine {
    std::vector<u8> full;
    M68kContext& c = M68kMainContext;

    void SetUp() override {
        MdMachine::SetUp();
        // 10 pages of 512 KB: page 7 counts in D0 (addq.l #1,d0), page 9 in D1 (addq.l #1,d1).
        full.assign(0x500000, 0);
        for (u32 i = 0; i < 0x80000; i += 2) {
            full[7 * 0x80000 + i] = 0x52, full[7 * 0x80000 + i + 1] = 0x80;
            full[9 * 0x80000 + i] = 0x52, full[9 * 0x80000 + i + 1] = 0x81;
        }
        RomFullImage = full.data();
        RomSize = (u32)full.size();
        CartBankRestore();
    }
    void TearDown() override {
        RomFullImage = nullptr;
        MdMachine::TearDown();
    }
    void Run(s32 slice) {
        c.cycles += slice;
        c.lineCyclesAfterSlice = 0;
        M68kRun(&c);
    }
};

TEST_F(BankRun, SwitchBetweenSlicesRunsTheNewPage) {
    struct Case {
        u32 pc;
        s32 slice;
    };
    const Case cases[] = {{0x380000, 16}, {0x3C0000, 16}, {0x380100, 0}, {0x390000, 486}};
    for (const Case& k : cases) {
        CartBankWrite(0xA130FF, 7);
        c.d[0] = c.d[1] = 0;
        c.pc = k.pc;
        c.cycles = 0;
        Run(k.slice);
        const u32 d0 = c.d[0], pc = c.pc;
        ASSERT_GT(d0, 0u) << std::hex << k.pc;
        CartBankWrite(0xA130FF, 9);  // slot 7 (0x380000-0x3FFFFF) now shows page 9
        Run(k.slice + 8);
        EXPECT_EQ(c.d[0], d0) << std::hex << k.pc;
        EXPECT_GT(c.d[1], 0u) << std::hex << k.pc;
        EXPECT_EQ(c.pc, pc + 2 * c.d[1]) << std::hex << k.pc;
    }
}

TEST_F(BankRun, ProgramSwitchesItsOwnSlot) {
    // At 0x380000 in page 7: move.b #9,$A130FF.l -- the words after it are page 9's.
    const u8 prog[] = {0x13, 0xFC, 0x00, 0x09, 0x00, 0xA1, 0x30, 0xFF};
    memcpy(full.data() + 7 * 0x80000, prog, sizeof prog);
    CartBankWrite(0xA130FF, 9);
    CartBankWrite(0xA130FF, 7);
    c.pc = 0x380000;
    c.cycles = 0;
    Run(0);  // the move alone
    EXPECT_EQ(CartBankRegs[7], 9);
    EXPECT_EQ(c.pc, 0x380008u);
    Run(16);
    Run(16);
    EXPECT_EQ(c.d[0], 0u);
    EXPECT_GT(c.d[1], 0u);
}

}  // namespace
