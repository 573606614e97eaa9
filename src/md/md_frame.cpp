// One video frame of the Mega Drive, scan line by scan line: 68000 slices with
// the VDP's DMA before each, the interrupts at their cycle points, the Z80 by
// line, the renderer on active lines and the sound at the end.
#include <cstring>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "md/md.h"
#include "md/md_internal.h"
#include "md/md_lines.h"
#include "md/pico/pico.h"
#include "md/svp/svp.h"
#include "md/vdp/vdp.h"
#include "session/session.h"
#include "session/settings.h"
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
    MdRunSliceDma();
    M68kRun(&c);
    if (!pico && (MarsState & (MarsStateStarted | MarsStateEnabled))) {
        c.cycles = -1;
        MdMars.runFrame();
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
    for (u32 i = 0; i < 8 && VdpLineColorPtr < MdLineColorsEnd(); i++) {
        reinterpret_cast<u8*>(VdpLineColorPtr)[3] = 0;
        MdNextColorRecord();
    }
}

namespace {

// The Mega Drive frame, and the Pico's with its differences: level 5 for the
// horizontal interrupt, no Z80, SVP, 32X or light gun, the voice after every line.
template <bool pico>
struct MdMachine {
    static constexpr u8 kHintLevel = pico ? 0x20 : 0x10;
    static constexpr u8 kMainMap = M68kMapMegaDrive;
    static constexpr bool kZ80 = !pico;
    static constexpr bool kZ80BeforeVdpVint = false;
    static constexpr bool kLightGun = !pico;
    static void StartFrame() {
        if (pico) return;
        Ym2612DacPos = 0;
        MdZ80InstallBus(0);
    }
    template <MdPiece>
    static bool Run(s32 n, s32 after) {
        return run_slice<pico>(n, after);
    }
    template <MdLineKind>
    static void StartLine() {}
    static void Vint() {}
    static void StartDisplay() {}
    static void EndLine() { end_of_line<pico>(); }
    static void EndFrame() {
        if (pico) {
            PicoAdpcmRenderLine();
            PsgUpdate();
            PsgMixOutput();
            MixFilterOutput();
        } else {
            MixEndFrameMd();
        }
    }
};

}  // namespace

void MdRunFrame() { MdRunLines<MdMachine<false>>(); }
void MdRunPicoLines() { MdRunLines<MdMachine<true>>(); }
