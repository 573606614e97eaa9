#include "mdrun_mcd.h"

#include <cstdlib>
#include <cstring>

#include "common/file_open.h"
#include "common/rom_names.h"
#include "common/strfmt.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/mcd.h"
#include "md/md.h"
#include "play/cart_load.h"
#include "play/config.h"
#include "session/session.h"
#include "session/settings.h"

static bool disc_worker = false;
static const char* bios_file = nullptr;
static bool bios_refused = false;

// The machine's box for a BIOS it cannot use: the file opened (checked before), so it is
// shorter than the BIOS and the console would start on zeros.
static void report_missing_bios(const char*, const char*) {
    fprintf(stderr, "mdrun: --bios %s is no whole Mega-CD BIOS (%u bytes)\n", bios_file,
            (unsigned)McdBiosSize);
    bios_refused = true;
}

bool MdRunStartMegaCd(const char* bios, const char* cartridge, const char* disc, u8 region,
                      bool (*loadCartridge)(const char*)) {
    if (FileAtName(bios) != FileAtRegular) {
        fprintf(stderr, "mdrun: cannot read %s\n", bios);
        return false;
    }
    char* keys[3] = {SCDUSABIOS, SCDJAPBIOS, SCDEURBIOS};
    if (region > 2 || !StrCopy(keys[region], sizeof SCDUSABIOS, bios)) {
        fprintf(stderr, "mdrun: path too long: %s\n", bios);
        return false;
    }
    if (cartridge) {
        // The cartridge goes in as the Mega Drive loads it, then stays for the Mega-CD.
        SysMachine = MachineMegaDrive;
        CartBootEnabled = 1;
        if (!MdPowerOn(region, CurrentWaveFormat, 0)) {
            fprintf(stderr, "mdrun: out of memory\n");
            return false;
        }
        if (!loadCartridge(cartridge)) return false;
        if (!(McdCartMode & 1)) {
            fprintf(stderr, "mdrun: %s cannot be shown to the Mega-CD\n", cartridge);
            return false;
        }
    }
    if (disc) {
        if (!StrCopy(RomFilePath, sizeof RomFilePath, disc)) {
            fprintf(stderr, "mdrun: path too long: %s\n", disc);
            return false;
        }
        if (RomHasExtension(disc, ".cue"))
            CdParseCue();
        else
            CdOpenIso();
        if (CdTrackList.trackCount == 0) {
            fprintf(stderr, "mdrun: %s\n", CdOpenError);
            return false;
        }
        CdSource = CdSourceTrackList;
        // The drive takes its sectors from the read-ahead worker, as in the program.
        CdReadAheadStart();
        disc_worker = true;
    }
    McdHost.biosMissing = report_missing_bios;
    bios_file = bios;
    bios_refused = false;
    SysMachine = MachineMegaCd;
    const bool started = McdInit(region, CurrentWaveFormat, 1) != 0;
    if (!started) fprintf(stderr, "mdrun: the Mega-CD cannot start (out of memory or no tray picture)\n");
    if (!started || bios_refused) {
        MdRunStopMegaCd();  // the disc's worker thread ends before the runner does
        return false;
    }
    if (disc)
        fprintf(stderr, "mdrun: disc \"%.48s\": %u tracks, %u sectors%s\n", RomGameName,
                CdTrackList.trackCount, CdTrackList.totalSectors, CdDiscStatus ? " (no disc)" : "");
    return true;
}

bool MdRunWriteMegaCdRam(FILE* f) {
    const u8* wordRam = (McdMainRegs[3] & McdMode1M) ? McdWordRam1M : McdWordRam2M;
    return fwrite(McdPrgRam, 1, McdPrgRamSize, f) == McdPrgRamSize &&
           fwrite(wordRam, 1, McdWordRamSize, f) == McdWordRamSize;
}

void MdRunStopMegaCd() {
    if (disc_worker) {
        CdReadAheadShutdown();
        CdCloseImage();
        disc_worker = false;
    }
    McdFreeBuffers();
    free(McdCartRom);
    McdCartRom = nullptr;
    McdCartRomSize = 0;
    McdCartMode = 0;
}
