// The SH-2's cache as a model for the games that need it: 64 sets of 4 ways of 16-byte
// lines over the cached SDRAM window, write-through, with the CPU's replacement bits.
#include <cstring>

#include "mars/mars_internal.h"

namespace {

// Serves SH-2 accesses to page 0x06 of the memory map from tags, line bytes and replacement bits
// kept in each CPU's context. Enabling or disabling swaps the handlers of that page and of purge
// page 0x46 for both CPUs at once; each CPU's ccr then decides whether its own accesses use the
// cache. A read looks up the tag, may fill a line on a miss, and marks the way used; a write
// changes a line only if it is already held.
enum : u8 { kCe = 0x01, kOd = 0x04, kTw = 0x08 };

inline u32 set_of(u32 a) { return (a >> 4) & 63; }
// Bits 0-3 come out clear, which leaves bit 0 of a stored tag free as the invalid mark: a tag with
// it set matches no address.
inline u32 tag_of(u32 a) { return a & 0x1FFFFFF0; }
inline u8* line_of(Sh2Context* c, u32 way, u32 set) { return c->cacheData + way * 1024 + set * 16; }

// Each way sets or clears its three order bits so that victim() picks it last. From 0, filling
// ways 3, 2, 1, 0 gives 0x0B, 0x1E, 0x38, 0, and victim() names them in that same order.
void touch(Sh2Context* c, u32 set, u32 way) {
    u8& b = c->cacheLru[set];
    switch (way) {
        case 3: b |= 0x0B; break;
        case 2: b = (u8)((b & 0x2A) | 0x14); break;
        case 1: b = (u8)((b & 0x19) | 0x20); break;
        default: b &= 0x07; break;
    }
}

// The way holding the address, or -1.
int find(Sh2Context* c, u32 a) {
    const u32 set = set_of(a), tag = tag_of(a);
    // In two-way mode ways 0 and 1 are neither searched nor filled, so their 2 KB of cacheData
    // keeps its contents.
    const int last = (c->ccr & kTw) ? 2 : 0;
    for (int way = 3; way >= last; way--)
        if (c->cacheTag[way][set] == tag) return way;
    return -1;
}

int victim(const Sh2Context* c, u32 set) {
    const u8 b = c->cacheLru[set];
    if (c->ccr & kTw) return (b & 1) ? 2 : 3;
    if (!(b & 0x0B)) return 3;
    if ((b & 0x15) == 0x01) return 2;
    if ((b & 0x26) == 0x06) return 1;
    return 0;
}

// The cached line for a read of `size` bytes, filled on a miss; null: go to SDRAM.
u8* read_line(Sh2Context* c, u32 a, u32 size) {
    // An access that would cross the line's end bypasses the cache: a long at offset 14 needs 18
    // bytes.
    if (!(c->ccr & kCe) || (a & 15) + size > 16) return nullptr;
    const u32 set = set_of(a);
    int way = find(c, a);
    if (way < 0) {
        // With kOd set a miss replaces nothing, though lines already held still hit.
        if (c->ccr & kOd) return nullptr;
        way = victim(c, set);
        u8* line = line_of(c, (u32)way, set);
        const u32 base = a & ~15u;
        for (u32 i = 0; i < 16; i++) line[i] = MarsSdram[(base + i) & kMarsSdramMask];
        c->cacheTag[way][set] = tag_of(a);
        c->cycles -= 4;
        Sh2ReadHoldsWhile(c, INT32_MAX);  // a line filled: the next pass reads otherwise
    }
    touch(c, set, (u32)way);
    return line_of(c, (u32)way, set) + (a & 15);
}

// A write hit updates the line; the write always goes on to SDRAM.
u8* write_line(Sh2Context* c, u32 a, u32 size) {
    if (!(c->ccr & kCe) || (a & 15) + size > 16) return nullptr;
    const int way = find(c, a);
    if (way < 0) return nullptr;
    touch(c, set_of(a), (u32)way);
    return line_of(c, (u32)way, set_of(a)) + (a & 15);
}

u32 Sh2CachedReadByte(Sh2Context* c, u32 a) {
    const u8* p = read_line(c, a, 1);
    return p ? p[0] : Sh2SdramReadByte(c, a);
}
u32 Sh2CachedReadWord(Sh2Context* c, u32 a) {
    const u8* p = read_line(c, a, 2);
    return p ? (u32)(p[0] << 8 | p[1]) : Sh2SdramReadWord(c, a);
}
u32 Sh2CachedReadLong(Sh2Context* c, u32 a) {
    const u8* p = read_line(c, a, 4);
    return p ? (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3] : Sh2SdramReadLong(c, a);
}
void Sh2CachedWriteByte(Sh2Context* c, u32 a, u32 v) {
    if (u8* p = write_line(c, a, 1)) p[0] = (u8)v;
    Sh2SdramWriteByte(c, a, v);
}
void Sh2CachedWriteWord(Sh2Context* c, u32 a, u32 v) {
    if (u8* p = write_line(c, a, 2)) {
        p[0] = (u8)(v >> 8);
        p[1] = (u8)v;
    }
    Sh2SdramWriteWord(c, a, v);
}
void Sh2CachedWriteLong(Sh2Context* c, u32 a, u32 v) {
    if (u8* p = write_line(c, a, 4)) {
        p[0] = (u8)(v >> 24);
        p[1] = (u8)(v >> 16);
        p[2] = (u8)(v >> 8);
        p[3] = (u8)v;
    }
    Sh2SdramWriteLong(c, a, v);
}

void Sh2CachePurgeAssoc(Sh2Context* c, u32 a, u32) {
    const u32 set = set_of(a), tag = tag_of(a);
    // All four ways are searched, even in two-way mode; the line's bytes and the replacement bits
    // stay.
    for (auto& way : c->cacheTag)
        if (way[set] == tag) way[set] |= 1;
}

void set_sdram(Sh2ReadFn rb, Sh2ReadFn rw, Sh2ReadFn rl, Sh2WriteFn wb, Sh2WriteFn ww, Sh2WriteFn wl) {
    Sh2MemMap.readByte[0x06] = rb;
    Sh2MemMap.readWord[0x06] = rw;
    Sh2MemMap.readLong[0x06] = rl;
    Sh2MemMap.writeByte[0x06] = wb;
    Sh2MemMap.writeWord[0x06] = ww;
    Sh2MemMap.writeLong[0x06] = wl;
}

void set_purge(Sh2WriteFn w) {
    Sh2MemMap.writeByte[0x46] = Sh2MemMap.writeWord[0x46] = Sh2MemMap.writeLong[0x46] = w;
}

}  // namespace

void Sh2CachePurge(Sh2Context* c) {
    for (auto& way : c->cacheTag)
        for (u32& tag : way) tag = 1;
    memset(c->cacheLru, 0, sizeof c->cacheLru);
}

void Sh2CacheEnable() {
    // The direct entries must go, or reads and writes could reach SDRAM without passing the cache
    // routines.
    Sh2SetDirect(0x06, nullptr, nullptr, 0);
    set_sdram(Sh2CachedReadByte, Sh2CachedReadWord, Sh2CachedReadLong, Sh2CachedWriteByte, Sh2CachedWriteWord,
              Sh2CachedWriteLong);
    set_purge(Sh2CachePurgeAssoc);
    Sh2CachePurge(&Sh2Master);
    Sh2CachePurge(&Sh2Slave);
}

void Sh2CacheDisable() {
    u8* direct = MarsSkipMapRoutines ? MarsSdram : nullptr;
    Sh2SetDirect(0x06, direct, direct, MarsSdramSize);
    set_sdram(Sh2SdramReadByte, Sh2SdramReadWord, Sh2SdramReadLong, Sh2SdramWriteByte, Sh2SdramWriteWord,
              Sh2SdramWriteLong);
    set_purge(Sh2UnmappedWrite);
    // Lines kept over a spell without the cache would miss the writes made meanwhile.
    Sh2CachePurge(&Sh2Master);
    Sh2CachePurge(&Sh2Slave);
}

void Sh2CacheResetBoth() {
    Sh2CachePurge(&Sh2Master);
    Sh2CachePurge(&Sh2Slave);
}
