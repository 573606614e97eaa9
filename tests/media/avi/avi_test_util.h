// Helpers of the AVI tests: frames made in the test, a walk over a frame's items, and
// recorded frames of the shared cartridge.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/types.h"
#include "media/avi.h"

// One item of an encoded frame, as the format defines it.
struct AviItem {
    enum Kind { Literal, Copy, Motion } kind;
    u32 value;   // literal pixel, copy distance or motion slot
    u32 length;  // pixels produced
    bool offsetSent;
    u32 offset;  // motion offset when sent
};

// The items of one encoded frame; fails the test on a malformed frame.
inline std::vector<AviItem> AviItems(const u8* d, u32 n) {
    std::vector<AviItem> items;
    EXPECT_GE(n, 2u);
    if (n < 2) return items;
    const u32 pixels = (d[0] + 1u) * 8 * (d[1] + 1u) * 8;
    bool sent[8] = {};
    u32 pos = 2, produced = 0;
    while (produced < pixels && pos + 2 <= n) {
        const u32 v = d[pos] | (d[pos + 1] << 8);
        pos += 2;
        AviItem it = {AviItem::Literal, v, 1, false, 0};
        if (v >= 0xE000) {
            it.kind = AviItem::Motion;
            it.value = (v >> 10) & 7;
            it.length = (v & 0x3FF) + 3;
            if (!sent[it.value]) {
                sent[it.value] = true;
                it.offsetSent = true;
                it.offset = d[pos] | (d[pos + 1] << 8) | (d[pos + 2] << 16);
                pos += 3;
            }
        } else if (v >= 0x8000) {
            it.kind = AviItem::Copy;
            it.value = (v & 0x1FFF) + 1;
            it.length = v < 0xA000 ? 2 : v < 0xC000 ? 3 : d[pos++] + 4u;
        }
        produced += it.length;
        items.push_back(it);
    }
    EXPECT_EQ(produced, pixels);
    EXPECT_LE(pos, n);
    EXPECT_LE(n - pos, 1u);  // at most the pad byte
    return items;
}

inline std::string AviTestPath(const std::string& name) {
    return std::string(DRAVIK_BINARY_DIR) + "/avi_test_" + name;
}
