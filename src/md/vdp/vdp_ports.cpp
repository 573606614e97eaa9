// Data, control and HV-counter ports, the register file and its side effects,
// the status word, the start of the display, resets, and the interrupt
// hand-over to the main 68000.
#include <cstring>

#include "common/endian.h"
#include "md/vdp/vdp_internal.h"

// ---------------------------------------------------------------------------
// Commands and data

void VdpDecodeCommand() {
    // The latch keeps the first command word in its high half. Words 0x4000 then 0x0003 give code
    // 1 (VRAM write) and address 0xC000: the top two address bits come from the second word.
    u32 first = VdpState.commandLatch >> 16;
    u32 second = VdpState.commandLatch & 0xFFFF;
    u8 code = (u8)((first >> 14) | (((second >> 4) & 0x0F) << 2));
    u32 address = (first & 0x3FFF) | ((second & 3) << 14);
    // CRAM and VSRAM writes start inside 0..0x7E, so VdpWriteData can tell from the higher address
    // bits when the increment has run past the end.
    if ((code & 0x1F) == 3 || (code & 0x1F) == 5) address &= 0x7E;
    // With DMA disabled in register 1, the request bit is dropped here and write_control starts
    // nothing.
    if (!(VdpRegs[1] & 0x10)) code &= (u8)~0x20;
    VdpState.accessCode = code;
    VdpState.address = address;
}

// A data access after just one command word completes the command with the second half left in the
// latch by an earlier one. A DMA request in that half starts nothing here.
static inline void take_pending_command() {
    if (VdpState.commandPending & 1) {
        VdpState.commandPending = 0;
        VdpDecodeCommand();
    }
}

// An odd address reads the whole even word. A code that is no read target returns 0 and leaves the
// address where it is.
static u16 VdpReadData() {
    take_pending_command();
    u16 value;
    switch (VdpState.accessCode & 0x0F) {
        case 0: value = ReadBe16(VdpVram + (VdpState.address & 0xFFFE)); break;
        case 4: {
            u32 o = VdpState.address & 0x7E;
            // VSRAM holds 40 words (80 bytes); offsets 80 to 126 read as zero.
            value = o < 80 ? ReadBe16(VdpVsram + o) : 0;
            break;
        }
        case 8: value = ReadBe16(VdpCram + (VdpState.address & 0x7E)); break;
        default: return 0;
    }
    VdpState.address += VdpRegs[15];
    return value;
}

// The result turns false once a CRAM or VSRAM write has moved the address past 0x7F, as 0x7E + 2 =
// 0x80 does; VRAM writes and invalid codes return true.
bool VdpWriteData(u16 value) {
    take_pending_command();
    VdpStatus &= (u16) ~(VdpStatusFifoFull | VdpStatusFifoEmpty);
    switch (VdpState.accessCode & 0x0F) {
        case 1: {
            u32 a = VdpState.address & 0xFFFF;
            // An odd address swaps the bytes: 0x1234 written at 1 puts 0x12 at 1 and 0x34 at 0.
            VdpVram[a] = (u8)(value >> 8);
            VdpVram[a ^ 1] = (u8)value;
            VdpState.address += VdpRegs[15];
            // VRAM takes a byte per access slot, so a word costs two; CRAM and VSRAM words cost
            // one.
            VdpChargeSlots(2);
            return true;
        }
        case 5: {
            u32 o = VdpState.address & 0x7E;
            if (o < 80) WriteBe16(VdpVsram + o, value);
            break;
        }
        case 3: {
            u32 o = VdpState.address & 0x7E;
            WriteBe16(VdpCram + o, value);
            VdpUpdateColor(o);
            break;
        }
        default: return true;
    }
    VdpState.address += VdpRegs[15];
    VdpChargeSlots(1);
    return (VdpState.address & ~0x7Eu) == 0;
}

static void VdpWriteRegister(u32 number, u8 newValue, u8 oldValue);

static void write_control(u16 value) {
    // This test comes first: a second word is taken as such even if it looks like a register
    // write.
    if (VdpState.commandPending & 1) {
        VdpState.commandLatch = (VdpState.commandLatch & 0xFFFF0000u) | value;
        VdpState.commandPending = 0;
        VdpDecodeCommand();
        if (VdpState.accessCode & 0x20) {
            // The request is used up before the transfer starts, so accessCode keeps just the
            // plain target.
            VdpState.accessCode &= (u8)~0x20;
            VdpStartDma();
        }
        return;
    }
    if ((value & 0xC000) == 0x8000) {
        u32 n = (value >> 8) & 0x1F;
        u8 v = (u8)value;
        // Registers from 11 up accept writes only while register 1 bit 2 (mode 5) is set. For
        // example 0x8F02 puts 2 in register 15.
        if (n < 11 || (VdpRegs[1] & 0x04)) {
            u8 old = VdpRegs[n];
            if (old != v) {
                // Stored before the call, because the side effects read VdpRegs again.
                VdpRegs[n] = v;
                VdpWriteRegister(n, v, old);
            }
        }
        // A register write also discards the current target: code 0 is a VRAM read, so data writes
        // are dropped until a new command arrives.
        VdpState.accessCode = 0;
        VdpState.address = 0;
        return;
    }
    VdpState.commandLatch = (VdpState.commandLatch & 0xFFFF) | ((u32)value << 16);
    VdpState.commandPending = 1;
}

// ---------------------------------------------------------------------------
// Ports

u16 VdpReadPort(u32 offset) {
    // A postponed line is drawn before the access: its sprites may set the collision and overflow
    // flags read here, and a write would change the state it is drawn from.
    if (VdpLineDeferred) VdpDrawDeferredLine();
    offset &= 0x1E;
    if (offset < 4) return VdpReadData();
    if (offset < 8) {
        VdpUpdateStatus();
        u16 s = VdpStatus;
        // The flags are cleared after the copy was taken, so a collision or overflow is reported
        // once. After a data write, the first status read shows the FIFO not empty and the next
        // one empty.
        VdpStatus = (u16)((VdpStatus & ~(VdpStatusCollision | VdpStatusOverflow)) | VdpStatusFifoEmpty);
        // Reading the status abandons a half-written command.
        VdpState.commandPending = 0;
        return s;
    }
    if (offset < 16) {
        VdpUpdateStatus();
        u8 v = VdpVCounter;
        // In interlace the counter is rotated left by one, its top bit moving to bit 0: 0x90 reads
        // as 0x21.
        if (VdpInterlace & 1) v = (u8)((v << 1) | (v >> 7));
        return (u16)((v << 8) | VdpHCounter);
    }
    return 0xFFFF;
}

void VdpWritePort(u32 offset, u16 value) {
    if (VdpLineDeferred) VdpDrawDeferredLine();
    offset &= 0x1E;
    // While a transfer is running, the write waits for VdpEndTransfer; PSG writes, from offset 16,
    // still go through.
    if (offset < 16 && VdpState.dmaRemaining != 0) {
        // One slot: a later write during the same transfer replaces it.
        VdpState.heldWriteOffset = offset;
        VdpState.heldWriteData = value;
        VdpState.heldWritePending = 1;
        return;
    }
    if (offset < 4) {
        // A fill waits for its data word: this write supplies it instead of being a plain write.
        if (VdpState.fillPending & 1)
            VdpFill(value);
        else
            VdpWriteData(value);
    } else if (offset < 8) {
        write_control(value);
    } else if (offset >= 16) {
        if (VdpHost.psgWrite) VdpHost.psgWrite((u8)value);
    }
}

// ---------------------------------------------------------------------------
// Status and counters

void VdpUpdateStatus() {
    // 255 means no display line; it stays so unless the beam is inside the visible lines below.
    VdpDisplayLine = 255;
    u32 p = VdpCyclesLeft();
    bool h40 = VdpIsH40Counter();
    u8 h = h40 ? VdpHCounterTables.h40[p] : VdpHCounterTables.h32[p];
    VdpHCounter = h;
    VdpStatus &= (u16) ~(VdpStatusDmaBusy | VdpStatusHBlank | VdpStatusVBlank);
    if (h >= (h40 ? 0xE4 : 0xE8)) VdpStatus |= VdpStatusHBlank;

    u32 line = *VdpHost.frameLine;
    bool pal = (VdpStatus & VdpStatusPal) != 0;
    // The visible line count is decided once per frame, before its blanking is
    // timed, so the blanking, the active lines and the borders always agree.
    if (line == 0) VdpState.visibleLines = (pal && VdpState.nextVisibleLines == 240) ? 240 : 224;

    u32 first;  // first display line of the frame
    u8 v;
    if (pal && VdpState.visibleLines == 240) {
        first = 73;
        v = (u8)(line <= 15 ? line + 0xF0 : line <= 26 ? line - 16 : line - 73);
    } else if (pal) {
        first = 89;
        v = (u8)(line <= 31 ? line + 0xE0 : line <= 34 ? line - 32 : line - 89);
    } else {
        first = 38;
        v = (u8)(line <= 10 ? line + 0xE0 : line - 38);
    }
    VdpVCounter = v;
    if (line < first) {
        VdpStatus |= VdpStatusVBlank;
    } else if (line - first < VdpState.visibleLines) {
        VdpDisplayLine = (u8)(line - first);
    }
    // A switched-off display reads as vertical blanking on any line.
    if (!(VdpRegs[1] & 0x40)) VdpStatus |= VdpStatusVBlank;
    if (VdpState.dmaBusy != 0) VdpStatus |= VdpStatusDmaBusy;
    // The latch replaces just the two counters, after the flags and the display line were derived
    // from the real beam.
    if (VdpHvLatched & 1) {
        VdpHCounter = VdpHvLatchH;
        VdpVCounter = VdpHvLatchV;
    }
}

// ---------------------------------------------------------------------------
// Registers

static void apply_window_columns() {
    // Window columns are kept in half cells, and the register counts pairs of cells, hence the 4.
    // 0x85 gives left = 20: the window runs from cell 10 to the right edge.
    u8 v = VdpRegs[17];
    if (v & 0x80) {
        VdpState.windowLeft = (v & 0x1Fu) * 4;
        VdpState.windowRight = VdpState.widthCells * 2;
    } else {
        VdpState.windowLeft = 0;
        VdpState.windowRight = (v & 0x1Fu) * 4;
    }
}

static void apply_window_rows() {
    // The register counts rows of 8 lines. With bit 7 the window reaches down to visibleLines, so
    // start_frame applies this again.
    u8 v = VdpRegs[18];
    if (v & 0x80) {
        VdpState.windowTop = (v & 0x1Fu) * 8;
        VdpState.windowBottom = VdpState.visibleLines;
    } else {
        VdpState.windowTop = 0;
        VdpState.windowBottom = (v & 0x1Fu) * 8;
    }
}

static void apply_window_base() {
    // A 40-cell line ignores one more base bit: 0x3E gives 0xF800 at 32 cells but 0xF000 at 40.
    u32 mask = VdpState.widthCells == 40 ? 0x3C : 0x3E;
    VdpState.windowTable = (VdpRegs[3] & mask) << 10;
}

static void apply_sprite_base() {
    u32 mask = VdpState.widthCells == 40 ? 0x7E : 0x7F;
    VdpState.spriteTable = (VdpRegs[5] & mask) << 9;
}

static void record_display_switch(u8 newValue) {
    // The beam's own counter is needed: VdpHCounter may hold the latched value.
    u8 h = VdpRealHCounter();
    // From this count on, the switch adds no run; it sets the starting state instead, 1 for off.
    if (h >= (VdpIsH40Counter() ? 0xA5 : 0x85)) {
        VdpState.displayRuns[0] = (newValue & 0x40) ? 0 : 1;
        return;
    }
    // Byte 0 is the starting state, and each later byte is the H count of a toggle, two pixels per
    // count. The bytes 0, 0x20, 0x40, 0xFF blank pixels 64 to 127.
    u8* cursor = VdpState.displayRunCursor;
    u8* last = &VdpState.displayRuns[63];
    // A cursor outside the list restarts at the first toggle, so the writes below stay within the
    // array.
    if (cursor < VdpState.displayRuns + 1 || cursor > last) cursor = VdpState.displayRuns + 1;
    if (cursor == last) return;  // byte 63 keeps the end mark; the change is dropped
    *cursor++ = h;
    *cursor = 0xFF;
    VdpState.displayRunCursor = cursor;
}

// The caller has already stored newValue in VdpRegs[number].
static void VdpWriteRegister(u32 number, u8 newValue, u8 oldValue) {
    M68kContext* m = &M68kMainContext;
    switch (number) {
        case 0: {
            u8 level = VdpState.hintLevelMask;
            // Enabling the line interrupt raises one that is already due; disabling it withdraws a
            // pending one.
            if (newValue & 0x10) {
                if (VdpStatus & VdpStatusHintDue) {
                    VdpStatus &= (u16) ~(VdpStatusHintDue | VdpStatusVintDue);
                    m->pending |= level;
                }
            } else {
                m->pending &= (u8)~level;
            }
            break;
        }
        case 1:
            // VdpRefreshState passes equal old and new values, so a refresh records no display
            // switch.
            if ((newValue ^ oldValue) & 0x40) {
                VdpUpdateSlotBudget();
                VdpUpdateStatus();
                record_display_switch(newValue);
            }
            if (newValue & 0x20) {
                // A frame interrupt that is already due is not raised at once: VdpIrqDelayTick
                // counts 20 cycles down first. A delay already running is not restarted.
                if ((VdpStatus & VdpStatusVintDue) && !(m->hold & M68kHoldVintDelay)) {
                    m->pending |= M68kPendingAttention;
                    m->hold |= M68kHoldVintDelay;
                    VdpState.vintDelay = 20;
                }
            } else {
                m->pending &= (u8)~0x40;
                if (m->hold & M68kHoldVintDelay) {
                    m->hold &= (u8)~M68kHoldVintDelay;
                    // The attention flag is shared with the external interrupt's delay, so it goes
                    // only when no hold is left.
                    if (m->hold == 0) m->pending &= (u8)~M68kPendingAttention;
                }
            }
            break;
        case 2: VdpState.planeATable = (newValue & 0x38u) << 10; break;
        case 3: apply_window_base(); break;
        case 4: VdpState.planeBTable = (newValue & 7u) << 13; break;
        case 5: apply_sprite_base(); break;
        case 7: {
            u32 k = newValue & 0x3Fu;
            // The complement can never equal the CRAM word, so the entry is certain to differ from
            // it when VdpUpdateColor runs.
            VdpCramConverted[k] = (u16)~ReadBe16(VdpCram + k * 2);
            VdpUpdateColor(k * 2);
            break;
        }
        case 12:
            if (newValue & 0x81) {
                VdpState.widthCells = 40;
                // A window row is 64 names (128 bytes) at 40 cells and 32 names (64 bytes) at 32
                // cells; the shift acts on the line number rounded down to 8.
                VdpState.windowRowShift = 4;
            } else {
                VdpState.widthCells = 32;
                VdpState.windowRowShift = 3;
            }
            // These three depend on widthCells and must follow its change.
            apply_window_base();
            apply_window_columns();
            apply_sprite_base();
            break;
        case 13: VdpState.hscrollTable = (newValue & 0x3Fu) << 10; break;
        case 16: {
            u32 w = newValue & 3u;
            u32 h = (newValue >> 4) & 3u;
            // Large planes are cut down in height: 0x33 becomes width 3 with height 0, and width 1
            // allows height 0 or 1.
            if (w == 3) h = 0;
            if (w == 1) h &= 1;
            // The renderer masks byte offsets into a row of two-byte names, so 8 pixels are 2
            // units.
            VdpState.planeColumnMask = VdpPlaneSizeTables.widthMask[w] / 4;
            VdpState.planeRowMask = VdpPlaneSizeTables.heightMask[h];
            VdpState.planeRowShift = VdpPlaneSizeTables.rowShift[w];
            break;
        }
        case 17: apply_window_columns(); break;
        case 18: apply_window_rows(); break;
        default: break;
    }
}

// ---------------------------------------------------------------------------
// Frame start, resets

static void start_frame(bool immediate) {
    if (VdpState.widthCells == 40) VdpFrameWidth = 0x28;
    // The renderer takes Y, size and link from this copy but X and name from the live table, so a
    // mid-frame change of register 5 moves only the latter.
    VdpState.spriteTableFrame = VdpState.spriteTable;
    if ((VdpRegs[12] & 6) == 6) {
        // Interlace needs both bits; the odd-frame flag then flips at each frame start.
        VdpInterlace = 1;
        VdpStatus ^= VdpStatusOddFrame;
    } else {
        VdpInterlace = 0;
        VdpStatus &= (u16)~VdpStatusOddFrame;
    }
    u32 wanted = ((VdpRegs[1] & 0x08) && (VdpStatus & VdpStatusPal)) ? 240 : 224;
    // The blanking of this frame was timed with the current count: a change of
    // V30 waits for the next frame.
    VdpState.nextVisibleLines = wanted;
    if (immediate) VdpState.visibleLines = wanted;
    apply_window_rows();
}

void VdpStartFrame() { start_frame(false); }

void VdpRefreshState() {
    VdpDisplayLine = 255;
    // Rebuilds the state derived from the registers. Registers 3 and 5 may run with an old width;
    // register 12 applies them again.
    for (u32 n = 0; n < 24; ++n) VdpWriteRegister(n, VdpRegs[n], VdpRegs[n]);
    for (u32 k = 0; k < 64; ++k) {
        VdpCramConverted[k] = (u16)~ReadBe16(VdpCram + k * 2);
        VdpUpdateColor(k * 2);
    }
    memset(VdpLineColors, 0, sizeof VdpLineColors);
    start_frame(true);
}

void VdpReset() {
    VdpLineDeferred = false;
    // This clears the PAL flag too, so the refresh at the end settles on 224 lines.
    VdpStatus = 0;
    VdpState.commandPending = 0;
    VdpState.accessCode = 0;
    VdpState.commandLatch = 0;
    VdpState.address = 0;
    VdpState.fillPending = 0;
    VdpVCounter = 0;
    VdpHCounter = 0;
    VdpDisplayLine = 0;
    VdpState.dmaSource = 0;
    VdpState.dmaRemaining = 0;
    VdpState.dmaBusy = 0;
    VdpState.slotBudget = 0;
    // A write held during a transfer is dropped, not replayed.
    VdpState.heldWritePending = 0;
    // A transfer started before the first line divides by the line's slots.
    if (VdpState.slotsPerLine == 0) VdpState.slotsPerLine = 205;
    VdpState.hscrollTable = 0;
    VdpState.displayRuns[0] = 0;
    VdpState.displayRuns[1] = 0xFF;
    VdpState.displayRunCursor = VdpState.displayRuns + 1;
    // A level mask that is already set survives the reset; 0x10 is the bit of level 4.
    if (VdpState.hintLevelMask == 0) VdpState.hintLevelMask = 0x10;
    VdpRefreshState();
}

void VdpPowerOn() {
    // VdpReset leaves the registers alone and derives state from their old values, so a second
    // refresh must follow the defaults.
    VdpReset();
    memcpy(VdpRegs, VdpDefaultRegs, sizeof VdpDefaultRegs);
    VdpRefreshState();
}

// ---------------------------------------------------------------------------
// Delayed interrupts (the main 68000's attention callback)

void VdpIrqDelayTick(M68kContext* context, s32 cycles) {
    if (context->hold & M68kHoldVintDelay) {
        VdpState.vintDelay -= cycles;
        // The delay has to fall below zero: after 20 of 20 cycles it still waits, and one more
        // raises level 6.
        if (VdpState.vintDelay < 0) {
            if (VdpLineDeferred) VdpDrawDeferredLine();  // its sprites see the flag as it was
            context->pending |= 0x40;
            VdpStatus &= (u16) ~(VdpStatusVint | VdpStatusVintDue);
            context->hold &= (u8)~M68kHoldVintDelay;
        }
    }
    if (context->hold & M68kHoldExtIntDelay) {
        VdpState.extIntDelay -= cycles;
        // Returning here keeps the attention flag, so the remaining delay goes on being counted.
        if (VdpState.extIntDelay >= 0) return;
        context->pending |= 0x04;
        context->hold &= (u8)~M68kHoldExtIntDelay;
    }
    if (context->hold == 0) context->pending &= (u8)~M68kPendingAttention;
}
