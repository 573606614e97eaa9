// The program's part in the Mega-CD's disc insertion (CdHost of mcd/mcd_disc.h): the game's
// name from the header sector, a restart in the disc's region, and the backup RAM's file.
#include <cstring>

#include "mcd/mcd_backup_ram.h"
#include "mcd/mcd_disc.h"
#include "md/md.h"
#include "play/cart_load.h"
#include "play/config.h"
#include "play/machine.h"
#include "play/play_links.h"
#include "play/sram_files.h"

static const char UnknownName[] = "Dravik_Unknown";

static void UnknownGameName() {
    memset(RomGameName, 0, sizeof RomGameName);
    memcpy(RomGameName, UnknownName, sizeof UnknownName - 1);
    RomSanitizeGameName();
}

bool PlayDiscHeaderRegion(const u8* h, u8* region) {
    u8 kind = h[0x105];
    if (memcmp(h + 0x100, "SEGA", 4) || (kind != 'M' && kind != 'G' && kind != '3')) return false;
    *region = h[0x20B] == 0xA1 ? CountryJapan : h[0x20B] == 0x64 ? CountryEurope : CountryUsa;
    return true;
}

// The new disc's header sector (user bytes first).
static void HeaderStep(const u8* h, int messengerKind) {
    u8 region;
    if (!PlayDiscHeaderRegion(h, &region)) {
        SysHost.updateTitle();
        SysHost.sendMessengerStatus(messengerKind);
        return;
    }
    memcpy(RomGameName, h + 0x150, sizeof RomGameName);
    RomSanitizeGameName();
    if (CountryAutoDetect && region != CurrentCountry) {
        // The backup RAM still holds the blank format and its load is pending: the power-off
        // of the switch must not write it over the file.
        // The restart's own insertion names and loads it again.
        SramFileName[0] = 0;
        SramBrmLoadRequest = 0;
        SramKind = SramKindNone;
        SysSelectMachine(MachineMegaCd, region, CurrentWaveFormat, 1);
        SysHost.checkRegionMenu();
        SysHost.updateTitle();
        SysHost.sendMessengerStatus(messengerKind);
        return;
    }
    SramKind = SramKindMegaCd;
    McdFormatBackupRam(0);
    SramPrepareBrm(RomGameName, sizeof RomGameName);
    SysHost.updateTitle();
    SysHost.sendMessengerStatus(messengerKind);
}

// Before the table of contents: a backup RAM not yet the Mega-CD's waits for its file.
static void InsertBegin() {
    if (SramKind == SramKindMegaCd) return;
    SramBrmLoadRequest = 1;
    McdFormatBackupRam(0);
    if (BRMPerGame) UnknownGameName();
    SramPrepareBrm(UnknownName, sizeof UnknownName - 1);
}

// After it: the pending backup-RAM load.
static void InsertEnd() {
    if (SramBrmLoadRequest) SramLoad();
}

const CdHostLinks PlayCdHost = {InsertBegin, UnknownGameName, HeaderStep, InsertEnd};
