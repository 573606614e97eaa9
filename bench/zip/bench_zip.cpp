// Extraction speed of a 6 MB member, stored and deflated at several levels, in MB/s of
// output (the CRC check included).
#include <chrono>
#include <cstdio>

#include "common/zip/zip.h"
#include "common/zip/zip_internal.h"
#include "common/zip/zip_fixture.h"

// A byte with bit 5 or 6 set is replaced by an earlier one, its own low five bits giving the
// distance: 0x43 copies b[i - 4], while 0x13 has neither bit and stays as noise.
static Bytes CartridgeLike(size_t n) {
    // Code-like data: short repeats mixed with noise, as cartridge images compress.
    Bytes b = RandomBytes(n, 11, 256);
    // The farthest copy reaches back 1 + 31 = 32 bytes, so starting at 64 keeps the index inside
    // the block.
    for (size_t i = 64; i < n; i++)
        if (b[i] & 0x60) b[i] = b[i - 1 - (b[i] & 31)];
    return b;
}

int main() {
    const Bytes data = CartridgeLike(6 << 20);
    struct Case {
        const char* what;
        int method, level;
    };
    const Case cases[] = {
        {"stored", 0, 0}, {"deflate level 1", 8, 1}, {"deflate level 6", 8, 6}, {"deflate level 9", 8, 9}};
    for (const Case& c : cases) {
        Member m{"game.bin", data};
        m.method = c.method, m.level = c.level;
        Archive a = MakeZip({m});
        ZipSetMemorySource(a.bytes.data(), (u32)a.bytes.size());
        const int runs = 5;
        double best = 1e9;
        for (int r = 0; r < runs; r++) {
            auto t0 = std::chrono::steady_clock::now();
            u32 size = 0;
            u8* block = ZipExtractAlloc("game.bin", nullptr, &size);
            auto t1 = std::chrono::steady_clock::now();
            if (!block || size != data.size()) {
                printf("%s: extraction failed\n", c.what);
                return 1;
            }
            // Freed after t1, so the release is not part of the measured time.
            ZipFree(block);
            double s = std::chrono::duration<double>(t1 - t0).count();
            if (s < best) best = s;
        }
        // The source was given a pointer into a, which is destroyed at the end of this round.
        ZipSetMemorySource(nullptr, 0);
        // MB means 1e6 bytes here: 6291456 bytes in 0.05 s print as 125.8.
        printf("%-16s %6.1f%% of size  %7.1f MB/s\n", c.what, 100.0 * a.bytes.size() / data.size(),
               data.size() / best / 1e6);
    }
    return 0;
}
