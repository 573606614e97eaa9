// The VDP as the CPU sees it: the control and data ports, the register side effects, the
// status read with its interrupt acknowledge, the V and H counters and the palette.
#include <cstring>

#include "md/vdp/vdp.h"
#include "sms/sms_vdp.h"

// Mode 4 from the start, as after the machine init.
SmsVdpRecord SmsVdp = [] {
    SmsVdpRecord r{};
    // All other fields start at zero, so the table offsets stay 0 until register writes set them.
    r.mode = SmsVdpMode4;
    return r;
}();

namespace {
const u32 zero_u32 = 0, lines_262 = 262, lines_192 = 192;
const u8 zero_u8 = 0;
s32 zero_s32 = 0;
// Unlike the constants above, this must be writable, because the interrupt helpers and the status
// read modify it through irqLines.
u8 no_lines = 0;
u8* no_art = nullptr;
}  // namespace

// Defaults: line 0 of a 262-line frame with 192 lines, a Master System, drawing, RGB565.
SmsVdpHostLinks SmsVdpHost = {&zero_u32, &lines_262, &lines_192, &zero_u8, &zero_u8, &zero_u8,
                              &zero_u8,  &zero_u8,   &zero_u32,  &no_art,  &zero_u8, &zero_s32,
                              &zero_s32, &no_lines,  0x01,       0x0E};

// 11 power-on register values: Mode 4, display off.
static const u8 SmsVdpDefaults[11] = {0x06, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFB, 0x00, 0x00, 0x00, 0xFF};

// The Mega Drive's H32 counter table lends its first 228 bytes.
u8* const SmsHCounterTable = VdpHCounterTables.h32;

static inline bool is_gg() { return *SmsVdpHost.model == 1; }
static inline void assert_int() { *SmsVdpHost.irqLines |= SmsVdpHost.irqInt; }
static inline void drop_int() { *SmsVdpHost.irqLines &= (u8)~SmsVdpHost.irqInt; }
// The address wraps from 0x3FFF to 0, which keeps it within the 16 KB when it indexes VRAM.
static inline void next_address() { SmsVdp.address = (u16)((SmsVdp.address + 1) & 0x3FFF); }

static void SmsVdpWriteRegister(u32 index, u8 value);

// The first byte is only held; the second completes the address and its top two bits choose the
// command. Bytes 0x34, 0x52 set address 0x1234 for writing, and 0xFF, 0x82 put 0xFF in register 2.
void SmsVdpWriteControl(u8 b) {
    if (!SmsVdp.latched) {
        SmsVdp.firstByte = b;
        SmsVdp.latched = 1;
        return;
    }
    SmsVdp.latched = 0;
    SmsVdp.address = (u16)(((b & 0x3F) << 8) | SmsVdp.firstByte);
    switch (b >> 6) {
        case 0:
            SmsVdp.code = SmsVdpCodeVramRead;
            // The byte is fetched ahead, so the first data read returns the one at the address
            // just set.
            SmsVdp.readBuffer = VdpVram[SmsVdp.address];
            next_address();
            break;
        case 1: SmsVdp.code = SmsVdpCodeVramWrite; break;
        case 2: {
            SmsVdp.code = SmsVdpCodeVramWrite;
            u32 index = b & 0x3F;
            if (index < 16) {
                // The side effects must run before the store, because they compare the new value
                // with the old one in VdpRegs.
                SmsVdpWriteRegister(index, SmsVdp.firstByte);
                VdpRegs[index] = SmsVdp.firstByte;
            }
            break;
        }
        default: SmsVdp.code = SmsVdpCodeCram; break;
    }
}

// A lone control byte before a data access replaces only the address's low byte.
static inline void take_pending_byte() {
    if (SmsVdp.latched) {
        SmsVdp.address = (u16)((SmsVdp.address & 0x3F00) | SmsVdp.firstByte);
        SmsVdp.latched = 0;
    }
}

static void SmsVdpSmsColour(u32 index);

static void SmsVdpGgColour(u32 offset);

// Every code except the CRAM one writes to VRAM. The byte also replaces the read buffer, so a data
// read straight after returns it.
void SmsVdpWriteData(u8 b) {
    take_pending_byte();
    SmsVdp.readBuffer = b;
    if (SmsVdp.code == SmsVdpCodeCram) {
        if (!is_gg()) {
            u32 i = SmsVdp.address & 0x1F;
            VdpCram[i] = b;
            SmsVdpSmsColour(i);
        } else if (!(SmsVdp.address & 1)) {
            // A Game Gear colour takes two bytes, and the even one waits here until the odd one
            // arrives. A write at address 5 stores the pair at 4 and 5, which is colour 2.
            SmsVdp.ggCramLatch = b;
        } else {
            u32 o = (SmsVdp.address - 1u) & 0x3F;
            VdpCram[o] = SmsVdp.ggCramLatch;
            VdpCram[o + 1] = b;
            SmsVdpGgColour(o);
        }
    } else {
        VdpVram[SmsVdp.address] = b;
    }
    next_address();
}

// Reads run one byte behind the address: the buffered byte is returned and the buffer refilled for
// the next read.
u8 SmsVdpReadData() {
    take_pending_byte();
    u8 result = SmsVdp.readBuffer;
    SmsVdp.readBuffer = VdpVram[SmsVdp.address];
    next_address();
    return result;
}

// The two internal pending bits are hidden from the result but cleared with the flags, while the
// high byte of VdpStatus survives. A half-sent control command is dropped as well.
u8 SmsVdpReadStatus() {
    u8 result = (u8)(VdpStatus & 0xFC);
    VdpStatus &= 0xFF00;
    *SmsVdpHost.irqLines &= SmsVdpHost.irqKeepMask;
    SmsVdp.latched = 0;
    return result;
}

// Side effects of a register write; the caller stores the value afterwards.
static void SmsVdpWriteRegister(u32 index, u8 value) {
    // An unchanged value has no side effects, so code that needs them regardless stores the
    // complement first.
    if (value == VdpRegs[index]) return;
    if (SmsVdp.mode != SmsVdpMode4) {
        TmsWriteRegister(index, value);
        return;
    }
    const u8 changed = value ^ VdpRegs[index];
    switch (index) {
        case 0:
            // Enabling line interrupts raises one that is already pending. Both sources share a
            // single CPU line, so disabling this one releases it only when no frame interrupt is
            // pending.
            if (changed & 0x10) {
                if (value & 0x10) {
                    if (VdpStatus & SmsLineInterruptPending) assert_int();
                } else if (!(VdpStatus & SmsFrameInterruptPending)) {
                    drop_int();
                }
            }
            break;
        case 1:
            if (changed & 0x20) {
                if (value & 0x20) {
                    if (VdpStatus & SmsFrameInterruptPending) assert_int();
                } else if (!(VdpStatus & SmsLineInterruptPending)) {
                    drop_int();
                }
            }
            break;
        case 2:
            // The offset depends on the frame height at the time of the write: 0xFF gives 0x3800
            // with 192 lines and 0x3700 with more. After a height change the register has to be
            // forced to update it.
            SmsVdp.nameTableBase = *SmsVdpHost.activeLines == 192 ? (u32)(value & 0x0E) << 10
                                                                  : ((u32)(value & 0x0C) << 10) + 0x700;
            break;
        case 5: SmsVdp.spriteTableBase = (u32)(value & 0x7E) << 7; break;
        case 6: SmsVdp.spritePatternBase = (u32)(value & 0x04) << 11; break;
        default: break;
    }
}

// A value always differs from its complement in every bit, so both interrupt enables are examined
// again as well.
void SmsVdpForceRegister(u32 index) {
    const u8 value = VdpRegs[index];
    VdpRegs[index] = (u8)~value;
    SmsVdpWriteRegister(index, value);
    VdpRegs[index] = value;
}

// ---- Counters

u8 SmsVdpReadHCounter() {
    // The sum is the T-states left in the line, so the index falls as the line proceeds.
    s32 position = *SmsVdpHost.cpuCycles + *SmsVdpHost.cpuCyclesAfterSlice;
    // All 228 T-states still to run (or an overshoot) reads the line's first entry.
    if (position < 0) position = 0;
    if (position > (s32)SmsHCounterEntries - 1) position = SmsHCounterEntries - 1;
    VdpHCounter = SmsHCounterTable[position];
    return VdpHCounter;
}

void SmsVdpUpdateVCounter() {
    SmsVdpReadHCounter();
    // 255 stands for outside the display, and store_colour relies on it. Real display lines end at
    // 239 at the latest.
    VdpDisplayLine = 255;
    const u32 line = *SmsVdpHost.frameLine;
    const bool pal = *SmsVdpHost.linesPerFrame == 313;
    // base: the counter at line 0; jump: the first line counted back below it; top: the
    // line of display line 0.
    u32 base, jump, top;
    switch (*SmsVdpHost.activeLines) {
        case 224:
            base = 0xE0;
            jump = pal ? 35 : 11;
            top = pal ? 89 : 38;
            break;
        case 240:
            base = 0xF0;
            jump = 27;
            top = 73;
            break;
        default:
            base = 0xC0;
            jump = pal ? 51 : 27;
            top = pal ? 121 : 70;
            break;
    }
    if (line < jump) {
        VdpVCounter = (u8)(base + line);
    } else if (line < top) {
        VdpVCounter = (u8)(line - top);
    } else {
        VdpVCounter = (u8)(line - top);
        VdpDisplayLine = (u8)(line - top);
    }
}

// A write to register 9 does not touch the latch, which keeps its value until the next call.
void SmsVdpLatchVScroll() { SmsVdp.vScrollLatch = VdpRegs[9]; }

// ---- Palette

u16 SmsVdpSmsHostColour(u8 v, u8 pixelFormat) {
    // Two bits per component, red lowest, go to the top of each host field: 0x3F becomes 0xC618 in
    // RGB565 and 0x6318 in RGB555.
    u32 r = v & 3, g = (v >> 2) & 3, b = (v >> 4) & 3;
    return pixelFormat == 1 ? (u16)((r << 13) | (g << 8) | (b << 3)) : (u16)((r << 14) | (g << 9) | (b << 3));
}

u16 SmsVdpGgHostColour(u16 v, u8 pixelFormat) {
    u32 r = v & 15, g = (v >> 4) & 15, b = (v >> 8) & 15;
    return pixelFormat == 1 ? (u16)((r << 11) | (g << 6) | (b << 1)) : (u16)((r << 12) | (g << 7) | (b << 1));
}

u16 SmsRgbToHost(u8 r, u8 g, u8 b, u8 pixelFormat) {
    if (pixelFormat == 1) return (u16)(((((g & 0xF8) << 2) | (b >> 3)) & 0x7BDE) | ((r & 0xF0) << 7));
    // For example, 33, 200, 66 gives 0x2648: red keeps 0x20 as 0x2000, green adds 0x640 and blue
    // 8.
    return (u16)(((((g & 0xFC) << 3) | (b >> 3)) & 0xF7DE) | ((r & 0xF0) << 8));
}

// Into the current line's record during the active display, else the normal table.
static void store_colour(u32 index, u16 c) {
    if (VdpDisplayLine != 255 && !(*SmsVdpHost.skipRender & 1)) {
        u32* record = VdpLineColorPtr;
        if (record >= &VdpLineColors[0][0] &&
            record < &VdpLineColors[0][0] + VdpLineColorRecords * VdpLineColorWords) {
            record[index] = c | 0x01000000u;
            // The mark is ORed in after the colour is stored, so a change to index 0 keeps both.
            record[0] |= 0x02000000u;
            return;
        }
    }
    const u32 d = c | ((u32)c << 16);
    u32* normal = VdpColorTables[0];
    normal[index] = normal[index + 64] = normal[index + 128] = normal[index + 192] = d;
}

static void SmsVdpSmsColour(u32 i) {
    i &= 0x1F;
    const u8 v = VdpCram[i];
    // CRAM from 128 up holds the bytes last converted, so rewriting the same colour costs nothing
    // and leaves no line record.
    if (v == VdpCram[128 + i]) return;
    VdpCram[128 + i] = v;
    store_colour(i, SmsVdpSmsHostColour(v, *SmsVdpHost.pixelFormat));
}

static void SmsVdpGgColour(u32 o) {
    // The offset is forced even because a colour is a byte pair: low byte green and red, high byte
    // blue.
    o &= 0x3E;
    const u8 lo = VdpCram[o], hi = VdpCram[o + 1];
    if (lo == VdpCram[128 + o] && hi == VdpCram[129 + o]) return;
    VdpCram[128 + o] = lo;
    VdpCram[129 + o] = hi;
    store_colour(o >> 1, SmsVdpGgHostColour((u16)(lo | (hi << 8)), *SmsVdpHost.pixelFormat));
}

void SmsVdpReset() {
    for (u32 i = 0; i < 11; i++) {
        // Storing the complement first makes each default count as a change, so its side effects
        // run whatever was there before.
        VdpRegs[i] = (u8)~SmsVdpDefaults[i];
        SmsVdpWriteRegister(i, SmsVdpDefaults[i]);
        VdpRegs[i] = SmsVdpDefaults[i];
    }
    // Entries 32-63 of the normal table hold the Game Gear border colours.
    u32* normal = VdpColorTables[0];
    for (u32 i = 0; i < 256; i++)
        if ((i & 63) < 32 || i >= 64) normal[i] = 0;
    memset(VdpColorTables[1], 0, sizeof VdpColorTables[1]);
    // This clears the colours and their converted copies at 128 together, matching the zeroed
    // table, since colour 0 converts to 0.
    memset(VdpCram, 0, 192);
    memset(VdpLineColors, 0, sizeof VdpLineColors);
}

void SmsVdpRefresh() {
    // Outside the display, store_colour writes to the normal table instead of the current line's
    // record.
    VdpDisplayLine = 255;
    for (u32 i = 0; i < 8; i++) SmsVdpForceRegister(i);
    if (!is_gg()) {
        for (u32 i = 0; i < 32; i++) {
            VdpCram[128 + i] = (u8)~VdpCram[i];
            SmsVdpSmsColour(i);
        }
    } else {
        for (u32 o = 0; o < 64; o += 2) {
            // One differing byte is enough to make the pair convert again.
            VdpCram[128 + o] = (u8)~VdpCram[o];
            SmsVdpGgColour(o);
        }
    }
}
