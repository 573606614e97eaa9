// A real program assembled at build time: CRC-32, a sort through a subroutine with a
// stack frame, decimal conversion with DIVU and BCD sums, under a periodic interrupt.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "cpu/m68k/m68k_fixture.h"
#include "flat_maps/m68k_test_map.h"

// Reads at most 0x3000 bytes into test RAM at `at`. A missing or empty file gives false, which the
// test turns into a skip, not a failure.
static bool LoadProgram(const char* name, u32 at) {
    char path[512];
    snprintf(path, sizeof path, "%s/generated/m68k/%s.bin", DRAVIK_BINARY_DIR, name);
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    size_t n = fread(M68kTestRam + at, 1, 0x3000, f);
    fclose(f);
    return n > 0;
}

TEST(M68kProgram, WorkloadUnderInterrupts) {
    M68kMachine m;
    if (!LoadProgram("workload", M68kMachine::kCode)) GTEST_SKIP() << "m68k cross assembler not installed";
    u32 seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (u32 i = 0; i < 256; i++) M68kTestRam[0x4000 + i] = (u8)(next() >> 16);
    std::vector<s16> words;
    for (u32 i = 0; i < 32; i++) {
        s16 w = (s16)(next() >> 12);
        words.push_back(w);
        WriteBe16(M68kTestRam + 0x4100 + 2 * i, (u16)w);
    }
    const u32 number = 3141592653u;
    WriteBe32(M68kTestRam + 0x4200, number);

    u32 raised = 0;
    // One level-4 request per slice, until STOP sets bit 0 or 2000 slices pass. Pending holds one
    // bit per level, so a request not yet taken would merge with the next and the count at 0x5010
    // would fall short of `raised`.
    for (int slice = 0; slice < 2000 && !(m.c.stopped & 1); slice++) {
        m.c.pending |= 0x10;
        raised++;
        m.Run(486);
    }
    ASSERT_EQ(m.c.stopped & 1, 1) << "program did not finish";
    for (int i = 0; i < 3; i++) {  // the stopped processor still takes interrupts
        m.c.pending |= 0x10;
        raised++;
        m.Run(486);
    }

    // Bit-by-bit reflected CRC-32 over the same 256 bytes; the final inversion is the ~ in the
    // comparison.
    u32 crc = 0xFFFFFFFF;
    for (u32 i = 0; i < 256; i++) {
        crc ^= M68kTestRam[0x4000 + i];
        for (int b = 0; b < 8; b++) crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0);
    }
    EXPECT_EQ(m.Long(0x5000), ~crc);
    std::sort(words.begin(), words.end());
    for (u32 i = 0; i < 32; i++) EXPECT_EQ((s16)m.Word(0x4100 + 2 * i), words[i]) << i;
    u32 sum = 0;
    for (u32 i = 0; i < 10; i++) {
        u32 digit = M68kTestRam[0x5004 + i];
        // Digit i counts from the left, so the divisor is 10^(9-i): i = 0 gives 3141592653 /
        // 1000000000 = 3.
        EXPECT_EQ(digit, (number /
                          [](u32 p) {
                              u32 v = 1;
                              while (p--) v *= 10;
                              return v;
                          }(9 - i)) %
                             10)
            << i;
        // Digits pair up into two-digit numbers: 31 + 41 + 59 + 26 + 53 = 210, so the BCD bytes
        // below must be 0x02 and 0x10.
        if (i % 2 == 0)
            sum += digit * 10;
        else
            sum += digit;
    }
    EXPECT_EQ(M68kTestRam[0x500E], sum / 100);
    EXPECT_EQ(M68kTestRam[0x500F], ((sum / 10) % 10) << 4 | (sum % 10));
    EXPECT_EQ(m.Long(0x5010), raised);
    EXPECT_EQ(m.c.a[7], M68kMachine::kStack);  // every frame unwound
}
