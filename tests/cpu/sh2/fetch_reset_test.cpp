// The 32X fetch rule and the reset of the pair.
#include <gtest/gtest.h>

#include <cstring>

#include "common/endian.h"
#include "cpu/sh2/sh2_test_map.h"

using namespace sh2test;

namespace {

// Asks Sh2FetchMarsRegion for the block around an address and checks its buffer, its size and that
// it starts at the mirror holding the address. The slave's 0x20000402 lies 2 bytes into the 1 KB
// mirror starting at 0x20000400, so its offset is 2.
TEST(Sh2Fetch, MarsRegionsAndMirrors) {
    Install();
    Sh2Context master, slave;
    memset(&master, 0, sizeof master);
    memset(&slave, 0, sizeof slave);
    // The memset leaves the slave's isMaster at 0; this flag decides which boot ROM a CPU falls
    // back to.
    master.isMaster = 1;
    struct Case {
        Sh2Context* cpu;
        u32 address;
        const u8* buffer;
        u32 offset, size;
    };
    const Case cases[] = {
        {&master, 0xC0000010, master.cacheData, 0x010, 0x1000},
        {&slave, 0xC0003FFE, slave.cacheData, 0xFFE, 0x1000},
        {&master, 0xC0004000, bootMaster, 0x000, 0x800},  // past the cache RAM: boot ROM
        {&master, 0x00000800, bootMaster, 0x000, 0x800},  // 2 KB mirror
        {&slave, 0x00000800, bootSlave, 0x000, 0x400},    // 1 KB mirror
        {&slave, 0x20000402, bootSlave, 0x002, 0x400},
        {&master, 0x02123456, cart, 0x123456, 0x400000},
        {&master, 0x22000000, cart, 0x000000, 0x400000},
        {&master, 0x02400000, bootMaster, 0x000, 0x800},  // past the cartridge
        {&master, 0x06012344, sdram, 0x12344, 0x40000},
        {&master, 0x26000000, sdram, 0x00000, 0x40000},
        {&master, 0x06040000, bootMaster, 0x000, 0x800},  // past SDRAM
        {&slave, 0x04000000, bootSlave, 0x000, 0x400},    // frame buffer: not a fetch region
    };
    for (const Case& k : cases) {
        // Zeroed for each case, so a field the call leaves unset cannot pass with the previous
        // answer.
        Sh2FetchBlock b = {};
        Sh2FetchMarsRegion(k.cpu, k.address, &b);
        EXPECT_EQ(b.base, k.buffer) << std::hex << k.address;
        EXPECT_EQ(b.size, k.size) << std::hex << k.address;
        EXPECT_EQ(k.address - b.address, k.offset) << std::hex << k.address;
    }
    // A missing buffer answers nothing (the core then reads 0xFF bytes).
    Sh2MarsMemory.sdram = nullptr;
    Sh2FetchBlock b = {};
    Sh2FetchMarsRegion(&master, 0x06000000, &b);
    EXPECT_EQ(b.size, 0u);
}

TEST(Sh2Reset, BothCpusFromTheirOwnBootRoms) {
    Install();
    WriteBe32(bootMaster, 0x00000200);
    WriteBe32(bootMaster + 4, 0x0603FF00);
    WriteBe32(bootSlave, 0x00000300);
    WriteBe32(bootSlave + 4, 0x06040000);
    // Stale values set before the reset, so the zeros expected below show that registers and
    // pending vectors are cleared.
    Sh2Master.r[3] = 7;
    Sh2Slave.pendingVector[5] = 0x40;
    Sh2ResetPair();
    EXPECT_EQ(Sh2Master.isMaster, 1);
    EXPECT_EQ(Sh2Slave.isMaster, 0);
    // The boot vector is 0x200, and the pc field runs 4 ahead of the next instruction.
    EXPECT_EQ(Sh2Master.pc, 0x204u);
    EXPECT_EQ(Sh2Master.r[15], 0x0603FF00u);
    EXPECT_EQ(Sh2Slave.pc, 0x304u);
    EXPECT_EQ(Sh2Slave.r[15], 0x06040000u);
    EXPECT_EQ(Sh2Master.r[3], 0u);
    EXPECT_EQ(Sh2Slave.pendingVector[5], 0);
    // Both CPUs leave the reset with the same timer registers and with SR 0, which makes the
    // interrupt mask 0 too.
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
