// A frame with the 32X: the Mega Drive's line structure, every line piece cut into short
// slices that alternate between the 68000 and the two SH-2s.
#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "mars/mars_internal.h"
#include "md/md.h"
#include "md/md_internal.h"
#include "md/md_lines.h"
#include "md/vdp/vdp.h"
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
    MarsMapFrameBuffer();  // the frame select and the blanking of this run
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
    MdRunSliceDma();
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

namespace {

// The 32X's parts of the Mega Drive's lines: each piece cut into slices shared with the
// SH-2s, the 32X's own blanking flags and interrupts.
struct MarsMachine {
    static constexpr u8 kHintLevel = 0x10;
    static constexpr u8 kMainMap = M68kMapMegaDrive;
    static constexpr bool kZ80 = true;
    static constexpr bool kZ80BeforeVdpVint = true;
    static constexpr bool kLightGun = true;
    static void StartFrame() {
        Ym2612DacPos = 0;
        MarsPwmFrameStart();
        MdZ80InstallBus(0);
    }
    template <MdPiece>
    static bool Run(s32 n, s32 after) {
        run_piece(n, after);
        return false;
    }
    // The 32X counts its horizontal interrupt on blanking lines only when HEN asks for it.
    template <MdLineKind K>
    static void StartLine() {
        MarsRegs.fbStatus |= MarsFbHblank;
        if (K != MdLineBlank || (MarsRegs.hen & 0x80)) count_hint();
    }
    static void Vint() {
        MarsRegs.fbStatus |= MarsFbVblank | MarsFbPen;
        MarsRegs.fbControl = (u8)((MarsRegs.fbControl & ~1) | (MarsRegs.fsRequest & 1));
        MarsRaiseVInt();
    }
    static void StartDisplay() {
        MarsRegs.fbStatus &= (u8) ~(MarsFbVblank | MarsFbPen);
        if (!(MarsRegs.hen & 0x80)) MarsRegs.hCounter = (u8)(MarsRegs.hCount + 1);
    }
    static void EndLine() { MdZ80RunLine(); }
    static void EndFrame() {
        MixEndFrameMd();
        PwmRenderFrame();
    }
};

}  // namespace

void MarsRunFrame() { MdRunLines<MarsMachine>(); }
