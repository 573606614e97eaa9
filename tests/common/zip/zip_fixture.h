// Archives and DEFLATE streams made at test time. zlib only produces the streams.
#pragma once
#include <zlib.h>

#include <string>
#include <vector>

#include "common/crc32.h"
#include "common/endian.h"
#include "common/types.h"

// Makes the inputs of the zip tests: whole archives in memory, raw DEFLATE streams from zlib, and
// streams set down bit by bit to reach cases zlib would not write. MakeZip packs the members,
// writes headers, directory and end record, and returns the offsets a test needs to patch them.
// DynamicBlock writes through a BitWriter; its Header must run before its symbol methods, which
// use the codes assigned there.
typedef std::vector<u8> Bytes;

// Raw DEFLATE stream of data at a zlib level and strategy.
inline Bytes Deflate(const Bytes& data, int level = 6, int strategy = Z_DEFAULT_STRATEGY, int memLevel = 8) {
    z_stream z = {};
    // Window bits of -15 ask for a 32 KB window and no zlib header or trailer, the bare form that
    // a zip member holds.
    deflateInit2(&z, level, Z_DEFLATED, -15, memLevel, strategy);
    // Room for the worst case, so that the single Z_FINISH call below can end the stream.
    Bytes out(deflateBound(&z, (uLong)data.size()) + 64);
    z.next_in = (Bytef*)data.data();
    z.avail_in = (uInt)data.size();
    z.next_out = out.data();
    z.avail_out = (uInt)out.size();
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Tests fill it by position, name then data, so those two must stay first.
struct Member {
    std::string name;
    Bytes data;
    int method = 8;  // 0 stored, 8 deflated (another value: stored bytes under that method)
    int level = 6;
    int strategy = Z_DEFAULT_STRATEGY;
    u16 flags = 0;
    // Header lies, applied after the honest values are filled in.
    s64 centralSize = -1, localSize = -1, localCrc = -1;
};

struct Archive {
    Bytes bytes;
    std::vector<u32> localOffsets;
    u32 centralOffset = 0;
};

inline void Put16(Bytes& b, u32 v) { b.push_back((u8)v), b.push_back((u8)(v >> 8)); }
// Low half first: 0x04034B50 becomes the bytes 50 4B 03 04.
inline void Put32(Bytes& b, u32 v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }

inline Archive MakeZip(const std::vector<Member>& members, const std::string& comment = "") {
    Archive a;
    Bytes central;
    for (const Member& m : members) {
        Bytes packed = m.method == 8 ? Deflate(m.data, m.level, m.strategy) : m.data;
        u32 crc = Crc32(m.data.data(), m.data.size());
        u32 usize = (u32)m.data.size();
        u32 offset = (u32)a.bytes.size();
        a.localOffsets.push_back(offset);
        Bytes& b = a.bytes;
        Put32(b, 0x04034B50);
        Put16(b, 20), Put16(b, m.flags), Put16(b, (u32)m.method), Put16(b, 0), Put16(b, 0x21);
        // Negative means no lie. The field is an s64 so that -1 stays apart from any u32 value,
        // 0xFFFFFFF0 included.
        Put32(b, m.localCrc >= 0 ? (u32)m.localCrc : crc);
        Put32(b, (u32)packed.size());
        Put32(b, m.localSize >= 0 ? (u32)m.localSize : usize);
        Put16(b, (u32)m.name.size()), Put16(b, 0);
        b.insert(b.end(), m.name.begin(), m.name.end());
        b.insert(b.end(), packed.begin(), packed.end());
        Bytes& c = central;
        // 46 fixed bytes come before the name. Tests patch by position: the size at 24, name
        // length at 28, extra length at 30, local offset at 42.
        Put32(c, 0x02014B50);
        Put16(c, 20), Put16(c, 20), Put16(c, m.flags), Put16(c, (u32)m.method), Put16(c, 0), Put16(c, 0x21);
        // The CRC here is the true one even when localCrc lies, so the two headers then disagree.
        Put32(c, crc), Put32(c, (u32)packed.size());
        Put32(c, m.centralSize >= 0 ? (u32)m.centralSize : usize);
        Put16(c, (u32)m.name.size()), Put16(c, 0), Put16(c, 0), Put16(c, 0), Put16(c, 0), Put32(c, 0);
        Put32(c, offset);
        c.insert(c.end(), m.name.begin(), m.name.end());
    }
    a.centralOffset = (u32)a.bytes.size();
    a.bytes.insert(a.bytes.end(), central.begin(), central.end());
    Bytes& b = a.bytes;
    // The end record is 22 bytes and the comment: entry count at 8, directory size at 12,
    // directory offset at 16.
    Put32(b, 0x06054B50);
    Put16(b, 0), Put16(b, 0), Put16(b, (u32)members.size()), Put16(b, (u32)members.size());
    Put32(b, (u32)central.size()), Put32(b, a.centralOffset), Put16(b, (u32)comment.size());
    b.insert(b.end(), comment.begin(), comment.end());
    return a;
}

// Test data of several kinds.
inline Bytes RandomBytes(size_t n, u32 seed, u32 range = 256) {
    Bytes b(n);
    for (size_t i = 0; i < n; i++) {
        seed = seed * 1664525u + 1013904223u;
        // Taken from the upper half because the low bits of such a generator repeat soon. A range
        // of 4 gives 0..3; 0 would divide by zero.
        b[i] = (u8)((seed >> 16) % range);
    }
    return b;
}

// The seed is fixed, so a shorter text is the beginning of a longer one, and a test can call this
// again for the expected bytes.
inline Bytes TextLike(size_t n) {
    static const char* words[] = {"sega ",   "mega ",  "drive ", "the ", "of ",
                                  "sprite ", "plane ", "vdp\n",  "z80 "};
    Bytes b;
    u32 seed = 7;
    while (b.size() < n) {
        seed = seed * 1664525u + 1013904223u;
        const char* w = words[(seed >> 16) % 9];
        while (*w && b.size() < n) b.push_back((u8)*w++);
    }
    return b;
}

// LSB-first bit writer for hand-made streams.
struct BitWriter {
    Bytes out;
    u32 acc = 0, n = 0;
    void Bits(u32 v, u32 count) {
        for (u32 i = 0; i < count; i++) {
            // Bits(1, 1) then Bits(2, 2) leaves 101 in binary, 5, in acc.
            acc |= ((v >> i) & 1) << n;
            if (++n == 8) out.push_back((u8)acc), acc = 0, n = 0;
        }
    }
    // Huffman codes go most significant bit first.
    void Code(u32 code, u32 len) {
        for (u32 i = len; i-- > 0;) Bits((code >> i) & 1, 1);
    }
    void Align() {
        if (n) out.push_back((u8)acc), acc = 0, n = 0;
    }
    Bytes Done() {
        Align();
        return out;
    }
};

// Canonical codes for lengths, as RFC 1951 assigns them.
inline std::vector<u32> CanonicalCodes(const std::vector<u8>& lengths) {
    u32 count[16] = {}, next[16] = {};
    for (u8 l : lengths) count[l]++;
    count[0] = 0;
    u32 code = 0;
    // Lengths 2, 1, 3, 3 give first codes 0, 2 and 6 for lengths 1 to 3, hence the codes 10, 0,
    // 110 and 111. Lengths must be below 16.
    for (int l = 1; l < 16; l++) next[l] = code = (code + count[l - 1]) << 1;
    std::vector<u32> codes(lengths.size());
    for (size_t s = 0; s < lengths.size(); s++)
        if (lengths[s]) codes[s] = next[lengths[s]]++;
    return codes;
}

// Writes a dynamic block header for the given literal/length and distance lengths, each
// length sent as a plain code-length symbol (all 19 code-length codes 5 bits long).
struct DynamicBlock {
    std::vector<u8> lit, dist;
    std::vector<u32> litCodes, distCodes;
    void Header(BitWriter& w, bool final) {
        w.Bits(final, 1);
        w.Bits(2, 2);
        // Needs 257 to 288 lengths to fit the five bits: 288 is sent as 31.
        w.Bits((u32)lit.size() - 257, 5);
        w.Bits((u32)dist.size() - 1, 5);
        w.Bits(19 - 4, 4);
        for (int i = 0; i < 19; i++) w.Bits(5, 3);
        std::vector<u8> cl(19, 5);
        // Nineteen codes of equal length number themselves, so symbol 8 is simply the code 8 in
        // five bits.
        std::vector<u32> clCodes = CanonicalCodes(cl);
        for (u8 l : lit) w.Code(clCodes[l], 5);
        for (u8 l : dist) w.Code(clCodes[l], 5);
        litCodes = CanonicalCodes(lit);
        distCodes = CanonicalCodes(dist);
    }
    // A symbol of length 0 writes nothing. Extra bits are left to the caller.
    void Lit(BitWriter& w, u32 sym) { w.Code(litCodes[sym], lit[sym]); }
    void Dist(BitWriter& w, u32 sym) { w.Code(distCodes[sym], dist[sym]); }
};
