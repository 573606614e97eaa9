/*
 * Computes the CRC a byte at a time through a table built at compile time; inverting on entry
 * undoes the previous call's final inversion, so runs chain.
 */
#include "common/crc32.h"

namespace {
struct Crc32Table {
    u32 v[256];
    constexpr Crc32Table() : v() {
        for (u32 i = 0; i < 256; i++) {
            u32 c = i;
            for (int k = 0; k < 8; k++) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            v[i] = c;
        }
    }
};
constexpr Crc32Table kTable;
}  // namespace

u32 Crc32Update(u32 crc, const void* data, size_t size) {
    const u8* p = (const u8*)data;
    crc = ~crc;
    for (size_t i = 0; i < size; i++) crc = kTable.v[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}
