// DEFLATE decoder (stored, fixed and dynamic Huffman blocks) writing straight into the
// destination, which also serves as the window. Every length, distance and table is
// checked, so a hostile stream ends in a clean failure.
#include <cstring>

#include "common/crc32.h"
#include "common/zip/zip_internal.h"

namespace {

// Symbols go no higher than 287, so NoSymbol and the node values lie above them; the last node
// value, 290 + 2055 = 2345, still fits an entry's 12 low bits.
enum : u32 {
    LitBits = 9,
    DistBits = 6,
    CodeLenBits = 7,
    NodePoolSize = 2056,
    NoSymbol = 289,  // a code no symbol has
    NodeBase = 290,  // table values from here on name a tree node
    CrcRun = 32768,
};

// Symbol 257 + i means kLengthBase[i] plus a number of kLengthExtra[i] bits: symbol 265 is index
// 8, so 11 plus one bit, 11 or 12.
const u16 kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const u8 kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Indexed by the distance symbol itself: 4 gives 5 or 6, and 29 gives at most 24577 + 8191 =
// 32768.
const u16 kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                           33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                           1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const u8 kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                           6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
const u8 kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Table entries: code length in the top 4 bits, symbol / marker / node in the low 12.
struct InflateState {
    u8* in;
    u32 inPos, inLen;
    bool inEnd;
    // Bit 0 of bitBuf is the next bit of the stream; new bytes go in above the bitCount bits held.
    u32 bitBuf, bitCount;
    u32 padBits;  // zero bits appended past the end of the archive
    bool failed;
    u8* out;
    u32 outPos, outSize;
    // crc covers the output before crcPos; the bytes from there to outPos are still to be added.
    u32 crc, crcPos;
    u16 litTable[1 << LitBits];
    u16 distTable[1 << DistBits];
    u16 codeLenTable[1 << CodeLenBits];
    u16 nodes[NodePoolSize][2];
    u32 nodeCount;
};
// The whole decoder shares this one state, so only one stream can be decoded at a time.
InflateState S;

inline u32 NextByte() {
    if (S.inPos == S.inLen && !S.inEnd) {
        S.inLen = ZipFileRead(S.in, ZipWorkBufferSize);
        S.inPos = 0;
        if (S.inLen == 0) S.inEnd = true;
    }
    if (S.inPos == S.inLen) {
        // Past the end: feed zeros so a lookahead near the end still works, and fail
        // only once such a bit is actually used.
        S.padBits += 8;
        return 0;
    }
    return S.in[S.inPos++];
}

inline void Need(u32 n) {
    if (S.bitCount >= n) return;
    // Fast path: top the buffer up to at least 25 bits straight from the input.
    if (S.inLen - S.inPos >= 4) {
        // Even from an empty buffer this takes four rounds at most, 0 to 32 bits, so the four
        // bytes just checked are enough.
        while (S.bitCount <= 24) {
            S.bitBuf |= (u32)S.in[S.inPos++] << S.bitCount;
            S.bitCount += 8;
        }
        return;
    }
    while (S.bitCount < n) {
        S.bitBuf |= NextByte() << S.bitCount;
        S.bitCount += 8;
    }
}

// Appended zeros lie above the real bits and are used last. With 5 real and 8 appended bits,
// dropping 5 leaves 8 and is fine; dropping 6 leaves 7, below padBits, and fails.
inline void Drop(u32 n) {
    S.bitBuf >>= n;
    S.bitCount -= n;
    if (S.bitCount < S.padBits) S.failed = true;
}

inline u32 Bits(u32 n) {
    Need(n);
    u32 v = S.bitBuf & ((1u << n) - 1);
    Drop(n);
    return v;
}

inline void InflateFlushWindow() {
    while (S.outPos - S.crcPos >= CrcRun) {
        S.crc = Crc32Update(S.crc, S.out + S.crcPos, CrcRun);
        S.crcPos += CrcRun;
    }
}

// 0 can report a full pool because node values start at NodeBase.
u16 NewNode() {
    if (S.nodeCount == NodePoolSize) return 0;
    S.nodes[S.nodeCount][0] = S.nodes[S.nodeCount][1] = NoSymbol;
    return (u16)(NodeBase + S.nodeCount++);
}

// Canonical Huffman code from lengths (each 0..15). Codes up to tableBits long fill the
// direct table; longer ones continue in a tree from the node pool. An over-full code,
// or a pool that runs out, fails.
bool BuildTable(const u8* lengths, u32 count, u16* table, u32 tableBits) {
    u32 lengthCount[16] = {};
    for (u32 i = 0; i < count; i++) lengthCount[lengths[i]]++;
    // Symbols of length 0 have no code; counted here, they would push up the first code of length
    // 1.
    lengthCount[0] = 0;
    s32 left = 1;
    for (u32 len = 1; len < 16; len++) {
        // left is the number of codes still free at this length: three codes of length 1 give 2 -
        // 3 = -1, over-full. A code with some left unused passes, and its gaps stay NoSymbol.
        left = left * 2 - (s32)lengthCount[len];
        if (left < 0) return false;
    }
    u32 nextCode[16];
    u32 code = 0;
    for (u32 len = 1; len < 16; len++) {
        // Gives the first code of each length: lengths 2, 1, 3, 3 start at 0 for length 1, 2 for
        // length 2 and 6 for length 3, so the symbols get 10, 0, 110 and 111.
        code = (code + lengthCount[len - 1]) << 1;
        nextCode[len] = code;
    }
    const u32 tableSize = 1u << tableBits;
    for (u32 i = 0; i < tableSize; i++) table[i] = NoSymbol;
    for (u32 sym = 0; sym < count; sym++) {
        u32 len = lengths[sym];
        if (!len) continue;
        u32 c = nextCode[len]++;
        u32 rev = 0;  // codes are sent most significant bit first
        for (u32 i = 0; i < len; i++) rev |= ((c >> i) & 1) << (len - 1 - i);
        if (len <= tableBits) {
            // The bits above a short code belong to what follows it, so each of their values gets
            // the same entry: a 3-bit code fills 64 of 512 slots.
            for (u32 i = rev; i < tableSize; i += 1u << len) table[i] = (u16)((len << 12) | sym);
            continue;
        }
        // A long code's first tableBits bits pick the slot, shared by all codes that begin with
        // them; the remaining bits pick children in the tree.
        u16& slot = table[rev & (tableSize - 1)];
        if ((slot & 0xFFF) == NoSymbol) {
            u16 node = NewNode();
            if (!node) return false;
            slot = (u16)((tableBits << 12) | node);
        } else if ((slot & 0xFFF) < NodeBase) {
            return false;
        }
        u32 node = (slot & 0xFFF) - NodeBase;
        for (u32 i = tableBits; i < len; i++) {
            u16& child = S.nodes[node][(rev >> i) & 1];
            if (i + 1 == len) {
                if (child != NoSymbol) return false;
                // A leaf holds the bare symbol without a length, since DecodeSymbol drops one bit
                // for each level it descends.
                child = (u16)sym;
                break;
            }
            if (child == NoSymbol) {
                u16 n = NewNode();
                if (!n) return false;
                child = n;
            } else if (child < NodeBase) {
                return false;
            }
            node = child - NodeBase;
        }
    }
    return true;
}

// Looks up tableBits bits but drops only the code's own length, so a short last code can be found
// with appended zeros behind it. On failure it sets S.failed, which callers must test.
inline u32 DecodeSymbol(const u16* table, u32 tableBits) {
    Need(tableBits);
    u32 e = table[S.bitBuf & ((1u << tableBits) - 1)];
    u32 v = e & 0xFFF;
    if (v < NoSymbol) {
        Drop(e >> 12);
        return v;
    }
    if (v == NoSymbol) {
        S.failed = true;
        return NoSymbol;
    }
    Drop(tableBits);
    u32 node = v - NodeBase;
    for (u32 depth = tableBits; depth < 15 && !S.failed; depth++) {
        u32 child = S.nodes[node][Bits(1)];
        if (child < NoSymbol) return child;
        if (child == NoSymbol) break;
        node = child - NodeBase;
    }
    S.failed = true;
    return NoSymbol;
}

// The common case with the bit buffer in registers: input and room enough that no
// check of either is needed inside. Returns on end of block (1), failure (-1), or when
// the careful loop must take over (0): near the ends, or for a code longer than a table.
int DecodeFast() {
    const u8* const inStart = S.in;
    const u8* in = S.in + S.inPos;
    const u8* const inLimit = S.in + S.inLen - 16;  // a round reads at most 9 bytes
    u8* const out = S.out;
    u32 pos = S.outPos;
    // The longest match is 258 bytes, so a round begun at or below this position stays inside the
    // output. The caller has made sure that outSize is large enough for the subtraction.
    const u32 posLimit = S.outSize - 258;
    u32 bb = S.bitBuf, bc = S.bitCount;
    int result = 0;
#define REFILL                  \
    while (bc <= 24) {          \
        bb |= (u32)*in++ << bc; \
        bc += 8;                \
    }
    while (in <= inLimit && pos <= posLimit) {
        REFILL
        u32 e = S.litTable[bb & ((1u << LitBits) - 1)];
        u32 sym = e & 0xFFF;
        // Nothing of this code has been dropped yet, so the careful loop decodes it again from its
        // first bit.
        if (sym >= NoSymbol) break;
        bb >>= e >> 12;
        bc -= e >> 12;
        if (sym < 256) {
            out[pos++] = (u8)sym;
        } else if (sym == 256) {
            result = 1;
            break;
        } else if (sym > 285) {
            result = -1;
            break;
        } else {
            u32 extra = kLengthExtra[sym - 257];
            // No refill is needed in between: of at least 25 bits, the code takes up to 9 and the
            // extra bits up to 5.
            u32 len = kLengthBase[sym - 257] + (bb & ((1u << extra) - 1));
            bb >>= extra;
            bc -= extra;
            REFILL
            e = S.distTable[bb & ((1u << DistBits) - 1)];
            u32 dsym = e & 0xFFF;
            if (dsym < NoSymbol) {
                bb >>= e >> 12;
                bc -= e >> 12;
            } else {
                // A long distance code: walk its tree on the shared state.
                S.bitBuf = bb, S.bitCount = bc, S.inPos = (u32)(in - inStart);
                dsym = DecodeSymbol(S.distTable, DistBits);
                bb = S.bitBuf, bc = S.bitCount, in = inStart + S.inPos;
                if (S.failed) {
                    result = -1;
                    break;
                }
                REFILL
            }
            if (dsym > 29) {
                result = -1;
                break;
            }
            extra = kDistExtra[dsym];
            u32 dist = kDistBase[dsym] + (bb & ((1u << extra) - 1));
            bb >>= extra;
            bc -= extra;
            if (dist > pos) {
                result = -1;
                break;
            }
            u8* dst = out + pos;
            const u8* src = dst - dist;
            if (dist >= len) {
                memcpy(dst, src, len);
            } else {
                // Must go forward byte by byte, as later bytes read earlier ones of the same
                // match: distance 2 and length 5 after "ab" add "ababa".
                for (u32 i = 0; i < len; i++) dst[i] = src[i];
            }
            pos += len;
        }
        if (pos - S.crcPos >= CrcRun) {
            // InflateFlushWindow reads the shared position, not the local one.
            S.outPos = pos;
            InflateFlushWindow();
        }
    }
#undef REFILL
    S.bitBuf = bb, S.bitCount = bc, S.inPos = (u32)(in - inStart), S.outPos = pos;
    return result;
}

bool InflateDecodeBlock() {
    for (;;) {
        // These are the margins DecodeFast relies on. It does not watch padBits either, which is
        // sound because zeros are appended only once the input is used up. When it returns 0, the
        // code below decodes one symbol and the fast path is tried again.
        if (S.inLen - S.inPos >= 16 && S.outSize - S.outPos >= 258) {
            int r = DecodeFast();
            if (r) return r > 0;
        }
        u32 sym = DecodeSymbol(S.litTable, LitBits);
        if (S.failed) return false;
        if (sym < 256) {
            if (S.outPos == S.outSize) return false;
            S.out[S.outPos++] = (u8)sym;
            if (S.outPos - S.crcPos >= CrcRun) InflateFlushWindow();
            continue;
        }
        if (sym == 256) return true;
        if (sym > 285) return false;
        u32 len = kLengthBase[sym - 257] + Bits(kLengthExtra[sym - 257]);
        u32 dsym = DecodeSymbol(S.distTable, DistBits);
        if (S.failed || dsym > 29) return false;
        u32 dist = kDistBase[dsym] + Bits(kDistExtra[dsym]);
        // A match may neither reach back before the first output byte nor run past the end of the
        // destination.
        if (S.failed || dist > S.outPos || len > S.outSize - S.outPos) return false;
        u8* dst = S.out + S.outPos;
        const u8* src = dst - dist;
        if (dist >= len) {
            memcpy(dst, src, len);
        } else {
            for (u32 i = 0; i < len; i++) dst[i] = src[i];  // overlapping: repeats the pattern
        }
        S.outPos += len;
        if (S.outPos - S.crcPos >= CrcRun) InflateFlushWindow();
    }
}

bool InflateStoredBlock() {
    // Skips to the next byte boundary. Input enters in whole bytes, so the count modulo 8 is what
    // is left of the current one: 29 bits held means 5 to drop.
    Drop(S.bitCount & 7);
    u32 len = Bits(16);
    u32 nlen = Bits(16);
    if (S.failed || (len ^ 0xFFFF) != nlen || len > S.outSize - S.outPos) return false;
    // Bytes already drawn into bitBuf come before those in the input buffer. Once they are used
    // up, the rest can be copied directly.
    while (len && S.bitCount >= 8) {
        u32 b = Bits(8);
        if (S.failed) return false;
        S.out[S.outPos++] = (u8)b;
        len--;
    }
    while (len) {
        if (S.inPos == S.inLen) {
            if (S.inEnd) return false;
            S.inLen = ZipFileRead(S.in, ZipWorkBufferSize);
            S.inPos = 0;
            if (S.inLen == 0) {
                S.inEnd = true;
                return false;
            }
        }
        u32 n = S.inLen - S.inPos;
        if (n > len) n = len;
        memcpy(S.out + S.outPos, S.in + S.inPos, n);
        S.inPos += n;
        S.outPos += n;
        len -= n;
    }
    InflateFlushWindow();
    return true;
}

// Neither code is longer than its table's index, so no tree nodes are used. Symbols 286 and 287
// only complete the code; InflateDecodeBlock refuses them, as it does the two unused distance
// codes.
bool InflateFixedBlock() {
    u8 lengths[288];
    memset(lengths, 8, 144);
    memset(lengths + 144, 9, 112);
    memset(lengths + 256, 7, 24);
    memset(lengths + 280, 8, 8);
    u8 dist[30];
    memset(dist, 5, sizeof dist);
    S.nodeCount = 0;
    return BuildTable(lengths, 288, S.litTable, LitBits) && BuildTable(dist, 30, S.distTable, DistBits) &&
           InflateDecodeBlock();
}

bool InflateDynamicBlock() {
    u32 hlit = Bits(5) + 257;
    u32 hdist = Bits(5) + 1;
    u32 hclen = Bits(4) + 4;
    if (S.failed || hlit > 288 || hdist > 32) return false;
    u8 codeLengths[19] = {};
    for (u32 i = 0; i < hclen; i++) codeLengths[kCodeLengthOrder[i]] = (u8)Bits(3);
    // The literal and distance tables share the pool, so it is emptied once for both. The
    // code-length code takes no nodes: its 3-bit lengths end at 7, the width of its table.
    S.nodeCount = 0;
    if (S.failed || !BuildTable(codeLengths, 19, S.codeLenTable, CodeLenBits)) return false;
    // Room for the largest counts five bits can give, 31 + 257 and 31 + 1.
    u8 lengths[288 + 32];
    // Both sets of lengths are read as one sequence, so a repeat may run from the literal lengths
    // into the distance lengths.
    const u32 total = hlit + hdist;
    u32 n = 0;
    while (n < total) {
        u32 sym = DecodeSymbol(S.codeLenTable, CodeLenBits);
        if (S.failed) return false;
        if (sym < 16) {
            lengths[n++] = (u8)sym;
            continue;
        }
        u32 repeat;
        u8 value = 0;
        if (sym == 16) {
            if (n == 0) return false;
            value = lengths[n - 1];
            repeat = 3 + Bits(2);
        } else if (sym == 17) {
            repeat = 3 + Bits(3);
        } else {
            repeat = 11 + Bits(7);
        }
        if (S.failed || repeat > total - n) return false;
        memset(lengths + n, value, repeat);
        n += repeat;
    }
    return BuildTable(lengths, hlit, S.litTable, LitBits) &&
           BuildTable(lengths + hlit, hdist, S.distTable, DistBits) && InflateDecodeBlock();
}

}  // namespace

// Returns the number of bytes written, or 0 when the stream or its CRC fails; output shorter than
// destSize is not an error here. work must hold ZipWorkBufferSize bytes, and ZipFileRead must
// deliver the stream from its first byte.
u32 InflateRun(u8* dest, u32 destSize, u32 expectedCrc, u8* work) {
    S.in = work;
    S.inPos = S.inLen = 0;
    S.inEnd = false;
    S.bitBuf = S.bitCount = S.padBits = 0;
    S.failed = false;
    S.out = dest;
    S.outPos = 0;
    S.outSize = destSize;
    S.crc = 0;
    S.crcPos = 0;
    bool final;
    do {
        final = Bits(1) != 0;
        u32 type = Bits(2);
        if (S.failed) return 0;
        bool ok = type == 0   ? InflateStoredBlock()
                  : type == 1 ? InflateFixedBlock()
                  : type == 2 ? InflateDynamicBlock()
                              : false;
        if (!ok || S.failed) return 0;
    } while (!final);
    // Adds the last stretch, shorter than CrcRun, which the block decoders leave.
    S.crc = Crc32Update(S.crc, S.out + S.crcPos, S.outPos - S.crcPos);
    return S.crc == expectedCrc ? S.outPos : 0;
}
