// Inside the Z80 interpreter: flag tables, the flag rules shared by the pages,
// and what the harnesses and benchmarks reach (one-instruction stepping, the flat test bus).
#pragma once
#include <array>
#include "cpu/z80/z80.h"

constexpr u32 Z80FlagC = 0x01;
constexpr u32 Z80FlagN = 0x02;
constexpr u32 Z80FlagPV = 0x04;
constexpr u32 Z80FlagX = 0x08;
constexpr u32 Z80FlagH = 0x10;
constexpr u32 Z80FlagY = 0x20;
constexpr u32 Z80FlagZ = 0x40;
constexpr u32 Z80FlagS = 0x80;

// Flags of the 8-bit result of an increment / decrement (C excluded).
extern const std::array<u8, 256> Z80IncFlagTable;
extern const std::array<u8, 256> Z80DecFlagTable;
// Indexed by A + 256 C + 512 N + 1024 H; low byte the new A, high byte the new F.
extern const std::array<u16, 2048> Z80DaaTable;
// S, Z, Y, X of a byte; the same plus parity; S and Z alone; S, Z and parity.
extern const std::array<u8, 256> Z80SzyxTable;
extern const std::array<u8, 256> Z80SzyxpTable;
extern const std::array<u8, 256> Z80SzTable;
extern const std::array<u8, 256> Z80SzpTable;

// DAA's index is built from the three flag bits only, so any F stays inside the table.
inline u32 Z80DaaIndex(u32 a, u32 f) {
    return (a & 0xFF) | ((f & Z80FlagC) << 8) | ((f & Z80FlagN) << 8) | ((f & Z80FlagH) << 6);
}

// 8-bit arithmetic on A (a and f hold A and F, always 0-255).
inline void Z80Add8(u32& a, u32& f, u32 v, u32 carry) {
    u32 r = a + v + carry;
    f = Z80SzyxTable[r & 0xFF] | ((a ^ v ^ r) & Z80FlagH) | (((a ^ ~v) & (a ^ r) & 0x80) >> 5) | (r >> 8);
    a = r & 0xFF;
}
inline u32 Z80SubFlags(u32 a, u32 v, u32 r) {
    return ((a ^ v ^ r) & Z80FlagH) | (((a ^ v) & (a ^ r) & 0x80) >> 5) | Z80FlagN | ((r >> 8) & 1);
}
inline void Z80Sub8(u32& a, u32& f, u32 v, u32 carry) {
    u32 r = a - v - carry;
    f = Z80SzyxTable[r & 0xFF] | Z80SubFlags(a, v, r);
    a = r & 0xFF;
}
inline void Z80Cp8(u32 a, u32& f, u32 v) {
    u32 r = a - v;
    f = Z80SzTable[r & 0xFF] | (v & (Z80FlagY | Z80FlagX)) | Z80SubFlags(a, v, r);
}
inline void Z80Alu8(u32 op, u32& a, u32& f, u32 v) {
    switch (op & 7) {
        case 0: Z80Add8(a, f, v, 0); break;
        case 1: Z80Add8(a, f, v, f & Z80FlagC); break;
        case 2: Z80Sub8(a, f, v, 0); break;
        case 3: Z80Sub8(a, f, v, f & Z80FlagC); break;
        case 4:
            a &= v;
            f = Z80SzyxpTable[a] | Z80FlagH;
            break;
        case 5:
            a ^= v;
            f = Z80SzyxpTable[a];
            break;
        case 6:
            a |= v;
            f = Z80SzyxpTable[a];
            break;
        default: Z80Cp8(a, f, v); break;
    }
}

// Rotates and shifts of the CB group; yields the result and sets f to SZ, parity and C.
// Y and X come from the result here; the indexed forms clear them afterwards.
inline u32 Z80Shift(u32 op, u32 v, u32& f) {
    u32 r, c;
    switch (op & 7) {
        case 0:
            c = v >> 7;
            r = (v << 1) | c;
            break;
        case 1:
            c = v & 1;
            r = (v >> 1) | (c << 7);
            break;
        case 2:
            c = v >> 7;
            r = (v << 1) | (f & Z80FlagC);
            break;
        case 3:
            c = v & 1;
            r = (v >> 1) | ((f & Z80FlagC) << 7);
            break;
        case 4:
            c = v >> 7;
            r = v << 1;
            break;
        case 5:
            c = v & 1;
            r = (v >> 1) | (v & 0x80);
            break;
        case 6:
            c = v >> 7;
            r = (v << 1) | 1;
            break;
        default:
            c = v & 1;
            r = v >> 1;
            break;
    }
    r &= 0xFF;
    f = Z80SzyxpTable[r] | c;
    return r;
}

inline u32 Z80BitFlags(u32 f, u32 bit, u32 v) {
    u32 t = v & (1u << bit);
    return (f & Z80FlagC) | Z80FlagH | (t ? (t & (Z80FlagS | Z80FlagY | Z80FlagX)) : (Z80FlagZ | Z80FlagPV));
}

// 16-bit arithmetic; d and s are 16-bit values, the result is returned (16 bits).
inline u32 Z80Add16(u32& f, u32 d, u32 s) {
    u32 r = d + s;
    f = (f & (Z80FlagS | Z80FlagZ | Z80FlagPV)) | ((r >> 8) & (Z80FlagY | Z80FlagX)) |
        (((d ^ s ^ r) >> 8) & Z80FlagH) | (r >> 16);
    return r & 0xFFFF;
}
inline u32 Z80Adc16(u32& f, u32 d, u32 s) {
    u32 r = d + s + (f & Z80FlagC);
    f = ((r >> 8) & (Z80FlagS | Z80FlagY | Z80FlagX)) | ((r & 0xFFFF) ? 0 : Z80FlagZ) |
        (((d ^ s ^ r) >> 8) & Z80FlagH) | (((d ^ ~s) & (d ^ r) & 0x8000) >> 13) | (r >> 16);
    return r & 0xFFFF;
}
inline u32 Z80Sbc16(u32& f, u32 d, u32 s) {
    u32 r = d - s - (f & Z80FlagC);
    f = ((r >> 8) & (Z80FlagS | Z80FlagY | Z80FlagX)) | ((r & 0xFFFF) ? 0 : Z80FlagZ) |
        (((d ^ s ^ r) >> 8) & Z80FlagH) | (((d ^ s) & (d ^ r) & 0x8000) >> 13) | Z80FlagN | ((r >> 16) & 1);
    return r & 0xFFFF;
}

// Harness aid: while set, EI ends the run like any other instruction, so a run with a
// budget of 0 executes exactly one instruction.
extern u8 Z80StepMode;
