// One video frame of the Mega-CD: the Mega Drive's line structure, every piece of main-CPU
// time matched by sub-CPU time through the cycle table, and the add-on's clocks once a line.
#include "cpu/m68k/m68k.h"
#include "cpu/m68k_lockstep/m68k_lockstep.h"
#include "cpu/z80/z80.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/mcd_disc.h"
#include "mcd/mcd_internal.h"
#include "md/md.h"
#include "md/md_lines.h"
#include "md/vdp/vdp.h"
#include "mars/mars.h"
#include "mcd/mcd_pcm.h"
#include "session/session.h"
#include "session/settings.h"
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

// The VDP sees the piece first: a running 68000-to-VDP transfer may take cycles from the
// main budget and hold the main CPU. The piece itself is then given by McdRunSlice.
inline void offer(s32 n, s32 after) {
    M68kContext& m = M68kMainContext;
    m.cycles += n;
    m.lineCyclesAfterSlice = after;
    M68kSubContext.lineCyclesAfterSlice = (s32)T()[after];
    MdRunSliceDma();
    m.cycles -= n;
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
    Z80ActiveBus.quiet = {0x0000, 0x4000};  // its RAM, as on the Mega Drive alone
    Z80MapChanged();
}

}  // namespace

// Runs both CPUs for what their budgets hold (only the main CPU while the sub is held).
static void McdRunCpus() {
    M68kContext& m = M68kMainContext;
    M68kContext& s = M68kSubContext;
    u8 control = McdMainRegs[1];
    if (!(control & McdSubRunning) || (control & McdSubBusRequest)) {
        // The held sub CPU's share is dropped, not made up later.
        s.cycles = -1;
        M68kRun(&m);
    } else if (PerfectSync & 3) {
        M68kRunLockstep();
    } else {
        M68kRun(&m);
        M68kRun(&s);
    }
    M68kCurrentContext = &m;
}

// The 32X's two SH-2s after a piece of main-CPU time.
static inline void run_sh2s(s32 cycles) {
    if (MarsState == MarsStateRunning && McdHost.runSh2s) McdHost.runSh2s(cycles);
}

void McdRunSlice(s32 n, s32 after) {
    if (MarsState != MarsStateRunning) {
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
            McdSubRaiseIrq(McdIrqTimer);
        }
    }
    McdStopwatchAccum += McdTimerRate;
    CdcDmaStep();
}

namespace {

// The Mega-CD's parts of the Mega Drive's lines: every piece of main-CPU time matched by
// sub-CPU time, the add-on's clocks with the first piece of each line.
struct McdMachine {
    static constexpr u8 kHintLevel = 0x10;
    static constexpr u8 kMainMap = M68kMapMcdMain;
    static constexpr bool kZ80 = true;
    static constexpr bool kZ80BeforeVdpVint = true;
    static constexpr bool kLightGun = true;
    static void StartFrame() {
        Ym2612DacPos = 0;
        PcmState.renderPos = 0;
        MarsPwmFrameStart();
        M68kSubContext.map = M68kMapMcdSub;
        install_z80_bus();
    }
    template <MdPiece P>
    static bool Run(s32 n, s32 after) {
        if constexpr (P == MdPieceVblankStart || P == MdPieceVint || P == MdPieceTail) {
            // The short pieces go whole, even beside the 32X.
            give(n, after);
            MdRunSliceDma();
            if constexpr (P == MdPieceVblankStart) McdTickSlice();
            McdRunCpus();
            run_sh2s(3 * n);
            // The 32X's vertical blank starts with the VDP's.
            if constexpr (P == MdPieceVblankStart)
                if (MarsState) MarsRegs.fbStatus |= MarsFbVblank | MarsFbPen;
        } else {
            offer(n, after);
            if constexpr (P != MdPieceVblankRest) McdTickSlice();
            McdRunSlice(n, after);
        }
        return false;
    }
    template <MdLineKind>
    static void StartLine() {}
    // The 32X's frame select and V interrupt with the VDP's vertical interrupt.
    static void Vint() {
        if (!MarsState) return;
        MarsRegs.fbControl = (u8)((MarsRegs.fbControl & ~1) | (MarsRegs.fsRequest & 1));
        MarsRaiseVInt();
    }
    static void StartDisplay() {
        if (MarsState) MarsRegs.fbStatus &= (u8) ~(MarsFbVblank | MarsFbPen);
    }
    static void EndLine() { MdZ80RunLine(); }
    static void EndFrame() {
        Ym2612RebaseTimers();
        Ym2612Update();
        Ym2612MixDac();
        MixResampleFm();
        PsgUpdate();
        PsgMixOutput();
        PcmRender();
        PcmMix();
        if (MarsState == MarsStateRunning) PwmRenderFrame();
        MixFilterMerge();
        CddMixAudio();
        CdShowMessages();
    }
};

}  // namespace

void McdRunFrame() { MdRunLines<McdMachine>(); }
