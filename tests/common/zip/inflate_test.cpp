#include <gtest/gtest.h>

#include "common/zip/zip_internal.h"
#include "zip_fixture.h"

namespace {

// Inflates a raw stream held in memory into a buffer of outSize bytes.
u32 Inflate(const Bytes& stream, Bytes& out, u32 outSize, u32 crc) {
    out.assign(outSize, 0xEE);
    static Bytes work(ZipWorkBufferSize);
    ZipSetMemorySource(stream.data(), (u32)stream.size());
    EXPECT_TRUE(ZipFileOpen(nullptr));
    u32 n = InflateRun(out.data(), outSize, crc, work.data());
    ZipFileClose();
    ZipSetMemorySource(nullptr, 0);
    return n;
}

u32 CrcOf(const Bytes& b) { return Crc32(b.data(), b.size()); }

TEST(Inflate, ZlibStreamsOfEveryLevelAndStrategy) {
    struct Data {
        const char* what;
        Bytes bytes;
    };
    const Data datas[] = {
        {"random", RandomBytes(70000, 1)},
        {"narrow random", RandomBytes(50000, 2, 26)},
        {"text", TextLike(300000)},
        {"zeros", Bytes(100000, 0)},
        {"one byte", Bytes(1, 0x5A)},
        {"exactly 32 KB", TextLike(32768)},
        {"one run", RandomBytes(65536 * 2 + 17, 3, 4)},
    };
    struct Mode {
        int level, strategy, memLevel;
    };
    const Mode modes[] = {{0, Z_DEFAULT_STRATEGY, 8},
                          {1, Z_DEFAULT_STRATEGY, 8},
                          {6, Z_DEFAULT_STRATEGY, 8},
                          {9, Z_DEFAULT_STRATEGY, 9},
                          {6, Z_FILTERED, 8},
                          {6, Z_HUFFMAN_ONLY, 8},
                          {6, Z_RLE, 8},
                          {6, Z_FIXED, 8},
                          {9, Z_DEFAULT_STRATEGY, 1}};
    for (const Data& d : datas) {
        for (const Mode& m : modes) {
            Bytes stream = Deflate(d.bytes, m.level, m.strategy, m.memLevel);
            Bytes out;
            u32 n = Inflate(stream, out, (u32)d.bytes.size(), CrcOf(d.bytes));
            EXPECT_EQ(n, d.bytes.size()) << d.what << " level " << m.level << " strategy " << m.strategy;
            EXPECT_TRUE(out == d.bytes) << d.what << " level " << m.level << " strategy " << m.strategy;
        }
    }
}

TEST(Inflate, StreamsThatMustFail) {
    Bytes data = TextLike(40000);
    Bytes good = Deflate(data, 9);
    Bytes out;
    ASSERT_EQ(Inflate(good, out, (u32)data.size(), CrcOf(data)), data.size());
    // One bit of the CRC flipped: the data decodes but the check fails.
    EXPECT_EQ(Inflate(good, out, (u32)data.size(), CrcOf(data) ^ 1), 0u);
    // One byte short of room: output beyond the destination fails, nothing written past it.
    EXPECT_EQ(Inflate(good, out, (u32)data.size() - 1, CrcOf(data)), 0u);
    // Cut short anywhere: always a failure.
    for (size_t cut = 0; cut < good.size(); cut += 97) {
        Bytes part(good.begin(), good.begin() + cut);
        EXPECT_EQ(Inflate(part, out, (u32)data.size(), CrcOf(data)), 0u) << cut;
    }
}

TEST(Inflate, HandMadeBlocks) {
    // A stored block of 0 bytes, then a stored block of 3, final.
    {
        BitWriter w;
        w.Bits(0, 1), w.Bits(0, 2), w.Align(), w.Bits(0, 16), w.Bits(0xFFFF, 16);
        w.Bits(1, 1), w.Bits(0, 2), w.Align(), w.Bits(3, 16), w.Bits(0xFFFC, 16);
        w.Bits('a', 8), w.Bits('b', 8), w.Bits('c', 8);
        Bytes want = {'a', 'b', 'c'}, out;
        EXPECT_EQ(Inflate(w.Done(), out, 3, CrcOf(want)), 3u);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), want);
    }
    // NLEN that is not the complement of LEN.
    {
        BitWriter w;
        w.Bits(1, 1), w.Bits(0, 2), w.Align(), w.Bits(3, 16), w.Bits(0xFFFD, 16);
        w.Bits('a', 8), w.Bits('b', 8), w.Bits('c', 8);
        Bytes out, want = {'a', 'b', 'c'};
        EXPECT_EQ(Inflate(w.Done(), out, 3, CrcOf(want)), 0u);
    }
    // Block type 3.
    {
        BitWriter w;
        w.Bits(1, 1), w.Bits(3, 2), w.Bits(0, 16);
        Bytes out;
        EXPECT_EQ(Inflate(w.Done(), out, 16, 0), 0u);
    }
    // A last block without BFINAL runs into the end of the input.
    {
        BitWriter w;
        w.Bits(0, 1), w.Bits(0, 2), w.Align(), w.Bits(1, 16), w.Bits(0xFFFE, 16), w.Bits('x', 8);
        Bytes out, want = {'x'};
        EXPECT_EQ(Inflate(w.Done(), out, 16, CrcOf(want)), 0u);
    }
}

// A dynamic block with all 288 literal/length codes (HLIT 288) and one distance code.
DynamicBlock FullAlphabet() {
    DynamicBlock b;
    b.lit.assign(288, 9);
    for (int s = 256; s < 288; s++) b.lit[s] = 10;
    b.dist.assign(1, 1);
    return b;
}

TEST(Inflate, DynamicBlockRules) {
    Bytes out;
    // 'A', then a length-258 copy at distance 1: 259 times 'A'.
    {
        BitWriter w;
        DynamicBlock b = FullAlphabet();
        b.Header(w, true);
        b.Lit(w, 'A'), b.Lit(w, 285), b.Dist(w, 0), b.Lit(w, 256);
        Bytes want(259, 'A');
        EXPECT_EQ(Inflate(w.Done(), out, 259, CrcOf(want)), 259u);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 259), want);
    }
    // Symbols 286 and 287 may have lengths but fail when they occur.
    for (u32 sym : {286u, 287u}) {
        BitWriter w;
        DynamicBlock b = FullAlphabet();
        b.Header(w, true);
        b.Lit(w, 'A'), b.Lit(w, sym), b.Dist(w, 0), b.Lit(w, 256);
        EXPECT_EQ(Inflate(w.Done(), out, 300, 0), 0u) << sym;
    }
    // A distance reaching before the start of the output.
    {
        BitWriter w;
        DynamicBlock b = FullAlphabet();
        b.dist.assign(30, 5);
        b.Header(w, true);
        b.Lit(w, 'A'), b.Lit(w, 257), b.Dist(w, 1), b.Lit(w, 256);  // distance 2 after one byte
        EXPECT_EQ(Inflate(w.Done(), out, 300, 0), 0u);
    }
    // Distance codes 30 and 31 never occur in a sound stream.
    {
        BitWriter w;
        DynamicBlock b = FullAlphabet();
        b.dist.assign(32, 5);
        b.Header(w, true);
        b.Lit(w, 'A'), b.Lit(w, 257), b.Dist(w, 30), b.Lit(w, 256);
        EXPECT_EQ(Inflate(w.Done(), out, 70000, 0), 0u);
    }
    // An over-full literal code (all 288 symbols 8 bits long).
    {
        BitWriter w;
        DynamicBlock b;
        b.lit.assign(288, 8);
        b.dist.assign(1, 1);
        b.Header(w, true);
        EXPECT_EQ(Inflate(w.Done(), out, 300, 0), 0u);
    }
    // A bit pattern that is no code: only 'A' and end-of-block exist.
    {
        BitWriter w;
        DynamicBlock b;
        b.lit.assign(257, 0);
        b.lit['A'] = 2, b.lit[256] = 2;
        b.dist.assign(1, 0);
        b.Header(w, true);
        b.Lit(w, 'A'), w.Code(3, 2);
        EXPECT_EQ(Inflate(w.Done(), out, 300, 0), 0u);
    }
    // Code lengths: a repeat of the previous length with none before, and a repeat past the total.
    struct Repeat {
        u32 sym, extraBits, extra;
        bool first;
    };
    const Repeat repeats[] = {{16, 2, 0, true}, {18, 7, 127, false}};
    for (const Repeat& r : repeats) {
        BitWriter w;
        w.Bits(1, 1), w.Bits(2, 2), w.Bits(0, 5), w.Bits(0, 5), w.Bits(19 - 4, 4);
        for (int i = 0; i < 19; i++) w.Bits(5, 3);
        if (!r.first)
            for (int i = 0; i < 150; i++) w.Code(8, 5);  // 150 lengths of 8
        w.Code(r.sym, 5), w.Bits(r.extra, r.extraBits);
        EXPECT_EQ(Inflate(w.Done(), out, 300, 0), 0u) << r.sym;
    }
}

TEST(Inflate, LongCodesGoThroughTheTree) {
    // Literal codes up to 15 bits: symbol s has length 1 + s % 15 where it fits, so the
    // decoder must walk its trees for the long ones.
    DynamicBlock b;
    b.lit.assign(257, 0);
    const u32 syms[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 256};
    for (u32 i = 0; i < 15; i++) b.lit[syms[i]] = (u8)(i + 1 < 15 ? i + 1 : 14);
    b.lit[256] = 15;
    b.lit['n'] = 15;
    b.dist.assign(1, 0);
    BitWriter w;
    b.Header(w, true);
    Bytes want;
    for (int rep = 0; rep < 3; rep++)
        for (u32 i = 0; i < 14; i++) b.Lit(w, syms[i]), want.push_back((u8)syms[i]);
    b.Lit(w, 256);
    Bytes out;
    EXPECT_EQ(Inflate(w.Done(), out, (u32)want.size(), CrcOf(want)), want.size());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + want.size()), want);
}

}  // namespace

namespace {

// Long literal and distance codes in a stream long enough for the decoder's fast loop:
// codes of up to 15 bits for literals and 9 bits for distances, mixed with copies.
TEST(Inflate, LongCodesInALongStream) {
    DynamicBlock b;
    b.lit.assign(286, 0);
    const u32 syms[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n'};
    for (u32 i = 0; i < 12; i++) b.lit[syms[i]] = (u8)(i + 2);  // 2..13 bits
    b.lit['m'] = 15;
    b.lit['n'] = 15;
    b.lit[256] = 15;
    b.lit[257] = 1;   // length 3
    b.lit[265] = 15;  // lengths 11-12, one extra bit; the code is exactly full
    b.dist.assign(10, 0);
    for (u32 i = 0; i < 9; i++) b.dist[i] = (u8)(i + 1);
    b.dist[9] = 9;
    BitWriter w;
    b.Header(w, true);
    Bytes want;
    u32 seed = 99;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    while (want.size() < 20000) {
        u32 r = next();
        if (want.size() < 40 || r % 3) {
            u32 s = syms[r % 14];
            b.Lit(w, s), want.push_back((u8)s);
            continue;
        }
        u32 dcode = (r >> 4) % 10;
        static const u32 base[10] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25};
        static const u32 extra[10] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3};
        u32 dextra = (r >> 8) & ((1u << extra[dcode]) - 1);
        u32 dist = base[dcode] + dextra;
        bool longer = r & 0x1000;
        u32 len = longer ? 11 + ((r >> 13) & 1) : 3;
        if (longer)
            b.Lit(w, 265), w.Bits(len - 11, 1);
        else
            b.Lit(w, 257);
        b.Dist(w, dcode), w.Bits(dextra, extra[dcode]);
        for (u32 i = 0; i < len; i++) want.push_back(want[want.size() - dist]);
    }
    b.Lit(w, 256);
    Bytes out;
    ASSERT_EQ(Inflate(w.Done(), out, (u32)want.size(), CrcOf(want)), want.size());
    EXPECT_TRUE(Bytes(out.begin(), out.begin() + want.size()) == want);
}

}  // namespace
