// An SVP with a cartridge image of its own: programs placed at ROM word 0x400
// (where the SVP starts) and run for a given number of instructions.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "common/endian.h"
#include "md/md.h"
#include "md/svp/svp.h"

// Instruction words, by field.
inline u16 SspWord(u32 opcodeByte, u32 low) { return (u16)((opcodeByte << 8) | (low & 0xFF)); }
inline u16 SspLd(u32 d, u32 s) { return (u16)((d << 4) | s); }
inline u16 SspLdImm(u32 d) { return SspWord(0x08, d << 4); }  // then the value
// ri, modifier m: pointer bits of (ri) forms (bank from i >= 4).
inline u16 SspPtr(u32 opcodeByte, u32 reg, u32 i, u32 m) {
    return SspWord(opcodeByte | (i >> 2), (reg << 4) | (m << 2) | (i & 3));
}

struct SvpCore : ::testing::Test {
    void SetUp() override {
        MdFreeBuffers();
        MdRomImage = (u8*)calloc(1, MdRomImageSize + MdGuardBytes);
        ASSERT_NE(MdRomImage, nullptr);
        memset(&SvpState, 0, sizeof SvpState);
        SvpReset();
    }
    void TearDown() override { MdFreeBuffers(); }

    // Program words at ROM word `at` (0x400 unless said), run n instructions from 0x400.
    void Load(std::initializer_list<u16> words, u32 at = 0x400) {
        for (u16 w : words) WriteBe16(MdRomImage + 2 * at++, w);
    }
    void Run(s32 instructions) {
        SvpState.budget += instructions;
        SvpRun();
    }
    u16 Ram(u32 index) const { return ReadBe16(reinterpret_cast<const u8*>(&SvpState.ram[index])); }
    void SetRam(u32 index, u16 v) { WriteBe16(reinterpret_cast<u8*>(&SvpState.ram[index]), v); }
    void SetIram(u32 index, u16 v) { WriteBe16(reinterpret_cast<u8*>(&SvpState.iram[index]), v); }
    u16 Iram(u32 index) const { return ReadBe16(reinterpret_cast<const u8*>(&SvpState.iram[index])); }
    u16 Dram(u32 a) const { return ReadBe16(MdRomImage + SvpDramOffset + 2 * a); }
    void SetDram(u32 a, u16 v) { WriteBe16(MdRomImage + SvpDramOffset + 2 * a, v); }
};
