// Shared between the VDP's own files only.
#pragma once
#include "md/vdp/vdp.h"
#include "cpu/m68k/m68k.h"

// Pattern expansion: entry (b1 << 8) | b0 holds the four pixels of the two
// pattern bytes, then the same four reversed, each ORed with 0xF0.
extern u8 VdpPatternTable[65536][8];
// Renderer choice of the pattern expansion: false (the default) = the table, true =
// shift and mask. Results are identical; the benchmark measures both.
extern bool VdpExpandByShift;

// 68000 cycles left in the current line, 0..486.
static inline u32 VdpCyclesLeft() {
    s32 p = M68kMainContext.cycles + M68kMainContext.lineCyclesAfterSlice;
    if (p < 0) p = 0;
    if (p > 486) p = 486;
    return (u32)p;
}

static inline bool VdpIsH40Counter() { return (VdpRegs[12] & 0x81) != 0; }

// The beam's own H counter, never the light gun's latch.
static inline u8 VdpRealHCounter() {
    u32 p = VdpCyclesLeft();
    return VdpIsH40Counter() ? VdpHCounterTables.h40[p] : VdpHCounterTables.h32[p];
}

static inline u32 VdpDmaLength() {
    u32 n = ((u32)VdpRegs[20] << 8) | VdpRegs[19];
    return n ? n : 0x10000;
}

// Data-port writes cost access slots; a line in debt ends the 68000's slice.
static inline void VdpChargeSlots(s32 slots) {
    VdpState.slotBudget -= slots;
    if (VdpState.slotBudget < 0) {
        M68kContext* m = &M68kMainContext;
        if (m->hold & M68kHoldExtIntDelay) VdpIrqDelayTick(m, m->cycles + 1);
        m->cycles = -1;
    }
}

// First record past the active display's records of this frame.
static inline u32* VdpLineColorsEnd() {
    return &VdpLineColors[0][0] + (VdpState.visibleLines == 240 ? 240 : 232) * VdpLineColorWords;
}

// out[x] = plane merge of a[x] over b[x] for x < count (the renderer's merge).
void VdpMergePlanes(u8* out, const u8* a, const u8* b, u32 count);

// DMA steps started by the control port.
void VdpStartDma();
void VdpFill(u16 value);
// Ends a 68000-to-VDP transfer: releases the 68000 and replays a held write.
void VdpEndTransfer();
