// Each SH-2's on-chip units at 0xFFFFFE00-0xFFFFFFFF: the serial link between the two
// CPUs, the interrupt levels and vectors, the watchdog, the cache control, the divider,
// an image of the break controller and the two-channel DMA controller.
#include <cstring>
#include <initializer_list>

#include "common/endian.h"

#include "mars/mars_internal.h"

// One bit per DMA channel that is enabled but waits for a request instead of running by itself.
// Both CPUs share it, and while it is nonzero MarsRunSh2s calls Sh2DmaToPwm after each pair of
// runs.
u8 Sh2DmaWaiting = 0;

namespace {

Sh2Context* other(const Sh2Context* c) { return (c->isMaster & 1) ? &Sh2Slave : &Sh2Master; }

// Long indexes into the dmac array, which starts at 0xFF80: kDmaor is 12, so it sits at 0xFF80 +
// 12 * 4 = 0xFFB0.
enum : u32 {
    kSar0 = 0,
    kDar0 = 1,
    kTcr0 = 2,
    kChcr0 = 3,
    kSar1 = 4,
    kDar1 = 5,
    kTcr1 = 6,
    kChcr1 = 7,
    kVcrDma0 = 8,
    kVcrDma1 = 10,
    kDmaor = 12,
};

// ---- serial link
u32 sci_read(const Sh2Context* c, u32 r) {
    switch (r) {
        case 0xFE02: return c->scr;
        case 0xFE03: return c->tdr;
        case 0xFE04: return c->ssr;
        case 0xFE05: return c->rdr;
    }
    return 0;
}

// Only a write to the status register (0xFE04) can send, so the data byte has to be in tdr before
// the flag is cleared.
void sci_write(Sh2Context* c, u32 r, u8 v) {
    switch (r) {
        case 0xFE02: c->scr = v; return;
        case 0xFE03: c->tdr = v; return;
        case 0xFE04: break;
        default: return;
    }
    // The upper five bits can be cleared but not set by a write: a 1 keeps what was there. The
    // lower three are stored as written.
    c->ssr = (u8)((v & 7) | (v & c->ssr & 0xF8));
    // Bit 7 still set means the transmit register was not handed over, so there is nothing to
    // send.
    if (c->ssr & 0x80) return;
    Sh2Context* to = other(c);
    // The sender must have its transmitter enabled and the other CPU its receiver. Otherwise the
    // byte stays in tdr and bit 7 stays clear.
    if (!(c->scr & 0x20) || !(to->scr & 0x10)) return;
    to->rdr = c->tdr;
    // The byte arrives within the write itself, so the sender sees "empty" and "transmission
    // ended" straight away.
    c->ssr |= 0x84;
    to->ssr |= 0x40;
    if (to->scr & 0x40) Sh2RaiseInterrupt(to, to->sciRxLevel, to->sciRxVector);
}

// ---- divider, by long index 0-7 of FF00-FF1F (FF18 and FF1C are FF10 and FF14 again)
u32* divider(Sh2Context* c, u32 r) {
    switch ((r >> 2) & 7) {
        case 0: return &c->dvsr;
        case 1: return &c->dvdnt;
        case 2: return &c->dvcr;
        case 3: return &c->vcrdiv;
        case 4:
        case 6: return &c->dvdnth;
        default: return &c->dvdntl;
    }
}

// Packs the three levels as the register holds them: 3, 2 and 1 for divider, DMA and watchdog give
// 0x3210.
u32 ipra(const Sh2Context* c) { return (u32)(c->divuLevel << 12 | c->dmacLevel << 8 | c->wdtLevel << 4); }
void set_ipra(Sh2Context* c, u32 v) {
    c->divuLevel = (v >> 12) & 15;
    c->dmacLevel = (v >> 8) & 15;
    c->wdtLevel = (v >> 4) & 15;
}

// The caller must check in_ubc first, as nothing here limits the index.
u8* ubc(Sh2Context* c, u32 r) { return c->ubcImage + (r - 0xFF40); }
// The whole access has to fit: at 0xFF68 a word passes, while a long would end at 0xFF6C and is
// refused.
bool in_ubc(u32 r, u32 w) { return r >= 0xFF40 && r + w <= 0xFF6A; }

// Mode 0 holds the address, 1 moves it up, and the others move it down by adding the negative as
// an unsigned number.
u32 step(u32 mode, u32 unit) { return mode == 0 ? 0 : mode == 1 ? unit : (u32) - (s32)unit; }

// Runs a self-requesting channel to its end inside the register write that enabled it, or marks
// the channel as waiting.
void dma_channel(Sh2Context* c, u32 ch) {
    u32* d = c->dmac + 4 * ch;  // SAR, DAR, TCR, CHCR
    u32 chcr = d[3];
    // The channel needs its enable bit set and its transfer-end bit clear, so a finished transfer
    // does not run again on the next register write.
    if (!(chcr & 1) || (chcr & 2)) return;
    if (!(chcr & 0x200)) {
        Sh2DmaWaiting |= (u8)(1u << ch);
        return;
    }
    u32 ts = (chcr >> 10) & 3;
    u32 unit = ts == 0 ? 1 : ts == 1 ? 2 : 4;
    // Size 3 is moved as longs with the source always rising by 4, and the count goes down once
    // per long.
    u32 sourceStep = ts == 3 ? 4 : step((chcr >> 12) & 3, unit);
    u32 destStep = step((chcr >> 14) & 3, unit);
    // A count of 0 is the full 24-bit count, so every transfer ends.
    u32 count = d[2] & 0xFFFFFF;
    if (!count) count = 0x1000000;
    for (; count; count--) {
        u32 v = unit == 1 ? Sh2ReadByte(c, d[0]) : unit == 2 ? Sh2ReadWord(c, d[0]) : Sh2ReadLong(c, d[0]);
        // The addresses are stepped in the registers themselves, so they end up just past the last
        // unit, as software reading them back expects.
        d[0] += sourceStep;
        if (unit == 1)
            Sh2WriteByte(c, d[1], v);
        else if (unit == 2)
            Sh2WriteWord(c, d[1], v);
        else
            Sh2WriteLong(c, d[1], v);
        d[1] += destStep;
    }
    d[2] = 0;
    Sh2DmaTransferEnd(c, ch);
}

}  // namespace

void Sh2DmaTransferEnd(Sh2Context* c, u32 channel) {
    u32& chcr = c->dmac[channel ? kChcr1 : kChcr0];
    chcr |= 2;
    // Both channels share one interrupt level, but each has its own vector.
    if (chcr & 4) Sh2RaiseInterrupt(c, c->dmacLevel, c->dmac[channel ? kVcrDma1 : kVcrDma0] & 0xFF);
}

static void Sh2DmaChannel0(Sh2Context* c) { dma_channel(c, 0); }
static void Sh2DmaChannel1(Sh2Context* c) { dma_channel(c, 1); }

u32 Sh2OnChipReadByte(Sh2Context* c, u32 address) {
    u32 r = address & 0xFFFF;
    if (r < 0xFE10) return sci_read(c, r);
    switch (r) {
        case 0xFEE2: return (u32)(c->divuLevel << 4 | c->dmacLevel);
        case 0xFEE3: return (u32)(c->wdtLevel << 4);
        case 0xFEE4: return c->wdtVector;
        case 0xFE80: return c->wtcsr;
        // The visible counter is the top byte of a 32-bit count. The 24 bits below it hold the
        // fraction of a step.
        case 0xFE81: return c->wdtCount >> 24;
        case 0xFE83: return c->rstcsr;
        case 0xFE92: return c->ccr;
    }
    return 0;
}

u32 Sh2OnChipReadWord(Sh2Context* c, u32 address) {
    u32 r = address & 0xFFFE;
    if (r >= 0xFF00 && r < 0xFF20) return (r & 2) ? *divider(c, r) & 0xFFFF : *divider(c, r) >> 16;
    if (r == 0xFEE2) return ipra(c);
    if (r == 0xFEE4) return (u32)c->wdtVector << 8;
    if (in_ubc(r, 2)) return ReadBe16(ubc(c, r));
    return 0;
}

u32 Sh2OnChipReadLong(Sh2Context* c, u32 address) {
    u32 r = address & 0xFFFC;
    if (r >= 0xFF00 && r < 0xFF20) return *divider(c, r);
    if (r == 0xFEE0) return ipra(c);
    if (r == 0xFEE4) return (u32)c->wdtVector << 24;
    if (in_ubc(r, 4)) return ReadBe32(ubc(c, r));
    // The DMA registers answer long accesses only; byte and word reads of them give 0.
    if (r >= 0xFF80 && r <= 0xFFB0) return c->dmac[(r - 0xFF80) >> 2];
    return 0;
}

void Sh2OnChipWriteByte(Sh2Context* c, u32 address, u32 value) {
    u32 r = address & 0xFFFF;
    u8 v = (u8)value;
    if (r < 0xFE10) {
        sci_write(c, r, v);
        return;
    }
    switch (r) {
        case 0xFEE2:
            c->divuLevel = v >> 4;
            c->dmacLevel = v & 15;
            break;
        case 0xFEE3: c->wdtLevel = v >> 4; break;
        case 0xFEE4: c->wdtVector = v; break;
        case 0xFE92:
            // The purge bit acts once and is not kept, so it reads back as 0.
            if (v & 0x10) Sh2CachePurge(c);
            c->ccr = v & (u8)~0x10;
            break;
    }
}

void Sh2OnChipWriteWord(Sh2Context* c, u32 address, u32 value) {
    u32 r = address & 0xFFFE;
    u32 v = value & 0xFFFF;
    if (r == 0xFE60) {
        c->sciRxLevel = (u8)(v >> 12);
    } else if (r < 0xFE60 || r == 0xFE62) {
        c->sciRxVector = v & 0x7F;
    } else if (r >= 0xFF00 && r < 0xFF20) {
        // A word write only replaces half of the register. Divisions are started by long writes
        // alone.
        u32* d = divider(c, r);
        *d = (r & 2) ? (*d & 0xFFFF0000) | v : (*d & 0xFFFF) | v << 16;
    } else if (r == 0xFEE2) {
        set_ipra(c, v);
    } else if (r == 0xFEE4) {
        c->wdtVector = (u8)(v >> 8);
    } else if (r == 0xFE80) {
        // Each shift places a cycle count below the visible byte: with 18, 64 cycles make 64 << 18
        // = 1 << 24, one visible step.
        static const u8 kShift[8] = {23, 18, 17, 16, 15, 14, 12, 11};
        // The upper byte is a key that chooses between counter and control, and a word with any
        // other key is ignored.
        if ((v >> 8) == 0x5A) {
            c->wdtCount = (v & 0xFF) << 24;
        } else if ((v >> 8) == 0xA5) {
            c->wtcsr = (u8)v;
            c->wdtShift = kShift[v & 7];
        }
    } else if (r == 0xFE82) {
        // The 0x5A key writes the low seven bits and keeps the overflow flag; only the exact word
        // 0xA500 clears that flag.
        if ((v >> 8) == 0x5A)
            c->rstcsr = (u8)((c->rstcsr & 0x80) | (v & 0x7F));
        else if (v == 0xA500)
            c->rstcsr &= 0x7F;
    } else if (in_ubc(r, 2)) {
        WriteBe16(ubc(c, r), (u16)v);
    }
}

void Sh2OnChipWriteLong(Sh2Context* c, u32 address, u32 value) {
    u32 r = address & 0xFFFC;
    if (r >= 0xFF00 && r < 0xFF20) {
        *divider(c, r) = value;
        // Taken from the address, so the copies at 0xFF18 and 0xFF1C act like 0xFF10 and 0xFF14.
        u32 reg = (r >> 2) & 7;
        if (reg == 1) {
            Sh2DivuDivide32(c);
        } else if (reg == 4 || reg == 6) {
            c->dvdnthWritten = 1;
        } else if (reg == 5 || reg == 7) {
            // The low half starts the 64-bit division only if the high half was written since the
            // last one, as Sh2DivuDivide64 clears the flag. Otherwise the value is just stored.
            if (c->dvdnthWritten) Sh2DivuDivide64(c);
        }
    } else if (r == 0xFEE0) {
        set_ipra(c, value & 0xFFFF);
    } else if (r == 0xFEE4) {
        c->wdtVector = (u8)(value >> 24);
    } else if (in_ubc(r, 4)) {
        WriteBe32(ubc(c, r), value);
    } else if (r >= 0xFF80 && r <= 0xFFB0) {
        c->dmac[(r - 0xFF80) >> 2] = value;
        // Cleared before both channels are looked at again, so a channel that was just disabled
        // does not stay marked as waiting.
        Sh2DmaWaiting = 0;
        Sh2DmaChannel0(c);
        Sh2DmaChannel1(c);
    }
}

void Sh2WatchdogSliceEnd(Sh2Context* c, s32 sliceBudget) {
    if (!(c->wtcsr & 0x20)) return;
    // The sum is 64 bits wide so that the carry out of bit 31 marks the overflow. A count of
    // 0xFF000000 with shift 23 and a budget of 1 adds 2 << 23 = 0x1000000, which overflows and
    // leaves 0.
    u64 sum = (u64)c->wdtCount + ((u64)(u32)(sliceBudget + 1) << c->wdtShift);
    c->wdtCount = (u32)sum;
    if (!(sum >> 32)) return;
    if (c->wtcsr & 0x40) {
        c->rstcsr |= 0x80;  // reset mode: flagged, the CPU is never reset
    } else {
        // Interval mode: the overflow flag is set and the interrupt raised, once per call however
        // far the count ran.
        c->wtcsr |= 0x80;
        Sh2RaiseInterrupt(c, c->wdtLevel, c->wdtVector);
    }
}

// Channel 1 of the slave, else the master, aimed at a PWM FIFO register, fills both
// FIFOs up to four entries. A channel whose transfer has ended (TE) feeds no more.
void Sh2DmaToPwm() {
    // The slave is tried first, and the first CPU whose channel matches is the only one served in
    // this call.
    for (Sh2Context* c : {&Sh2Slave, &Sh2Master}) {
        // The top four address bits are dropped, so the register matches through any of its
        // mirrors.
        const u32 dar = c->dmac[kDar1] & 0x0FFFFFFF;
        const u32 chcr = c->dmac[kChcr1];
        if (dar < 0x4034 || dar > 0x4038 || !(chcr & 1) || (chcr & 2) || !(c->dmac[kDmaor] & 1)) continue;
        u32 pos = PwmState.countLeft;
        bool ended = false;
        while (pos < 4) {
            const u32 w = Sh2ReadWord(c, c->dmac[kSar1]);
            c->dmac[kSar1] += 2;
            PwmState.fifoLeft[pos] = PwmState.fifoRight[pos] = w;
            pos++;
            // Kept to 24 bits, so a count of 0 wraps to 0xFFFFFF and stands for the full 0x1000000
            // words.
            c->dmac[kTcr1] = (c->dmac[kTcr1] - 1) & 0xFFFFFF;
            if (c->dmac[kTcr1] == 0) {
                ended = true;
                break;
            }
        }
        // Raised after the loop, so the end is signalled once, with the count already at 0.
        if (ended) Sh2DmaTransferEnd(c, 1);
        PwmState.countLeft = PwmState.countRight = pos;
        return;
    }
}
