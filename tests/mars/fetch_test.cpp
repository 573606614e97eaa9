// The SH-2s' fetch regions as the 32X lays them out over its buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mars/mars.h"

namespace {

TEST(MarsFetch, RegionsAndMirrors) {
    static u8 bootMaster[0x800], bootSlave[0x400], sdram[0x40000];
    static std::vector<u8> cart(0x400000);
    MarsFetchMemory = {bootMaster, bootSlave, cart.data(), sdram};
    Sh2Context master, slave;
    memset(&master, 0, sizeof master);
    memset(&slave, 0, sizeof slave);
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
        {&master, 0x02123456, cart.data(), 0x123456, 0x400000},
        {&master, 0x22000000, cart.data(), 0x000000, 0x400000},
        {&master, 0x02400000, bootMaster, 0x000, 0x800},  // past the cartridge
        {&master, 0x06012344, sdram, 0x12344, 0x40000},
        {&master, 0x26000000, sdram, 0x00000, 0x40000},
        {&master, 0x06040000, bootMaster, 0x000, 0x800},  // past SDRAM
        {&slave, 0x04000000, bootSlave, 0x000, 0x400},    // frame buffer: not a fetch region
    };
    for (const Case& k : cases) {
        Sh2FetchBlock b = {};
        MarsFetchRegion(k.cpu, k.address, &b);
        EXPECT_EQ(b.base, k.buffer) << std::hex << k.address;
        EXPECT_EQ(b.size, k.size) << std::hex << k.address;
        EXPECT_EQ(k.address - b.address, k.offset) << std::hex << k.address;
    }
    // A missing buffer answers nothing (the core then reads 0xFF bytes).
    MarsFetchMemory.sdram = nullptr;
    Sh2FetchBlock b = {};
    MarsFetchRegion(&master, 0x06000000, &b);
    EXPECT_EQ(b.size, 0u);
    MarsFetchMemory = {};
}

}  // namespace
