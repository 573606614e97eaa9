// One video frame of the Mega Drive, scan line by scan line: 68000 slices with
// the VDP's DMA before each, the interrupts at their cycle points, the Z80 by
// line, the renderer on active lines and the sound at the end.
#include <cstring>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "mars/mars.h"
#include "md/md.h"
#include "md/md_internal.h"
#include "md/pico/pico.h"
#include "md/svp/svp.h"
#include "md/vdp/vdp.h"
#include "media/vgm.h"
#include "shell/core_services.h"
#include "sound/sound.h"

u32 MdLine;
u32 MdLinesPerFrame = 262;
u8 MdHintCounter;

namespace {

// Run n with r after: true when the 32X came on during the slice and has run
// the frame in this one's place. The Pico has no 32X.
template <bool pico>
inline bool run_slice(s32 n, s32 after) {
    M68kContext& c = M68kMainContext;
    c.cycles += n;
    c.lineCyclesAfterSlice = after;
    // Nearly every slice has no transfer and no busy time: skip the call.
    if (VdpState.dmaRemaining | (u32)VdpState.dmaBusy)
        VdpRunDma();
    else
        VdpState.dmaLostCycles = 0;
    M68kRun(&c);
    if (!pico && (MarsState & (MarsStateStarted | MarsStateEnabled))) {
        c.cycles = -1;
        MarsRunFrame();
        return true;
    }
    return false;
}

// After a line's last slice: the Z80 and the SVP on the Mega Drive, the voice on the Pico.
template <bool pico>
inline void end_of_line() {
    if (pico) {
        PicoAdpcmRenderLine();
        return;
    }
    MdZ80RunLine();
    if (SvpPresence == 3) {
        SvpState.budget += SvpLineBudget;
        SvpRun();
    }
}

inline void raise_hint_if_enabled() {
    if ((VdpRegs[0] & 0x10) && (VdpStatus & VdpStatusHintDue)) {
        VdpStatus &= (u16)~VdpStatusHintDue;
        M68kMainContext.pending |= VdpState.hintLevelMask;
    }
}

// The pointer may stand one past the last record: a CRAM write in the tail of
// the last line then counts as outside the active display.
u32* const line_colors_end = &VdpLineColors[0][0] + VdpLineColorRecords * VdpLineColorWords;

inline void next_color_record() {
    if (VdpLineColorPtr < line_colors_end) VdpLineColorPtr += VdpLineColorWords;
}

}  // namespace

void MdBlankBorderLines() {
    if (SysSkipRender & 1) return;
    u32 lines = (VdpInterlace & 1) ? 16 : 8;
    u8 width = (GenBorderDisable & 1) ? 0 : (u8)VdpFrameWidth;
    u8 backdrop = VdpRegs[7] & 0x3F;
    u8* const end = VdpLineBuffer + VdpLineSlots * VdpLineSlotBytes;
    for (u32 i = 0; i < lines && VdpLinePtr + VdpLineSlotBytes <= end; i++) {
        VdpLinePtr[0] = width;
        VdpLinePtr[1] = VdpLinePtr[2] = VdpLinePtr[3] = 0;
        memset(VdpLinePtr + VdpLinePixels, backdrop, VdpLineSlotBytes - VdpLinePixels);
        VdpLinePtr += VdpLineSlotBytes;
    }
    for (u32 i = 0; i < 8 && VdpLineColorPtr < line_colors_end; i++) {
        reinterpret_cast<u8*>(VdpLineColorPtr)[3] = 0;
        next_color_record();
    }
}

namespace {

// The Mega Drive frame, and the Pico's with its differences: level 5 for the
// horizontal interrupt, no Z80, SVP, 32X or light gun, the voice after every line.
template <bool pico>
void run_frame() {
    M68kContext& m = M68kMainContext;

    VdpState.hintLevelMask = pico ? 0x20 : 0x10;
    VdpFrameWidth = 0x20;
    VdpLinePtr = VdpLineBuffer;
    VdpLineColorPtr = &VdpLineColors[0][0];
    Ym2612SamplesDone = 0;
    PsgSamplesDone = 0;
    if (!pico) Ym2612DacPos = 0;

    M68kCurrentContext = &m;
    m.map = M68kMapMegaDrive;
    m.attention = VdpIrqDelayTick;
    MdLine = 0;
    if (!pico) MdZ80InstallBus(0);

    MdLinesPerFrame = 262;
    VdpStatus &= (u16)~VdpStatusPal;
    if (MdVersion & 0x40) {
        MdLinesPerFrame = 313;
        VdpStatus |= VdpStatusPal;
    }
    VdpStatus = (u16)((VdpStatus | VdpStatusFifoEmpty) & ~VdpStatusFifoFull);

    // Line 0: 70 + 38 + 378 around the vertical interrupt.
    VdpUpdateStatus();
    VdpUpdateSlotBudget();
    if (VdpVCounter == MdHintCounter) {
        MdHintCounter = 0xFF;
        VdpStatus |= VdpStatusHintDue;
    }
    raise_hint_if_enabled();
    if (run_slice<pico>(70, 416)) return;
    VdpStatus |= VdpStatusVint;
    if (run_slice<pico>(38, 378)) return;
    VdpStatus |= VdpStatusVint | VdpStatusVintDue;
    if (VdpRegs[1] & 0x20) {
        m.pending |= M68kPendingAttention;
        m.hold |= M68kHoldVintDelay;
        VdpState.vintDelay = 0;
    }
    if (!pico) {
        MdZ80RunCycles(50);
        Z80PendingIrq |= Z80IrqInt | Z80IrqIntAutoClear;
    }
    if (run_slice<pico>(378, 0)) return;
    end_of_line<pico>();
    if (!pico) {
        MdZ80RunCycles(50);
        Z80PendingIrq &= (u8) ~(Z80IrqInt | Z80IrqIntAutoClear);
    }

    // The rest of the blanking, until the VDP reports display line 0.
    for (;;) {
        MdLine++;
        if (MdLine >= MdLinesPerFrame) break;
        VdpUpdateStatus();
        VdpUpdateSlotBudget();
        if (VdpDisplayLine == 0) break;
        if (run_slice<pico>(486, 0)) return;
        end_of_line<pico>();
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
            if (!pico) MdIoLightGunLine(VdpDisplayLine);
            if (render) VdpRenderLine();
            if (run_slice<pico>(470, 16)) return;
            if (render) {
                next_color_record();
                VdpFinishLine();
            }
            if (run_slice<pico>(16, 0)) return;
            end_of_line<pico>();
            MdLine++;
            if (MdLine >= MdLinesPerFrame) break;
            VdpUpdateStatus();
            VdpUpdateSlotBudget();
        }
        if (VdpState.visibleLines == 224) MdBlankBorderLines();
    }

    MdLine = MdLinesPerFrame;
    if (pico) {
        PicoAdpcmRenderLine();
        PsgUpdate();
        PsgMixOutput();
        MixFilterOutput();
    } else {
        MixEndFrameMd();
    }
    VgmEndFrame();
}

}  // namespace

void MdRunFrame() { run_frame<false>(); }
void MdRunPicoLines() { run_frame<true>(); }
