// The 32X VDP's registers: bitmap mode, shift, the auto fill, frame select and blanking
// flags, and the palette with its host colours.
#include "mars/mars_internal.h"
#include "session/session.h"
#include "session/settings.h"

// Serves the 32X VDP's registers and palette to the SH-2s and the 68000, whose entry points share
// byte and word helpers working on MarsRegs. Writing the fill data runs the whole fill at once and
// leaves a busy time, which later SH-2 reads measure against their cycle budget. Palette entries
// stay in big-endian byte order, with a converted host copy beside them. MarsColourTable makes
// that copy, so it must be built before the palette is written or a state is loaded.
u16 MarsPalette[256];
// Each entry repeats its colour in both 16-bit halves, so 0x7C00 is kept as 0x7C007C00. Palette
// writes and state loads refresh it; rebuilding MarsColourTable alone does not.
u32 MarsPaletteHost[256];
u16 MarsColourTable[65536];

void MarsBuildColourTable() {
    const bool rgb565 = VidPixelFormat == VidPixelFormatRgb565;
    for (u32 i = 0; i < 65536; i++) {
        // The index is a palette entry as the host loads it: on a little-endian host bytes 00 1F
        // arrive as 0x1F00 and swap to 0x001F, full red, giving 0xF800 in RGB565 and 0x7C00
        // otherwise. Bit 15 is dropped.
        u32 colour = (i >> 8) | (i & 0xFF) << 8;  // the big-endian word
        u32 r = colour & 0x1F, g = (colour >> 5) & 0x1F, b = (colour >> 10) & 0x1F;
        MarsColourTable[i] = (u16)(rgb565 ? (r << 11 | g << 6 | b) : (r << 10 | g << 5 | b));
    }
}

static void MarsVdpAutoFill() {
    u8* fb = MarsDrawBuffer();
    u32 address = MarsRegs.fillAddress;
    for (u32 n = (u32)MarsRegs.fillLength + 1; n; n--) {
        // The fill data is kept in SH-2 byte order: store its two bytes as they are.
        u8* p = fb + (address & 0xFFFF) * 2;
        p[0] = (u8)(MarsRegs.fillData >> 8);
        p[1] = (u8)MarsRegs.fillData;
        // Just the low eight bits advance, so the fill wraps inside its 256-word page: from 0x12FE
        // with length 3 it writes words 0x12FE, 0x12FF, 0x1200 and 0x1201, then leaves 0x1202 in
        // the register.
        address = (address & 0xFF00) | ((address + 1) & 0xFF);
    }
    MarsRegs.fillAddress = (u16)address;
    // The words are already stored; this sets how long sh2_fen reports busy, so length 3 gives 16
    // cycles.
    MarsRegs.fillBusy = 3 * MarsRegs.fillLength + 7;
}

void MarsFrameSelectRequest(u8 value) {
    MarsRegs.fsRequest = value & 1;
    // With the mode bits zero or in vertical blank the select bit changes now; otherwise the
    // request waits in fsRequest and fbControl keeps the old bit.
    if ((MarsRegs.bitmapMode & 3) == 0 || (MarsRegs.fbStatus & MarsFbVblank)) {
        MarsRegs.fbControl = (u8)((MarsRegs.fbControl & ~1) | MarsRegs.fsRequest);
        // The direct entries hold a pointer taken from MarsDrawBuffer, so they are set again after
        // the select bit is written.
        MarsMapFrameBuffer();
    }
}

namespace {

u8 mode_high() { return CurrentCountry == CountryEurope ? 0 : 0x80; }

// Byte reads shared by both sides; FEN (offset 0xB) is the caller's.
u8 read_byte(u32 o) {
    switch (o) {
        case 0x0: return mode_high();
        case 0x1: return MarsRegs.bitmapMode;
        case 0x3: return MarsRegs.shift;
        case 0x5: return MarsRegs.fillLength;
        case 0x6: return (u8)(MarsRegs.fillAddress >> 8);
        case 0x7: return (u8)MarsRegs.fillAddress;
        case 0x8: return (u8)(MarsRegs.fillData >> 8);
        case 0x9: return (u8)MarsRegs.fillData;
        case 0xA: return MarsRegs.fbStatus;
        case 0xB: return MarsRegs.fbControl;
    }
    return 0;
}

void write_byte(u32 o, u8 v) {
    switch (o) {
        case 0x1: MarsRegs.bitmapMode = v; break;
        case 0x3: MarsRegs.shift = v; break;
        case 0x5: MarsRegs.fillLength = v; break;
        case 0x6: MarsRegs.fillAddress = (u16)((MarsRegs.fillAddress & 0xFF) | v << 8); break;
        case 0x7: MarsRegs.fillAddress = (u16)((MarsRegs.fillAddress & 0xFF00) | v); break;
        case 0x8: MarsRegs.fillData = (u16)((MarsRegs.fillData & 0xFF) | v << 8); break;
        // The low byte starts the fill, so byte writes must store 0x8 before 0x9.
        case 0x9:
            MarsRegs.fillData = (u16)((MarsRegs.fillData & 0xFF00) | v);
            MarsVdpAutoFill();
            break;
        case 0xB: MarsFrameSelectRequest(v); break;
    }
}

void write_word(u32 o, u16 v) {
    switch (o & 0xE) {
        case 0x0: MarsRegs.bitmapMode = (u8)v; break;
        case 0x2: MarsRegs.shift = (u8)v; break;
        case 0x4: MarsRegs.fillLength = (u8)v; break;
        case 0x6: MarsRegs.fillAddress = v; break;
        case 0x8:
            MarsRegs.fillData = v;
            MarsVdpAutoFill();
            break;
        case 0xA: MarsFrameSelectRequest((u8)v); break;
    }
}

u8 sh2_fen(Sh2Context* c) {
    // The fill runs while the budget is at least `clear`.
    const s32 clear = MarsSliceStartBudget[MarsCpuIndex(c)] - MarsRegs.fillBusy;
    // The budget counts down. Starting at 78 with fillBusy 16, clear is 62: the flag is set at 70
    // and still at 62, and drops at 61. A fillBusy of -1 puts clear above the starting budget,
    // which reads as idle.
    const s32 left = c->cycles - clear;
    if (left >= 0) Sh2ReadHoldsWhile(c, clear);
    MarsRegs.fbControl = (u8)((MarsRegs.fbControl & ~2) | (left < 0 ? 0 : 2));
    return MarsRegs.fbControl;
}

}  // namespace

u32 MarsSh2VdpRead(Sh2Context* c, u32 offset, MarsWidth w) {
    u32 o = offset & 0xF;
    if (w == MarsLong) {
        switch (o & 0xC) {
            case 0x0: return MarsSh2VdpRead(c, 0, MarsWord) << 16 | MarsRegs.shift;
            case 0x4: return (u32)MarsRegs.fillLength << 16 | MarsRegs.fillAddress;
            // The low half goes through the word read so that its busy flag is worked out afresh.
            case 0x8: return (u32)MarsRegs.fillData << 16 | MarsSh2VdpRead(c, 0xA, MarsWord);
        }
        return 0;
    }
    if (w == MarsWord) {
        o &= 0xE;
        if (o == 0xA) return (u32)MarsRegs.fbStatus << 8 | sh2_fen(c);
        if (o == 0x0) return (u32)mode_high() << 8 | MarsRegs.bitmapMode;
        if (o == 0x2 || o == 0x4) return read_byte(o + 1);
        return (u32)read_byte(o) << 8 | read_byte(o + 1);
    }
    if (o == 0xB) return sh2_fen(c);
    return read_byte(o);
}

void MarsSh2VdpWrite(u32 offset, MarsWidth w, u32 value) {
    u32 o = offset & 0xF;
    if (w == MarsLong) {
        switch (o & 0xC) {
            case 0x0:
                MarsRegs.bitmapMode = (u8)(value >> 16);
                MarsRegs.shift = (u8)value;
                break;
            case 0x4:
                MarsRegs.fillLength = (u8)(value >> 16);
                MarsRegs.fillAddress = (u16)value;
                break;
            case 0x8:
                MarsRegs.fillData = (u16)(value >> 16);
                // The fill comes before the frame select, so it lands in the buffer that was being
                // drawn when the write arrived.
                MarsVdpAutoFill();
                MarsFrameSelectRequest((u8)value);
                break;
        }
        return;
    }
    if (w == MarsWord)
        write_word(o, (u16)value);
    else
        write_byte(o, (u8)value);
}

u16 MarsM68kVdpRead(u32 offset, MarsWidth w) {
    u32 o = offset & 0xF;
    u16 v;
    if (w == MarsWord) {
        o &= 0xE;
        if (o == 0x0)
            v = (u16)(mode_high() << 8 | MarsRegs.bitmapMode);
        else if (o == 0x2 || o == 0x4)
            v = read_byte(o + 1);
        else
            v = (u16)(read_byte(o) << 8 | read_byte(o + 1));
    } else {
        v = read_byte(o);
    }
    // Successive 68000 reads of the control byte see FEN alternate.
    if ((o | 1) == 0xB) MarsRegs.fbControl ^= 2;
    // The value was taken before the flip: from a clear bit, successive reads give 0, 2, 0.
    return v;
}

void MarsM68kVdpWrite(u32 offset, MarsWidth w, u16 value) {
    // While bit 7 of fm is set, 68000 writes are dropped; reads are not held back here.
    if (MarsRegs.fm & 0x80) return;
    if (w == MarsWord)
        write_word(offset & 0xF, value);
    else
        write_byte(offset & 0xF, (u8)value);
}

u32 MarsPaletteRead(u32 offset, MarsWidth w) {
    const u8* p = reinterpret_cast<const u8*>(MarsPalette);
    if (w == MarsByte) return p[offset & 0x1FF];
    if (w == MarsWord) return MarsRead16(p, offset, 0x1FF);
    return MarsRead32(p, offset, 0x1FF);
}

void MarsPaletteWrite(u32 offset, MarsWidth w, u32 value) {
    u8* p = reinterpret_cast<u8*>(MarsPalette);
    if (w == MarsByte)
        p[offset & 0x1FF] = (u8)value;
    else if (w == MarsWord)
        MarsWrite16(p, offset, 0x1FF, value);
    else
        MarsWrite32(p, offset, 0x1FF, value);
    // The width itself is the byte count. A long write at 0x1FE wraps, so entries 255 and 0 are
    // both refreshed.
    for (u32 i = 0; i < w; i += 1) {
        u32 entry = ((offset + i) & 0x1FF) >> 1;
        u32 host = MarsColourTable[MarsPalette[entry]];
        MarsPaletteHost[entry] = host | host << 16;
    }
}
