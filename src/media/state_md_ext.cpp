// The Mega Drive family file's own fields: what an exact resume needs beyond the layout
// (positions within the line, latches, the controller ports' protocols, a transfer that
// is still running), packed into the zero areas. Every field is bounded as it is loaded.
#include <cstring>

#include "common/endian.h"
#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "md/md.h"
#include "md/pico/pico.h"
#include "md/vdp/vdp.h"
#include "media/state.h"
#include "media/state_md_internal.h"
#include "session/session.h"
#include "sound/psg.h"
#include "sound/ym2612.h"

namespace {

constexpr u32 areas_total() {
    u32 n = 0;
    for (const StateMdExtArea& a : StateMdExtAreas) n += a.size;
    return n;
}
static_assert(areas_total() == StateMdExtSize, "the stream fills the zero areas exactly");

static_assert((u32)StateMdExtEnd <= (u32)StateMdExtSize, "the fields fit the zero areas");

void put32(u8* s, u32 at, s32 v) { WriteLe32(s + at, (u32)v); }
s32 get32(const u8* s, u32 at) { return (s32)ReadLe32(s + at); }
bool within(s32 v, s32 low, s32 high) { return v >= low && v <= high; }

void pack_nibbles(u8* out, const u8* nibbles, u32 count) {
    for (u32 i = 0; i < count; i += 2) out[i / 2] = (u8)((nibbles[i] & 15) | ((nibbles[i + 1] & 15) << 4));
}
void unpack_nibbles(u8* nibbles, const u8* in, u32 count) {
    for (u32 i = 0; i < count; i += 2) {
        nibbles[i] = in[i / 2] & 15;
        nibbles[i + 1] = in[i / 2] >> 4;
    }
}

void pack_ports(u8* s) {
    for (u32 i = 0; i < 15; i++) s[StateMdExtIoRegs + i] = MdIoRegs[2 + 2 * i];
    for (u32 i = 0; i < 5; i++) {
        s[StateMdExtSixPhase + i] = MdIoSixButtonPhase[i];
        // Between frames the next line is 0 of the next frame; any age from 27 on times out alike.
        s32 age = -MdIoLineStamps[i];
        s[StateMdExtSixAge + i] = (u8)(age < 0 ? 0 : age > 255 ? 255 : age);
    }
    for (u32 p = 0; p < 2; p++) {
        s[StateMdExtTaps + 2 * p] = MdIoTapState[p].output;
        s[StateMdExtTaps + 2 * p + 1] = MdIoTapState[p].step;
        pack_nibbles(s + StateMdExtTapSequence + 10 * p, MdIoTapState[p].sequence, 20);
        s[StateMdExtMice + 2 * p] = MdIoMouseState[p].output;
        s[StateMdExtMice + 2 * p + 1] = MdIoMouseState[p].step;
        pack_nibbles(s + StateMdExtMouseSequence + 5 * p, MdIoMouseState[p].sequence, 10);
        s[StateMdExtMenacer + p] = MdIoMenacerPhase[p];
    }
    s[StateMdExtGunKind] = MdIoGunKind;
    s[StateMdExtJCart] = MdIoJCartSelect;
}

void apply_ports(const u8* s) {
    for (u32 i = 0; i < 15; i++) MdIoRegs[2 + 2 * i] = s[StateMdExtIoRegs + i];
    for (u32 i = 0; i < 5; i++) {
        MdIoSixButtonPhase[i] = s[StateMdExtSixPhase + i] <= 10 ? s[StateMdExtSixPhase + i] : 0;
        MdIoLineStamps[i] = -(s32)s[StateMdExtSixAge + i];
    }
    for (u32 p = 0; p < 2; p++) {
        MdIoTapState[p].output = s[StateMdExtTaps + 2 * p] & 15;
        MdIoTapState[p].step = s[StateMdExtTaps + 2 * p + 1];
        unpack_nibbles(MdIoTapState[p].sequence, s + StateMdExtTapSequence + 10 * p, 20);
        MdIoMouseState[p].output = s[StateMdExtMice + 2 * p] & 15;
        MdIoMouseState[p].step = s[StateMdExtMice + 2 * p + 1];
        unpack_nibbles(MdIoMouseState[p].sequence, s + StateMdExtMouseSequence + 5 * p, 10);
        MdIoMenacerPhase[p] = s[StateMdExtMenacer + p];
    }
    MdIoGunKind = s[StateMdExtGunKind] <= 2 ? s[StateMdExtGunKind] : 0;
    MdIoJCartSelect = s[StateMdExtJCart];
}

// The speech unit's FIFO and indices in place of the ports, the rest after the common fields.
void pack_pico(u8* s) {
    const PicoAdpcmRecord& v = PicoAdpcm;
    memcpy(s + StateMdExtPicoFifo, v.fifo, 64);
    s[StateMdExtPicoFifo + 64] = v.writeIndex;
    s[StateMdExtPicoFifo + 65] = v.readIndex;
    s[StateMdExtPicoFifo + 66] = v.count;
    s[StateMdExtPico] = (u8)(1 | (PicoPresence == 3 ? 2 : 0));
    u8* p = s + StateMdExtPicoVoice;
    p[0] = v.state;
    p[1] = v.status;
    WriteLe16(p + 2, (u16)v.sample);
    p[4] = v.stepIndex;
    WriteLe16(p + 5, (u16)v.period);
    WriteLe16(p + 7, (u16)v.holdCounter);
    WriteLe16(p + 9, (u16)v.nibblesLeft);
    p[11] = v.pendingNibble;
    p[12] = v.volume;
    WriteLe16(p + 13, (u16)v.phase);
    p[15] = PicoPage;
    p[16] = PicoPenMode;
    p[17] = PicoPenDelay;
    p[18] = PicoLastPad;
    for (u32 i = 0; i < 4; i++) p[19] |= (u8)((PicoSignature[i] & 1) << i);
}

void apply_pico(const u8* s) {
    PicoAdpcmRecord& v = PicoAdpcm;
    memcpy(v.fifo, s + StateMdExtPicoFifo, 64);
    v.writeIndex = s[StateMdExtPicoFifo + 64] & 63;
    v.readIndex = s[StateMdExtPicoFifo + 65] & 63;
    v.count = s[StateMdExtPicoFifo + 66];
    // Past the signature the program runs as a Pico's.
    PicoPresence = (s[StateMdExtPico] & 2) ? 3 : 1;
    const u8* p = s + StateMdExtPicoVoice;
    v.state = p[0] <= PicoAdpcmStarting ? p[0] : (u8)PicoAdpcmIdle;
    v.status = p[1];
    s32 sample = (s16)ReadLe16(p + 2);
    v.sample = sample < -512 ? -512 : sample > 511 ? 511 : sample;
    v.stepIndex = p[4] & 15;
    v.period = ReadLe16(p + 5);
    v.holdCounter = ReadLe16(p + 7);
    v.nibblesLeft = ReadLe16(p + 9);
    v.pendingNibble = p[11];
    v.volume = p[12] & 7;
    v.phase = ReadLe16(p + 13);
    PicoPage = p[15] & 0x3F;
    PicoPenMode = p[16] & 3;
    PicoPenDelay = p[17];
    PicoLastPad = p[18];
    for (u32 i = 0; i < 4; i++) PicoSignature[i] = (p[19] >> i) & 1;
}

}  // namespace

void StateMdExtPack(u8* s) {
    memset(s, 0, StateMdExtSize);
    const M68kContext& c = M68kMainContext;
    const Ym2612Chip& ym = Ym2612State;
    s[0] = StateMdExtVersion;
    s[StateMdExtZ80Halted] = Z80Cpu.halted;
    s[StateMdExtZ80Iff2] = Z80Cpu.iff2;
    s[StateMdExtZ80R] = Z80Cpu.r;
    s[StateMdExtZ80Im] = Z80Cpu.im;
    s[StateMdExtZ80Reset] = MdZ80BusState.reset;
    s[StateMdExtWindowWait] = MdZ80BusState.windowWait;
    s[StateMdExtReadToggle] = MdZ80BusState.readToggle;
    WriteLe16(s + StateMdExtVdpStatus, VdpStatus);
    put32(s, StateMdExtM68kCycles, c.cycles);
    put32(s, StateMdExtZ80Cycles, Z80Cycles);
    s[StateMdExtYmStatus] = ym.status;
    s[StateMdExtZ80Irq] = Z80PendingIrq;
    put32(s, StateMdExtTimerAExpiry, ym.timerAExpiry);
    put32(s, StateMdExtTimerBExpiry, ym.timerBExpiry);
    put32(s, StateMdExtSlotBudget, VdpState.slotBudget);
    WriteLe16(s + StateMdExtSlotsPerLine, (u16)VdpState.slotsPerLine);
    put32(s, StateMdExtDmaBusy, VdpState.dmaBusy);
    s[StateMdExtHintCounter] = MdHintCounter;

    s[StateMdExtM68kHold] = c.hold;
    s[StateMdExtHvLatch] = VdpHvLatched;
    s[StateMdExtHvLatch + 1] = VdpHvLatchV;
    s[StateMdExtHvLatch + 2] = VdpHvLatchH;
    put32(s, StateMdExtVintDelay, VdpState.vintDelay);
    put32(s, StateMdExtExtIntDelay, VdpState.extIntDelay);
    memcpy(s + StateMdExtYmLatches, ym.portLatch, 4);
    put32(s, StateMdExtTimerAPeriod, ym.timerAPeriod);
    put32(s, StateMdExtTimerBPeriod, ym.timerBPeriod);
    s[StateMdExtPsgLatch] = PsgState.psgLatchedReg;
    put32(s, StateMdExtPsgNoise, (s32)PsgState.psgNoiseShift);
    for (u32 i = 0; i < 4; i++) put32(s, StateMdExtPsgCounters + 4 * i, (s32)PsgState.psgCounters[i]);
    // The Pico has no use for the Mega Drive's controller ports: its own I/O goes in their place.
    if (PicoPresence)
        pack_pico(s);
    else
        pack_ports(s);
    put32(s, StateMdExtDmaRemaining, (s32)VdpState.dmaRemaining);
    // Without a transfer the source is what the last copy left, read by nothing.
    put32(s, StateMdExtDmaSource, VdpState.dmaRemaining ? (s32)VdpState.dmaSource : 0);
    s[StateMdExtHeldWrite] = VdpState.heldWritePending;
    WriteLe16(s + StateMdExtHeldWrite + 1, (u16)VdpState.heldWriteData);
    s[StateMdExtHeldWrite + 3] = (u8)VdpState.heldWriteOffset;
    // Code run from work RAM through a short address sits at 0xFFxxxxxx: the return
    // addresses it pushes keep those bits.
    s[StateMdExtPcHigh] = (u8)(c.pc >> 24);
    // The display's start latched these; the registers may have changed since.
    s[StateMdExtVdpFrame] = (u8)((VdpInterlace & 1) | (VdpState.nextVisibleLines == 240 ? 2 : 0));
}

void StateMdExtApplyCpus(const u8* s, u8 busRequest) {
    if (s[0] < 1) return;
    M68kContext& c = M68kMainContext;
    Z80Cpu.halted = s[StateMdExtZ80Halted] & 1;
    Z80Cpu.iff2 = s[StateMdExtZ80Iff2] & 1;
    Z80Cpu.r = s[StateMdExtZ80R];
    Z80Cpu.im = s[StateMdExtZ80Im] <= 2 ? s[StateMdExtZ80Im] : 0;
    MdZ80BusState.reset = s[StateMdExtZ80Reset];
    MdZ80BusState.running = ((s[StateMdExtZ80Reset] & 1) && !(busRequest & 1)) ? 1 : 0;
    VdpStatus = ReadLe16(s + StateMdExtVdpStatus);
    // The overshoot of the last slices, which the next frame's budgets start from.
    s32 m68k = get32(s, StateMdExtM68kCycles), z80 = get32(s, StateMdExtZ80Cycles);
    if (within(m68k, -1999, 1999)) c.cycles = m68k;
    if (within(z80, -1999, 1999)) Z80Cycles = z80;
    if (s[0] < 2) return;
    MdZ80BusState.windowWait = s[StateMdExtWindowWait] & 1;
    // The register reads back all ones or all zeros, flipping on each read.
    MdZ80BusState.readToggle = s[StateMdExtReadToggle] ? 0xFF : 0;
}

void StateMdExtApplyRest(const u8* s) {
    if (s[0] < 2) return;
    M68kContext& c = M68kMainContext;
    Ym2612Chip& ym = Ym2612State;
    ym.status = s[StateMdExtYmStatus] & 3;
    Z80PendingIrq = s[StateMdExtZ80Irq] & (Z80IrqInt | Z80IrqNmi | Z80IrqIntAutoClear | Z80IrqNmiAutoClear);
    // One far behind catches up at the next status read; one out of the chip's range (a
    // file of a build whose timers drifted, or a hostile one) is brought back into it.
    ym.timerAExpiry = Ym2612BoundExpiry(get32(s, StateMdExtTimerAExpiry));
    ym.timerBExpiry = Ym2612BoundExpiry(get32(s, StateMdExtTimerBExpiry));
    s32 budget = get32(s, StateMdExtSlotBudget), busy = get32(s, StateMdExtDmaBusy);
    u16 perLine = ReadLe16(s + StateMdExtSlotsPerLine);
    if (within(budget, -0xFFFF, 0xFFFF)) VdpState.slotBudget = budget;
    if (perLine >= 16 && perLine <= 205) VdpState.slotsPerLine = perLine;
    if (within(busy, 0, 0x3FFFF)) VdpState.dmaBusy = busy;
    MdHintCounter = s[StateMdExtHintCounter];
    if (s[0] < 3) return;

    VdpInterlace = s[StateMdExtVdpFrame] & 1;
    VdpState.nextVisibleLines = (s[StateMdExtVdpFrame] & 2) ? 240 : 224;
    VdpHvLatched = s[StateMdExtHvLatch] & 1;
    VdpHvLatchV = s[StateMdExtHvLatch + 1];
    VdpHvLatchH = s[StateMdExtHvLatch + 2];
    s32 vint = get32(s, StateMdExtVintDelay), ext = get32(s, StateMdExtExtIntDelay);
    VdpState.vintDelay = within(vint, -0xFFFF, 0xFFFF) ? vint : 0;
    VdpState.extIntDelay = within(ext, -0xFFFF, 0xFFFF) ? ext : 0;
    // The address latches stay where the game left them: a driver that streams the DAC
    // writes only the data port.
    memcpy(ym.portLatch, s + StateMdExtYmLatches, 4);
    s32 periodA = get32(s, StateMdExtTimerAPeriod), periodB = get32(s, StateMdExtTimerBPeriod);
    if (within(periodA, 1, 144 * 1024)) ym.timerAPeriod = periodA;
    if (within(periodB, 1, 2304 * 256)) ym.timerBPeriod = periodB;
    PsgState.psgLatchedReg = s[StateMdExtPsgLatch] & 7;
    PsgState.psgNoiseShift = (u32)get32(s, StateMdExtPsgNoise);
    for (u32 i = 0; i < 4; i++) PsgState.psgCounters[i] = (u32)get32(s, StateMdExtPsgCounters + 4 * i);

    // A Pico's file fits a Pico only; the other's ports stay as they are.
    if (s[StateMdExtPico] & 1) {
        if (PicoPresence) apply_pico(s);
    } else {
        apply_ports(s);
    }

    // A 68000-to-VDP transfer goes on where it stood, with the 68000 held; the delays keep
    // their holds.
    u32 remaining = (u32)get32(s, StateMdExtDmaRemaining);
    u8 offset = s[StateMdExtHeldWrite + 3];
    VdpState.dmaRemaining = remaining <= 0x10000 ? remaining : 0;
    VdpState.dmaSource = VdpState.dmaRemaining ? (u32)get32(s, StateMdExtDmaSource) & 0xFFFFFE : 0;
    VdpState.heldWritePending =
        (VdpState.dmaRemaining && (s[StateMdExtHeldWrite] & 1) && offset < 16) ? 1 : 0;
    VdpState.heldWriteData = ReadLe16(s + StateMdExtHeldWrite + 1);
    VdpState.heldWriteOffset = offset & 0x0E;  // only the VDP's own ports are ever held
    c.pc = (c.pc & 0xFFFFFF) | ((u32)s[StateMdExtPcHigh] << 24);
    c.hold = (u8)(s[StateMdExtM68kHold] & (M68kHoldVintDelay | M68kHoldExtIntDelay));
    if (VdpState.dmaRemaining) c.hold |= M68kHoldDma;
    if (c.hold) c.pending |= M68kPendingAttention;
}
