// Deciding what a file is and starting the machine it belongs to.
#include "play/open_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/file_open.h"
#include "common/strfmt.h"
#include "common/zip/zip.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/disc/cd_scsi.h"
#include "mcd/mcd.h"
#include "md/cart/cart_header.h"
#include "media/cheat.h"
#include "play/cart_load.h"
#include "play/config.h"
#include "play/machine.h"
#include "play/play_links.h"
#include "video/video.h"

static const char LoadErrorText[] = "\xCE\xD8\xC8\xC1\xCA\xC0 \xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE8!";

// Why a file did not open: a file that is not there is told apart from one that cannot be read.
static u8 OpenFailure() { return errno == ENOENT ? RomLoadErrorMissing : RomLoadErrorCannotOpen; }

// The kind of a ZIP archive by its members alone.
static u8 OpenZipKind(const char* path) {
    struct Probe {
        const char* ext;
        u8 kind;
    };
    static const Probe probes[] = {
        {".bin", 1}, {".smd", 1}, {".32x", 1}, {".gen", 1}, {".md", 1},
        {".sms", 2}, {".sg", 2},  {".sc", 2},  {".mv", 2},  {".gg", 3},
    };
    u8 kind = 0;
    char member[RomPathSize];
    for (const Probe& p : probes) {
        if (!ZipFindByExtension(p.ext, path, member, sizeof member)) continue;
        kind = p.kind;
        if (kind == OpenKindGameGear) break;
    }
    return kind;
}

u8 OpenDecideKind(const char* path) {
    if (!path || !path[0]) return 0;
    // Only a file of the disk is looked into: a FIFO's open would wait for a writer.
    FILE* f = FileOpenRegular(path, "rb");
    if (!f) return 0;
    u8 head[20];
    size_t got = fread(head, 1, sizeof head, f);
    fclose(f);
    if (RomHasExtension(path, ".zip")) return OpenZipKind(path);
    struct Rule {
        const char* ext;
        u8 kind;
    };
    static const Rule rules[] = {
        {".iso", 4}, {".cue", 4}, {".scd", 4}, {".smd", 1}, {".32x", 1}, {".gen", 1},
        {".md", 1},  {".sms", 2}, {".sg", 2},  {".sc", 2},  {".mv", 2},  {".gg", 3},
    };
    for (const Rule& r : rules)
        if (RomHasExtension(path, r.ext)) return r.kind;
    if (RomHasExtension(path, ".bin")) {
        // A disc image of 2048-byte sectors has "SEGA" at 0, one of raw sectors at 16.
        if (got >= 4 && memcmp(head, "SEGA", 4) == 0) return OpenKindDisc;
        if (got >= 20 && memcmp(head + 16, "SEGA", 4) == 0) return OpenKindDisc;
        return OpenKindMegaDrive;
    }
    return 0;
}

bool OpenCheckFile(const char* path, u8 kind) {
    bool md = kind == OpenKindMegaDrive;
    errno = 0;
    FILE* f = FileOpenRegular(path, "rb");
    if (!f) {
        u8 why = OpenFailure();
        // A disc image that is there but cannot be read is the reader's to explain.
        if (kind == OpenKindDisc && why != RomLoadErrorMissing) return true;
        RomLoadError = why;
        return false;
    }
    if (kind == OpenKindDisc) {
        fclose(f);
        return true;
    }
    long length = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    fclose(f);
    if (length < 0) {
        RomLoadError = RomLoadErrorCannotOpen;
        return false;
    }
    u32 size = (unsigned long)length > RomGenesisMaxFile ? RomGenesisMaxFile + 1 : (u32)length;
    if (RomHasExtension(path, ".zip")) {
        // The member the loader takes.
        char member[RomPathSize];
        if (!RomZipMember(path, md, member, sizeof member, nullptr)) {
            RomLoadError = ZipIsDamaged(path) ? RomLoadErrorZipDamaged : RomLoadErrorZipNoMember;
            return false;
        }
        // The member's own claim decides first: nothing of a size no game has is allocated
        // or inflated.
        if (ZipMemberSize(member, path) > (md ? RomGenesisMaxFile : RomSmsMaxImage + RomSmdHeader)) {
            RomLoadError = RomLoadErrorTooLarge;
            return false;
        }
        // Extracted once here so that damaged member data (its CRC) is found while the
        // running game still runs.
        u8* block = ZipExtractAlloc(member, path, &size);
        ZipFree(block);
        if (!block || size == 0) {
            RomLoadError = RomLoadErrorZipExtract;
            return false;
        }
    } else if (!md) {
        if (RomSmsFileModel(path) < 0) {
            RomLoadError = RomLoadErrorNotSms;
            return false;
        }
    }
    if (size == 0) {
        RomLoadError = RomLoadErrorEmpty;
        return false;
    }
    u32 image = !md && size % 1024 == RomSmdHeader ? size - RomSmdHeader : size;
    // A copier's header with no whole block after it holds no cartridge.
    if (md && CartIsSmdSize(size) && CartSmdImageSize(size) == 0) image = 0;
    if (image == 0) {
        RomLoadError = RomLoadErrorEmpty;
        return false;
    }
    if (image > (md ? RomGenesisMaxFile : RomSmsMaxImage)) {
        RomLoadError = RomLoadErrorTooLarge;
        return false;
    }
    return true;
}

void OpenRefuseUnknown(const char* path) {
    errno = 0;
    FILE* f = path && path[0] ? FileOpenRegular(path, "rb") : nullptr;
    if (f) fclose(f);
    if (!f)
        RomLoadError = path && path[0] ? OpenFailure() : (u8)RomLoadErrorCannotOpen;
    else if (RomHasExtension(path, ".zip"))
        RomLoadError = ZipIsDamaged(path) ? RomLoadErrorZipDamaged : RomLoadErrorZipNoMember;
    else
        RomLoadError = RomLoadErrorUnknownKind;
    OsdMessage("%s", LoadErrorText);
}

bool OpenJoinsHistory(u8 opened) { return opened && opened != OpenKindDrive; }

int OpenRefusalBox(u8 error, u8 kind, const char* path, const char** text, const char** caption) {
    // The whole path: a history entry may differ from another only in its folder.
    static char missing[RomPathSize + 32];
    switch (error) {
        case RomLoadErrorMissing:
            // "Файл не найден:"
            StrFormat(missing, sizeof missing, "\xD4\xE0\xE9\xEB \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED:\n%s",
                      path ? path : "");
            *text = missing;
            *caption = LoadErrorText;
            return 1;
        case RomLoadErrorNoDisc:
            *text = CdOpenErrorBox;
            *caption = LoadErrorText;
            return 1;
        case RomLoadErrorNoBios: return 0;  // the Mega-CD's own box has told
        default: {
            // A file of no known kind is told as the Mega Drive family's loader tells it.
            bool sms = kind == OpenKindMasterSystem || kind == OpenKindGameGear;
            return RomLoadErrorBox(error, sms ? 1 : 0, text, caption);
        }
    }
}

// Nothing may run a refused image: back to the noise screen with the error.
static u8 Refuse() {
    SysPowerOff();
    SysSelectMachine(MachineNone, CurrentCountry, CurrentWaveFormat, 1);
    OsdMessage("%s", LoadErrorText);
    return 0;
}

const char OpenTextStartSegaCd[] = "\xC7\xE0\xEF\xF3\xF1\xEA SEGACD";
const char OpenTextStartMegaCd[] = "\xC7\xE0\xEF\xF3\xF1\xEA MEGACD";

// The region the Mega-CD starts a disc in: the one its header asks for when the region is
// found from the disc, else the chosen one. Started there at once, the machine loads the BIOS
// that runs the disc, and no other.
static u8 DiscRegion(const CdTrackListRecord& list) {
    u8 region = CurrentCountry;
    if (!CountryAutoDetect) return region;
    u8 sector[2048];
    CdImageHeader(list, sector);
    PlayDiscHeaderRegion(sector, &region);
    return region;
}

// A BIOS file that would not start the machine is found while the running game still runs.
static bool BiosReady(u8 region) {
    if (McdBiosReady(region)) return true;
    RomLoadError = RomLoadErrorNoBios;
    return false;
}

static bool PowerCycle(u8 region) {
    SysPowerOff();
    if (!SysSelectMachine(MachineMegaCd, region, CurrentWaveFormat, 1)) {
        RomLoadError = RomLoadErrorNoMachine;
        return false;
    }
    SysHost.checkRegionMenu();
    CmdMessage(CurrentCountry == CountryUsa ? OpenTextStartSegaCd : OpenTextStartMegaCd);
    return true;
}

bool OpenPowerCycleMegaCd() {
    u8 region = CdSource == CdSourceTrackList ? DiscRegion(CdTrackList) : CurrentCountry;
    return BiosReady(region) && PowerCycle(region);
}

// The disc image being opened, read beside the running game, and where it goes: into the
// open tray of the running Mega-CD, or the Mega-CD started in its region.
static CdImageRecord NewDisc;
static bool NewDiscToTray;
static u8 NewDiscRegion;

static bool CheckDisc(const char* path) {
    if (!CdReadImage(path, &NewDisc)) {
        RomLoadError = RomLoadErrorNoDisc;
        return false;
    }
    NewDiscToTray = SysMachine == MachineMegaCd && (CdDiscStatus & CdDiscTrayOpen);
    if (NewDiscToTray) return true;
    NewDiscRegion = DiscRegion(NewDisc.list);
    return BiosReady(NewDiscRegion);
}

// Everything that can be known of the file before the running game makes way.
static bool CheckForStart(const char* path, u8 kind) {
    return OpenCheckFile(path, kind) && (kind != OpenKindDisc || CheckDisc(path));
}

// RomFilePath, checked, as the kind (1..4).
static u8 StartChecked(u8 kind) {
    switch (kind) {
        case OpenKindMegaDrive:
            SysPowerOff();
            // A failed selection has already gone to the noise screen with the message.
            if (!SysSelectMachine(MachineMegaDrive, CurrentCountry, CurrentWaveFormat, 0)) {
                RomLoadError = RomLoadErrorNoMachine;
                return 0;
            }
            if (!RomLoadGenesis()) return Refuse();
            SysHardReset();
            if (PicoPresence)
                OsdMessage("\xC7\xE0\xEF\xF3\xF1\xEA Pico");
            else
                OsdMessage(CurrentCountry == CountryUsa ? "\xC7\xE0\xEF\xF3\xF1\xEA GENESIS"
                                                        : "\xC7\xE0\xEF\xF3\xF1\xEA MEGADRIVE");
            return kind;
        case OpenKindMasterSystem:
        case OpenKindGameGear:
            SysPowerOff();
            if (!SysSelectMachine(MachineMasterSystem, CurrentCountry, CurrentWaveFormat, 0)) {
                RomLoadError = RomLoadErrorNoMachine;
                return 0;
            }
            if (!RomLoadSms()) return Refuse();
            SysHardReset();
            OsdMessage(SmsModel == SmsModelGameGear ? "\xC7\xE0\xEF\xF3\xF1\xEA GAMEGEAR"
                                                    : "\xC7\xE0\xEF\xF3\xF1\xEA MASTER SYSTEM");
            return kind;
        case OpenKindDisc:
            CdUseImage(NewDisc);
            // A running Mega-CD with its tray open takes the new disc without a reset.
            if (NewDiscToTray) return kind;
            return PowerCycle(NewDiscRegion) ? kind : 0;
        default: return 0;
    }
}

u8 OpenStartGame(u8 kind) {
    RomLoadError = RomLoadErrorNone;
    if (kind < OpenKindMegaDrive || kind > OpenKindDisc) return 0;
    // A bad file is found before the running game is touched: that game goes on.
    if (!CheckForStart(RomFilePath, kind)) {
        OsdMessage("%s", LoadErrorText);
        return 0;
    }
    return StartChecked(kind);
}

bool OpenDriveChosen() { return CdDriveHostAdapter != CdDriveNone; }

void OpenNoDriveBox(const char** text, const char** caption) {
    // "CD-дисковод не выбран. Выберите его в меню Опции > CD-дисковод."
    *text =
        "CD-\xE4\xE8\xF1\xEA\xEE\xE2\xEE\xE4 \xED\xE5 \xE2\xFB\xE1\xF0\xE0\xED.\n"
        "\xC2\xFB\xE1\xE5\xF0\xE8\xF2\xE5 \xE5\xE3\xEE \xE2 \xEC\xE5\xED\xFE "
        "\xCE\xEF\xF6\xE8\xE8 > CD-\xE4\xE8\xF1\xEA\xEE\xE2\xEE\xE4.";
    // "Запустить SegaCD с диска"
    *caption = "\xC7\xE0\xEF\xF3\xF1\xF2\xE8\xF2\xFC SegaCD \xF1 \xE4\xE8\xF1\xEA\xE0";
}

// The disc in the chosen drive. Without a drive the Mega-CD still starts, with an empty
// drive: its BIOS alone (its backup-RAM screen, a cartridge it boots) is reached so. It starts
// in the chosen region: a drive's disc is read once the machine runs.
static u8 OpenDrive() {
    if (!BiosReady(CurrentCountry)) {
        OsdMessage("%s", LoadErrorText);
        return 0;
    }
    CheatLeaveGame();
    CdSource = CdSourceDrive;
    SysPowerOff();
    // The disc in the drive names itself; without one the BIOS has no game of its own.
    RomForgetGame();
    CdCloseImage();
    return PowerCycle(CurrentCountry) ? OpenKindDrive : 0;
}

u8 OpenDecidedKind;

u8 OpenGame(const char* path, u8 kind) {
    RomLoadError = RomLoadErrorNone;
    OpenDecidedKind = kind;
    if (kind == OpenKindDrive) return OpenDrive();
    // A path that does not fit would name another file: it opens nothing.
    char file[RomPathSize];
    if (!path || !StrCopy(file, sizeof file, path)) return 0;
    if (!kind) {
        kind = OpenDecidedKind = OpenDecideKind(file);
        if (!kind) {
            OpenRefuseUnknown(file);
            return 0;
        }
    }
    if (kind > OpenKindDisc) return 0;
    if (!CheckForStart(file, kind)) {
        OsdMessage("%s", LoadErrorText);
        return 0;
    }
    // The running game's files go under its own name before RomFilePath names the new one.
    CheatLeaveGame();
    StrCopy(RomFilePath, sizeof RomFilePath, file);
    u8 opened = StartChecked(kind);
    if (opened && opened != OpenKindDisc) {
        SysHost.checkRegionMenu();
        CheatLoadPatFile();
    }
    return opened;
}
