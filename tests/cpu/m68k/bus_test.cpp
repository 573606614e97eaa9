// Order and width of bus accesses (visible to device registers), the SR bits the chip
// does not have, and the call-return use of the handlers.
#include <string>

#include "cpu/m68k/m68k_fixture.h"
#include "flat_maps/m68k_test_map.h"

namespace {

std::string log;

void Note(char kind, u32 a) {
    char buf[16];
    snprintf(buf, sizeof buf, "%c%06X ", kind, a & 0xFFFFFF);
    log += buf;
}
u8 LRB(u32 a) {
    Note('b', a);
    return M68kTestRam[a & 0xFFFFFF];
}
u16 LRW(u32 a) {
    Note('r', a);
    return ReadBe16(M68kTestRam + (a & 0xFFFFFF));
}
void LWB(u32 a, u8 v) {
    Note('B', a);
    M68kTestRam[a & 0xFFFFFF] = v;
}
void LWW(u32 a, u16 v) {
    Note('w', a);
    WriteBe16(M68kTestRam + (a & 0xFFFFFE), v);
}
const u8* LPc(u32 a, u32* size) {
    a &= 0xFFFFFF;
    *size = 0x1000000 - a;
    return M68kTestRam + a;
}

struct LoggedMachine : M68kMachine {
    explicit LoggedMachine(u8 map = M68kMapTest) {
        static const M68kBus bus = {LRB, LRW, LWB, LWW, LPc};
        M68kInstallMap(map, &bus);
        c.map = map;
        log.clear();
    }
    ~LoggedMachine() {
        M68kInstallMap(M68kMapMegaDrive, nullptr);
        M68kTestMapInstall();
    }
};

}  // namespace

TEST(M68kBus, AccessOrderOfSplitLongs) {
    struct Case {
        const char* what;
        std::initializer_list<u16> code;
        const char* accesses;
    };
    const Case cases[] = {
        {"move.l -(a0),-(a1)", {0x2320}, "r001FFE r001FFC w002FFE w002FFC "},
        {"move.l (a0),(a1)", {0x2290}, "r002000 r002002 w003000 w003002 "},
        {"addx.l -(a0),-(a1)", {0xD388}, "r001FFC r001FFE r002FFC r002FFE w002FFC w002FFE "},
        {"movem.l d0/d1,-(a1)", {0x48E1, 0xC000}, "w002FFE w002FFC w002FFA w002FF8 "},
        {"movep.l d0,0(a0)", {0x01C8, 0x0000}, "B002000 B002002 B002004 B002006 "},
        {"move.l $FFFE.w,d0", {0x2038, 0xFFFE}, "rFFFFFE r000000 "},
        {"tas (a0) on a plain bus", {0x4AD0}, "b002000 B002000 "},
    };
    for (const Case& k : cases) {
        LoggedMachine m;
        m.Code(k.code);
        m.c.a[0] = 0x2000;
        m.c.a[1] = 0x3000;
        log.clear();
        m.Step();
        EXPECT_EQ(log, k.accesses) << k.what;
    }
}

TEST(M68kBus, TasOnTheMegaDriveMapDoesNotWriteBack) {
    LoggedMachine m(M68kMapMegaDrive);
    m.Code({0x4AD0});
    m.c.a[0] = 0x2000;
    M68kTestRam[0x2000] = 0x00;
    log.clear();
    EXPECT_EQ(m.Step(), 18u);
    EXPECT_EQ(log, "b002000 ");
    EXPECT_EQ(M68kTestRam[0x2000], 0x00);
    EXPECT_NE(m.c.ccr & M68kFlagZ, 0);
}

TEST(M68kBus, LongAccessesOutsideARunWrapAt32Bits) {
    LoggedMachine m;
    WriteBe16(M68kTestRam + 0xFFFFFE, 0x1234);
    WriteBe16(M68kTestRam + 0x000000, 0x5678);
    log.clear();
    EXPECT_EQ(M68kReadLong(&m.c, 0xFFFFFFFE), 0x12345678u);
    M68kWriteLong(&m.c, 0x00004000, 0xAABBCCDD);
    EXPECT_EQ(log, "rFFFFFE r000000 w004000 w004002 ");
    EXPECT_EQ(m.Long(0x4000), 0xAABBCCDDu);
}

TEST(M68kSr, UnusedBitsAreKeptAndCcrBitsFiveToSevenDropped) {
    struct Case {
        std::initializer_list<u16> code;
        u16 srAfter;
    };
    const Case cases[] = {
        {{0x46FC, 0x7F00, 0x40C0}, 0x7F00},  // move #$7F00,sr; move sr,d0
        {{0x003C, 0x00E0, 0x40C0}, 0x2700},  // ori #$E0,ccr sets nothing visible
        {{0x44FC, 0x00FF, 0x40C0}, 0x271F},  // move #$FF,ccr: the five flags
    };
    for (const Case& k : cases) {
        M68kMachine m;
        m.Code(k.code);
        m.Step();
        m.Step();
        EXPECT_EQ(m.c.d[0] & 0xFFFF, k.srAfter);
    }
}

TEST(M68kSr, StateWritersPackAndUnpackWithoutSwapping) {
    M68kMachine m;
    m.c.ccr = M68kFlagX | M68kFlagZ;
    M68kMainPackSr();
    EXPECT_EQ(m.c.sr, 0x2714);
    // A state reader stores user-mode SR and the user stack in A7: no swap may follow.
    m.c.sr = 0x0008;
    m.c.a[7] = 0x1111;
    m.c.otherSp = 0x2222;
    M68kMainUnpackSr();
    EXPECT_EQ(m.c.a[7], 0x1111u);
    EXPECT_EQ(m.c.otherSp, 0x2222u);
    EXPECT_EQ(m.c.srAtStackSelect, 0x00);
    EXPECT_EQ(m.c.ccr, M68kFlagN);
    // Entering supervisor mode later swaps as usual.
    m.c.sr = 0x2000;
    M68kUnpackSr(&m.c);
    EXPECT_EQ(m.c.a[7], 0x2222u);
}

// The same handlers driven one call at a time, as a call-return run does, reach the state
// the threaded run reaches.
TEST(M68kHandlers, CallReturnStepsMatchTheThreadedRun) {
    const std::initializer_list<u16> program = {
        0x41F9, 0x0000, 0x2000,  // lea $2000,a0
        0x7E1F,                  // moveq #31,d7
        0x3028, 0x0004,          // l: move.w 4(a0),d0
        0xD240,                  // add.w d0,d1
        0xE348,                  // lsl.w #1,d0
        0x3141, 0x0006,          // move.w d1,6(a0)
        0x6100, 0x000A,          // bsr.w sub
        0x5448,                  // addq.w #2,a0
        0x51CF, 0xFFF0,          // dbf d7,l
        0x60FE,                  // bra.s *
        0x4A41,                  // sub: tst.w d1
        0x4E75,                  // rts
    };
    M68kContext threaded, stepped;
    for (int pass = 0; pass < 2; pass++) {
        M68kMachine m;
        m.Code(program);
        for (u32 i = 0; i < 64; i++) WriteBe16(M68kTestRam + 0x2000 + 2 * i, (u16)(i * 0x1357));
        if (pass == 0) {
            for (int i = 0; i < 200; i++) m.Run(16);
            threaded = m.c;
        } else {
            M68kSelectContext(&m.c);
            M68kPcToHost(m.c.pc);
            s32 spent = 0;
            while (spent < 200 * 16 + m.c.cycles) {
                u32 op = M68kFetchOpcode();
                M68kStep s = M68kOpcodeTable[op](&m.c, op, M68kHost.pc);
                M68kHost.pc = s.pc;
                spent += (s32)s.cost;
            }
            m.c.pc = M68kHostToPc(M68kHost.pc);
            stepped = m.c;
        }
    }
    EXPECT_EQ(memcmp(threaded.r, stepped.r, sizeof threaded.r), 0);
    EXPECT_EQ(threaded.pc, stepped.pc);
    EXPECT_EQ(threaded.ccr, stepped.ccr);
}

// Until the Mega-CD exists its two maps answer all ones and run safely.
TEST(M68kBus, MegaCdMapsAnswerAllOnes) {
    const u8 maps[] = {M68kMapMcdMain, M68kMapMcdSub};
    for (u8 map : maps) {
        M68kContext c{};
        c.map = map;
        EXPECT_EQ(M68kReadByte(&c, 0x123), 0xFF);
        EXPECT_EQ(M68kReadWord(&c, 0x124), 0xFFFF);
        EXPECT_EQ(M68kReadLong(&c, 0x124), 0xFFFFFFFFu);
        M68kWriteLong(&c, 0x124, 0);
        M68kCurrentContext = &c;
        M68kReset();
        EXPECT_EQ(c.pc, 0xFFFFFFFFu);
        EXPECT_EQ(c.a[7], 0xFFFFFFFFu);
        c.cycles = 1000;
        M68kRun(&c);  // line 1111 over and over, never outside host memory
        EXPECT_LT(c.cycles, 0);
        EXPECT_EQ(c.pc, 0xFFFFFFFFu);
    }
}
