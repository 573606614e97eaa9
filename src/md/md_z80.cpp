// The Z80 beside the 68000: its eight bus handlers, the start and stop on the
// bus-request and reset registers, its per-line run, and the conversion of its
// line position into 68000 cycles for the YM2612.
#include "common/endian.h"
#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "md/md.h"
#include "md/md_internal.h"
#include "md/vdp/vdp.h"
#include "sound/ym2612.h"

MdZ80BusStateRecord MdZ80BusState;

// The interpreter is not re-entrant: a register write made by the Z80 itself
// through its window is applied once its run has returned.
static bool z80_in_run;

static void z80_run() {
    z80_in_run = true;
    Z80Run();
    z80_in_run = false;
    if (MdZ80BusState.deferred) {
        MdZ80BusState.deferred = 0;
        MdZ80UpdateBusState();
    }
}

void MdZ80SyncFmTime() {
    s32 t = MdClampZ80LineCycles(Z80Cycles + Z80LineCyclesAfterSlice);
    Ym2612LinePos = MdCycleTables.z80ToM68k[t];
}

static u8 vdp_read_byte(u16 a) {
    u16 w = VdpReadPort(a & 0x1E);
    return (a & 1) ? (u8)w : (u8)(w >> 8);
}

// Everything but the Z80's own RAM, kept out of line so that the RAM read
// needs no stack frame.
__attribute__((noinline)) static u8 read_byte_outside_ram(u16 a) {
    if (a < 0x6000) {
        MdZ80SyncFmTime();
        return Ym2612ReadStatus();
    }
    if (a < 0x7F00) return 0xFF;
    if (a < 0x7F20) {
        MdZ80SyncFmTime();
        return vdp_read_byte(a);
    }
    if (a < 0x8000) return 0xFF;
    MdZ80SyncFmTime();
    u8 v = M68kReadByte(&M68kMainContext, MdZ80BusState.bankBase + (a & 0x7FFF));
    Z80Cycles -= 3 + MdZ80BusState.windowWait;
    MdZ80BusState.windowWait ^= 1;
    return v;
}

u8 MdZ80ReadByte(u16 a) {
    if (a < 0x4000) return MdZ80Ram[a & 0x1FFF];
    return read_byte_outside_ram(a);
}

void MdZ80WriteByte(u16 a, u8 value) {
    if (a < 0x4000) {
        MdZ80Ram[a & 0x1FFF] = value;
    } else if (a < 0x6000) {
        MdZ80SyncFmTime();
        Ym2612WritePort(a & 3, value);
    } else if (a < 0x6100) {
        // Nine writes load the nine bank bits, the first ending in bit 15.
        MdZ80BusState.bankBase = ((MdZ80BusState.bankBase >> 1) & 0xFF8000) | ((u32)(value & 1) << 23);
    } else if (a < 0x7F00) {
    } else if (a < 0x7F20) {
        MdZ80SyncFmTime();
        VdpWritePort(a & 0x1E, (u16)((value << 8) | value));
    } else if (a >= 0x8000) {
        MdZ80SyncFmTime();
        MdBusWriteByte(MdZ80BusState.bankBase + (a & 0x7FFF), value);
    }
}

u16 MdZ80ReadWord(u16 a) {
    if (a < 0x3FFF) {
        u32 o = a & 0x1FFF;
        return (u16)(MdZ80Ram[o] | (MdZ80Ram[(o + 1) & 0x1FFF] << 8));
    }
    u8 hi = MdZ80ReadByte((u16)(a + 1));
    u8 lo = MdZ80ReadByte(a);
    return (u16)((hi << 8) | lo);
}

static void MdZ80WriteWord(u16 a, u16 value) {
    if (a < 0x3FFF) {
        u32 o = a & 0x1FFF;
        MdZ80Ram[o] = (u8)value;
        MdZ80Ram[(o + 1) & 0x1FFF] = (u8)(value >> 8);
        return;
    }
    MdZ80WriteByte(a, (u8)value);
    MdZ80WriteByte((u16)(a + 1), (u8)(value >> 8));
}

u8 MdZ80PortIn(u16) { return 0xFF; }
void MdZ80PortOut(u16, u8) {}
u16 MdZ80HostToPc(u8* pointer) { return (u16)((pointer - MdZ80Ram) & 0x1FFF); }
u8* MdZ80PcToHost(u16 address) { return MdZ80Ram + (address & 0x1FFF); }

// The stack pointer a Z80 reset leaves, as the machine that installed the glue gives it.
static u16 reset_stack;

void MdZ80InstallBus(u16 resetStack) {
    reset_stack = resetStack;
    // The YM2612 is held in reset with the Z80.
    Ym2612Host.resetLine = &MdZ80BusState.reset;
    Z80ActiveBus.readByte = MdZ80ReadByte;
    Z80ActiveBus.writeByte = MdZ80WriteByte;
    Z80ActiveBus.readWord = MdZ80ReadWord;
    Z80ActiveBus.writeWord = MdZ80WriteWord;
    Z80ActiveBus.portIn = MdZ80PortIn;
    Z80ActiveBus.portOut = MdZ80PortOut;
    Z80ActiveBus.hostToPc = MdZ80HostToPc;
    Z80ActiveBus.pcToHost = MdZ80PcToHost;
    // Its RAM: the 68000 reaches it only while the Z80 is stopped or between its runs.
    Z80ActiveBus.quiet = {0x0000, 0x4000};
    Z80MapChanged();
}

static void z80_reset() {
    Z80Reset();
    Ym2612Reset();
    Z80Cpu.sp = reset_stack;
}

void MdZ80UpdateBusState() {
    if (z80_in_run) {
        MdZ80BusState.deferred = 1;
        return;
    }
    const M68kContext& m = M68kMainContext;
    s32 z = (s32)MdCycleTables.m68kToZ80[MdClampLineCycles(m.cycles + m.lineCyclesAfterSlice)];
    bool wantRun = (MdZ80BusState.reset & 1) && !(MdZ80BusState.busRequest & 1);
    if (wantRun) {
        if (MdZ80BusState.running) return;
        MdZ80BusState.running = 1;
        Z80Cycles = z;
        Z80LineCyclesAfterSlice = 0;
        return;
    }
    if (MdZ80BusState.running) {
        MdZ80BusState.running = 0;
        Z80LineCyclesAfterSlice = z;
        Z80Cycles -= z;
        z80_run();
        if (!(MdZ80BusState.reset & 1)) z80_reset();
        return;
    }
    if (!(MdZ80BusState.reset & 1)) z80_reset();
}

void MdZ80RunLine() {
    if (!MdZ80BusState.running) return;
    Z80LineCyclesAfterSlice = 0;
    z80_run();
    if (MdZ80BusState.running) Z80Cycles += MdZ80LineCycles;
}

void MdZ80RunCycles(s32 n) {
    s32 oldCycles = Z80Cycles;
    s32 oldAfter = Z80LineCyclesAfterSlice;
    if (!MdZ80BusState.running) return;
    Z80LineCyclesAfterSlice = oldCycles + oldAfter - (n - 1);
    Z80Cycles = n - 1;
    z80_run();
    Z80Cycles += oldCycles - (n - 1);
    Z80LineCyclesAfterSlice = oldAfter;
}
