// The gate array's registers as the main CPU (0xA12000) and the sub CPU (0xFF8000) see
// them: sub CPU reset and bus, interrupts, communication, the memory-mode handshakes,
// PRG-RAM protection, timer, stopwatch and the font expander. The data controller, drive
// and graphics ASIC registers are passed on.
#include <cstring>

#include "cpu/m68k/m68k.h"
#include "md/md.h"
#include "mcd/mcd_disc.h"
#include "mcd/mcd_internal.h"

u8 McdGateArray[2 * McdGateArraySide];
u32 McdTimerAccum;
u32 McdStopwatchAccum;

void McdSubRaiseIrq(u8 mask) {
    if (McdSubRegs[0x33] & mask) M68kSubContext.pending |= mask;
}

void McdSubRaiseSubcodeIrq() { McdSubRaiseIrq(McdIrqSubcode); }

void McdGateArrayReset() {
    memset(McdGateArray, 0, sizeof McdGateArray);
    McdMainRegs[1] = McdSubBusRequest;
    McdMainRegs[3] = McdModeReturn;
    McdSubRegs[0] = 1;
    McdSubRegs[3] = 1;
    StampBusy = 0;
    McdSubRegs[0x65] = 0;
    McdWordRamMapsChanged();
}

static void McdFontExpand() {
    u8 c0 = McdSubRegs[0x4D] & 0x0F, c1 = McdSubRegs[0x4D] >> 4;
    u32 bits = (u32)(McdSubRegs[0x4E] << 8) | McdSubRegs[0x4F];
    for (u32 j = 0; j < 8; j++) {
        u8 hi = (bits >> (15 - 2 * j)) & 1 ? c1 : c0;
        u8 lo = (bits >> (14 - 2 * j)) & 1 ? c1 : c0;
        McdSubRegs[0x50 + j] = (u8)((hi << 4) | lo);
    }
}

static u8 stopwatch_byte(u32 r) {
    return (r & 1) ? (u8)(McdStopwatchAccum >> 19) : (u8)((McdStopwatchAccum >> 27) & 0x0F);
}

// ---- Main side

u8 McdMainRegRead(u32 r) {
    r &= 0x1FF;
    switch (r) {
        case 0x00: return (M68kSubContext.pending & 0x04) ? 0x81 : 0x80;
        case 0x01:
        case 0x02:
        case 0x03: return McdMainRegs[r];
        case 0x04: return CdcReadReg(0x04);
        case 0x06:
        case 0x07: return MdRomImage ? MdRomImage[0x72 + (r - 6)] : 0xFF;
        case 0x0C:
        case 0x0D: return stopwatch_byte(r);
        default: break;
    }
    if (r >= 0x0E && r < 0x30) return McdMainRegs[r];
    return 0;
}

static void release_sub(u8 old, u8 value) {
    if ((old & McdSubRunning) || !(value & McdSubRunning)) return;
    // The release resets the sub CPU: it starts from the vectors the main CPU left in PRG-RAM.
    M68kContext* current = M68kCurrentContext;
    M68kCurrentContext = &M68kSubContext;
    M68kSubContext.map = M68kMapMcdSub;
    M68kReset();
    M68kCurrentContext = current == &M68kSubContext ? &M68kMainContext : current;
}

// Main write of the memory mode: the PRG-RAM bank, and the hand-over of Word RAM.
static void main_write_mode(u8 byte) {
    u8& m = McdMainRegs[3];
    m &= 0x3F;
    u8 v = byte & 0xC2;
    if (m & McdMode1M) {
        m |= v ^ McdModeGiven;
    } else {
        m |= v;
        if (m & McdModeGiven) m = (u8)((m & ~3) | McdModeGiven);
    }
    M68kMapChanged(M68kMapMcdMain);
}

void McdMainRegWrite(u32 r, u8 value) {
    r &= 0x1FF;
    switch (r) {
        case 0x00:
            if (value & 1) McdSubRaiseIrq(McdIrqMainCpu);
            return;
        case 0x01: {
            u8 old = McdMainRegs[1];
            McdMainRegs[1] = value & 3;
            release_sub(old, value);
            return;
        }
        case 0x02: McdMainRegs[2] = value; return;
        case 0x03: main_write_mode(value); return;
        case 0x06:
        case 0x07:
            // The low word of the level-4 vector: the horizontal interrupt goes where this says.
            if (MdRomImage) MdRomImage[0x72 + (r - 6)] = value;
            return;
        case 0x0E:
        case 0x0F: McdMainRegs[0x0E] = McdSubRegs[0x0E] = value; return;
        default: break;
    }
    if (r >= 0x10 && r < 0x20) McdMainRegs[r] = McdSubRegs[r] = value;
}

// ---- Sub side

u8 McdSubRegRead(u32 r) {
    r &= 0x1FF;
    if (r >= 0x100) return McdSubcodeRing[r & 0x7F];
    switch (r) {
        case 0x00: return McdSubRegs[0];
        case 0x01: return McdSubRegs[1] |= 1;
        case 0x02: return McdMainRegs[2];
        case 0x03: return (u8)((McdMainRegs[3] & 7) | McdSubRegs[3]);
        case 0x04:
        case 0x05:
        case 0x07:
        case 0x0A:
        case 0x0B: return CdcReadReg(r);
        case 0x0C:
        case 0x0D: return stopwatch_byte(r);
        case 0x0E:
        case 0x0F: return McdMainRegs[r];
        case 0x30:
        case 0x31:
        case 0x33:
        case 0x36:
        case 0x37: return McdSubRegs[r];
        case 0x69: return McdSubcodeIndex;
        default: break;
    }
    if (r >= 0x10 && r < 0x30) return McdMainRegs[r];
    if (r >= 0x38 && r < 0x4C) return McdSubRegs[r];
    if (r >= 0x4D && r < 0x58) return McdSubRegs[r];
    if (r >= 0x58 && r < 0x68) {
        McdSubRegs[0x58] = (u8)((McdSubRegs[0x58] & 0x7F) | ((StampBusy & 1) << 7));
        return McdSubRegs[r];
    }
    return 0;
}

// Sub write of the memory mode: the 2M/1M switch (converting the layout), the priority
// mode, the bank swap of 1M and the return of Word RAM in 2M.
static void sub_write_mode(u8 b) {
    u8& m = McdMainRegs[3];
    if ((b ^ m) & McdMode1M) {
        McdWordRamConvert(b);
        if (b & McdMode1M)
            m &= (u8)~McdModeGiven;
        else
            m = (u8)((m & ~7) | McdModeGiven);
    }
    m = (u8)((m & ~McdMode1M) | (b & McdMode1M));
    McdSubRegs[3] = b & 0x18;
    if (m & McdMode1M) {
        if ((b ^ m) & McdModeReturn) m = (u8)((m & ~3) | (b & McdModeReturn));
    } else {
        m |= b & McdModeReturn;
        if (m & McdModeReturn) m = (u8)((m & ~3) | McdModeReturn);
    }
    McdWordRamMapsChanged();
}

static void sub_write_timer(u8 value) {
    McdSubRegs[0x31] = value;
    McdSubRegs[0x30] = 0;
    const M68kContext& s = M68kSubContext;
    // Written past the middle of the line, the first step comes half a line later.
    McdTimerAccum = s.cycles + s.lineCyclesAfterSlice < 397 ? (u32)(-(s32)(McdTimerRate / 2)) : 0;
}

void McdSubRegWrite(u32 r, u8 value) {
    r &= 0x1FF;
    switch (r) {
        case 0x00: McdSubRegs[0] = value; return;
        case 0x01: McdSubRegs[1] = 1; return;
        case 0x03: sub_write_mode(value); return;
        case 0x04:
        case 0x05:
        case 0x07:
        case 0x0A:
        case 0x0B: CdcWriteReg(r, value); return;
        case 0x0C:
        case 0x0D: McdStopwatchAccum = 0; return;
        case 0x0E: McdMainRegs[0x0F] = McdSubRegs[0x0F] = (u8)((value >> 1) | (value << 7)); return;
        case 0x0F: McdMainRegs[0x0F] = McdSubRegs[0x0F] = value; return;
        case 0x31: sub_write_timer(value); return;
        case 0x33:
            McdSubRegs[0x33] = value;
            M68kSubContext.pending &= (u8)(value | 0x81);
            return;
        case 0x34:
        case 0x35: McdSubRegs[r] = value; return;
        case 0x37: {
            u8 old = McdSubRegs[0x37];
            McdSubRegs[0x37] = (u8)((old & ~4) | (value & 4));
            if (!(old & 4) && (value & 4)) {
                memset(McdSubRegs + 0x38, 0, 9);
                McdSubRegs[0x41] = 0x0F;
                McdSubRaiseIrq(McdIrqDrive);
            }
            return;
        }
        case 0x4D:
        case 0x4E:
        case 0x4F:
            McdSubRegs[r] = value;
            McdFontExpand();
            return;
        default: break;
    }
    if (r >= 0x20 && r < 0x30) {
        McdMainRegs[r] = McdSubRegs[r] = value;
    } else if (r >= 0x38 && r < 0x4C) {
        McdSubRegs[r] = value;
        if (r == 0x4B) CddCommand();
    } else if (r >= 0x58 && r < 0x68) {
        McdSubRegs[r] = value;
        if (r == 0x67) StampStart();
    }
}
