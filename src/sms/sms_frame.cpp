// One video frame of the Z80 consoles: the handlers and the mode family at the frame's
// start, the pause NMI, then the Z80 scan line by scan line against the VDP's counters
// and interrupts while each active line is drawn at its start, border lines around the
// picture so that every frame holds 240 lines, and the frame's sound.
#include <cstring>

#include "cpu/z80/z80.h"
#include "md/md.h"
#include "md/vdp/vdp.h"
#include "session/session.h"
#include "session/settings.h"
#include "session/input.h"
#include "sms/sms.h"
#include "sms/sms_internal.h"
#include "sound/sound.h"

static bool wide_by_default() { return true; }
static void no_title() {}
SmsHostLinks SmsHost = {wide_by_default, no_title};

namespace {

constexpr s32 lineCycles = 228;

// The two arguments add up to what is left of the line: 38 and 190 make 228, then 14 and 176 make
// the 190. Cycles are added, not set, so a balance left by the last run carries over.
inline void slice(s32 n, s32 after) {
    Z80Cycles += n;
    Z80LineCyclesAfterSlice = after;
    Z80Run();
}

// The pending bit is set whether or not register 0 enables the interrupt, so one enabled late is
// still raised at a later line's check while the bit stands.
inline void check_interrupt() {
    if ((VdpRegs[0] & 0x10) && (VdpStatus & SmsLineInterruptPending)) Z80PendingIrq |= Z80IrqInt;
}

void force_register(u32 index) { SmsVdpForceRegister(index); }

void decide_mode() {
    const u8 r0 = VdpRegs[0], r1 = VdpRegs[1];
    if (SmsForceMode4 == 1 || SmsModel != SmsModelMasterSystem || (r0 & 4)) {
        if (SmsVdp.mode != SmsVdpMode4) {
            SmsVdp.mode = SmsVdpMode4;
            SmsHost.modeChanged();
            SmsBuildTables();
            SmsVdpRefresh();
        }
        // Gathers mode bits M1 to M4 into bits 0 to 3. Register 0 at 0x06 and register 1 at 0x10
        // give 1 + 2 + 8 = 11, so 224 lines; 0x06 and 0x08 give 14, which means 240 lines in a
        // 313-line frame.
        const u32 m = ((r1 >> 4) & 1) | (r0 & 2) | ((r1 >> 1) & 4) | ((r0 << 1) & 8);
        if (m == 14 || m == 15)
            SmsState.activeLines = MdLinesPerFrame == 313 ? 240 : 192;
        else if (m == 11)
            SmsState.activeLines = 224;
        else
            SmsState.activeLines = 192;
        if (SmsModel == SmsModelGameGear) SmsState.ggFirstLine = SmsState.activeLines / 2 - 72;
    } else {
        if (SmsVdp.mode == SmsVdpMode4) {
            SmsVdp.mode = SmsVdpModeText;
            SmsHost.modeChanged();
            TmsBuildTables();
            TmsReapplyRegisters();
        }
        SmsVdp.mode = (r0 & 2) ? SmsVdpModeGraphics2 : (r1 & 0x10) ? SmsVdpModeText : SmsVdpModeGraphics1;
        SmsState.activeLines = 192;
        // Graphics 2 reads the table bases in registers 3 and 4 differently, so they are applied
        // again once the mode is known.
        force_register(3);
        force_register(4);
    }
}

void pause_button() {
    if (SmsModel == SmsModelGameGear) return;
    if (!(InpPadState[0][0] & 0x80)) {
        // The latch gives one NMI for a press however many frames it is held; a frame must start
        // with the button up before the next.
        if (!(SmsState.pauseLatch & 1)) {
            Z80PendingIrq |= Z80IrqNmi | Z80IrqNmiAutoClear;
            SmsState.pauseLatch |= 1;
        }
    } else {
        SmsState.pauseLatch &= (u8)~1;
    }
}

inline void finish_border_line() {
    reinterpret_cast<u8*>(VdpLineColorPtr)[3] = 0;
    VdpLinePtr += VdpLineSlotBytes;
    VdpLineColorPtr += VdpLineColorWords;
    SmsState.ggArtCursor += 320;
}

void frame_sound() {
    if (!(YM2413Disable & 0x0F)) {
        Ym2413Update();
        MixResampleFm();
        PsgUpdate();
        PsgMixOutput();
        MixFilterMerge();
    } else {
        MixClearOutput();
        PsgUpdate();
        PsgMixOutput();
        MixFilterOutput();
    }
}

}  // namespace

static void SmsDrawBorderLines() {
    if ((SysSkipRender & 1) || SmsState.activeLines == 240) return;
    // The same count goes above and below the picture: 24 + 192 + 24 or 8 + 224 + 8 makes 240.
    const u32 lines = SmsState.activeLines == 192 ? 24 : 8;
    u8* const end = VdpLineBuffer + 240 * VdpLineSlotBytes;
    const bool gg = SmsModel == SmsModelGameGear;
    const bool wide = SmsHost.wideLayout();
    for (u32 i = 0; i < lines && VdpLinePtr + VdpLineSlotBytes <= end; i++) {
        u8* const pixels = VdpLinePtr + VdpLinePixels;
        u32 code;
        if (!gg) {
            code = SMSBorderDisable ? 0 : 0x20;
            memset(pixels, 0x10 | (VdpRegs[7] & 0x0F), 320);
        } else {
            const u8* art = SmsState.ggArtCursor;
            code = wide ? 0x28 : 0x20;
            // The narrow picture takes the middle 256 of the row's 320 pixels, leaving out 32 on
            // each side.
            memcpy(pixels, wide ? art : art + 32, wide ? 320 : 256);
        }
        memcpy(VdpLinePtr, &code, 4);
        finish_border_line();
    }
}

void SmsRunFrame() {
    if (!MdRomImage || !MdZ80Ram || !VdpVram) return;
    SmsState.ggArtCursor = SmsGgArtRow(0);
    SmsSetWideLayout(SmsHost.wideLayout());
    VdpFrameWidth = 0x20;
    VdpLinePtr = VdpLineBuffer;
    VdpLineColorPtr = &VdpLineColors[0][0];
    PsgSamplesDone = 0;
    Ym2413SamplesRendered = 0;
    MdLine = 0;

    SmsInstallBus();
    // Must precede decide_mode, which allows 240 lines only in a 313-line frame.
    MdLinesPerFrame = CurrentCountry == CountryEurope ? 313 : 262;
    decide_mode();
    pause_button();
    force_register(2);

    const bool render = !(SysSkipRender & 1);
    if (SmsState.startupSkip & 1) {
        // The game's first instructions start 140 lines late: lines 0-139 run no Z80.
        SmsState.startupSkip &= (u8)~1;
        SysSkipRender = 1;
        MdLine = 70;
        SmsVdpUpdateVCounter();
        SmsVdpLatchVScroll();
        SmsDrawBorderLines();  // draws nothing: the frame is not rendered
        while (MdLine < 140) {
            MdLine++;
            SmsVdpUpdateVCounter();
        }
    } else {
        // Line 0.
        SmsVdpUpdateVCounter();
        // MdHintCounter holds the line next due, not a countdown. The last frame's target can fall
        // here, before the display; 255 matches no display line, and register 10 reloads it below.
        if (VdpVCounter == MdHintCounter) {
            MdHintCounter = 255;
            VdpStatus |= SmsLineInterruptPending;
        }
        check_interrupt();
        slice(lineCycles, 0);
        // Line 1: the frame flag 38 T-states in, the interrupt 14 later.
        MdLine = 1;
        SmsVdpUpdateVCounter();
        slice(38, 190);
        VdpStatus |= SmsStatusFrame;
        slice(14, 176);
        VdpStatus |= SmsFrameInterruptPending;
        if (VdpRegs[1] & 0x20) Z80PendingIrq |= Z80IrqInt;
        slice(176, 0);
        for (;;) {
            MdLine++;
            if (MdLine >= MdLinesPerFrame) break;  // never: every height has its display start
            SmsVdpUpdateVCounter();
            if (VdpDisplayLine == 0) break;
            slice(lineCycles, 0);
        }
        SmsVdpLatchVScroll();
        SmsDrawBorderLines();
    }
    MdHintCounter = VdpRegs[10];
    const bool draw = render && !(SysSkipRender & 1);

    // The active display (entered at display line 0, or at line 140 after a start-up skip).
    while (MdLine < MdLinesPerFrame) {
        if (VdpDisplayLine != 255) {
            if (VdpDisplayLine == MdHintCounter) {
                MdHintCounter = (u8)(VdpDisplayLine + VdpRegs[10] + 1);
                VdpStatus |= SmsLineInterruptPending;
            }
            check_interrupt();
            VdpLine = VdpDisplayLine;
            // The line is drawn from the registers as they stand before its own Z80 time.
            if (draw) SmsVdpRenderLine();
            slice(220, 8);
            if (draw) SmsVdpEndLine();
            slice(8, 0);
        } else {
            slice(lineCycles, 0);
        }
        MdLine++;
        if (MdLine == MdLinesPerFrame) break;
        SmsVdpUpdateVCounter();
    }
    if (draw) SmsDrawBorderLines();
    // Runs for frames that are not drawn as well, so skipping pictures does not skip sound.
    frame_sound();
    SndLogEndFrame();
}
