#include "mdrun_mcd.h"

#include <cstdlib>
#include <cstring>

#include "common/strfmt.h"
#include "mcd/mcd.h"
#include "md/md.h"
#include "shell/config.h"
#include "shell/sound_ring.h"
#include "shell/sys.h"

static void report_missing_bios(const char*, const char*) {
    fprintf(stderr, "mdrun: the BIOS file cannot be opened\n");
}

bool MdRunStartMegaCd(const char* bios, const char* cartridge, u8 region,
                      bool (*loadCartridge)(const char*)) {
    FILE* f = fopen(bios, "rb");
    if (!f) {
        fprintf(stderr, "mdrun: cannot read %s\n", bios);
        return false;
    }
    fclose(f);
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
    McdHost.biosMissing = report_missing_bios;
    SysMachine = MachineMegaCd;
    if (!McdInit(region, CurrentWaveFormat, 1)) {
        fprintf(stderr, "mdrun: the Mega-CD cannot start (out of memory or no tray picture)\n");
        return false;
    }
    return true;
}

bool MdRunWriteMegaCdRam(FILE* f) {
    const u8* wordRam = (McdMainRegs[3] & McdMode1M) ? McdWordRam1M : McdWordRam2M;
    return fwrite(McdPrgRam, 1, McdPrgRamSize, f) == McdPrgRamSize &&
           fwrite(wordRam, 1, McdWordRamSize, f) == McdWordRamSize;
}

void MdRunStopMegaCd() {
    McdFreeBuffers();
    free(McdCartRom);
    McdCartRom = nullptr;
    McdCartRomSize = 0;
    McdCartMode = 0;
}
