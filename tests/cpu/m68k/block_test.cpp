// Code blocks: branches and fall-through that leave a translated host block go back
// through the map and never read outside the block.
#include "cpu/m68k/m68k_fixture.h"
#include "flat_maps/m68k_test_map.h"

namespace {

// 68000 pages of 64 bytes, each its own host block with a gap of illegal words between.
const u32 kPage = 64, kPages = 256;
u8 paged[kPages * kPage * 2];
u32 translations;

u8* Host(u32 a) {
    a &= kPages * kPage - 1;
    return paged + (a / kPage) * kPage * 2 + (a % kPage);
}
u8 RB(u32 a) { return *Host(a); }
u16 RW(u32 a) { return (u16)((*Host(a) << 8) | *Host(a + 1)); }
void WB(u32 a, u8 v) { *Host(a) = v; }
void WW(u32 a, u16 v) {
    *Host(a) = (u8)(v >> 8);
    *Host(a + 1) = (u8)v;
}
const u8* PcToHost(u32 a, u32* size) {
    translations++;
    *size = kPage - (a % kPage);
    return Host(a);
}

struct PagedMachine {
    M68kContext c{};
    PagedMachine() {
        for (u32 i = 0; i < sizeof paged; i += 2) {
            paged[i] = 0x4A;  // ILLEGAL everywhere, the gaps included
            paged[i + 1] = 0xFC;
        }
        static const M68kBus bus = {RB, RW, WB, WW, PcToHost};
        M68kInstallMap(M68kMapTest, &bus);
        c.map = M68kMapTest;
        c.sr = 0x2700;
        c.srAtStackSelect = 0x27;
        c.a[7] = 0x3000;
        c.attention = M68kDefaultAttention;
        WW(0x10, 0);  // illegal-instruction vector -> 0x0F00 (a marker block)
        WW(0x12, 0x0F00);
        WW(0x0F00, 0x60FE);  // bra.s * (stays there)
    }
    ~PagedMachine() { M68kTestMapInstall(); }
    void Code(u32 at, std::initializer_list<u16> words) {
        for (u16 w : words) {
            WW(at, w);
            at += 2;
        }
    }
    void Run(s32 n) {
        c.cycles = n;
        M68kRun(&c);
    }
};

}  // namespace

TEST(M68kBlocks, FallThroughAcrossBlocks) {
    PagedMachine m;
    // moveq #1,d0 at the last word of page 0x100-0x13F, then addq.l #1,d0 in the next page,
    // and a long instruction that straddles the next boundary.
    m.Code(0x13E, {0x7001});
    m.Code(0x140, {0x5280});
    for (u32 a = 0x142; a < 0x17A; a += 2) m.Code(a, {0x4E71});
    m.Code(0x17A, {0x203C, 0x1234, 0x5678});  // move.l #$12345678,d0 over the boundary
    m.Code(0x180, {0x60FE});
    m.c.pc = 0x13E;
    m.Run(400);
    EXPECT_EQ(m.c.d[0], 0x12345678u);
    EXPECT_EQ(m.c.pc, 0x180u);
}

TEST(M68kBlocks, BranchesLeavingTheBlockAreTranslated) {
    struct Case {
        u32 at;
        std::initializer_list<u16> code;
        u32 target;
    };
    const Case cases[] = {
        {0x200, {0x6000, 0x0100}, 0x302},          // bra.w forward, another block
        {0x400, {0x6100, 0xFDFE}, 0x200},          // bsr.w backward
        {0x500, {0x7001, 0x51C8, 0xFBFC}, 0x100},  // dbf d0 backward by a long way
    };
    for (const Case& k : cases) {
        PagedMachine m;
        m.Code(k.at, k.code);
        m.Code(k.target, {0x7E2A, 0x60FE});  // moveq #42,d7; bra.s *
        m.c.pc = k.at;
        m.Run(200);
        EXPECT_EQ(m.c.d[7], 42u) << std::hex << k.at;
        EXPECT_EQ(m.c.pc, k.target + 2) << std::hex << k.at;
    }
}

TEST(M68kBlocks, UnmappedCodeFetchesAllOnes) {
    M68kMachine m;
    static const M68kBus nothing = {[](u32) -> u8 { return 0xFF; }, [](u32) -> u16 { return 0xFFFF; },
                                    [](u32, u8) {}, [](u32, u16) {},
                                    [](u32, u32* size) -> const u8* {
                                        *size = 0;
                                        return nullptr;
                                    }};
    M68kInstallMap(M68kMapTest, &nothing);
    m.c.pc = 0x1000;
    u32 cost = m.Step();  // 0xFFFF: line 1111, vector read as all ones
    M68kTestMapInstall();
    EXPECT_EQ(cost, 34u);
    EXPECT_EQ(m.c.pc, 0xFFFFFFFFu);
}
