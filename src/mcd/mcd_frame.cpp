// One video frame of the Mega-CD: the Mega Drive's line structure, every piece of main-CPU
// time matched by sub-CPU time through the cycle table, and the add-on's clocks once a line.
#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "mcd/mcd_disc.h"
#include "mcd/mcd_internal.h"
#include "md/md.h"
#include "md/vdp/vdp.h"
#include "mars/mars.h"
#include "media/vgm.h"
#include "shell/sys.h"
#include "sound/sound.h"

namespace {

inline const u32* T() { return M68kMainToSubCycles; }

// Pieces are given with the cycles of the line that follow them.
inline void give(s32 n, s32 after) {
    M68kContext& m = M68kMainContext;
    M68kContext& s = M68kSubContext;
    m.cycles += n;
    s.cycles += (s32)T()[n];
    m.lineCyclesAfterSlice = after;
    s.lineCyclesAfterSlice = (s32)T()[after];
}

inline void run_dma() {
    // Nearly every piece has no transfer and no busy time: skip the call.
    if (VdpState.dmaRemaining | (u32)VdpState.dmaBusy)
        VdpRunDma();
    else
        VdpState.dmaLostCycles = 0;
}

// The VDP sees the piece first: a running 68000-to-VDP transfer may take cycles from the
// main budget and hold the main CPU. The piece itself is then given by McdRunSlice.
inline void offer(s32 n, s32 after) {
    M68kContext& m = M68kMainContext;
    m.cycles += n;
    m.lineCyclesAfterSlice = after;
    M68kSubContext.lineCyclesAfterSlice = (s32)T()[after];
    run_dma();
    m.cycles -= n;
}

inline void raise_hint_if_enabled() {
    if ((VdpRegs[0] & 0x10) && (VdpStatus & VdpStatusHintDue)) {
        VdpStatus &= (u16)~VdpStatusHintDue;
        M68kMainContext.pending |= 0x10;
    }
}

u32* const line_colors_end = &VdpLineColors[0][0] + VdpLineColorRecords * VdpLineColorWords;

inline void next_color_record() {
    if (VdpLineColorPtr < line_colors_end) VdpLineColorPtr += VdpLineColorWords;
}

void install_z80_bus() {
    Z80ActiveBus.readByte = McdZ80ReadByte;
    Z80ActiveBus.writeByte = McdZ80WriteByte;
    Z80ActiveBus.readWord = McdZ80ReadWord;
    Z80ActiveBus.writeWord = McdZ80WriteWord;
    Z80ActiveBus.portIn = MdZ80PortIn;
    Z80ActiveBus.portOut = MdZ80PortOut;
    Z80ActiveBus.hostToPc = MdZ80HostToPc;
    Z80ActiveBus.pcToHost = MdZ80PcToHost;
}

}  // namespace

void McdRunCpus() {
    M68kContext& m = M68kMainContext;
    M68kContext& s = M68kSubContext;
    u8 control = McdMainRegs[1];
    if (!(control & McdSubRunning) || (control & McdSubBusRequest)) {
        // The held sub CPU's share is dropped, not made up later.
        s.cycles = -1;
        M68kRun(&m);
    } else {
        // The lock-step run of the two CPUs (PerfectSync) is not part of this machine yet:
        // both run slice after slice.
        M68kRun(&m);
        M68kRun(&s);
    }
    M68kCurrentContext = &m;
}

// The 32X's two SH-2s after a piece of main-CPU time.
static inline void run_sh2s(s32 cycles) {
    if (MarsState == 3 && McdHost.runSh2s) McdHost.runSh2s(cycles);
}

void McdRunSlice(s32 n, s32 after) {
    if (MarsState != 3) {
        give(n, after);
        McdRunCpus();
        return;
    }
    // With the 32X the slice goes in chunks of 64, each converted on its own and followed
    // by the SH-2s.
    M68kContext& m = M68kMainContext;
    M68kContext& s = M68kSubContext;
    s32 rest = n + after;
    while (n > 0) {
        s32 chunk = n < 64 ? n : 64;
        n -= chunk;
        rest -= chunk;
        m.lineCyclesAfterSlice = rest;
        s.lineCyclesAfterSlice = (s32)T()[rest];
        m.cycles += chunk;
        s.cycles += (s32)T()[chunk];
        McdRunCpus();
        run_sh2s(3 * chunk);
    }
}

void McdTickSlice() {
    CddTick();
    StampAdvance();
    u32 interval = McdSubRegs[0x31];
    if (interval) {
        McdTimerAccum += McdTimerRate;
        if (McdTimerAccum >= interval << 19) {
            McdTimerAccum -= interval << 19;
            McdSubRaiseIrq(0x08);
        }
    }
    McdStopwatchAccum += McdTimerRate;
    CdcDmaStep();
}

void McdRunFrame() {
    M68kContext& m = M68kMainContext;

    VdpState.hintLevelMask = 0x10;
    VdpFrameWidth = 0x20;
    VdpLinePtr = VdpLineBuffer;
    VdpLineColorPtr = &VdpLineColors[0][0];
    Ym2612SamplesDone = 0;
    PsgSamplesDone = 0;
    Ym2612DacPos = 0;

    M68kCurrentContext = &m;
    m.map = M68kMapMcdMain;
    m.attention = VdpIrqDelayTick;
    M68kSubContext.map = M68kMapMcdSub;

    MdLine = 0;
    install_z80_bus();

    MdLinesPerFrame = 262;
    VdpStatus &= (u16)~VdpStatusPal;
    if (MdVersion & 0x40) {
        MdLinesPerFrame = 313;
        VdpStatus |= VdpStatusPal;
    }
    VdpStatus = (u16)((VdpStatus | VdpStatusFifoEmpty) & ~VdpStatusFifoFull);
    VdpUpdateStatus();
    VdpUpdateSlotBudget();

    // Line 0: 70 + 38 + 378 around the vertical interrupt.
    if (VdpVCounter == MdHintCounter) {
        MdHintCounter = 0xFF;
        VdpStatus |= VdpStatusHintDue;
    }
    raise_hint_if_enabled();
    give(70, 416);
    run_dma();
    McdTickSlice();
    McdRunCpus();
    run_sh2s(210);
    VdpStatus |= VdpStatusVint;
    give(38, 378);
    run_dma();
    McdRunCpus();
    run_sh2s(114);
    MdZ80RunCycles(50);
    Z80PendingIrq |= Z80IrqInt | Z80IrqIntAutoClear;
    VdpStatus |= VdpStatusVint | VdpStatusVintDue;
    if (VdpRegs[1] & 0x20) {
        m.pending |= M68kPendingAttention;
        m.hold |= M68kHoldVintDelay;
        VdpState.vintDelay = 0;
    }
    offer(378, 0);
    McdRunSlice(378, 0);
    MdZ80RunLine();
    MdZ80RunCycles(50);
    Z80PendingIrq &= (u8) ~(Z80IrqInt | Z80IrqIntAutoClear);

    // The rest of the blanking, until the VDP reports display line 0.
    for (;;) {
        MdLine++;
        if (MdLine >= MdLinesPerFrame) break;
        VdpUpdateStatus();
        VdpUpdateSlotBudget();
        if (VdpDisplayLine == 0) break;
        offer(486, 0);
        McdTickSlice();
        McdRunSlice(486, 0);
        MdZ80RunLine();
    }

    if (MdLine < MdLinesPerFrame) {
        VdpStartFrame();
        if (VdpState.visibleLines == 224) MdBlankBorderLines();
        MdHintCounter = VdpRegs[10];
        const bool render = !(SysSkipRender & 1);
        for (;;) {
            if (VdpDisplayLine == MdHintCounter) {
                MdHintCounter = (u8)(VdpDisplayLine + VdpRegs[10] + 1);
                VdpStatus |= VdpStatusHintDue;
            }
            raise_hint_if_enabled();
            VdpLine = VdpDisplayLine;
            MdIoLightGunLine(VdpDisplayLine);
            if (render) VdpRenderLine();
            offer(470, 16);
            McdTickSlice();
            McdRunSlice(470, 16);
            if (render) {
                next_color_record();
                VdpFinishLine();
            }
            give(16, 0);
            run_dma();
            McdRunCpus();
            run_sh2s(48);
            MdZ80RunLine();
            MdLine++;
            if (MdLine >= MdLinesPerFrame) break;
            VdpUpdateStatus();
            VdpUpdateSlotBudget();
        }
        if (VdpState.visibleLines == 224) MdBlankBorderLines();
    }

    MdLine = MdLinesPerFrame;
    Ym2612RebaseTimers();
    Ym2612Update();
    Ym2612MixDac();
    MixResampleFm();
    PsgUpdate();
    PsgMixOutput();
    PcmRender();
    PcmMix();
    MixFilterMerge();
    CddMixAudio();
    VgmEndFrame();
}
