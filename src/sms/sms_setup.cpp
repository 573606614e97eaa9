// Bringing the machine up and back to its start: the buffers, the region's clocks and
// sound, the hard reset (with the console's BIOS when one is named, else straight into
// the cartridge), the reset button, the per-game table and the Game Gear border picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/crc32.h"
#include "cpu/z80/z80.h"
#include "md/md.h"
#include "md/vdp/vdp.h"
#include "shell/cart_load.h"
#include "shell/config.h"
#include "shell/sound_ring.h"
#include "shell/sys.h"
#include "shell/zip.h"
#include "sms/sms.h"
#include "sound/sound.h"
#include "video/present.h"

SmsStateRecord SmsState;
u8 SmsNameTableMask;
u8 SmsForceMode4;
u8* SmsGgArtBuffer;

// Grouped by flags value, in the table's order.
const SmsGameEntry SmsGameTable[SmsGameTableSize] = {
    {0x72420F38, 0x002}, {0x2D48C1D3, 0x002}, {0x1B10A951, 0x002}, {0xC0E25D62, 0x002}, {0x45C50294, 0x002},
    {0x5F5D13AF, 0x002}, {0xC9DBF936, 0x002}, {0xC352C7EB, 0x002}, {0x395AE757, 0x002}, {0x0047B615, 0x002},
    {0x1575581D, 0x002}, {0x96B3F29E, 0x002}, {0x5B3B922C, 0x002}, {0xD6F2BFCA, 0x002}, {0x29822980, 0x102},
    {0xA577CE46, 0x102}, {0x58FA27C6, 0x102}, {0xAA140C9C, 0x102}, {0x8813514B, 0x102}, {0xB9664AE1, 0x102},
    {0xC888222B, 0x102}, {0x6CAA625B, 0x103}, {0x152F0DCC, 0x103}, {0x5E53C7F7, 0x103}, {0xD9A7F170, 0x103},
    {0xF7C524F6, 0x103}, {0xDBE8895C, 0x103}, {0xC1756BEE, 0x103}, {0x6C827520, 0x000}, {0xAA4D4B5A, 0x004},
    {0xB840A446, 0x006}, {0x283712A9, 0x006}, {0x32759751, 0x009}, {0x100B77B2, 0x010}, {0x36EBCD6D, 0x023},
    {0x3D8D0DD6, 0x023}, {0xBB38CFD7, 0x023}, {0x578A8A38, 0x023}, {0x092F29D6, 0x041}, {0xF691F9C7, 0x041},
    {0x5D9F11CA, 0x041}, {0x2EC28526, 0x041}, {0x622010E1, 0x041}, {0x57F1545B, 0x080}, {0x3727D8B2, 0x203},
    {0x5359762D, 0x203},
};

namespace {

// The machine's buffers, so that a buffer of another machine's size is never taken for one.
u8* owned_rom;
u8* owned_image;
u8* owned_vram;
// What the border shows when the picture cannot be extracted: colour 32 everywhere.
u8 blank_art[SmsGgArtSize];
u8 wide_layout;

u8* take(u8*& pointer, u8*& owned, u32 size) {
    if (pointer && pointer == owned) return pointer;
    free(pointer);
    pointer = (u8*)calloc(1, size);
    owned = pointer;
    return pointer;
}

void install_vdp_links() {
    SmsVdpHost.frameLine = &MdLine;
    SmsVdpHost.linesPerFrame = &MdLinesPerFrame;
    SmsVdpHost.activeLines = &SmsState.activeLines;
    SmsVdpHost.model = &SmsModel;
    SmsVdpHost.skipRender = &SysSkipRender;
    SmsVdpHost.pixelFormat = &VidPixelFormat;
    SmsVdpHost.spriteLimitDisable = &SMSSpriteLimitDisable;
    SmsVdpHost.nameTableMask = &SmsNameTableMask;
    SmsVdpHost.ggFirstLine = &SmsState.ggFirstLine;
    SmsVdpHost.ggArtCursor = &SmsState.ggArtCursor;
    SmsVdpHost.ggWideLayout = &wide_layout;
    SmsVdpHost.cpuCycles = &Z80Cycles;
    SmsVdpHost.cpuCyclesAfterSlice = &Z80LineCyclesAfterSlice;
    SmsVdpHost.irqLines = &Z80PendingIrq;
    SmsVdpHost.irqInt = Z80IrqInt;
    // A status read drops the maskable line and both auto-clear bits, keeps the NMI.
    SmsVdpHost.irqKeepMask = 0x0E;
    PsgStereoRegister = &SmsState.ggPorts[6];
}

const char* bios_setting() {
    if (SmsModel == 1) return GGBIOS;
    if (SmsModel != 0) return nullptr;
    switch (CurrentCountry) {
        case 0: return SMSUSABIOS;
        case 1: return SMSJAPBIOS;
        case 2: return SMSEURBIOS;
        default: return nullptr;
    }
}

bool read_bios() {
    if (SmsFlatMap || SMSBIOSDisable || NetActive) return false;
    const char* path = bios_setting();
    if (!path || !path[0]) return false;
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    (void)fread(MdRomImage + SmsBiosArea, 1, SmsBiosSize, f);
    fclose(f);
    return true;
}

}  // namespace

u8* SmsGgArtRow(u32 row) {
    u8* art = SmsGgArtBuffer ? SmsGgArtBuffer : blank_art;
    return art + SmsGgArtHeader + (row < 240 ? row : 239) * 320;
}

void SmsSetWideLayout(u8 wide) { wide_layout = wide; }

int SmsInit(u8 region, u8 waveFormat, int reset) {
    if (!take(MdRomImage, owned_rom, SmsRomBufferSize + MdGuardBytes)) return 0;
    if (!take(MdZ80Ram, owned_image, SmsMemoryImageSize)) return 0;
    // VRAM of the Mega Drive's size: every table base stays inside it, masked or not.
    if (!take(VdpVram, owned_vram, VdpVramBytes)) return 0;
    install_vdp_links();
    CurrentCountry = region;
    SysFrameRate = region == 2 ? 50 : 60;
    SmsBuildTables();
    CurrentWaveFormat = waveFormat;
    SndRelease();
    SndInit();
    const u32 rate = SndOutputRate(CurrentWaveFormat);
    const u32 clock = SysFrameRate == 50 ? 3546894 : 3579545;
    PsgInit(rate, clock, SysFrameRate);
    Ym2413Init(rate, clock, SysFrameRate);
    SndSetFilterCoefficients(0, (float)(MixFmRate / 3), (float)MixFmRate);
    SndSetFilterCoefficients(1, (float)(MixFmRate / 3), (float)rate);
    if (reset) SmsHardReset();
    SmsLoadGgArt();
    SmsState.resetKey = 0x10;
    SmsVdp.mode = SmsVdpMode4;
    return 1;
}

void SmsHardReset() {
    if (!MdRomImage || !MdZ80Ram || !VdpVram) return;
    install_vdp_links();
    memset(VdpVram, 0, 0x4000);
    memset(VdpCram, 0, sizeof VdpCram);
    SmsVdpReset();
    Z80Reset();
    PsgReset();
    Ym2413Reset();
    EepromReset();
    YM2413Disable |= 0x0A;
    memcpy(MdRomImage + SmsBiosArea, MdRomImage, SmsBiosSize);
    u8* const image = MdZ80Ram;
    if (read_bios()) {
        memcpy(image, MdRomImage + SmsBiosArea, 3 * SmsPageSize);
        SmsState.memoryControl = 0xE7;
    } else {
        memcpy(image, MdRomImage, 3 * SmsPageSize);
        SmsState.memoryControl = 0xAB;
        image[0xC000] = 0xAB;
        Z80Cpu.sp = 0xDFF0;
    }
    SmsState.mapperControl = 0;
    SmsState.slot[0] = 0, SmsState.slot[1] = 1, SmsState.slot[2] = 2;
    image[0xDFFC] = 0, image[0xDFFD] = 0, image[0xDFFE] = 1, image[0xDFFF] = 2;
    static const u8 ggPorts[7] = {0xC0, 0x7F, 0xFF, 0x00, 0xFF, 0x00, 0xFF};
    memcpy(SmsState.ggPorts, ggPorts, sizeof ggPorts);
    SmsState.ioControl = 0xC0;
    SmsState.resetKey = 0x10;
    if (SmsState.startupSkip) SmsState.startupSkip = 3;
    SmsLoadGgArt();
}

void SmsSoftReset() {
    if (SmsModel == 0)
        SmsState.resetKey = 0;
    else
        SmsHardReset();
}

void SmsApplyGameFlags(u8& region) {
    YM2413Disable &= (u8)~0x04;
    SmsState.mapperFlags = 0;
    SmsNameTableMask = 0;
    SmsState.startupSkip = 0;
    SmsState.eepromEnabled = 0;
    SmsFlatMap = 0;
    SmsForceMode4 = 0;
    RomCrc32 = MdRomImage ? Crc32(MdRomImage, RomSize < SmsBiosArea ? RomSize : SmsBiosArea) : 0;
    for (const SmsGameEntry& e : SmsGameTable) {
        if (e.crc32 != RomCrc32) continue;
        const u32 f = e.flags;
        if ((f & SmsGameFlagRegion) != 3) region = (u8)(f & SmsGameFlagRegion);
        if (f & SmsGameFlagNo8000Select) SmsState.mapperFlags = SmsMapperNo8000Select;
        if (f & SmsGameFlagNameTableMask) SmsNameTableMask = 1;
        if (f & SmsGameFlagStartupSkip) SmsState.startupSkip = 3;
        if (f & SmsGameFlagEeprom) {
            SmsState.eepromEnabled = 1;
            SramUsedStart = 0;
            SramUsedEnd = 0x80;
        }
        if (f & SmsGameFlagFlatMap) SmsFlatMap = 1;
        if (f & SmsGameFlagForceMode4) SmsForceMode4 = 1;
        if (f & SmsGameFlagLowBankSelect) SmsState.mapperFlags |= SmsMapperLowBankSelect;
        if (f & SmsGameFlagNoFm) YM2413Disable |= 0x04;
        break;
    }
}

void SmsLoadGgArt() {
    if (SmsGgArtBuffer) ZipFree(SmsGgArtBuffer);
    SmsGgArtBuffer = nullptr;
    if (SysMachine != MachineMasterSystem || SmsModel != 1) return;
    u32 size = 0;
    u8* art = ZipExtractAlloc("gg_nor.all", nullptr, &size);
    if (art && size < SmsGgArtSize) {
        ZipFree(art);
        art = nullptr;
    }
    u32* normal = VdpColorTables[0];
    if (!art) {
        // No picture: a black border.
        for (u32 i = 32; i < 64; i++) normal[i] = 0;
        memset(blank_art, 0x20, sizeof blank_art);
        return;
    }
    const u8 format = VidPixelFormat;
    u32 colours[32];
    for (u32 i = 0; i < 32; i++) {
        const u8* rgb = art + 128 + 3 * i;
        const u32 c = SmsRgbToHost(rgb[0], rgb[1], rgb[2], format);
        colours[i] = c | (c << 16);
    }
    memcpy(art, colours, sizeof colours);
    for (u32 i = SmsGgArtHeader; i < SmsGgArtSize; i++) art[i] |= 0x20;
    for (u32 i = 0; i < 32; i++) normal[32 + i] = colours[i];
    SmsGgArtBuffer = art;
}

void SmsFreeBuffers() {
    if (SmsGgArtBuffer) ZipFree(SmsGgArtBuffer);
    SmsGgArtBuffer = nullptr;
    // The shared pointers are freed by the Mega Drive's release; forget ours.
    owned_rom = owned_image = owned_vram = nullptr;
}

u8 SmsVdpMode() { return SmsVdp.mode; }
