// Bringing the machine up and back to its start: the buffers, the region's clocks and
// sound, the hard reset (with the console's BIOS when one is named, else straight into
// the cartridge) and the reset button.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cpu/z80/z80.h"
#include "common/file_open.h"
#include "md/md.h"
#include "md/vdp/vdp.h"
#include "session/session.h"
#include "session/settings.h"
#include "session/messages.h"
#include "sms/sms.h"
#include "sms/sms_internal.h"
#include "sound/sound.h"

SmsStateRecord SmsState;
u8 SmsNameTableMask;
u8 SmsForceMode4;

namespace {

// The machine's buffers, so that a buffer of another machine's size is never taken for one.
u8* owned_rom;
u8* owned_image;
u8* owned_vram;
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
    if (SmsModel == SmsModelGameGear) return GGBIOS;
    if (SmsModel != SmsModelMasterSystem) return nullptr;
    switch (CurrentCountry) {
        case CountryUsa: return SMSUSABIOS;
        case CountryJapan: return SMSJAPBIOS;
        case CountryEurope: return SMSEURBIOS;
        default: return nullptr;
    }
}

bool read_bios() {
    if (SmsFlatMap || SMSBIOSDisable || NetActive) return false;
    const char* path = bios_setting();
    if (!path || !path[0]) return false;
    FILE* f = FileOpenRegular(path, "rb");
    if (!f) return false;
    (void)fread(MdRomImage + SmsBiosArea, 1, SmsBiosSize, f);
    fclose(f);
    return true;
}

}  // namespace

void SmsSetWideLayout(u8 wide) { wide_layout = wide; }

int SmsInit(u8 region, u8 waveFormat, int reset) {
    if (!take(MdRomImage, owned_rom, SmsRomBufferSize + MdGuardBytes)) return 0;
    if (!take(MdZ80Ram, owned_image, SmsMemoryImageSize)) return 0;
    // VRAM of the Mega Drive's size: every table base stays inside it, masked or not.
    if (!take(VdpVram, owned_vram, VdpVramBytes)) return 0;
    install_vdp_links();
    CurrentCountry = region;
    SysFrameRate = region == CountryEurope ? 50 : 60;
    SmsBuildTables();
    CurrentWaveFormat = waveFormat;
    SndOutputHost.release();
    SndOutputHost.init();
    MdInstallSoundLinks();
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
    CheatSms = {MdZ80Ram, MdRomImage, RomSize, SmsSlotPage};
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
    if (SmsModel == SmsModelMasterSystem)
        SmsState.resetKey = 0;
    else
        SmsHardReset();
}

void SmsFreeBuffers() {
    SmsFreeGgArt();
    // The shared pointers are freed by the Mega Drive's release; forget ours.
    owned_rom = owned_image = owned_vram = nullptr;
    CheatSms = {};
}

u8 SmsVdpMode() { return SmsVdp.mode; }
