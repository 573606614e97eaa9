// What each SH-2 address reaches: one routine per access width and address top byte.
#include <initializer_list>

#include "common/endian.h"
#include "mars/mars_internal.h"
#include "md/md.h"

static u8 Sh2ScratchArea[0x1000];
bool MarsSkipMapRoutines = true;
MarsFetchBuffers MarsFetchMemory = {};

static void mirror(Sh2FetchBlock* b, const u8* buffer, u32 address, u32 size) {
    b->base = buffer;
    b->address = address & ~(size - 1);
    b->size = buffer ? size : 0;
}

void MarsFetchRegion(Sh2Context* c, u32 address, Sh2FetchBlock* b) {
    if (address >= 0xC0000000u && address < 0xC0004000u) return mirror(b, c->cacheData, address, 0x1000);
    u32 a = address & 0x0FFFFFFF;
    if (a >= 0x02000000 && a < 0x02400000) return mirror(b, MarsFetchMemory.cart, address, 0x400000);
    if (a >= 0x06000000 && a < 0x06040000) return mirror(b, MarsFetchMemory.sdram, address, 0x40000);
    if (c->isMaster & 1) return mirror(b, MarsFetchMemory.bootMaster, address, 0x800);
    mirror(b, MarsFetchMemory.bootSlave, address, 0x400);
}

namespace {

inline void charge(Sh2Context* c, s32 n) { c->cycles -= n; }

const u8* boot_rom(const Sh2Context* c, u32* mask) {
    if (c->isMaster & 1) {
        *mask = 0x7FF;
        return MarsBootArea + MarsBootMasterOffset;
    }
    *mask = 0x3FF;
    return MarsBootArea + MarsBootSlaveOffset;
}

// ---- system region (bits 23-0)
u32 sys_read(Sh2Context* c, u32 address, MarsWidth w) {
    u32 a = address & 0xFFFFFF;
    if (a < 0x4000) {
        u32 mask;
        const u8* rom = boot_rom(c, &mask);
        if (w == MarsByte) return rom[a & mask];
        if (w == MarsWord) return MarsRead16(rom, a, mask);
        return MarsRead32(rom, a, mask);
    }
    if (a < 0x4040) {
        charge(c, w == MarsLong ? 20 : 10);
        return MarsSh2RegRead(c, a & 0x3F, w);
    }
    if (a < 0x4100) return 0;
    if (a < 0x4110) {
        charge(c, w == MarsLong ? 10 : 5);
        return MarsSh2VdpRead(c, a & 0xF, w);
    }
    if (a < 0x4200) return 0;
    if (a < 0x4400) return MarsPaletteRead(a & 0x1FF, w);
    if (a < 0x90000 || w != MarsByte) return 0;
    return Sh2ScratchArea[a & 0xFFF];
}

void sys_write(Sh2Context* c, u32 address, u32 value, MarsWidth w) {
    u32 a = address & 0xFFFFFF;
    if (a < 0x4000) return;
    if (a < 0x4040) {
        charge(c, w == MarsLong ? 32 : 16);
        MarsSh2RegWrite(c, a & 0x3F, w, value);
        return;
    }
    if (a < 0x4100) return;
    if (a < 0x4110) {
        charge(c, w == MarsLong ? 10 : 5);
        MarsSh2VdpWrite(a & 0xF, w, value);
        return;
    }
    if (a < 0x4200) return;
    if (a < 0x4400) {
        MarsPaletteWrite(a & 0x1FF, w, value);
        return;
    }
    if (a >= 0x90000 && w == MarsByte) Sh2ScratchArea[a & 0xFFF] = (u8)value;
}

u32 Sh2SysReadByte(Sh2Context* c, u32 a) { return sys_read(c, a, MarsByte); }
u32 Sh2SysReadWord(Sh2Context* c, u32 a) { return sys_read(c, a, MarsWord); }
u32 Sh2SysReadLong(Sh2Context* c, u32 a) { return sys_read(c, a, MarsLong); }
void Sh2SysWriteByte(Sh2Context* c, u32 a, u32 v) { sys_write(c, a, v, MarsByte); }
void Sh2SysWriteWord(Sh2Context* c, u32 a, u32 v) { sys_write(c, a, v, MarsWord); }
void Sh2SysWriteLong(Sh2Context* c, u32 a, u32 v) { sys_write(c, a, v, MarsLong); }

// ---- cartridge (4 MB image)
constexpr u32 kCartMask = 0x3FFFFF;
u32 Sh2CartReadByte(Sh2Context*, u32 a) { return MdRomImage[a & kCartMask]; }
u32 Sh2CartReadWord(Sh2Context*, u32 a) { return MarsRead16(MdRomImage, a, kCartMask); }
u32 Sh2CartReadLong(Sh2Context*, u32 a) { return MarsRead32(MdRomImage, a, kCartMask); }
// Only the cached window (region 0x02) stores, and only for the games that need it.
void Sh2CartWriteLong(Sh2Context*, u32 a, u32 v) {
    if (MarsRomWritable) MarsWrite32(MdRomImage, a, kCartMask, v);
}

// ---- frame buffer: the drawing buffer, and above 0x20000 the overwrite image
constexpr u32 kFbMask = 0x1FFFF;
u32 Sh2FbReadByte(Sh2Context* c, u32 a) {
    charge(c, 5);
    return MarsDrawBuffer()[a & kFbMask];
}
u32 Sh2FbReadWord(Sh2Context* c, u32 a) {
    charge(c, 5);
    return MarsRead16(MarsDrawBuffer(), a, kFbMask);
}
u32 Sh2FbReadLong(Sh2Context* c, u32 a) {
    charge(c, 10);
    return MarsRead32(MarsDrawBuffer(), a, kFbMask);
}
// The direct entries charge the same (MarsMapFrameBuffer below).
inline s32 fb_wait(s32 n) { return (MarsRegs.fbStatus & MarsFbVblank) ? 0 : n; }
void Sh2FbWriteByte(Sh2Context* c, u32 a, u32 v) {
    charge(c, fb_wait(2));
    if (!(v & 0xFF)) return;
    charge(c, 1);
    MarsDrawBuffer()[a & kFbMask] = (u8)v;
}
void fb_write_word(u8* fb, u32 a, u32 v, bool overwrite) {
    u32 o = a & kFbMask;
    if (!overwrite) {
        MarsWrite16(fb, o, kFbMask, v);
        return;
    }
    if (v & 0xFF00) fb[o] = (u8)(v >> 8);
    if (v & 0xFF) fb[(o + 1) & kFbMask] = (u8)v;
}
void Sh2FbWriteWord(Sh2Context* c, u32 a, u32 v) {
    charge(c, fb_wait(2) + 1);
    fb_write_word(MarsDrawBuffer(), a, v, (a & 0x20000) != 0);
}
void Sh2FbWriteLong(Sh2Context* c, u32 a, u32 v) {
    charge(c, fb_wait(4) + 2);
    u8* fb = MarsDrawBuffer();
    bool overwrite = (a & 0x20000) != 0;
    fb_write_word(fb, a, v >> 16, overwrite);
    fb_write_word(fb, a + 2, v, overwrite);
}

// ---- cache RAM: the CPU's own data array, mirrored every 4 KB on reads
constexpr u32 kCacheMask = 0xFFF;
u32 Sh2CacheRamReadByte(Sh2Context* c, u32 a) { return c->cacheData[a & kCacheMask]; }
u32 Sh2CacheRamReadWord(Sh2Context* c, u32 a) { return MarsRead16(c->cacheData, a, kCacheMask); }
u32 Sh2CacheRamReadLong(Sh2Context* c, u32 a) { return MarsRead32(c->cacheData, a, kCacheMask); }
void Sh2CacheRamWriteByte(Sh2Context* c, u32 a, u32 v) {
    if ((a & 0x0FFFFFFF) <= kCacheMask) c->cacheData[a & kCacheMask] = (u8)v;
}
void Sh2CacheRamWriteWord(Sh2Context* c, u32 a, u32 v) {
    if ((a & 0x0FFFFFFF) <= kCacheMask) MarsWrite16(c->cacheData, a, kCacheMask, v);
}
void Sh2CacheRamWriteLong(Sh2Context* c, u32 a, u32 v) {
    if ((a & 0x0FFFFFFF) <= kCacheMask) MarsWrite32(c->cacheData, a, kCacheMask, v);
}

void set(u32 region, Sh2ReadFn rb, Sh2ReadFn rw, Sh2ReadFn rl, Sh2WriteFn wb, Sh2WriteFn ww, Sh2WriteFn wl) {
    Sh2MemMap.readByte[region] = rb;
    Sh2MemMap.readWord[region] = rw;
    Sh2MemMap.readLong[region] = rl;
    Sh2MemMap.writeByte[region] = wb;
    Sh2MemMap.writeWord[region] = ww;
    Sh2MemMap.writeLong[region] = wl;
}

}  // namespace

// ---- SDRAM
constexpr u32 kSdramMask = 0x3FFFF;
u32 Sh2SdramReadByte(Sh2Context*, u32 a) { return MarsSdram[a & kSdramMask]; }
u32 Sh2SdramReadWord(Sh2Context*, u32 a) { return MarsRead16(MarsSdram, a, kSdramMask); }
u32 Sh2SdramReadLong(Sh2Context*, u32 a) { return MarsRead32(MarsSdram, a, kSdramMask); }
void Sh2SdramWriteByte(Sh2Context*, u32 a, u32 v) { MarsSdram[a & kSdramMask] = (u8)v; }
void Sh2SdramWriteWord(Sh2Context*, u32 a, u32 v) { MarsWrite16(MarsSdram, a, kSdramMask, v); }
void Sh2SdramWriteLong(Sh2Context*, u32 a, u32 v) { MarsWrite32(MarsSdram, a, kSdramMask, v); }

void MarsInstallSh2Map() {
    Sh2FetchSelect = MarsFetchRegion;
    Sh2MemMapClear();
    for (u32 r : {0x00u, 0x20u})
        set(r, Sh2SysReadByte, Sh2SysReadWord, Sh2SysReadLong, Sh2SysWriteByte, Sh2SysWriteWord,
            Sh2SysWriteLong);
    set(0x02, Sh2CartReadByte, Sh2CartReadWord, Sh2CartReadLong, Sh2UnmappedWrite, Sh2UnmappedWrite,
        Sh2CartWriteLong);
    set(0x22, Sh2CartReadByte, Sh2CartReadWord, Sh2CartReadLong, Sh2UnmappedWrite, Sh2UnmappedWrite,
        Sh2UnmappedWrite);
    for (u32 r : {0x04u, 0x05u, 0x24u, 0x25u})
        set(r, Sh2FbReadByte, Sh2FbReadWord, Sh2FbReadLong, Sh2FbWriteByte, Sh2FbWriteWord, Sh2FbWriteLong);
    for (u32 r : {0x06u, 0x26u})
        set(r, Sh2SdramReadByte, Sh2SdramReadWord, Sh2SdramReadLong, Sh2SdramWriteByte, Sh2SdramWriteWord,
            Sh2SdramWriteLong);
    set(0xC0, Sh2CacheRamReadByte, Sh2CacheRamReadWord, Sh2CacheRamReadLong, Sh2CacheRamWriteByte,
        Sh2CacheRamWriteWord, Sh2CacheRamWriteLong);
    set(0xFF, Sh2OnChipReadByte, Sh2OnChipReadWord, Sh2OnChipReadLong, Sh2OnChipWriteByte, Sh2OnChipWriteWord,
        Sh2OnChipWriteLong);
    // All of it: the SH-2s, the 68000 and the DMA take turns, and the fill's busy flag tells
    // when it clears, so a wait loop's passes within a turn repeat exactly.
    Sh2MemMap.quiet = {0, 0x10000000};
    // SDRAM and the cartridge's reads cost nothing and wrap only at the buffer's end: the
    // core takes them straight (the cache model takes the cached SDRAM window back).
    u8* sdram = MarsSkipMapRoutines ? MarsSdram : nullptr;
    u8* cart = MarsSkipMapRoutines ? MdRomImage : nullptr;
    for (u32 r : {0x06u, 0x26u}) Sh2SetDirect(r, sdram, sdram, MarsSdramSize);
    for (u32 r : {0x02u, 0x22u}) Sh2SetDirect(r, cart, nullptr, MdRomImageSize);
    MarsMapFrameBuffer();
}

// The routines' frame buffer straight: reads of the drawing buffer and its overwrite
// image, and word and long writes below the image (a byte keeps its routine: a zero byte
// is not written; the image keeps the routine for its zero bytes).
void MarsMapFrameBuffer() {
    u8* fb = MarsFrameBuffer && MarsSkipMapRoutines ? MarsDrawBuffer() : nullptr;
    const u32 writeWait = (u32)fb_wait(2) + 1;
    // Mostly as the last run left them (no buffer: both entries empty, wait 0).
    const Sh2DirectRegion& now = Sh2MemDirect.write[0x04];
    if (now.base == fb && now.wait == (fb ? writeWait : 0) && Sh2MemDirect.read[0x04].base == fb) return;
    const Sh2DirectRegion read =
        fb ? Sh2DirectEntry(fb, kFbMask, kFbMask + 1, 5, kFbMask + 1) : Sh2DirectRegion{};
    const Sh2DirectRegion write =
        fb ? Sh2DirectEntry(fb, 0x3FFFF, kFbMask + 1, writeWait, 0) : Sh2DirectRegion{};
    for (u32 r : {0x04u, 0x05u, 0x24u, 0x25u}) {
        Sh2MemDirect.read[r] = read;
        Sh2MemDirect.write[r] = write;
    }
}
