// DMA: 68000 memory to VDP memory (spread over the lines by the slot budget,
// with the 68000 held), VRAM fill and VRAM copy, and the per-line budget of
// access slots shared with the CPUs' data-port writes.
#include "common/endian.h"
#include "md/vdp/vdp_internal.h"

// Unspent slots and debt both carry into the new line, but the total stops at n - 1. In blanked
// H40, -10 becomes 195, while 50 becomes 204 rather than 255.
void VdpUpdateSlotBudget() {
    bool h40 = VdpState.widthCells == 40;
    s32 n;
    if (!(VdpRegs[1] & 0x40) || (VdpStatus & VdpStatusVBlank))
        n = h40 ? 205 : 168;
    else
        n = h40 ? 18 : 16;
    s32 budget = VdpState.slotBudget + n;
    VdpState.slotBudget = budget < n - 1 ? budget : n - 1;
    VdpState.slotsPerLine = (u32)n;
}

void VdpEndTransfer() {
    M68kContext* m = &M68kMainContext;
    VdpState.dmaRemaining = 0;
    m->hold &= (u8)~M68kHoldDma;
    if (m->hold == 0) m->pending &= (u8)~M68kPendingAttention;
    if (VdpState.heldWritePending) {
        // Cleared before the replay, so a write that led back here would not be replayed twice.
        VdpState.heldWritePending = 0;
        VdpWritePort(VdpState.heldWriteOffset, (u16)VdpState.heldWriteData);
    }
}

static void start_transfer() {
    u32 source = ((VdpRegs[23] & 0x7Fu) << 17) | ((u32)VdpRegs[22] << 9) | ((u32)VdpRegs[21] << 1);
    // Sources from 0x400000 to 0xDFFFFF are dropped before any register or transfer state changes.
    if (source < 0xE00000 && source >= 0x400000) return;
    u32 length = VdpDmaLength();
    VdpState.dmaSource = source;
    VdpState.dmaRemaining = length;
    // Only registers 21 and 22 advance, so the word address wraps at 16 bits and register 23 keeps
    // its 128 KB block, as block_step does.
    u32 next = ((source >> 1) + length) & 0xFFFF;
    VdpRegs[21] = (u8)next;
    VdpRegs[22] = (u8)(next >> 8);
    s32 left = M68kMainContext.cycles + 1;
    // On a blanked line the budget is cut to the share of the line still left: 242 cycles at 205
    // slots give 243 * 205 / 486 + 1 = 103.
    if (left >= 0 && VdpState.slotsPerLine > 18)
        VdpState.slotBudget = (s32)((u32)left * VdpState.slotsPerLine / 486 + 1);
    VdpRegs[19] = 0;
    VdpRegs[20] = 0;
    VdpRunDma();
}

static void copy_vram() {
    u32 source = ((u32)VdpRegs[22] << 8) | VdpRegs[21];
    u32 length = VdpDmaLength();
    VdpState.dmaSource = source;
    u32 next = (source + length) & 0xFFFF;
    VdpRegs[21] = (u8)next;
    VdpRegs[22] = (u8)(next >> 8);
    u32 address = VdpState.address;
    u32 step = VdpRegs[15];
    // Strictly byte by byte: where the ranges overlap, later reads must see bytes already written,
    // so a block move would change the result. The copy finishes here and only its time, two slots
    // a byte, is left in dmaBusy.
    for (u32 i = 0; i < length; ++i) {
        VdpVram[address & 0xFFFF] = VdpVram[source & 0xFFFF];
        address += step;
        ++source;
    }
    VdpState.address = address;
    VdpState.dmaSource = source;
    VdpState.dmaBusy = (s32)(2 * length);
    VdpState.dmaRemaining = 0;
}

void VdpStartDma() {
    // Values 0 and 1 both mean a 68000 transfer, because bit 6 is then part of the source address.
    switch (VdpRegs[23] >> 6) {
        case 2: VdpState.fillPending = 1; break;
        case 3: copy_vram(); break;
        default: start_transfer(); break;
    }
}

// The low byte is written once, then the high byte goes to the other half of each word address.
// With 0xAABB at 0x100 and step 2, 0x100 gets BB, then 0x101 and 0x103 get AA.
void VdpFill(u16 value) {
    VdpState.fillPending = 0;
    u32 count = VdpDmaLength() + 1;
    VdpState.dmaBusy = (s32)count;
    u32 address = VdpState.address;
    u32 step = VdpRegs[15];
    u8 high = (u8)(value >> 8);
    VdpVram[address & 0xFFFF] = (u8)value;
    for (u32 i = 0; i < count; ++i) {
        VdpVram[(address ^ 1) & 0xFFFF] = high;
        address += step;
    }
    VdpState.address = address;
    VdpRegs[19] = 0;
    VdpRegs[20] = 0;
}

// Wraps inside the 128 KB block of base: 0x21FFFE plus 4 gives 0x200002.
static inline u32 block_step(u32 base, u32 bytes) { return (base & ~0x1FFFFu) | ((base + bytes) & 0x1FFFFu); }

void VdpRunDma() {
    if (VdpLineDeferred) VdpDrawDeferredLine();
    M68kContext* m = &M68kMainContext;
    VdpState.dmaLostCycles = 0;
    if (VdpState.dmaRemaining == 0) {
        if (VdpState.dmaBusy == 0 || m->cycles < 0) return;
        // A line in debt does not age the busy time (and never lengthens it).
        if (VdpState.slotBudget >= VdpState.dmaBusy)
            VdpState.dmaBusy = 0;
        else if (VdpState.slotBudget > 0)
            VdpState.dmaBusy -= VdpState.slotBudget;
        return;
    }
    // Set before the cycle check, so the 68000 stays held even when this call has no cycles to
    // work with.
    m->pending |= M68kPendingAttention;
    m->hold |= M68kHoldDma;
    if (m->cycles < 0) return;
    VdpState.dmaLostCycles = m->cycles;

    VdpDmaWindow w = {nullptr, 0, 0, nullptr, VdpDmaSourceAbsent};
    if (VdpHost.dmaSelectSource) VdpHost.dmaSelectSource(VdpState.dmaSource, &w);
    if (w.kind == VdpDmaSourceAbsent || (w.kind == VdpDmaSourceMemory && !w.window) ||
        (w.kind == VdpDmaSourceWords && !w.readWord)) {
        // Nothing can feed the transfer: end it rather than hold the 68000.
        VdpState.dmaLostCycles = 0;
        VdpEndTransfer();
        return;
    }

    u32 entry = VdpState.dmaRemaining;
    u32 done = 0;
    if (w.kind == VdpDmaSourceNone) {
        done = entry;
    } else {
        u32 source = VdpState.dmaSource;
        while (done < entry) {
            u32 pointer = (block_step(source, done * 2) - w.lead) & w.mask;
            u16 word = w.kind == VdpDmaSourceMemory ? ReadBe16(w.window + pointer) : w.readWord(pointer);
            bool inside = VdpWriteData(word);
            ++done;
            if (!inside) {
                // The CRAM/VSRAM address ran off the end: the transfer is over.
                VdpState.dmaSource = block_step(source, done * 2);
                VdpState.dmaLostCycles = 0;
                VdpEndTransfer();
                return;
            }
            // Stopping early saves the position for the next call. If the last word used up the
            // cycles, the transfer completes below instead.
            if (m->cycles < 0 && done < entry) {
                VdpState.dmaRemaining = entry - done;
                VdpState.dmaSource = block_step(source, done * 2);
                return;
            }
        }
    }
    u32 perWord = (VdpState.accessCode & 0x0F) == 1 ? 2 : 1;
    u32 slots = VdpState.slotsPerLine ? VdpState.slotsPerLine : 205;
    // 100 words at two slots each on a 205-slot line cost 100 * 2 * 487 / 205 = 475 cycles. The
    // subtraction may leave the 68000 in debt.
    s32 charge = (s32)(entry * perWord * 487 / slots);
    m->cycles -= charge;
    VdpState.dmaLostCycles = charge - 1;
    if (m->hold & M68kHoldExtIntDelay) VdpIrqDelayTick(m, charge);
    VdpState.dmaSource = block_step(VdpState.dmaSource, done * 2);
    // Comes last because it may replay a held write, whose effects later stores here could
    // overwrite.
    VdpEndTransfer();
}

// Forces a transfer to its end by granting a blanked line's cycles and slots each round. The 68000
// is left at -1 cycles even if nothing was running.
void VdpFlushDma() {
    M68kContext* m = &M68kMainContext;
    // A 64 K-word transfer needs well under a thousand rounds of 205 slots.
    for (u32 guard = 0; VdpState.dmaRemaining != 0 && guard < 4096; ++guard) {
        m->cycles += 486;
        VdpState.slotBudget += 205;
        VdpRunDma();
    }
    if (VdpState.dmaRemaining != 0) VdpEndTransfer();
    m->cycles = -1;
    VdpState.dmaLostCycles = 0;
}
