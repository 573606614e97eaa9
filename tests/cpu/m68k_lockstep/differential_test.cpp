// The same instruction streams, from the same state, once through the threaded run one
// instruction at a time and once through the call-return table: the same registers, PCs
// and costs after every instruction, and the same memory writes in the same order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/endian.h"
#include "cpu/m68k_lockstep/m68k_lockstep.h"
#include "flat_maps/m68k_test_map.h"

namespace {

constexpr u32 kCode = 0x1000, kStack = 0x8000, kUserStack = 0x6000, kHandlers = 0x5000;

struct Write {
    u32 address, value, width;
    bool operator==(const Write&) const = default;
};
std::vector<Write> writes;
std::vector<std::pair<u32, u8>> undo;  // old bytes, to give the second run the same memory
M68kBus plain;

void remember(u32 a) {
    a &= 0xFFFFFF;
    undo.push_back({a, M68kTestRam[a]});
}
void log_byte(u32 a, u8 v) {
    writes.push_back({a, v, 1});
    remember(a);
    plain.writeByte(a, v);
}
void log_word(u32 a, u16 v) {
    writes.push_back({a, v, 2});
    remember(a);
    remember(a + 1);
    plain.writeWord(a, v);
}
void restore_memory() {
    for (size_t i = undo.size(); i-- > 0;) M68kTestRam[undo[i].first] = undo[i].second;
    undo.clear();
}

struct After {
    u32 r[16], otherSp, pc, cost;
    u16 srHigh;
    u8 ccr, stopped;
    bool operator==(const After&) const = default;
};
After capture(const M68kContext& c, u32 pc, u32 cost) {
    After a{};
    memcpy(a.r, c.r, sizeof a.r);
    a.otherSp = c.otherSp;
    a.pc = pc;
    a.cost = cost;
    a.srHigh = (u16)(c.sr & 0xFF00);
    a.ccr = c.ccr;
    a.stopped = c.stopped;
    return a;
}

struct Differential : ::testing::Test {
    M68kContext& c = M68kMainContext;
    M68kContext start{};
    size_t totalWrites = 0;

    void SetUp() override {
        M68kTestMapInstall();
        ASSERT_NE(M68kTestRam, nullptr);
        memset(M68kTestRam, 0, 0x20000);
        WriteBe32(M68kTestRam + 0, kStack);
        WriteBe32(M68kTestRam + 4, kCode);
        for (u32 v = 2; v < 64; v++) {
            WriteBe32(M68kTestRam + 4 * v, kHandlers + 0x10 * v);
            WriteBe16(M68kTestRam + kHandlers + 0x10 * v, 0x4E71);      // nop
            WriteBe16(M68kTestRam + kHandlers + 0x10 * v + 2, 0x4E73);  // rte
        }
        plain = M68kMaps[M68kMapTest];
        M68kBus logged = plain;
        logged.writeByte = log_byte;
        logged.writeWord = log_word;
        M68kInstallMap(M68kMapTest, &logged);
        M68kLockstepBuildTable();
        memset(&c, 0, sizeof c);
        c.map = M68kMapTest;
        c.otherSp = kUserStack;
        M68kCurrentContext = &c;
        M68kReset();
    }
    void TearDown() override { M68kTestMapInstall(); }

    // Runs `steps` instructions from `start` both ways; the memory is the same at both starts
    // and is given back as it was.
    void Compare(u32 steps, const char* what) {
        std::vector<After> threaded, stepped;
        std::vector<Write> threadedWrites;
        writes.clear();
        undo.clear();
        c = start;
        for (u32 i = 0; i < steps; i++) {
            c.cycles = 0;
            M68kRun(&c);
            threaded.push_back(capture(c, c.pc, (u32)-c.cycles));
        }
        threadedWrites.swap(writes);
        restore_memory();

        c = start;
        M68kSelectContext(&c);
        M68kPcToHost(c.pc);
        for (u32 i = 0; i < steps; i++) {
            u32 cost = M68kLockstepStep(&c);
            stepped.push_back(capture(c, M68kHostToPc(M68kHost.pc), cost));
        }
        ASSERT_EQ(threaded.size(), stepped.size());
        for (u32 i = 0; i < steps; i++) {
            ASSERT_TRUE(threaded[i] == stepped[i])
                << what << ": instruction " << i << " at " << std::hex << (i ? threaded[i - 1].pc : start.pc)
                << ": pc " << threaded[i].pc << " / " << stepped[i].pc << ", cost " << std::dec
                << threaded[i].cost << " / " << stepped[i].cost;
        }
        ASSERT_EQ(threadedWrites.size(), writes.size()) << what;
        for (size_t i = 0; i < writes.size(); i++)
            ASSERT_TRUE(threadedWrites[i] == writes[i])
                << what << ": write " << i << " at " << std::hex << writes[i].address;
        totalWrites += writes.size();
        restore_memory();
        writes.clear();
    }
};

TEST_F(Differential, RandomStreams) {
    u32 seed = 0x2468ACE1u;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int stream = 0; stream < 2000; stream++) {
        for (u32 i = 0; i < 0x200; i += 2) WriteBe16(M68kTestRam + kCode + i, (u16)(next() >> 16));
        start = M68kContext{};
        start.map = M68kMapTest;
        for (u32 r = 0; r < 8; r++) start.d[r] = next();
        // Address registers inside the low 16 MB, mostly even, away from the code.
        for (u32 r = 0; r < 7; r++) start.a[r] = 0x10000 + ((next() >> 8) & 0x1FFFF);
        start.a[7] = kStack - ((next() >> 20) & 0xFE);
        start.otherSp = kUserStack;
        const u16 srs[] = {0x2700, 0x2000, 0x0000, 0x2300};
        start.sr = (u16)(srs[stream & 3] | ((next() >> 24) & 0x1F));
        start.srAtStackSelect = (u8)(start.sr >> 8);
        start.pc = kCode;
        start.attention = M68kDefaultAttention;
        M68kUnpackSr(&start);
        char what[32];
        snprintf(what, sizeof what, "stream %d", stream);
        Compare(48, what);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(totalWrites, 1000u);  // the streams did reach memory
}

// A program assembled at build time (in tests/cpu/m68k/programs) loaded at kCode.
bool load_program(const char* name) {
    char path[512];
    snprintf(path, sizeof path, "%s/generated/m68k/%s.bin", DRAVIK_BINARY_DIR, name);
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    size_t n = fread(M68kTestRam + kCode, 1, 0x3000, f);
    fclose(f);
    return n > 16;
}

// A real program assembled at build time, run to its end both ways.
TEST_F(Differential, AssembledWorkload) {
    if (!load_program("workload")) GTEST_SKIP() << "m68k cross assembler not installed";
    u32 seed = 12345;
    for (u32 i = 0; i < 256; i++) M68kTestRam[0x4000 + i] = (u8)((seed = seed * 1103515245u + 12345u) >> 16);
    for (u32 i = 0; i < 32; i++)
        WriteBe16(M68kTestRam + 0x4100 + 2 * i, (u16)((seed = seed * 1103515245u + 12345u) >> 12));
    WriteBe32(M68kTestRam + 0x4200, 3141592653u);
    start = c;
    // Long enough to reach the closing STOP, which then repeats.
    Compare(60000, "workload");
    EXPECT_EQ(c.stopped & 1, 1);
    EXPECT_GT(totalWrites, 100u);
}

TEST_F(Differential, AssembledExceptions) {
    if (!load_program("exceptions")) GTEST_SKIP() << "m68k cross assembler not installed";
    start = c;
    Compare(400, "exceptions");
    EXPECT_EQ(c.stopped & 1, 1);
    EXPECT_EQ(c.sr & 0xFF00, 0x2700);
    // Zero divide, CHK, TRAPV, traps 0-14 and the one from user state.
    EXPECT_EQ(c.d[7], 19u);
    EXPECT_EQ(c.d[2], 0x80000000u);  // the DIVS overflow kept it
}

}  // namespace
