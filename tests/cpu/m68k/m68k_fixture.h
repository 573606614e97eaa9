// A 68000 on the flat test map with a few words of code and its vectors.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "common/endian.h"
#include "cpu/m68k/m68k.h"
#include "flat_maps/m68k_test_map.h"

struct M68kMachine {
    M68kContext& c = M68kMainContext;
    static constexpr u32 kCode = 0x1000;
    static constexpr u32 kStack = 0x8000;
    static constexpr u32 kUserStack = 0x6000;
    static constexpr u32 kHandlers = 0x5000;  // vector n jumps to kHandlers + 0x10 * n

    M68kMachine() {
        M68kTestMapInstall();
        memset(M68kTestRam, 0, 0x20000);
        WriteBe32(M68kTestRam + 0, kStack);
        WriteBe32(M68kTestRam + 4, kCode);
        for (u32 v = 2; v < 64; v++) {
            WriteBe32(M68kTestRam + 4 * v, kHandlers + 0x10 * v);
            WriteBe16(M68kTestRam + kHandlers + 0x10 * v, 0x4E71);      // nop
            WriteBe16(M68kTestRam + kHandlers + 0x10 * v + 2, 0x4E73);  // rte
        }
        memset(&c, 0, sizeof c);
        c.map = M68kMapTest;
        c.otherSp = kUserStack;
        M68kCurrentContext = &c;
        M68kReset();
    }
    void Code(u32 at, std::initializer_list<u16> words) {
        for (u16 w : words) {
            WriteBe16(M68kTestRam + at, w);
            at += 2;
        }
    }
    void Code(std::initializer_list<u16> words) { Code(kCode, words); }
    // Runs one slice of n cycles.
    void Run(s32 n) {
        c.cycles += n;
        M68kRun(&c);
    }
    // Runs exactly one instruction (budget 0); returns its cost.
    u32 Step() {
        c.cycles = 0;
        M68kRun(&c);
        return (u32)-c.cycles;
    }
    u16 Word(u32 a) const { return ReadBe16(M68kTestRam + a); }
    u32 Long(u32 a) const { return ReadBe32(M68kTestRam + a); }
    static u32 Handler(u32 vector) { return kHandlers + 0x10 * (vector / 4); }
};
