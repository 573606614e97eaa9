/*
 * Backs the SH-2 data and fetch maps with flat arrays, so tests can run programs without the rest
 * of the console. Install resets the arrays and points the map's handlers at Read and Write;
 * LoadProgram and the Put functions then fill SDRAM, Start prepares a context, and EndOfSlice
 * records what a run left behind. Install has to come before loading, because it zeroes SDRAM. The
 * memories, wait count and write hook are globals, so all contexts share them.
 */
#include "cpu/sh2/sh2_test_map.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/endian.h"
#include "mars/mars.h"

namespace sh2test {

u8 sdram[kSdramSize];
u8 bootMaster[0x800];
u8 bootSlave[0x400];
static u8 cartImage[0x400000];
u8* cart = cartImage;
u32 waitPerAccess = 0;
void (*writeHook)(Sh2Context*, u32, u32) = nullptr;

namespace {

// Every byte of a word or long is masked on its own, so unaligned accesses at a
// buffer's end wrap instead of reading past it.
inline u8* ByteOf(Sh2Context* c, u32 a) {
    // The shift binds before the mask, so the top nibble of the address drops out: 0x26000010 and
    // 0x06000010 both give 6 and reach the same byte.
    switch (a >> 24 & 0x0F) {
        case 0x2: return cartImage + (a & 0x3FFFFF);
        case 0x6: return sdram + (a & (kSdramSize - 1));
        default: return c->isMaster & 1 ? bootMaster + (a & 0x7FF) : bootSlave + (a & 0x3FF);
    }
}
// Base and size of the buffer an address falls in.
inline u8* BufferOf(Sh2Context* c, u32 a, u32* size) {
    switch (a >> 24 & 0x0F) {
        case 0x2: *size = 0x400000; return cartImage;
        case 0x6: *size = kSdramSize; return sdram;
        default: *size = c->isMaster & 1 ? 0x800 : 0x400; return c->isMaster & 1 ? bootMaster : bootSlave;
    }
}
template <u32 W>
u32 Read(Sh2Context* c, u32 a) {
    c->cycles -= (s32)waitPerAccess;
    u32 size;
    const u8* p = BufferOf(c, a, &size);
    u32 off = a & (size - 1);
    // An access that fits takes the direct path. A long at 0x0603FFFE has offset 0x3FFFE, above
    // 0x3FFFC, so the loop joins bytes 0x3FFFE, 0x3FFFF, 0 and 1.
    if (off <= size - W) {
        if (W == 1) return p[off];
        if (W == 2) return ReadBe16(p + off);
        return ReadBe32(p + off);
    }
    u32 v = 0;
    for (u32 k = 0; k < W; k++) v = v << 8 | *ByteOf(c, a + k);
    return v;
}
template <u32 W>
void Write(Sh2Context* c, u32 a, u32 v) {
    c->cycles -= (s32)waitPerAccess;
    u32 off = a & (kSdramSize - 1);
    // Writes outside SDRAM store nothing, yet they still cost wait cycles and reach the hook. The
    // hook runs after the store, so it sees the new memory contents.
    if ((a >> 24 & 0x0F) == 0x6 && off <= kSdramSize - W) {
        if (W == 1) sdram[off] = (u8)v;
        if (W == 2) WriteBe16(sdram + off, (u16)v);
        if (W == 4) WriteBe32(sdram + off, v);
    } else if ((a >> 24 & 0x0F) == 0x6)
        for (u32 k = 0; k < W; k++) *ByteOf(c, a + k) = (u8)(v >> 8 * (W - 1 - k));
    if (writeHook) writeHook(c, a, v);
}

}  // namespace

void Install() {
    memset(sdram, 0, sizeof sdram);
    memset(bootMaster, 0xFF, sizeof bootMaster);
    memset(bootSlave, 0xFF, sizeof bootSlave);
    memset(cartImage, 0xFF, sizeof cartImage);
    waitPerAccess = 0;
    writeHook = nullptr;
    Sh2SliceEnd = nullptr;
    Sh2MemMapClear();
    for (u32 region : {0x00u, 0x20u, 0x02u, 0x22u, 0x06u, 0x26u}) {
        Sh2MemMap.readByte[region] = Read<1>;
        Sh2MemMap.readWord[region] = Read<2>;
        Sh2MemMap.readLong[region] = Read<4>;
        Sh2MemMap.writeByte[region] = Write<1>;
        Sh2MemMap.writeWord[region] = Write<2>;
        Sh2MemMap.writeLong[region] = Write<4>;
    }
    MarsFetchMemory = {bootMaster, bootSlave, cartImage, sdram};  // the 32X's fetch rule
    Sh2FetchSelect = MarsFetchRegion;
    Sh2FetchChanged();
}

bool LoadProgram(const char* name, u32 address) {
    std::string path = std::string(DRAVIK_BINARY_DIR) + "/generated/sh2/" + name + ".bin";
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    u32 off = address & (kSdramSize - 1);
    // The read stops at the end of SDRAM, so a longer file is cut there. An empty file counts as a
    // failure, like a missing one.
    size_t n = fread(sdram + off, 1, kSdramSize - off, f);
    fclose(f);
    return n > 0;
}

// The mask also clears the low address bit, so an odd address writes the word that contains it;
// the long versions clear two bits.
void Put16(u32 a, u16 v) { WriteBe16(sdram + (a & (kSdramSize - 2)), v); }
void Put32(u32 a, u32 v) { WriteBe32(sdram + (a & (kSdramSize - 4)), v); }
u32 Get32(u32 a) { return ReadBe32(sdram + (a & (kSdramSize - 4))); }

void Start(Sh2Context* c, u32 address) {
    memset(c, 0, sizeof *c);
    c->isMaster = 1;
    c->r[15] = kSdram + kSdramSize - 0x100;
    Sh2SetSr(c, 0xF0);
    // The context keeps PC four bytes ahead of the next instruction: a start at 0x06000000 stores
    // 0x06000004.
    c->pc = address + 4;
    Sh2FetchChanged();
}

SliceEnd EndOfSlice(const Sh2Context* c) {
    SliceEnd e = {};
    memcpy(e.r, c->r, sizeof e.r);
    e.pc = c->pc;
    e.sr = Sh2GetSr(c);
    e.gbr = c->gbr;
    e.vbr = c->vbr;
    e.pr = c->pr;
    e.mach = c->mach;
    e.macl = c->macl;
    e.cycles = c->cycles;
    e.sleeping = c->sleeping;
    // A quick digest of SDRAM: every slice of a run takes one.
    u64 h = 0;
    // Each step mixes in eight bytes and multiplies, so the order of the words matters. Words load
    // in host byte order, so digests compare only between hosts of the same endianness.
    for (u32 i = 0; i < kSdramSize; i += 8) {
        u64 w;
        memcpy(&w, sdram + i, 8);
        h = (h ^ w) * 0x100000001B3ull;
    }
    e.sdram = h;
    return e;
}

}  // namespace sh2test
