// The Mega Drive machine in its family's state file: the Z80's bus bytes, and this program's
// own fields, what an exact resume needs beyond the layout (positions within the line,
// latches, the controller ports' protocols, a transfer that is still running). Every field
// is bounded as it is loaded.
#include "md/md_state.h"

#include "common/state_cursor.h"
#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "md/md.h"
#include "md/pico/pico.h"
#include "md/vdp/vdp.h"
#include "session/session.h"
#include "sound/psg.h"
#include "sound/ym2612.h"

namespace {

bool within(s32 v, s32 low, s32 high) { return v >= low && v <= high; }

// A number a load takes only from low to high: outside, the machine keeps its own.
void bounded(StateCursor& k, s32& field, s32 low, s32 high) {
    s32 v = field;
    k.Le32(v);
    if (k.Loading() && within(v, low, high)) field = v;
}

// The bytes that hold the controller ports, or on the Pico its speech FIFO, walked over a
// buffer of their own; false unless the walk filled it exactly.
bool walk_ports_or_fifo(StateCursor s, bool pico) {
    if (pico)
        PicoStateWalkFifo(s);
    else
        MdIoStateWalkPorts(s);
    s.At(s.size);
    return s.Ok();
}

}  // namespace

void MdStateWalkZ80Bus(StateCursor& k, u8 version) {
    u8 bytes[4] = {Z80Cpu.iff1, 1, 1, MdZ80BusState.busRequest};
    u32 bank = MdZ80BusState.bankBase;
    k.Bytes(bytes, 4);
    k.Zero(2);
    k.Le32(bank);
    if (k.Saving() || !k.Ok()) return;
    u8 busRequest = bytes[3];
    if (version >= 1 && version <= 4) {
        Z80Cpu.im = bytes[1] <= 2 ? bytes[1] : 0;
        Z80Cpu.iff1 = bytes[2] & 1;
        busRequest ^= 1;
    } else {
        Z80Cpu.iff1 = bytes[0] & 1;
    }
    MdZ80BusState.busRequest = busRequest;
    MdZ80BusState.bankBase = bank & 0xFF8000;
    // The layout has no reset line: the loaded Z80 runs unless the 68000 holds its bus.
    MdZ80BusState.resetReleased = 1;
    MdZ80BusState.running = (busRequest & 1) ? 0 : 1;
}

u8 MdStateWalkOwnCpus(StateCursor& k, u8 busRequest) {
    const bool loading = k.Loading();
    u8 version = StateMdExtVersion;
    k.U8(version);
    if (loading && version < 1) {
        k.Zero(StateMdExtYmStatus - 1);
        return version;
    }
    Z80Context& z = Z80Cpu;
    k.U8(z.halted);
    k.U8(z.iff2);
    k.U8(z.r);
    k.U8(z.im);
    k.U8(MdZ80BusState.reset);
    if (!loading || version >= 2) {
        k.U8(MdZ80BusState.windowWait);
        k.U8(MdZ80BusState.readToggle);
        if (loading) {
            MdZ80BusState.windowWait &= 1;
            // The register reads back all ones or all zeros, flipping on each read.
            MdZ80BusState.readToggle = MdZ80BusState.readToggle ? 0xFF : 0;
        }
    } else {
        k.Zero(2);
    }
    k.Le16(VdpStatus);
    // The overshoot of the last slices, which the next frame's budgets start from.
    bounded(k, M68kMainContext.cycles, -1999, 1999);
    bounded(k, Z80Cycles, -1999, 1999);
    if (loading && k.Ok()) {
        z.halted &= 1;
        z.iff2 &= 1;
        if (z.im > 2) z.im = 0;
        MdZ80BusState.running = ((MdZ80BusState.reset & 1) && !(busRequest & 1)) ? 1 : 0;
    }
    return version;
}

void MdStateWalkOwnRest(StateCursor& k, u8 version) {
    const bool loading = k.Loading();
    if (loading && version < 2) return;
    M68kContext& c = M68kMainContext;
    Ym2612Chip& ym = Ym2612State;
    k.At(StateMdExtYmStatus);
    k.U8(ym.status);
    k.U8(Z80PendingIrq);
    k.Le32(ym.timerAExpiry);
    k.Le32(ym.timerBExpiry);
    bounded(k, VdpState.slotBudget, -0xFFFF, 0xFFFF);
    u16 perLine = (u16)VdpState.slotsPerLine;
    k.Le16(perLine);
    bounded(k, VdpState.dmaBusy, 0, 0x3FFFF);
    k.U8(MdHintCounter);
    if (loading && k.Ok()) {
        ym.status &= 3;
        Z80PendingIrq &= Z80IrqInt | Z80IrqNmi | Z80IrqIntAutoClear | Z80IrqNmiAutoClear;
        // One far behind catches up at the next status read; one out of the chip's range (a
        // file of a build whose timers drifted, or a hostile one) is brought back into it.
        ym.timerAExpiry = Ym2612BoundExpiry(ym.timerAExpiry);
        ym.timerBExpiry = Ym2612BoundExpiry(ym.timerBExpiry);
        if (perLine >= 16 && perLine <= 205) VdpState.slotsPerLine = perLine;
    }
    if (loading && version < 3) return;

    k.U8(c.hold);  // the delays' holds; the transfer's comes from the transfer
    k.U8(VdpHvLatched);
    k.U8(VdpHvLatchV);
    k.U8(VdpHvLatchH);
    k.Le32(VdpState.vintDelay);
    k.Le32(VdpState.extIntDelay);
    // The address latches stay where the game left them: a driver that streams the DAC
    // writes only the data port.
    k.Bytes(ym.portLatch, 4);
    bounded(k, ym.timerAPeriod, 1, 144 * 1024);
    bounded(k, ym.timerBPeriod, 1, 2304 * 256);
    k.U8(PsgState.psgLatchedReg);
    k.Le32(PsgState.psgNoiseShift);
    k.Le32s(PsgState.psgCounters, 4);

    // The Pico has no use for the Mega Drive's controller ports: its speech FIFO goes in their
    // place. Which of the two the bytes hold, the flag after them says, so a load takes them
    // once it has read the flag.
    const bool picoHere = PicoPresence != 0;
    u8 ports[StateMdExtDmaRemaining - StateMdExtIoRegs] = {};
    if (!loading && !walk_ports_or_fifo(StateCursor::ToBuffer(ports, sizeof ports), picoHere))
        k.failed = true;
    k.At(StateMdExtIoRegs);
    k.Bytes(ports, sizeof ports);

    // A 68000-to-VDP transfer goes on where it stood, with the 68000 held; the delays keep
    // their holds.
    k.Le32(VdpState.dmaRemaining);
    // Without a transfer the source is what the last copy left, read by nothing.
    u32 source = VdpState.dmaRemaining ? VdpState.dmaSource : 0;
    k.Le32(source);
    k.U8(VdpState.heldWritePending);
    k.Le16(VdpState.heldWriteData);
    u8 offset = (u8)VdpState.heldWriteOffset;
    k.U8(offset);
    // Code run from work RAM through a short address sits at 0xFFxxxxxx: the return
    // addresses it pushes keep those bits.
    u8 pcHigh = (u8)(c.pc >> 24);
    k.U8(pcHigh);
    // The display's start latched these; the registers may have changed since.
    u8 frame = (u8)((VdpInterlace & 1) | (VdpState.nextVisibleLines == 240 ? 2 : 0));
    k.U8(frame);

    u8 pico = picoHere ? (u8)(1 | (PicoPresence == 3 ? 2 : 0)) : 0;
    k.U8(pico);
    // A Pico's file fits a Pico only; the other's ports stay as they are.
    const bool picoFile = pico & 1;
    if (picoFile && picoHere)
        PicoStateWalkVoice(k);
    else
        k.Zero(StateMdExtEnd - StateMdExtPicoVoice);
    k.At(StateMdExtEnd);
    k.Zero((u32)StateMdExtSize - (u32)StateMdExtEnd);
    if (!loading || !k.Ok()) return;

    VdpInterlace = frame & 1;
    VdpState.nextVisibleLines = (frame & 2) ? 240 : 224;
    VdpHvLatched &= 1;
    if (!within(VdpState.vintDelay, -0xFFFF, 0xFFFF)) VdpState.vintDelay = 0;
    if (!within(VdpState.extIntDelay, -0xFFFF, 0xFFFF)) VdpState.extIntDelay = 0;
    PsgState.psgLatchedReg &= 7;

    if (!picoFile) {
        walk_ports_or_fifo(StateCursor::FromBuffer(ports, sizeof ports), false);
    } else if (picoHere) {
        walk_ports_or_fifo(StateCursor::FromBuffer(ports, sizeof ports), true);
        // Past the signature the program runs as a Pico's.
        PicoPresence = (pico & 2) ? 3 : 1;
    }

    if (VdpState.dmaRemaining > 0x10000) VdpState.dmaRemaining = 0;
    VdpState.dmaSource = VdpState.dmaRemaining ? source & 0xFFFFFE : 0;
    VdpState.heldWritePending =
        (VdpState.dmaRemaining && (VdpState.heldWritePending & 1) && offset < 16) ? 1 : 0;
    VdpState.heldWriteOffset = offset & 0x0E;  // only the VDP's own ports are ever held
    c.pc = (c.pc & 0xFFFFFF) | ((u32)pcHigh << 24);
    c.hold &= M68kHoldVintDelay | M68kHoldExtIntDelay;
    if (VdpState.dmaRemaining) c.hold |= M68kHoldDma;
    if (c.hold) c.pending |= M68kPendingAttention;
}
