// Byte-order helpers: guest memories are addressed through these, never through casts.
#pragma once
#include "common/types.h"

static inline u16 ReadBe16(const u8* p) { return (u16)((p[0] << 8) | p[1]); }
// Each byte is widened before its shift: as a plain int, a first byte of 0x80 or more shifted by
// 24 would run into the sign bit.
static inline u32 ReadBe32(const u8* p) {
    return ((u32)p[0] << 24) | ((u32)p[1] << 16) | ((u32)p[2] << 8) | p[3];
}
// The bytes 34 12 give 0x1234.
static inline u16 ReadLe16(const u8* p) { return (u16)(p[0] | (p[1] << 8)); }
static inline u32 ReadLe32(const u8* p) {
    return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24);
}
static inline void WriteBe16(u8* p, u16 v) {
    p[0] = (u8)(v >> 8);
    p[1] = (u8)v;
}
static inline void WriteBe32(u8* p, u32 v) {
    p[0] = (u8)(v >> 24);
    p[1] = (u8)(v >> 16);
    p[2] = (u8)(v >> 8);
    p[3] = (u8)v;
}
static inline void WriteLe16(u8* p, u16 v) {
    p[0] = (u8)v;
    p[1] = (u8)(v >> 8);
}
static inline void WriteLe32(u8* p, u32 v) {
    p[0] = (u8)v;
    p[1] = (u8)(v >> 8);
    p[2] = (u8)(v >> 16);
    p[3] = (u8)(v >> 24);
}
static inline u16 Swap16(u16 v) { return (u16)((v >> 8) | (v << 8)); }
// The outer bytes need no mask, as the shift by 24 drops the rest: 0x11223344 becomes 0x44332211.
static inline u32 Swap32(u32 v) {
    return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}
