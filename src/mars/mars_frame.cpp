// A frame with the 32X: the Mega Drive's line structure, every line piece cut into short
// slices that alternate between the 68000 and the two SH-2s.
#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "mars/mars_internal.h"
#include "md/md.h"
#include "md/md_internal.h"
#include "md/vdp/vdp.h"
#include "media/vgm.h"
#include "sound/mixer.h"
#include "sound/sound.h"

u32 MarsSliceCycles = 78;

void MarsRunSh2s(s32 cycles) {
    if (MarsState != MarsStateRunning) return;
    Sh2Master.cycles += cycles;
    Sh2Slave.cycles += cycles;
    PwmState.sliceCycles = (u32)cycles;
    MarsRegs.fillBusy -= cycles;
    if (MarsRegs.fillBusy < 0) MarsRegs.fillBusy = -1;
    MarsSliceStartBudget[0] = Sh2Master.cycles;
    Sh2Run(&Sh2Master);
    MarsSliceStartBudget[1] = Sh2Slave.cycles;
    Sh2Run(&Sh2Slave);
    if (Sh2DmaWaiting) Sh2DmaToPwm();
    PwmTimerStep();
}

namespace {

inline void run_m68k(s32 n) {
    M68kContext& c = M68kMainContext;
    c.lineCyclesAfterSlice -= n;
    c.cycles += n;
    if (c.cycles < 0) return;
    if (VdpState.dmaRemaining | (u32)VdpState.dmaBusy)
        VdpRunDma();
    else
        VdpState.dmaLostCycles = 0;
    M68kRun(&c);
}

inline void run_piece(s32 n, s32 after) {
    M68kMainContext.lineCyclesAfterSlice = after;
    MarsRunLineCycles(n);
}

inline void count_hint() {
    if (--MarsRegs.hCounter == 0) {
        MarsRegs.hCounter = (u8)(MarsRegs.hCount + 1);
        MarsRaiseHInt();
    }
}

inline void raise_hint_if_enabled() {
    if ((VdpRegs[0] & 0x10) && (VdpStatus & VdpStatusHintDue)) {
        VdpStatus &= (u16)~VdpStatusHintDue;
        M68kMainContext.pending |= 0x10;
    }
}

u32* const line_colors_end = &VdpLineColors[0][0] + VdpLineColorRecords * VdpLineColorWords;

}  // namespace

void MarsRunLineCycles(s32 n) {
    const s32 slice = (s32)MarsSliceCycles;
    M68kMainContext.lineCyclesAfterSlice += n;
    while (n > slice) {
        run_m68k(slice);
        MarsRunSh2s(3 * slice);
        MarsRegs.fbStatus &= (u8)~MarsFbHblank;
        n -= slice;
    }
    run_m68k(n);
    MarsRunSh2s(3 * n);
}

void MarsRunFrame() {
    M68kContext& m = M68kMainContext;

    VdpState.hintLevelMask = 0x10;
    VdpFrameWidth = 0x20;
    VdpLinePtr = VdpLineBuffer;
    VdpLineColorPtr = &VdpLineColors[0][0];
    Ym2612SamplesDone = 0;
    PsgSamplesDone = 0;
    Ym2612DacPos = 0;
    MarsPwmFrameStart();

    M68kCurrentContext = &m;
    m.map = M68kMapMegaDrive;
    m.attention = VdpIrqDelayTick;
    MdLine = 0;
    MdZ80InstallBus(0);

    MdLinesPerFrame = 262;
    VdpStatus &= (u16)~VdpStatusPal;
    if (MdVersion & 0x40) {
        MdLinesPerFrame = 313;
        VdpStatus |= VdpStatusPal;
    }
    VdpStatus = (u16)((VdpStatus | VdpStatusFifoEmpty) & ~VdpStatusFifoFull);
    VdpUpdateStatus();
    VdpUpdateSlotBudget();

    // Line 0: the vertical interrupt line.
    if (VdpVCounter == MdHintCounter) {
        MdHintCounter = 0xFF;
        VdpStatus |= VdpStatusHintDue;
    }
    raise_hint_if_enabled();
    MarsRegs.fbStatus |= MarsFbHblank;
    count_hint();
    run_piece(70, 416);
    VdpStatus |= VdpStatusVint;
    run_piece(38, 378);
    MdZ80RunCycles(50);
    Z80PendingIrq |= Z80IrqInt | Z80IrqIntAutoClear;
    MarsRegs.fbStatus |= MarsFbVblank | MarsFbPen;
    MarsRegs.fbControl = (u8)((MarsRegs.fbControl & ~1) | (MarsRegs.fsRequest & 1));
    MarsRaiseVInt();
    VdpStatus |= VdpStatusVint | VdpStatusVintDue;
    if (VdpRegs[1] & 0x20) {
        m.pending |= M68kPendingAttention;
        m.hold |= M68kHoldVintDelay;
        VdpState.vintDelay = 0;
    }
    run_piece(378, 0);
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
        MarsRegs.fbStatus |= MarsFbHblank;
        if (MarsRegs.hen & 0x80) count_hint();
        run_piece(486, 0);
        MdZ80RunLine();
    }

    if (MdLine < MdLinesPerFrame) {
        VdpStartFrame();
        MarsRegs.fbStatus &= (u8) ~(MarsFbVblank | MarsFbPen);
        if (VdpState.visibleLines == 224) MdBlankBorderLines();
        MdHintCounter = VdpRegs[10];
        if (!(MarsRegs.hen & 0x80)) MarsRegs.hCounter = (u8)(MarsRegs.hCount + 1);
        const bool render = !(SysSkipRender & 1);
        for (;;) {
            if (VdpDisplayLine == MdHintCounter) {
                MdHintCounter = (u8)(VdpDisplayLine + VdpRegs[10] + 1);
                VdpStatus |= VdpStatusHintDue;
            }
            raise_hint_if_enabled();
            MarsRegs.fbStatus |= MarsFbHblank;
            count_hint();
            VdpLine = VdpDisplayLine;
            MdIoLightGunLine(VdpDisplayLine);
            if (render) VdpRenderLine();
            run_piece(470, 16);
            if (render) {
                if (VdpLineColorPtr < line_colors_end) VdpLineColorPtr += VdpLineColorWords;
                VdpFinishLine();
            }
            run_piece(16, 0);
            MdZ80RunLine();
            MdLine++;
            if (MdLine >= MdLinesPerFrame) break;
            VdpUpdateStatus();
            VdpUpdateSlotBudget();
        }
        if (VdpState.visibleLines == 224) MdBlankBorderLines();
    }

    MdLine = MdLinesPerFrame;
    MixEndFrameMd();
    PwmRenderFrame();
    VgmEndFrame();
}
