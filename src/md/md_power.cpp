// Power-on (the machine's init), the hard reset (power cycle) and the soft
// reset (the console's reset button), and the machine's buffers.
#include <cstdlib>
#include <cstring>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "md/md.h"
#include "md/md_internal.h"
#include "md/pico/pico.h"
#include "md/svp/svp.h"
#include "md/vdp/vdp.h"
#include "session/session.h"
#include "session/settings.h"
#include "sound/sound.h"

u8 MdDeterministicReset;

namespace {

// Zero-filled, with guard bytes of all ones after the guest's memory.
u8* allocate_guarded(u32 size) {
    u8* p = (u8*)calloc(1, size + MdGuardBytes);
    if (p) memset(p + size, 0xFF, MdGuardBytes);
    return p;
}

void md_dma_source(u32 source, VdpDmaWindow* out) {
    out->readWord = nullptr;
    out->lead = 0;
    if (source < 0x400000 && MdRomImage) {
        out->window = MdRomImage;
        out->mask = 0x3FFFFF;
        out->lead = SvpPresence == 3 ? 2 : 0;
        out->kind = VdpDmaSourceMemory;
    } else if (source >= 0xE00000 && MdWorkRam) {
        out->window = MdWorkRam;
        out->mask = 0xFFFE;
        out->kind = VdpDmaSourceMemory;
    } else {
        out->window = nullptr;
        out->mask = 0;
        out->kind = VdpDmaSourceNone;
    }
}

// Where the 68000 begins in the first frame: a random number of whole lines
// late, or at once under netplay and for repeatable runs.
s32 start_offset() {
    if (NetActive || MdDeterministicReset) return 0;
    u32 r = (u32)rand() & 511;
    return (s32)(((r * 312) >> 9) * 486);
}

void reset_cpu_position() {
    M68kContext& m = M68kMainContext;
    m.cycles = -start_offset();
    m.lineCyclesAfterSlice = 0;
    M68kCurrentContext = &m;
    m.map = M68kMapMegaDrive;
}

void reset_z80_bus() {
    MdZ80BusState.busRequest = 0;
    MdZ80BusState.reset = 0;
    MdZ80BusState.running = 0;
    MdZ80BusState.bankBase = 0;
    MdZ80BusState.deferred = 0;
    MdZ80Ram[MdZ80RamSize] = 0xC3;
}

void reset_chips(bool power) {
    MdInstallBusMap();
    M68kReset();
    if (power)
        VdpPowerOn();
    else
        VdpReset();
    Z80Reset();
    Ym2612Reset();
    PsgReset();
    Z80Cpu.sp = 0;
    CartEepromReset();
    if (SvpPresence) {
        SvpPresence &= 1;
        SvpReset();
    }
    PicoAdpcmReset();
    PicoReset();
    MdMars.reset();
    CartSramControl = 0;
}

}  // namespace

void MdInstallSoundLinks() { SndHost = {&MdLine, &MdLinesPerFrame}; }

void MdInstallVdpLinks() {
    VdpHost.frameLine = &MdLine;
    VdpHost.skipRender = &SysSkipRender;
    // Colours in the display's layout, also for a runner that powers the machine on itself.
    VdpHost.pixelFormat = &VidPixelFormat;
    VdpHost.psgWrite = PsgWrite;
    VdpHost.dmaSelectSource = md_dma_source;
}

int MdPowerOn(u8 region, u8 waveFormat, u32 resetFlag) {
    if (!MdRomImage) {
        MdRomImage = allocate_guarded(MdRomImageSize);
        if (!MdRomImage) return 0;
        // No cartridge yet: a branch to itself.
        MdRomImage[0] = 0x60;
        MdRomImage[1] = 0xFE;
    }
    if (!MdWorkRam) {
        MdWorkRam = allocate_guarded(MdWorkRamSize);
        if (!MdWorkRam) return 0;
    }
    if (!MdZ80Ram) {
        MdZ80Ram = (u8*)calloc(1, MdZ80RamAllocSize);
        if (!MdZ80Ram) return 0;
    }
    if (!VdpVram) {
        VdpVram = (u8*)calloc(1, MdVramAllocSize);
        if (!VdpVram) return 0;
    }

    switch (region) {
        case CountryUsa:
            SysFrameRate = 60;
            MdVersion = 0xA0;
            break;
        case CountryJapan:
            SysFrameRate = 60;
            MdVersion = 0x20;
            break;
        case CountryEurope:
            SysFrameRate = 50;
            MdVersion = 0xE0;
            break;
        default: break;
    }
    CurrentWaveFormat = waveFormat;
    CurrentCountry = region;

    VdpBuildTables();
    MdInstallBusMap();
    MdInstallVdpLinks();
    if (MarsState) MdMars.soundSetup();

    SndOutputHost.release();
    SndOutputHost.init();
    MdInstallSoundLinks();
    u32 rate = SndOutputRate(CurrentWaveFormat);
    bool pal = SysFrameRate == 50;
    Ym2612Init(rate, pal ? 7600489 : 7670453, SysFrameRate);
    PsgInit(rate, pal ? 3546894 : 3579545, SysFrameRate);
    SndSetFilterCoefficients(0, (float)(MixFmRate / 4), (float)MixFmRate);
    SndSetFilterCoefficients(1, (float)(MixFmRate / 4), (float)rate);
    PicoAdpcm.outputRate = rate;
    PicoAdpcmSetRate();

    if (resetFlag == 1) MdHardReset();
    return 1;
}

void MdHardReset() {
    if (!MdRomImage || !MdWorkRam || !MdZ80Ram || !VdpVram) return;
    reset_cpu_position();
    memset(VdpVram, 0, 0x10000);
    memset(VdpCram, 0, 128);
    memset(VdpVsram, 0, 128);
    memset(MdIoRegs + 1, 0, sizeof(MdIoRegs) - 1);
    memset(MdWorkRam, 0, MdWorkRamSize);
    memset(MdZ80Ram, 0, MdZ80RamAllocSize);
    // The frame carries this line from one frame to the next, not across a power cycle:
    // left over, it would make the first blanking line's interrupt due.
    MdHintCounter = 0;
    reset_z80_bus();
    CartBankRestore();
    reset_chips(true);
}

void MdSoftReset() {
    if (!MdRomImage || !MdWorkRam || !MdZ80Ram || !VdpVram) return;
    reset_cpu_position();
    reset_z80_bus();
    CartBankRestore();
    reset_chips(false);
}
