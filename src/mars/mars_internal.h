// Shared between the 32X's own files: register access by width and the buffer helpers.
#pragma once
#include "mars/mars.h"

// Big-endian access inside a buffer of mask + 1 bytes: the bytes that follow an address
// near the end wrap to the start, so nothing outside the buffer is touched.
inline u32 MarsRead16(const u8* b, u32 offset, u32 mask) {
    u32 o = offset & mask;
    return (u32)(b[o] << 8 | b[(o + 1) & mask]);
}
inline u32 MarsRead32(const u8* b, u32 offset, u32 mask) {
    u32 o = offset & mask;
    if (o + 4 <= mask + 1) return (u32)b[o] << 24 | (u32)b[o + 1] << 16 | (u32)b[o + 2] << 8 | b[o + 3];
    return MarsRead16(b, o, mask) << 16 | MarsRead16(b, o + 2, mask);
}
inline void MarsWrite16(u8* b, u32 offset, u32 mask, u32 v) {
    u32 o = offset & mask;
    b[o] = (u8)(v >> 8);
    b[(o + 1) & mask] = (u8)v;
}
inline void MarsWrite32(u8* b, u32 offset, u32 mask, u32 v) {
    MarsWrite16(b, offset, mask, v >> 16);
    MarsWrite16(b, offset + 2, mask, v);
}

enum MarsWidth : u8 { MarsByte = 1, MarsWord = 2, MarsLong = 4 };
enum : u8 { MarsSourceV = 3, MarsSourceH = 2, MarsSourceCmd = 1, MarsSourcePwm = 0 };

// The SH-2 side of the system registers (offset AND 0x3F) and the VDP (offset AND 0xF).
u32 MarsSh2RegRead(Sh2Context* c, u32 offset, MarsWidth width);
void MarsSh2RegWrite(Sh2Context* c, u32 offset, MarsWidth width, u32 value);
u32 MarsSh2VdpRead(Sh2Context* c, u32 offset, MarsWidth width);
void MarsSh2VdpWrite(u32 offset, MarsWidth width, u32 value);
// The 68000 side (offset AND 0x3F, offset AND 0xF).
u16 MarsM68kRegRead(u32 offset, MarsWidth width);
void MarsM68kRegWrite(u32 offset, MarsWidth width, u16 value);
u16 MarsM68kVdpRead(u32 offset, MarsWidth width);
void MarsM68kVdpWrite(u32 offset, MarsWidth width, u16 value);
// Palette by byte offset 0-0x1FF, either side.
u32 MarsPaletteRead(u32 offset, MarsWidth width);
void MarsPaletteWrite(u32 offset, MarsWidth width, u32 value);

// A DMA channel's transfer has ended: TE, and the DMAC interrupt when its IE bit asks for it.
void Sh2DmaTransferEnd(Sh2Context* c, u32 channel);
// Raises a 32X source on one CPU (0 master, 1 slave).
void MarsRaiseOn(u32 cpu, u8 source);
// The budget each CPU's current slice started with (the fill's busy check reads it).
extern s32 MarsSliceStartBudget[2];
inline u32 MarsCpuIndex(const Sh2Context* c) { return (c->isMaster & 1) ? 0 : 1; }
inline u8* MarsDrawBuffer() { return MarsFrameBuffer + ((MarsRegs.fbControl & 1) ? 0 : 0x20000); }
// Points the SH-2s' direct entries of the frame buffer at the drawing buffer with the
// wait cycles of the moment (the blanking's): at each run's start and whenever the frame
// select moves during a run.
void MarsMapFrameBuffer();

// SDRAM through the plain routines (the cache model falls back on them).
constexpr u32 kMarsSdramMask = 0x3FFFF;
u32 Sh2SdramReadByte(Sh2Context* c, u32 address);
u32 Sh2SdramReadWord(Sh2Context* c, u32 address);
u32 Sh2SdramReadLong(Sh2Context* c, u32 address);
void Sh2SdramWriteByte(Sh2Context* c, u32 address, u32 value);
void Sh2SdramWriteWord(Sh2Context* c, u32 address, u32 value);
void Sh2SdramWriteLong(Sh2Context* c, u32 address, u32 value);
