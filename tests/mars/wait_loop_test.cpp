// Wait loops skipped within a turn end exactly where they end when every pass runs: when
// the other SH-2 or the 68000 writes what they read, when an interrupt's handler does,
// when the fill clears FEN, at whatever cycle of a pass; and loops whose passes differ (a
// count, a store) are never skipped.
#include <vector>

#include "mars/mars_internal.h"
#include "mars_fixture.h"

#ifdef DRAVIK_MARS_PROGRAMS

namespace {

const char* kProgram = DRAVIK_MARS_PROGRAMS "/wait_loops.bin";
const u32 kSdram = 0x06000000;
const int kSlices = 120;
// Turns of the lengths the frame gives (a line's remainder is short), in SH-2 cycles.
const s32 kTurns[] = {234, 234, 33, 234, 51, 12, 234, 90, 27};

enum Event { kNone, kM68kWrite, kCommandInterrupt };

struct MarsWaitLoops : MarsSdramProgram {
    std::vector<u8> program;
    void SetUp() override {
        MarsSdramProgram::SetUp();
        LoadProgram(kProgram, 0x400 + 4 * 0x44 + 4);  // through the handler's vector
        program.assign(MarsSdram, MarsSdram + MarsSdramSize);
        MarsState = MarsStateRunning;
    }
    // Everything the two CPUs leave behind after each turn of the frame's alternation.
    // R4 and R5 are the master's at the start.
    std::vector<std::vector<u8>> Run(u32 master, u32 slave, Event event, bool skip, u32 r4 = 0, u32 r5 = 0) {
        Sh2SkipWaitLoops = skip;
        memcpy(MarsSdram, program.data(), MarsSdramSize);
        MarsResetRegisters();
        Sh2ResetPair();
        Start(kSdram + master, kSdram + slave);
        Sh2Master.r[4] = r4;
        Sh2Master.r[5] = r5;
        std::vector<std::vector<u8>> turns;
        for (int i = 0; i < kSlices; i++) {
            if (i == 47 && event == kM68kWrite) MarsM68kWriteWord(0xA15122, 1);
            if (i == 47 && event == kCommandInterrupt) MarsM68kWriteByte(0xA15103, 1);
            MarsRunSh2s(kTurns[i % (sizeof kTurns / sizeof *kTurns)]);
            std::vector<u8> t(2 * kSh2ContextStateSize);
            Sh2SaveContext(&Sh2Master, t.data());
            Sh2SaveContext(&Sh2Slave, t.data() + kSh2ContextStateSize);
            t.insert(t.end(), MarsRegs.comm, MarsRegs.comm + 16);
            t.push_back((u8)(MarsRegs.fillAddress >> 8));
            t.push_back((u8)MarsRegs.fillAddress);
            t.push_back(MarsRegs.fbControl);
            turns.push_back(t);
        }
        Sh2SkipWaitLoops = true;
        return turns;
    }
};

}  // namespace

TEST_F(MarsWaitLoops, SkippedLoopsEndWhereEveryPassEnds) {
    struct Case {
        const char* what;
        u32 master, slave;
        Event event;
        bool skipped;  // passes were charged at once
        bool ends;     // the loop ends within the run
    };
    const Case cases[] = {
        {"a word the other SH-2 writes", 0x000, 0x200, kNone, true, true},
        {"a word the 68000 writes, a delay slot in the loop", 0x040, 0x240, kM68kWrite, true, true},
        {"a word an interrupt's handler writes", 0x080, 0x240, kCommandInterrupt, true, true},
        {"FEN, cleared by the fill's time", 0x0C0, 0x240, kNone, true, true},
        {"a register read with a count", 0x100, 0x240, kNone, false, true},
        {"a register read with a fill each pass", 0x140, 0x240, kNone, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const auto every = Run(k.master, k.slave, k.event, false);
        const u64 before = Sh2WaitLoopCyclesSkipped;
        const auto skipped = Run(k.master, k.slave, k.event, true);
        EXPECT_EQ(Sh2WaitLoopCyclesSkipped > before, k.skipped);
        EXPECT_EQ(Sh2Master.r[10] == 0x600D, k.ends);
        int firstDifferent = -1;
        for (int i = 0; i < kSlices && firstDifferent < 0; i++)
            if (skipped[i] != every[i]) firstDifferent = i;
        EXPECT_EQ(firstDifferent, -1) << "the first turn that ends otherwise";
    }
}

// The fill's end moved a cycle at a time through the FEN loop's pass (its length three
// cycles a word, the start after 1-3 passes of a 7-cycle count): the pass that reads FEN
// clear comes at the same cycle whether the passes before it ran or were charged at once,
// the read on the fill's last busy cycle included; with the read before the test, and in
// the slot of the branch back, where it comes closest to the next pass's branch.
TEST_F(MarsWaitLoops, FenWaitsEndWhereEveryPassEndsWhereverTheFillEnds) {
    for (u32 entry : {0x300u, 0x2C0u}) {
        const u64 before = Sh2WaitLoopCyclesSkipped;
        for (u32 delay = 1; delay <= 3; delay++) {
            for (u32 length = 0; length < 48; length++) {
                SCOPED_TRACE(testing::Message() << "entry " << std::hex << entry << std::dec << " length "
                                                << length << " delay " << delay);
                const auto every = Run(entry, 0x240, kNone, false, length, delay);
                const auto skipped = Run(entry, 0x240, kNone, true, length, delay);
                ASSERT_EQ(every.size(), skipped.size());
                int firstDifferent = -1;
                for (int i = 0; i < kSlices && firstDifferent < 0; i++)
                    if (skipped[i] != every[i]) firstDifferent = i;
                ASSERT_EQ(firstDifferent, -1) << "the first turn that ends otherwise";
                ASSERT_EQ(Sh2Master.r[10], 0x600Du);
            }
        }
        EXPECT_GT(Sh2WaitLoopCyclesSkipped, before) << std::hex << entry;
    }
}

#endif
