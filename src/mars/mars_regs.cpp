// The adapter's system registers as the 68000 and the SH-2s see them: control, the
// interrupt sources and masks, the ROM bank, the DREQ FIFO and the communication ports.
#include <cstring>
#include <initializer_list>

#include "cpu/m68k/m68k.h"
#include "mars/mars_internal.h"

// The one copy of the adapter's state. The 68000 and SH-2 routines below are two views of it, so a
// write from one side is seen at once by the other.
MarsRegsRecord MarsRegs;
// Index 0 is the master and 1 the slave, as MarsCpuIndex gives them.
s32 MarsSliceStartBudget[2];

static void MarsDreqFifoWrite();

namespace {

Sh2Context* cpu(u32 index) { return index ? &Sh2Slave : &Sh2Master; }

struct Source {
    u8 level, vector;
};
// Indexed by the MarsSource values: PWM, command, H, V. The level rises with the index, so V comes
// before the rest.
constexpr Source kSources[4] = {{6, 0x43}, {8, 0x44}, {10, 0x45}, {12, 0x46}};

// V, H and PWM: both CPUs whose masks take it, then blocked until a CPU clears it.
void raise_shared(u8 source) {
    u8 bit = (u8)(1u << source);
    // A source that is still pending is dropped, not queued.
    if (MarsRegs.pending & bit) return;
    bool raised = false;
    for (u32 i = 0; i < 2; i++)
        if (MarsRegs.intMask[i] & bit) {
            MarsRaiseOn(i, source);
            raised = true;
        }
    // Set only if some CPU took the interrupt; a source masked on both CPUs must not block the
    // next one.
    if (raised) MarsRegs.pending |= bit;
}

// The ports are 16 bytes, and the mask wraps an access that runs past the end.
u8 comm_byte(u32 offset) { return MarsRegs.comm[offset & 0xF]; }

u32 comm_read(u32 offset, MarsWidth w) {
    u32 v = comm_byte(offset);
    for (u32 i = 1; i < w; i++) v = v << 8 | comm_byte(offset + i);
    return v;
}
void comm_write(u32 offset, MarsWidth w, u32 value) {
    // The most significant byte goes first: the word 0x1234 stores 0x12, then 0x34.
    for (u32 i = 0; i < w; i++) MarsRegs.comm[(offset + i) & 0xF] = (u8)(value >> (8 * (w - 1 - i)));
}

// Drops the waiting words together with the full flag (0x80) and the enable bit (0x04), so the
// 68000 has to enable the FIFO again before more words count.
void empty_fifo() {
    MarsRegs.dreqFifoCount = 0;
    MarsRegs.dreqControl &= (u8)~0x84;
}

// Byte at offset 0x08-0x13 of the DREQ fields, laid out alike on both sides.
u8 dreq_byte(u32 offset) {
    switch (offset) {
        case 0x09: return (u8)(MarsRegs.dreqSource >> 16);
        case 0x0A: return (u8)(MarsRegs.dreqSource >> 8);
        case 0x0B: return (u8)MarsRegs.dreqSource;
        case 0x0D: return (u8)(MarsRegs.dreqDest >> 16);
        case 0x0E: return (u8)(MarsRegs.dreqDest >> 8);
        case 0x0F: return (u8)MarsRegs.dreqDest;
        case 0x10: return (u8)(MarsRegs.dreqLength >> 8);
        case 0x11: return (u8)MarsRegs.dreqLength;
        case 0x12: return (u8)(MarsRegs.dreqFifo[0] >> 8);
        case 0x13: return (u8)MarsRegs.dreqFifo[0];
    }
    return 0;
}
// Replaces one byte of the field and leaves the others, as software may set an address in pieces.
void set_byte24(u32* field, u32 shift, u8 v) { *field = (*field & ~(0xFFu << shift)) | ((u32)v << shift); }
void dreq_write_byte(u32 offset, u8 v) {
    switch (offset) {
        case 0x09: set_byte24(&MarsRegs.dreqSource, 16, v); break;
        case 0x0A: set_byte24(&MarsRegs.dreqSource, 8, v); break;
        case 0x0B: set_byte24(&MarsRegs.dreqSource, 0, v); break;
        case 0x0D: set_byte24(&MarsRegs.dreqDest, 16, v); break;
        case 0x0E: set_byte24(&MarsRegs.dreqDest, 8, v); break;
        case 0x0F: set_byte24(&MarsRegs.dreqDest, 0, v); break;
        case 0x10: MarsRegs.dreqLength = (u16)((MarsRegs.dreqLength & 0xFF) | v << 8); break;
        case 0x11: MarsRegs.dreqLength = (u16)((MarsRegs.dreqLength & 0xFF00) | v); break;
        case 0x12: MarsRegs.dreqFifo[0] = (u16)((MarsRegs.dreqFifo[0] & 0xFF) | v << 8); break;
        case 0x13: MarsRegs.dreqFifo[0] = (u16)((MarsRegs.dreqFifo[0] & 0xFF00) | v); break;
    }
}

// The word being put into the FIFO lands at its tail (the first word when it is empty).
u16& fifo_tail() {
    // The count is in bytes, two for each word.
    u32 n = MarsRegs.dreqFifoCount / 2;
    // Limited to the last slot, so a word put into a full FIFO overwrites that slot instead of
    // memory behind the array.
    return MarsRegs.dreqFifo[n < 8 ? n : 7];
}

// The mask belongs to the CPU that writes, but hen is shared, so the last writer decides it for
// both.
void set_mask(Sh2Context* c, u8 value) {
    u32 i = MarsCpuIndex(c);
    u8 old = MarsRegs.intMask[i];
    MarsRegs.hen = value;
    MarsRegs.intMask[i] = value;
    u8 command = i ? 2 : 1;
    // A command sent while it was masked is still held in intControl and is delivered when the
    // mask opens. Rewriting an already open mask does not raise it again.
    if (!(old & 2) && (value & 2) && (MarsRegs.intControl & command)) MarsRaiseOn(i, MarsSourceCmd);
}

// ---- 68000 side, byte by byte
u8 m68k_read_byte(u32 o) {
    switch (o) {
        case 0x00: return MarsRegs.fm & 0x80;
        case 0x01: return (u8)(0x80 | (MarsRegs.res & 2) | (MarsRegs.aden & 1));
        case 0x03: return MarsRegs.intControl;
        case 0x05: return MarsRegs.bank;
        case 0x07: return MarsRegs.dreqControl;
        case 0x1B: return MarsRegs.tv;
    }
    if (o >= 0x08 && o < 0x14) return dreq_byte(o);
    if (o >= 0x20 && o < 0x30) return comm_byte(o);
    if (o >= 0x30) return PwmReadByte(o);
    return 0;
}

void m68k_write_byte(u32 o, u8 v) {
    switch (o) {
        case 0x00: MarsRegs.fm = v & 0x80; return;
        case 0x01: {
            // Only the change from 0 to 1 resets the CPUs. The old bits are compared here, so they
            // must not be stored until both tests are done.
            if (!(MarsRegs.res & 2) && (v & 2)) Sh2ResetPair();
            if (!(MarsRegs.aden & 1) && (v & 1)) {
                MarsState |= MarsStateEnabled;
                M68kMapChanged(M68kMapMegaDrive);  // the boot vectors and the ROM windows appear
            }
            MarsRegs.res = v & 2;
            MarsRegs.aden = v & 1;
            return;
        }
        case 0x03: {
            // Bit 0 commands the master and bit 1 the slave, each on its change from 0 to 1. If
            // the CPU masks it, the bit stays set and set_mask raises it later.
            u8 old = MarsRegs.intControl;
            MarsRegs.intControl = v;
            for (u32 i = 0; i < 2; i++) {
                u8 bit = (u8)(1u << i);
                if (!(old & bit) && (v & bit) && (MarsRegs.intMask[i] & 2)) MarsRaiseOn(i, MarsSourceCmd);
            }
            return;
        }
        case 0x05:
            // Two bits choose one of four 1 MB banks, and the 68000's map has to be told because
            // the ROM window now shows other data.
            MarsRegs.bank = v & 3;
            M68kMapChanged(M68kMapMegaDrive);
            return;
        case 0x07:
            MarsRegs.dreqControl = v & 0x87;
            // Clearing the enable bit also throws away words that no channel has taken.
            if (!(v & 4)) empty_fifo();
            return;
        // The high byte only waits in the tail slot. The low byte completes the word and advances
        // the FIFO, so it has to come second.
        case 0x12: fifo_tail() = (u16)((fifo_tail() & 0xFF) | v << 8); return;
        case 0x13:
            fifo_tail() = (u16)((fifo_tail() & 0xFF00) | v);
            MarsDreqFifoWrite();
            return;
        case 0x1B: MarsRegs.tv = v; return;
    }
    if (o >= 0x08 && o < 0x12)
        dreq_write_byte(o, v);
    else if (o >= 0x20 && o < 0x30)
        comm_write(o, MarsByte, v);
    else if (o >= 0x31 && o <= 0x39)
        PwmWriteByte(o, v);
}

}  // namespace

void MarsRaiseOn(u32 index, u8 source) {
    Sh2RaiseInterrupt(cpu(index), kSources[source].level, kSources[source].vector);
}

void MarsRaiseVInt() { raise_shared(MarsSourceV); }
void MarsRaiseHInt() { raise_shared(MarsSourceH); }
void MarsRaisePwmInt() { raise_shared(MarsSourcePwm); }

u16 MarsM68kRegRead(u32 offset, MarsWidth w) {
    u32 o = offset & 0x3F;
    if (w == MarsByte) return m68k_read_byte(o);
    // Words are aligned down, so an odd offset reads the word that contains it.
    o &= ~1u;
    if (o >= 0x30) return PwmReadWord(o);
    return (u16)(m68k_read_byte(o) << 8 | m68k_read_byte(o + 1));
}

void MarsM68kRegWrite(u32 offset, MarsWidth w, u16 value) {
    u32 o = offset & 0x3F;
    if (w == MarsByte) {
        m68k_write_byte(o, (u8)value);
        return;
    }
    o &= ~1u;
    if (o == 0x00) {
        // The two halves are separate registers: the upper byte carries only FM, and the lower one
        // goes through the reset and enable logic.
        MarsRegs.fm = (u8)(value >> 8) & 0x80;
        m68k_write_byte(0x01, (u8)value);
    } else if (o == 0x12) {
        fifo_tail() = value;
        MarsDreqFifoWrite();
    } else if (o >= 0x30) {
        // From the 68000 only the control byte is written here; the interval in the upper byte is
        // left alone, as it is for byte writes to 0x30.
        if (o == 0x30)
            PwmWriteByte(0x31, (u8)value);
        else if (o <= 0x38)
            PwmWriteWord(o, value);
    } else if (o >= 0x20 || (o >= 0x08 && o < 0x12)) {
        if (o >= 0x20) {
            comm_write(o, MarsWord, value);
        } else {
            dreq_write_byte(o, (u8)(value >> 8));
            dreq_write_byte(o + 1, (u8)value);
        }
    } else {
        // The remaining registers sit at odd offsets, so only the low byte of the word matters: a
        // bank number written as a word to 0x04 goes to 0x05.
        m68k_write_byte(o + 1, (u8)value);
    }
}

// Called once per finished word, already stored at the tail. It counts the word and, if a DMA
// channel is listening, moves everything waiting into SH-2 memory at once.
static void MarsDreqFifoWrite() {
    // With the FIFO disabled the word is discarded.
    if (!(MarsRegs.dreqControl & 4)) {
        empty_fifo();
        MarsRegs.dreqControl &= (u8)~0x04;
        return;
    }
    // Eight words make 16 bytes, which sets the full flag the 68000 polls.
    MarsRegs.dreqFifoCount += 2;
    if (MarsRegs.dreqFifoCount >= 16) MarsRegs.dreqControl |= 0x80;
    Sh2Context* ch = nullptr;
    // The master is asked first. The channel's source must be the FIFO register at 0x4012, and
    // both the channel and its controller must be enabled.
    for (Sh2Context* c : {&Sh2Master, &Sh2Slave}) {
        // SAR0, CHCR0, DMAOR
        if ((c->dmac[0] & 0x0FFFFFFF) == 0x4012 && (c->dmac[3] & 1) && (c->dmac[12] & 1)) {
            ch = c;
            break;
        }
    }
    if (!ch) {
        // With no channel listening the count steps back to seven words, so the next word replaces
        // the eighth. The full flag stays set.
        if (MarsRegs.dreqFifoCount >= 16) MarsRegs.dreqFifoCount = 14;
        return;
    }
    u32 words = MarsRegs.dreqFifoCount / 2;
    // Emptied before the words are moved; they are read from the array, which stays intact.
    MarsRegs.dreqFifoCount = 0;
    for (u32 i = 0; i < words; i++) {
        MarsRegs.dreqControl &= (u8)~0x80;
        Sh2WriteWord(ch, ch->dmac[1], MarsRegs.dreqFifo[i]);
        // The destination always rises by one word, whatever step the channel's control register
        // asks for.
        ch->dmac[1] += 2;
        // The count running out ends the channel's transfer as any other source would.
        if (--ch->dmac[2] == 0) Sh2DmaTransferEnd(ch, 0);
        // The 68000's own length also ends the transfer. Words still in the FIFO are then dropped
        // and the enable bit is cleared.
        if (--MarsRegs.dreqLength == 0) {
            empty_fifo();
            MarsRegs.dreqControl &= (u8)~0x04;
            return;
        }
    }
}

// ---- SH-2 side
u32 MarsSh2RegRead(Sh2Context* c, u32 offset, MarsWidth w) {
    u32 o = offset & 0x3F;
    if (o >= 0x20 && o < 0x30) {
        // The ports take all three widths in the same way, so they are handled before the split by
        // width.
        u32 v = comm_read(o, w);
        // A CPU polling for this word gives up the rest of its slice.
        if (w == MarsLong && v == 0xBEEFFACE) {
            // With no cycles left its run can end, and the other CPUs get their turn to change the
            // port.
            c->cycles = 0;
            Sh2ReadHoldsWhile(c, INT32_MAX);
        }
        return v;
    }
    if (w == MarsLong) {
        switch (o & ~3u) {
            // The register word is returned in the upper half, and the lower half reads 0.
            case 0x00: return MarsSh2RegRead(c, 0, MarsWord) << 16;
            case 0x04: return (u32)MarsRegs.hCount << 16;
            case 0x08: return MarsRegs.dreqSource & 0xFFFFFF;
            case 0x0C: return MarsRegs.dreqDest & 0xFFFFFF;
            case 0x10: return (u32)MarsRegs.dreqLength << 16 | MarsRegs.dreqFifo[0];
        }
        return 0;
    }
    if (w == MarsWord) {
        o &= ~1u;
        if (o == 0x1A) return 0xFFFF;
        if (o >= 0x30) return PwmReadWord(o);
        // Words are built from two byte reads, so a register added to the byte switch below also
        // appears here.
        return MarsSh2RegRead(c, o, MarsByte) << 8 | MarsSh2RegRead(c, o + 1, MarsByte);
    }
    switch (o) {
        case 0x00:
            // FM is bit 7 and the adapter's enable moves to bit 1. Bit 0 reads 1 when the machine
            // is not a plain Mega Drive.
            return (u32)((MarsRegs.fm & 0x80) | ((MarsRegs.aden & 1) << 1) |
                         (SysMachine != MachineMegaDrive ? 1 : 0));
        // Each CPU reads back its own mask.
        case 0x01: return MarsRegs.intMask[MarsCpuIndex(c)];
        case 0x05: return MarsRegs.hCount;
        case 0x06: return 0x40;
        case 0x07: return MarsRegs.dreqControl;
        case 0x08:
        case 0x0C: return 0;
    }
    if (o >= 0x08 && o < 0x14) return dreq_byte(o);
    if (o >= 0x30) return PwmReadByte(o);
    return 0;
}

void MarsSh2RegWrite(Sh2Context* c, u32 offset, MarsWidth w, u32 value) {
    u32 o = offset & 0x3F;
    if (o >= 0x20 && o < 0x30) {
        comm_write(o, w, value);
        return;
    }
    if (w == MarsLong) {
        switch (o & ~3u) {
            // Only the upper word holds a register, so the lower one is ignored.
            case 0x00: MarsSh2RegWrite(c, 0, MarsWord, value >> 16); break;
            case 0x04: MarsRegs.hCount = (u8)(value >> 16); break;
            // The clear registers act on the access itself and ignore the value. Clearing a
            // pending bit lets raise_shared deliver that source again.
            case 0x14: MarsRegs.pending &= (u8)~0x08; break;
            case 0x18:
                // One long covers two clear registers, H at 0x18 and the command at 0x1A, so both
                // are cleared.
                MarsRegs.pending &= (u8)~0x04;
                MarsRegs.intControl = 0;
                break;
            case 0x1C: MarsRegs.pending &= (u8)~0x01; break;
            case 0x30:
            case 0x34:
            case 0x38:
            case 0x3C:
                // The upper word goes first: a long at 0x34 puts one width into the left FIFO and
                // the next into the right.
                PwmWriteWord(o & ~3u, (u16)(value >> 16));
                PwmWriteWord((o & ~3u) + 2, (u16)value);
                break;
        }
        return;
    }
    if (w == MarsWord) {
        o &= ~1u;
        switch (o) {
            case 0x00:
                MarsRegs.fm = (u8)(value >> 8) & 0x80;
                // Starts the busy count again; MarsRunSh2s takes each slice's cycles off it.
                MarsRegs.fillBusy = 0x800;
                set_mask(c, (u8)value);
                return;
            case 0x04: MarsRegs.hCount = (u8)value; return;
            case 0x16: MarsRegs.pending &= (u8)~0x08; return;
            case 0x18: MarsRegs.pending &= (u8)~0x04; return;
            // Drops the command for both CPUs, since they share the register.
            case 0x1A: MarsRegs.intControl = 0; return;
            case 0x1C: MarsRegs.pending &= (u8)~0x01; return;
        }
        if (o >= 0x30) PwmWriteWord(o, (u16)value);
        return;
    }
    u8 v = (u8)value;
    switch (o) {
        case 0x00:
            MarsRegs.fm = v & 0x80;
            MarsRegs.fillBusy = 0x800;
            return;
        case 0x01: set_mask(c, v); return;
        case 0x05: MarsRegs.hCount = v; return;
        // A byte write clears only through the odd address; the even half of the register does
        // nothing.
        case 0x17: MarsRegs.pending &= (u8)~0x08; return;
        case 0x19: MarsRegs.pending &= (u8)~0x04; return;
        case 0x1B: MarsRegs.intControl = 0; return;
        case 0x1D: MarsRegs.pending &= (u8)~0x01; return;
    }
    if (o >= 0x08 && o < 0x14)
        dreq_write_byte(o, v);
    else if (o >= 0x30)
        PwmWriteByte(o, v);
}

void MarsResetRegisters() {
    // Two things outlive the wipe: which identification bytes have been read, and the running line
    // counter for the H interrupt.
    u8 idRead[4];
    memcpy(idRead, MarsRegs.idRead, 4);
    u8 hCounter = MarsRegs.hCounter;
    // Sets every field to its default, which also opens both interrupt masks' bits to 0 and
    // forgets pending sources.
    MarsRegs = MarsRegsRecord{};
    memcpy(MarsRegs.id, "MARS", 4);
    memcpy(MarsRegs.idRead, idRead, 4);
    MarsRegs.hCounter = hCounter;
    memset(MarsPalette, 0, sizeof MarsPalette);
    // The PWM keeps its state outside MarsRegs, so the wipe above does not reach it.
    PwmReset();
    M68kMapChanged(M68kMapMegaDrive);  // the ROM bank is back to 0
    memset(MarsPaletteHost, 0, sizeof MarsPaletteHost);
}

// After this all four bytes have to be read again before id_byte can start the 32X.
void MarsClearIdentification() { memset(MarsRegs.idRead, 0, sizeof MarsRegs.idRead); }
