// A VDP on a test bench: its own VRAM, a 64 KB source memory for DMA, and
// helpers that talk to the ports as the 68000 does.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "common/endian.h"
#include "md/vdp/vdp_internal.h"

namespace vdptest {

inline u8 vram[VdpVramBytes];
inline u8 source_memory[0x10000];  // 68000 byte order, seen at 0xE00000 and at 0
inline u32 frame_line;
inline u8 skip_render;
inline u8 pixel_format;
inline u8 psg_last;
inline u32 psg_writes;
inline u8 dma_kind = VdpDmaSourceMemory;

// SetUp clears the count but not psg_last, so the last value means something only once psg_writes
// is above zero.
inline void PsgWrite(u8 v) {
    psg_last = v;
    ++psg_writes;
}

// The source address is ignored: every DMA sees the same 64 KB array, and the mask 0xFFFE spans it
// in even offsets.
inline void SelectSource(u32 source, VdpDmaWindow* out) {
    out->window = source_memory;
    out->mask = 0xFFFE;
    out->lead = 0;
    out->readWord = nullptr;
    out->kind = dma_kind;
}

// The memories, the hooks and the VDP state are globals shared by all tests of the program, so
// SetUp puts them back to a known state before each one.
class VdpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static bool built = false;
        if (!built) {
            VdpBuildTables();
            built = true;
        }
        memset(vram, 0, sizeof vram);
        memset(source_memory, 0, sizeof source_memory);
        memset(VdpCram, 0, sizeof VdpCram);
        memset(VdpVsram, 0, sizeof VdpVsram);
        memset(VdpLineBuffer, 0, sizeof VdpLineBuffer);
        memset(VdpRegs, 0, sizeof VdpRegs);
        memset(&VdpState, 0, sizeof VdpState);
        memset(&M68kMainContext, 0, sizeof M68kMainContext);
        VdpStatus = 0;
        VdpHvLatched = 0;
        VdpInterlace = 0;
        frame_line = 0;
        skip_render = 0;
        pixel_format = 0;
        psg_writes = 0;
        dma_kind = VdpDmaSourceMemory;
        VdpVram = vram;
        VdpHost = {&frame_line, &skip_render, &pixel_format, PsgWrite, SelectSource};
        VdpExpandByShift = true;
        VdpPlaneNameCache = true;
        VdpPlaneNameRuns = true;
        VdpPowerOn();
        VdpState.hintLevelMask = 0x10;
        VdpLinePtr = VdpLineBuffer;
        VdpLineColorPtr = &VdpLineColors[0][0];
        VdpFrameWidth = 0x20;
        // Mode 5, display on, DMA enabled, H40, auto-increment 2
        Reg(1, 0x54);
        Reg(12, 0x81);
        Reg(15, 2);
    }

    // Reg(12, 0x81) writes 0x8C81 to the control port. The setup uses this path too, so the
    // registers take effect as they would for a program.
    static void Reg(u32 n, u8 v) { VdpWritePort(4, (u16)(0x8000 | (n << 8) | v)); }
    static void Command(u16 first, u16 second) {
        VdpWritePort(4, first);
        VdpWritePort(4, second);
    }
    // The address is split over the two command words: 0xC000 sends 0x4000, then 3 for the top two
    // bits.
    static void VramWrite(u32 a) { Command((u16)(0x4000 | (a & 0x3FFF)), (u16)((a >> 14) & 3)); }
    static void VramRead(u32 a) { Command((u16)(a & 0x3FFF), (u16)((a >> 14) & 3)); }
    static void CramWrite(u32 a) { Command((u16)(0xC000 | (a & 0x3FFF)), 0); }
    // The 0x20 in the second word is the upper part of the access code that selects CRAM for
    // reading; 0x10 below selects VSRAM.
    static void CramRead(u32 a) { Command((u16)(a & 0x3FFF), 0x20); }
    static void VsramWrite(u32 a) { Command((u16)(0x4000 | (a & 0x3FFF)), 0x10); }
    static void VsramRead(u32 a) { Command((u16)(a & 0x3FFF), 0x10); }
    static void Data(u16 v) { VdpWritePort(0, v); }
    static u16 ReadData() { return VdpReadPort(0); }

    // Places the 68000 p cycles before the end of the current line.
    static void At(s32 p) {
        // Nothing of the line is left after the slice, so the slice's remaining cycles are the
        // whole distance to the line end.
        M68kMainContext.cycles = p;
        M68kMainContext.lineCyclesAfterSlice = 0;
    }
    // Returns the lowest p, which is the latest moment in the line that shows h: 0xA6 stands at
    // both 486 and 0, and gives 0. A value inside the blanking jump, such as 0xC0, is not in the
    // table and also gives 0.
    static u32 FindH40(u8 h) {
        for (u32 p = 0; p < 487; ++p)
            if (VdpHCounterTables.h40[p] == h) return p;
        return 0;
    }
    // Poke a whole VRAM block directly.
    static void PokeWord(u32 a, u16 v) { WriteBe16(vram + a, v); }
};

}  // namespace vdptest
