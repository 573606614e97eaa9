// Deciding what a file is and starting the machine it belongs to.
#include "shell/open_file.h"

#include <cstdio>
#include <cstring>

#include "shell/cart_load.h"
#include "shell/config.h"
#include "shell/machine.h"
#include "shell/zip.h"
#include "video/video.h"

static const char LoadErrorText[] = "\xCE\xD8\xC8\xC1\xCA\xC0 \xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE8!";

u8 OpenZipKind(const char* path) {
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
    FILE* f = fopen(path, "rb");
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

// Nothing may run a refused image: back to the noise screen with the error.
static u8 Refuse() {
    SysPowerOff();
    SysSelectMachine(MachineNone, CurrentCountry, CurrentWaveFormat, 1);
    OsdMessage("%s", LoadErrorText);
    return 0;
}

u8 OpenStartGame(u8 kind) {
    RomLoadError = RomLoadErrorNone;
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
                OsdMessage(CurrentCountry == 0 ? "\xC7\xE0\xEF\xF3\xF1\xEA GENESIS"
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
            // The disc-image reader (CUE sheet or ISO/BIN into the track list) opens the image
            // here once it is bound; a running Mega-CD with its tray open then takes the new
            // disc without a reset.
            SysPowerOff();
            if (!SysSelectMachine(MachineMegaCd, CurrentCountry, CurrentWaveFormat, 1)) {
                RomLoadError = RomLoadErrorNoMachine;
                return 0;
            }
            OsdMessage(CurrentCountry == 0 ? "\xC7\xE0\xEF\xF3\xF1\xEA SEGACD"
                                           : "\xC7\xE0\xEF\xF3\xF1\xEA MEGACD");
            return kind;
        default: return 0;
    }
}
