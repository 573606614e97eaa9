// Machine selection, power-off, resets and the per-frame dispatch.
#include "play/machine.h"

#include <cstdlib>
#include <cstring>

#include "common/zip/zip.h"
#include "mars/mars.h"
#include "mcd/mcd.h"
#include "md/md.h"
#include "md/pico/pico.h"
#include "md/vdp/vdp.h"
#include "net/net.h"
#include "play/cart_load.h"
#include "play/sram_files.h"
#include "sms/sms.h"
#include "sound/mixer.h"
#include "video/noise.h"
#include "video/video.h"

static void no_refresh() {}
static void no_status(int) {}
SysHostLinks SysHost = {no_refresh, no_refresh, no_status, no_refresh, no_refresh};

// The Pico signature and the 32X identification seen so far.
static void ClearAddonIdentification() {
    memset(PicoSignature, 0, sizeof PicoSignature);
    MarsClearIdentification();
}

// Every machine buffer, whoever allocated it; none outlives a machine switch.
static void FreeMachineBuffers() {
    MarsFreeBuffers();
    MdFreeBuffers();
    McdFreeBuffers();
    SmsFreeBuffers();
    ZipFree(VidNoiseData);
    VidNoiseData = nullptr;
    OsdFreePictures();
}

// The 32X is switched off and the add-ons go back to what the cartridge header said.
static void ResetAddons() {
    MarsFreeBuffers();
    SvpPresence &= 1;
    PicoPresence &= 1;
    MarsState = MarsStateOff;
    ClearAddonIdentification();
}

static const char* PowerOffMessage() {
    switch (SysMachine) {
        case MachineMegaDrive:
            if (PicoPresence) return "PICO \xC2\xFB\xEA\xEB\xFE\xF7\xE5\xED";
            return CurrentCountry == CountryUsa ? "GENESIS \xC2\xFB\xEA\xEB\xFE\xF7\xE5\xED"
                                                : "MEGADRIVE \xC2\xFB\xEA\xEB\xFE\xF7\xE5\xED";
        case MachineMegaCd:
            return CurrentCountry == CountryUsa ? "SEGACD \xC2\xFB\xEA\xEB\xFE\xF7\xE5\xED"
                                                : "MEGACD \xC2\xFB\xEA\xEB\xFE\xF7\xE5\xED";
        case MachineMasterSystem:
            if (SmsModel == SmsModelMasterSystem) return "MASTER SYSTEM \xC2\xFB\xEA\xEB\xFE\xF7\xE5\xED";
            if (SmsModel == SmsModelGameGear) return "GAMEGEAR \xC2\xFB\xEA\xEB\xFE\xF7\xE5\xED";
            return nullptr;
        default: return nullptr;
    }
}

static int RunInit(u8 machine, u8 country, u8 wave, int force) {
    switch (machine) {
        case MachineNone: return VidStaticInit(country, wave, force);
        case MachineMegaDrive: return MdPowerOn(country, wave, (u32)force);
        case MachineMegaCd:
            // The display's CD tray for the Mega-CD's overlay; without it the machine does not start.
            if (!OsdTrayPicture && !OsdLoadTrayPicture()) return 0;
            return McdInit(country, wave, force);
        case MachineMasterSystem: return SmsInit(country, wave, force);
        default: return 0;
    }
}

int SysSelectMachine(u8 machine, u8 country, u8 wave, int force) {
    MarsInstallMdLinks();
    if (machine > MachineMasterSystem) return 0;
    const bool switched = machine != SysMachine;
    if (switched) {
        SysPowerOff();
        SysMachine = machine;
        force = 1;
        if (machine != MachineNone) SysHost.switchedOn();
    }
    if (machine != MachineMegaCd) {
        free(McdCartRom);
        McdCartRom = nullptr;
        McdCartRomSize = 0;
        McdCartMode = 0;
    } else if (!McdCartRom) {
        McdCartMode = 0;
    }
    PerfectSync &= 1;
    int result = RunInit(machine, country, wave, force);
    if (!result && machine != MachineNone) {
        // A machine without its buffers must not run: back to the noise screen.
        FreeMachineBuffers();
        SysMachine = MachineNone;
        MarsState = MarsStateOff;
        SvpPresence = 0;
        PicoPresence = 0;
        VidStaticInit(country, wave, 1);
        OsdMessage("\xCE\xD8\xC8\xC1\xCA\xC0 \xC7\xE0\xEF\xF3\xF1\xEA\xE0!");
    }
    // The same machine set up again, for a region the title names ("Genesis" or "MegaDrive",
    // "SegaCD" or "MegaCD"), or fallen back to none. A new machine is named once its game is in.
    if (!switched && WinMainWindow) SysHost.updateTitle();
    return result;
}

void SysPowerOff() {
    CdReadAheadAbort();
    SramSave();
    VdpInterlace = 0;
    memset(SndFrameSamples, 0, (size_t)SndSamplesPerFrame * 4);
    Mp3CloseDecoder();
    if (const char* message = PowerOffMessage()) OsdMessage("%s", message);
    SramKind = SramKindNone;
    FreeMachineBuffers();
    SysMachine = MachineNone;
    WinPauseState = WinPauseRunning;
    WinStepFrame = 0;
    SysHost.checkMiscMenu();
    MarsState = MarsStateOff;
    SvpPresence = 0;
    PicoPresence = 0;
    ClearAddonIdentification();
    if (WinMainWindow) SysHost.updateTitle();
    SysHost.sendMessengerStatus(0);
    VidClearCount = 0;
    RomCrc32 = 0;
    VidClearMode = 0x7F;
}

void SysHardReset() {
    switch (SysMachine) {
        case MachineNone:
            // No cartridge: the Master System starts from its BIOS over a cartridge space of 0xFF.
            // It is no game of the last one's: nothing it saves goes under that one's name.
            RomForgetGame();
            if (!SysSelectMachine(MachineMasterSystem, CurrentCountry, CurrentWaveFormat, 0)) return;
            if (!MdRomImage) return;
            SmsModel = SmsModelMasterSystem;
            SmsState.mapperFlags = 1;
            SmsNameTableMask = 0;
            SmsState.startupSkip = 0;
            SmsState.eepromEnabled = 0;
            SmsFlatMap = 0;
            SmsForceMode4 = 0;
            memset(MdRomImage, 0xFF, 0x480000);
            SmsHardReset();
            OsdMessage("\xC7\xE0\xEF\xF3\xF1\xEA MASTER SYSTEM");
            break;
        case MachineMegaDrive:
            ResetAddons();
            MdHardReset();
            OsdMessage("\xC0\xEF\xEF. \xD1\xE1\xF0\xEE\xF1");
            break;
        case MachineMasterSystem:
            SmsHardReset();
            OsdMessage("\xC0\xEF\xEF. \xD1\xE1\xF0\xEE\xF1");
            break;
        default:
            // The Mega-CD is reset by powering it off and selecting it again.
            break;
    }
}

void SysSoftReset() {
    switch (SysMachine) {
        case MachineMegaDrive:
            ResetAddons();
            MdSoftReset();
            OsdMessage("\xCF\xF0\xEE\xE3. \xD1\xE1\xF0\xEE\xF1");
            break;
        case MachineMasterSystem:
            SmsSoftReset();
            OsdMessage("\xCF\xF0\xEE\xE3. \xD1\xE1\xF0\xEE\xF1");
            break;
        default: break;
    }
}

void SysRunFrame() {
    switch (SysMachine) {
        case MachineMegaDrive:
            if (!MdRomImage) return;
            if (PicoPresence) {
                PicoRunFrame();
            } else {
                if (MarsState)
                    MarsRunFrame();
                else
                    MdRunFrame();
                // A Mega Drive program that wrote the Pico signature runs the Pico frame
                // from the next frame on; the title names the Pico at once.
                if (PicoPresence && WinMainWindow) SysHost.updateTitle();
            }
            break;
        case MachineMegaCd:
            PcmBeginFrame(SndOutputRate(CurrentWaveFormat), SysFrameRate);
            McdRunFrame();
            break;
        case MachineMasterSystem: SmsRunFrame(); break;
        default: break;
    }
}
