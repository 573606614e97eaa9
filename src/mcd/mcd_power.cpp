// Start-up (memories, BIOS, clocks, sound), the power-on reset and the clock tables.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "common/strfmt.h"
#include "common/file_open.h"
#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "mars/mars.h"
#include "mcd/mcd_disc.h"
#include "mcd/mcd_internal.h"
#include "md/md.h"
#include "md/vdp/vdp.h"
#include "session/session.h"
#include "session/settings.h"
#include "session/messages.h"
#include "sound/sound.h"

u8* McdPrgRam;
u8* McdWordRam2M;
u8* McdWordRam1M;
u8* PcmWaveRam;
u32 M68kMainToSubCycles[McdCycleTableSize];
u32 McdTimerRate;
const u8* McdLedByte = nullptr;
// The 32X plugged in beside the Mega-CD runs its SH-2s from the Mega-CD's frame.
McdHostLinks McdHost = {.biosMissing = nullptr, .runSh2s = MarsRunSh2s, .aspiWaitIdle = nullptr};

namespace {

struct Region {
    u32 frameRate;
    u8 version;  // bit 7 export, bit 6 50 Hz, bit 5 clear: the Mega-CD is attached
    char* biosPath;
    const char* country;  // as the box names it
};
const Region kRegions[3] = {
    {60, 0x80, SCDUSABIOS, "\xD1\xD8\xC0"},
    {60, 0x00, SCDJAPBIOS, "\xDF\xEF\xEE\xED\xE8\xE8"},
    {50, 0xC0, SCDEURBIOS, "\xC5\xE2\xF0\xEE\xEF\xFB"},
};
const char kMissingCaption[] = "BIOS \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED";

// "Install the BIOS for <country> in Options=>Settings=>Sega CD", with the size a file
// needs when the one named there is too short.
void bios_box(const Region& region, bool tooShort) {
    if (!McdHost.biosMissing) return;
    char size[32] = "";
    if (tooShort) StrFormat(size, sizeof size, " (%u \xE1\xE0\xE9\xF2)", (unsigned)McdBiosSize);
    static char text[160];  // the box's link may keep the text
    StrFormat(text, sizeof text,
              "\xD3\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xE5 BIOS \xE4\xEB\xFF %s%s \xE2 "
              "\xCE\xEF\xF6\xE8\xE8=>\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8=>Sega CD",
              region.country, size);
    McdHost.biosMissing(text, kMissingCaption);
}

// Zero-filled, with guard bytes of all ones after the guest's memory.
bool allocate(u8*& p, u32 size) {
    if (p) return true;
    p = (u8*)calloc(1, size + MdGuardBytes);
    if (p) memset(p + size, 0xFF, MdGuardBytes);
    return p != nullptr;
}

// How much of the BIOS the region's file holds (up to its whole size); false when the file
// cannot be opened.
bool bios_file_bytes(const Region& region, size_t* got) {
    *got = 0;
    FILE* f = region.biosPath[0] ? FileOpenRegular(region.biosPath, "rb") : nullptr;
    if (!f) return false;
    u8 chunk[4096];
    for (size_t n; *got < McdBiosSize && (n = fread(chunk, 1, sizeof chunk, f)) > 0;) *got += n;
    fclose(f);
    return true;
}

// A file shorter than the BIOS (an empty one, a cut download) would start the console on
// zeros: it counts as missing, and nothing of it or of an earlier BIOS stays.
void load_bios(const Region& region) {
    FILE* f = region.biosPath[0] ? FileOpenRegular(region.biosPath, "rb") : nullptr;
    const bool opened = f != nullptr;
    size_t got = 0;
    if (f) {
        got = fread(MdRomImage, 1, McdBiosSize, f);
        fclose(f);
    }
    if (got < McdBiosSize) {
        bios_box(region, opened);
        memset(MdRomImage, 0, McdBiosSize);
        // A branch to itself: the main CPU loops at address 0.
        MdRomImage[0] = 0x60;
        MdRomImage[1] = 0xFE;
    }
    M68kMapChanged(M68kMapMcdMain);
}

// Where a 68000-to-VDP transfer reads on the Mega-CD. Word RAM answers one word late.
void mcd_dma_source(u32 s, VdpDmaWindow* out) {
    out->readWord = nullptr;
    out->lead = 0;
    out->mask = 0x1FFFE;
    out->kind = VdpDmaSourceMemory;
    if (s < 0x20000 && MdRomImage) {
        out->window = MdRomImage;
    } else if (s >= 0x200000 && s < 0x240000 && McdWordRam2M) {
        out->lead = 2;
        if (!McdIs1M()) {
            out->window = McdWordRam2M + (s & 0x20000);
        } else if (s < 0x220000) {
            out->window = McdMainBank();
        } else {
            out->window = nullptr;
            out->readWord = McdCellImageReadWord;
            out->kind = VdpDmaSourceWords;
        }
    } else if (s >= 0xE00000 && MdWorkRam) {
        out->window = MdWorkRam;
        out->mask = 0xFFFE;
    } else {
        out->window = nullptr;
        out->mask = 0;
        out->kind = VdpDmaSourceNone;
    }
}

void install_vdp_links() {
    VdpHost.frameLine = &MdLine;
    VdpHost.skipRender = &SysSkipRender;
    VdpHost.pixelFormat = &VidPixelFormat;
    VdpHost.psgWrite = PsgWrite;
    VdpHost.dmaSelectSource = mcd_dma_source;
}

}  // namespace

bool McdBiosReady(u8 region) {
    if (region >= 3) return true;
    size_t got;
    const bool opened = bios_file_bytes(kRegions[region], &got);
    if (got >= McdBiosSize) return true;
    bios_box(kRegions[region], opened);
    return false;
}

void McdSetTimerRate() {
    double x = CurrentCountry == CountryEurope ? 2.100782450076805 : 2.0824692780337943;
    McdTimerRate = (u32)(x * 524288.0);
}

void McdBuildCycleTable() {
    double m = CurrentCountry == CountryEurope ? 1.648870587348938 : 1.6344969272613525;
    for (u32 n = 0; n < 512; n++) M68kMainToSubCycles[n] = (u32)(n * m);
    M68kMainToSubCycles[512] = 0;
}

int McdInit(u8 region, u8 waveFormat, int loadAndReset) {
    // The console's image keeps its full size: the cartridge loader may fill it while the
    // Mega-CD runs. The BIOS is its first 128 KB.
    if (!allocate(MdRomImage, MdRomImageSize) || !allocate(McdPrgRam, McdPrgRamSize) ||
        !allocate(McdWordRam1M, McdWordRamSize) || !allocate(McdWordRam2M, McdWordRamSize) ||
        !allocate(PcmWaveRam, PcmWaveRamSize) || !allocate(MdWorkRam, MdWorkRamSize))
        return 0;
    if (!MdZ80Ram && !(MdZ80Ram = (u8*)calloc(1, MdZ80RamAllocSize))) return 0;
    if (!VdpVram && !(VdpVram = (u8*)calloc(1, MdVramAllocSize))) return 0;

    CurrentCountry = region;
    if (region < 3) {
        const Region& r = kRegions[region];
        SysFrameRate = r.frameRate;
        MdVersion = r.version;
        if (loadAndReset == 1) load_bios(r);
    }
    VdpBuildTables();
    McdInstallMaps();
    install_vdp_links();
    McdLedByte = &McdSubRegs[0];
    CurrentWaveFormat = waveFormat;
    CdAudioStep = waveFormat == 2 ? 1 : waveFormat == 1 ? 2 : 4;
    if (MarsState) PwmSetup();

    SndOutputHost.release();
    SndOutputHost.init();
    MdInstallSoundLinks();
    u32 rate = SndOutputRate(CurrentWaveFormat);
    if (SysFrameRate == 50) {
        Ym2612Init(rate, 7600489, 50);
        PsgInit(rate, 3546894, 50);
    } else {
        Ym2612Init(rate, 7670453, SysFrameRate);
        PsgInit(rate, 3579545, SysFrameRate);
    }
    SndSetFilterCoefficients(0, (float)(MixFmRate / 4), (float)MixFmRate);
    SndSetFilterCoefficients(1, (float)(MixFmRate / 4), (float)rate);

    McdSetTimerRate();
    PcmBeginFrame(rate, SysFrameRate);
    McdBuildCycleTable();
    if (loadAndReset) McdReset();
    return 1;
}

void McdReset() {
    if (!MdRomImage || !McdPrgRam || !McdWordRam1M || !McdWordRam2M || !MdWorkRam || !MdZ80Ram || !VdpVram)
        return;
    M68kContext& sub = M68kSubContext;
    M68kCurrentContext = &sub;
    sub.cycles = 0;
    sub.lineCyclesAfterSlice = 0;
    sub.map = M68kMapMcdSub;
    M68kReset();

    M68kContext& main = M68kMainContext;
    M68kCurrentContext = &main;
    main.cycles = 0;
    main.lineCyclesAfterSlice = 0;
    main.map = M68kMapMcdMain;

    memset(VdpVram, 0, 0x10000);
    memset(VdpCram, 0, 128);
    memset(VdpVsram, 0, 128);
    memset(MdIoRegs + 1, 0, sizeof(MdIoRegs) - 1);
    memset(MdWorkRam, 0, MdWorkRamSize);
    memset(MdZ80Ram, 0, MdZ80RamAllocSize);
    memset(McdPrgRam, 0, McdPrgRamSize);
    memset(McdWordRam1M, 0, McdWordRamSize);
    memset(McdWordRam2M, 0, McdWordRamSize);
    if (PcmWaveRam) memset(PcmWaveRam, 0, PcmWaveRamSize);

    MdZ80BusState.busRequest = 0;
    MdZ80BusState.reset = 0;
    MdZ80BusState.running = 0;
    MdZ80BusState.bankBase = 0;
    MdZ80BusState.deferred = 0;

    McdPrgRam[0] = 0x60;
    McdPrgRam[1] = 0xFE;
    MdZ80Ram[MdZ80RamSize] = 0xC3;

    M68kReset();
    VdpPowerOn();
    Z80Reset();
    Z80Cpu.sp = 0x1FFF;
    Ym2612Reset();
    PsgReset();

    McdGateArrayReset();
    CddReset();
    CdcReset();
    PcmReset();
    CdNewDisc = 1;
    CdInsertDisc();
    PwmCycle = 0;
    CartSramControl = 0;
    RamCartWriteEnable = 0;
}

void McdFreeBuffers() {
    McdWordRamMapsChanged();
    McdLedByte = nullptr;
    for (u8** p : {&McdPrgRam, &McdWordRam2M, &McdWordRam1M, &PcmWaveRam}) {
        free(*p);
        *p = nullptr;
    }
}
