// The Mega Drive's scan-line loop, shared by the machines built on it (the Mega Drive, the
// Pico, the Mega-CD, the 32X). The loop is one template over the machine's hooks, so each
// machine gets its own copy with the hooks inlined: no call through a pointer per line.
#pragma once
#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "md/md.h"
#include "md/vdp/vdp.h"
#include "session/session.h"
#include "session/settings.h"
#include "session/input.h"
#include "session/messages.h"
#include "sound/sound.h"

// The pieces of main-68000 time a frame's lines are cut into.
enum MdPiece : u8 {
    MdPieceVblankStart,  // line 0: 70 cycles up to the vertical interrupt
    MdPieceVint,         // line 0: 38 cycles, the interrupt line set
    MdPieceVblankRest,   // line 0: the 378 after the interrupt
    MdPieceBlank,        // each further blanking line: 486
    MdPieceDisplay,      // each active line: 470 up to the end of its pixels
    MdPieceTail,         // each active line: the last 16
};

// Which lines a hook is called for.
enum MdLineKind : u8 { MdLineVint, MdLineBlank, MdLineDisplay };

// The pointer may stand one past the last record: a CRAM write in the tail of the last line
// then counts as outside the active display.
inline u32* MdLineColorsEnd() { return &VdpLineColors[0][0] + VdpLineColorRecords * VdpLineColorWords; }

inline void MdNextColorRecord() {
    if (VdpLineColorPtr < MdLineColorsEnd()) VdpLineColorPtr += VdpLineColorWords;
}

// VdpRunDma before a slice of the main 68000. Nearly every slice has no transfer and no busy
// time: the call is skipped.
inline void MdRunSliceDma() {
    if (VdpState.dmaRemaining | (u32)VdpState.dmaBusy)
        VdpRunDma();
    else
        VdpState.dmaLostCycles = 0;
}

inline void MdRaiseHintIfEnabled() {
    if ((VdpRegs[0] & 0x10) && (VdpStatus & VdpStatusHintDue)) {
        VdpStatus &= (u16)~VdpStatusHintDue;
        M68kMainContext.pending |= VdpState.hintLevelMask;
    }
}

// One frame's lines for the machine M, which gives what differs:
//   kHintLevel         the main context's pending bit of the horizontal interrupt
//   kMainMap           the main 68000's map
//   kZ80               the Z80 runs (its 50 cycles around the vertical interrupt)
//   kZ80BeforeVdpVint  those 50 cycles come before the VDP's vertical-interrupt bits
//   kLightGun          the light gun is told each active line
//   StartFrame()       after MdLine = 0: the machine's own buses and counters
//   Run<P>(n, after)   piece P of n cycles with `after` left in the line; true when another
//                      frame routine took the frame over (the 32X came on): stop at once
//   StartLine<K>()     before the first piece of a line (after its horizontal-interrupt check)
//   Vint()             the machine's own vertical interrupt, just before the VDP's bits
//   StartDisplay()     right after VdpStartFrame
//   EndLine()          after the last piece of a line
//   EndFrame()         the frame's sound, before the sound log's frame end
template <class M>
void MdRunLines() {
    M68kContext& m = M68kMainContext;

    VdpState.hintLevelMask = M::kHintLevel;
    VdpFrameWidth = 0x20;
    // A frame routine that took the frame over mid-line leaves that line drawn, as at its start.
    if (VdpLineDeferred) VdpDrawDeferredLine();
    VdpLinePtr = VdpLineBuffer;
    VdpLineColorPtr = &VdpLineColors[0][0];
    Ym2612SamplesDone = 0;
    PsgSamplesDone = 0;

    M68kCurrentContext = &m;
    m.map = M::kMainMap;
    m.attention = VdpIrqDelayTick;
    MdLine = 0;
    M::StartFrame();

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
    MdRaiseHintIfEnabled();
    M::template StartLine<MdLineVint>();
    if (M::template Run<MdPieceVblankStart>(70, 416)) return;
    VdpStatus |= VdpStatusVint;
    if (M::template Run<MdPieceVint>(38, 378)) return;
    if (M::kZ80 && M::kZ80BeforeVdpVint) {
        MdZ80RunCycles(50);
        Z80PendingIrq |= Z80IrqInt | Z80IrqIntAutoClear;
    }
    M::Vint();
    VdpStatus |= VdpStatusVint | VdpStatusVintDue;
    if (VdpRegs[1] & 0x20) {
        m.pending |= M68kPendingAttention;
        m.hold |= M68kHoldVintDelay;
        VdpState.vintDelay = 0;
    }
    if (M::kZ80 && !M::kZ80BeforeVdpVint) {
        MdZ80RunCycles(50);
        Z80PendingIrq |= Z80IrqInt | Z80IrqIntAutoClear;
    }
    if (M::template Run<MdPieceVblankRest>(378, 0)) return;
    M::EndLine();
    if (M::kZ80) {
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
        M::template StartLine<MdLineBlank>();
        if (M::template Run<MdPieceBlank>(486, 0)) return;
        M::EndLine();
    }

    if (MdLine < MdLinesPerFrame) {
        VdpStartFrame();
        M::StartDisplay();
        if (VdpState.visibleLines == 224) MdBlankBorderLines();
        MdHintCounter = VdpRegs[10];
        const bool render = !(SysSkipRender & 1);
        for (;;) {
            if (VdpDisplayLine == MdHintCounter) {
                MdHintCounter = (u8)(VdpDisplayLine + VdpRegs[10] + 1);
                VdpStatus |= VdpStatusHintDue;
            }
            MdRaiseHintIfEnabled();
            M::template StartLine<MdLineDisplay>();
            VdpLine = VdpDisplayLine;
            if (M::kLightGun) MdIoLightGunLine(VdpDisplayLine);
            if (render) VdpRenderLine();
            if (M::template Run<MdPieceDisplay>(470, 16)) return;
            if (render) {
                MdNextColorRecord();
                VdpFinishLine();
            }
            if (M::template Run<MdPieceTail>(16, 0)) return;
            M::EndLine();
            MdLine++;
            if (MdLine >= MdLinesPerFrame) break;
            VdpUpdateStatus();
            VdpUpdateSlotBudget();
        }
        if (VdpState.visibleLines == 224) MdBlankBorderLines();
    }

    MdLine = MdLinesPerFrame;
    M::EndFrame();
    SndLogEndFrame();
}
