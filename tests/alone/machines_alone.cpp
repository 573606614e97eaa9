// Every machine from its own libraries, the processors', the sound chips' and the bottom
// folders' only: no shell, display, recorder or netplay library is linked, so each link the
// machines reach above them runs on its default. Powers on each machine with its test
// program, runs some frames and checks that the program ran (its processor left the reset
// address) and that the sound had its frame size without a ring.
// Usage: machines_alone KIND PROGRAM [KIND PROGRAM ...]
//   KIND: md, svp, pico, 32x (a Mega Drive program that must run on that add-on), mcd
//         (PROGRAM is the BIOS), sms (also the SG-1000), gg.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "mars/mars.h"
#include "mcd/mcd.h"
#include "md/cart/cart_header.h"
#include "md/md.h"
#include "md/pico/pico.h"
#include "session/input.h"
#include "session/session.h"
#include "session/settings.h"
#include "sms/sms.h"
#include "sound/mixer.h"

namespace {

constexpr int kFrames = 120;
constexpr u32 kSmsMaxImage = 0x400000;  // the cartridge loader's limit

// The whole file, or nullptr when it cannot be read or is empty.
u8* ReadFile(const char* path, u32* size) {
    FILE* f = fopen(path, "rb");
    if (!f) return nullptr;
    fseek(f, 0, SEEK_END);
    const long n = ftell(f);
    fseek(f, 0, SEEK_SET);
    u8* data = n > 0 ? (u8*)malloc((size_t)n) : nullptr;
    if (data && fread(data, 1, (size_t)n, f) != (size_t)n) {
        free(data);
        data = nullptr;
    }
    fclose(f);
    *size = data ? (u32)n : 0;
    return data;
}

// addon: 0 none, else the add-on the program must have run on.
enum Addon { AddonNone, AddonSvp, AddonPico, AddonMars };

bool RunMegaDrive(const char* path, Addon addon) {
    u32 size;
    u8* image = ReadFile(path, &size);
    if (!image) return false;
    SysMachine = MachineMegaDrive;
    MarsInstallMdLinks();
    if (MdPowerOn(CountryUsa, 2, 1) != 1 || size > MdRomImageSize) {
        free(image);
        return false;
    }
    memcpy(MdRomImage, image, size);
    free(image);
    RomSize = size;
    SvpPresence = CartHasSvpMark(MdRomImage) ? 1 : 0;
    PicoPresence = CartHasPicoMark(MdRomImage) ? 1 : 0;
    MdHardReset();
    const u32 start = M68kMainContext.pc;
    for (int i = 0; i < kFrames; i++) {
        if (PicoPresence)
            PicoRunFrame();
        else if (MarsState)
            MarsRunFrame();
        else
            MdRunFrame();
    }
    if (addon == AddonSvp && SvpPresence != 3) return false;
    if (addon == AddonPico && !PicoPresence) return false;
    if (addon == AddonMars && MarsState != MarsStateRunning) return false;
    return M68kMainContext.pc != start && SndSamplesPerFrame != 0;
}

bool RunMegaCd(const char* bios) {
    if (strlen(bios) >= sizeof SCDUSABIOS) return false;
    strcpy(SCDUSABIOS, bios);
    SysMachine = MachineMegaCd;
    MarsInstallMdLinks();
    if (McdInit(CountryUsa, 2, 1) != 1) return false;
    const u32 start = M68kMainContext.pc;
    for (int i = 0; i < kFrames; i++) McdRunFrame();
    return M68kMainContext.pc != start && SndSamplesPerFrame != 0;
}

bool RunSms(const char* path, u8 model) {
    u32 size;
    u8* image = ReadFile(path, &size);
    if (!image) return false;
    SysMachine = MachineMasterSystem;
    SmsModel = model;
    if (SmsInit(CountryUsa, 2, 1) != 1 || size > kSmsMaxImage) {
        free(image);
        return false;
    }
    memcpy(MdRomImage, image, size);
    free(image);
    RomSize = CartSmsMirror(MdRomImage, size, kSmsMaxImage);
    SmsHardReset();
    const u32 start = Z80Cpu.pc;
    for (int i = 0; i < kFrames; i++) SmsRunFrame();
    return Z80Cpu.pc != start && SndSamplesPerFrame != 0;
}

void PowerOff() {
    McdFreeBuffers();
    MarsFreeBuffers();
    MdFreeBuffers();
    SmsFreeBuffers();
    MarsState = MarsStateOff;
    SvpPresence = PicoPresence = 0;
    SysMachine = MachineNone;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        fprintf(stderr, "usage: machines_alone KIND PROGRAM [KIND PROGRAM ...]\n");
        return 2;
    }
    SessionSetDefaults();
    Joystick1Type = Joystick2Type = 1;
    InpResetState();
    int failed = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const char* kind = argv[i];
        const char* path = argv[i + 1];
        bool ran = false;
        if (!strcmp(kind, "md"))
            ran = RunMegaDrive(path, AddonNone);
        else if (!strcmp(kind, "svp"))
            ran = RunMegaDrive(path, AddonSvp);
        else if (!strcmp(kind, "pico"))
            ran = RunMegaDrive(path, AddonPico);
        else if (!strcmp(kind, "32x"))
            ran = RunMegaDrive(path, AddonMars);
        else if (!strcmp(kind, "mcd"))
            ran = RunMegaCd(path);
        else if (!strcmp(kind, "sms"))
            ran = RunSms(path, SmsModelMasterSystem);
        else if (!strcmp(kind, "gg"))
            ran = RunSms(path, SmsModelGameGear);
        else
            fprintf(stderr, "machines_alone: unknown kind %s\n", kind);
        printf("%s %s: %s\n", kind, path, ran ? "ran" : "FAILED");
        if (!ran) failed++;
        PowerOff();
    }
    return failed ? 1 : 0;
}
