// The SSP1601's threaded dispatch against its plain loop: the test cartridge's program and
// one of every instruction form, run both ways under budgets that end the runs at every
// kind of instruction, end every run in the same state.
#include <cstdio>
#include <vector>

#include "common/crc32.h"
#include "md/svp/svp_fixture.h"

namespace {

struct RunEnd {
    u32 state;  // CRC of the SVP's record
    u32 dram;   // CRC of the DRAM words the programs write
    u16 pc, pm0;
    s32 budget;
    bool operator==(const RunEnd&) const = default;
};

using SvpDispatch = SvpCore;

bool LoadProgram(const char* name) {
#ifdef DRAVIK_ADDON_ROMS
    char path[512];
    snprintf(path, sizeof path, "%s/%s", DRAVIK_ADDON_ROMS, name);
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    // Assembled from word 0x400 on, which lies at cartridge byte 0x800.
    size_t n = fread(MdRomImage + 0x800, 1, SvpDramOffset - 0x800, f);
    fclose(f);
    return n > 0;
#else
    (void)name;
    return false;
#endif
}

// The program from word 0x400 in runs of 1 to 400 instructions; between runs the 68000's
// side reads PM0, as a 68000 waiting on the SVP does, and answers the first XST the SVP
// writes with one of its own.
std::vector<RunEnd> RunProgram(SvpCore* t, const char* name, bool threaded) {
    t->SetUp();
    if (!LoadProgram(name)) return {};
    SvpThreadedDispatch = threaded;
    std::vector<RunEnd> ends;
    bool answered = false;
    u32 seed = 5;
    for (int run = 0; run < 400; run++) {
        seed = seed * 1103515245u + 12345u;
        t->Run((s32)(1 + (seed >> 16) % 400));
        const u16 pm0 = SvpM68kReadWord(4);
        if ((pm0 & 1) && !answered) {
            SvpM68kWriteWord(2, 0xA5A5);
            answered = true;
        }
        ends.push_back({Crc32(&SvpState, sizeof SvpState), Crc32(MdRomImage + SvpDramOffset, 0x800),
                        SvpState.pc, pm0, SvpState.budget});
    }
    SvpThreadedDispatch = true;
    return ends;
}

TEST_F(SvpDispatch, PlainLoopEndsEveryRunAsThreaded) {
#ifndef DRAVIK_ADDON_ROMS
    GTEST_SKIP() << "the m68k tools or python3 were not found";
#endif
    struct Case {
        const char* program;
        bool (*done)(const SvpCore& t);  // the program went all through
    };
    const Case cases[] = {
        // Past both handshakes, counting for good in DRAM word 48.
        {"svp_test_ssp.bin", [](const SvpCore& t) { return t.Dram(35) == 0x600D && t.Dram(48) != 0; }},
        // All its passes, stopped at the undefined word after them.
        {"svp_dispatch_ssp.bin",
         [](const SvpCore& t) {
             return t.Ram(0x30) == 48 && ReadBe16(MdRomImage + 2 * SvpState.pc) == 0x1000;
         }},
    };
    for (const Case& c : cases) {
        const u64 before = SvpPlainDispatches;
        const std::vector<RunEnd> plain = RunProgram(this, c.program, false);
        ASSERT_FALSE(plain.empty()) << c.program << " not found";
        EXPECT_GT(SvpPlainDispatches, before) << c.program;
        const u64 between = SvpPlainDispatches;
        const std::vector<RunEnd> threaded = RunProgram(this, c.program, true);
        EXPECT_EQ(SvpPlainDispatches, between) << c.program;
        ASSERT_EQ(plain.size(), threaded.size());
        for (size_t i = 0; i < plain.size(); i++)
            ASSERT_TRUE(plain[i] == threaded[i]) << c.program << ", run " << i << std::hex << ": PC "
                                                 << plain[i].pc << " against " << threaded[i].pc;
        EXPECT_TRUE(c.done(*this)) << c.program << " stopped at " << std::hex << SvpState.pc;
    }
}

}  // namespace
