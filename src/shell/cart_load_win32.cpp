// The open-file dialogs for cartridges and disc images.
#include "common/strfmt.h"
#include "play/cart_load.h"
#include "play/config.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"
#include "shell/core_services.h"
#include "shell/sound_ring.h"
#include "shell/winmain.h"

// The system's dialog over the caller's path, starting in the remembered path's folder. The
// choice is only a choice: the caller opens it, and RomFilePath names the running game until then.
static int Choose(const char* title, const char* filter, char* remembered, size_t rememberedSize, char* path,
                  size_t size) {
    char folder[RomPathSize];
    RomDialogStart(remembered, path, size, folder, sizeof folder);
    SndSilence();
    if (!FileDialogOpen({title, filter, nullptr, folder[0] ? folder : nullptr}, path, size)) return 0;
    StrCopy(remembered, rememberedSize, path);
    return 1;
}

int RomChooseGenesisFile(char* path, size_t size) {
    return Choose("\xCE\xF2\xEA\xF0\xFB\xF2\xFC ROM Genesis/32X",
                  "Genesis/32X ROMS\0*.bin;*.smd;*.32x;*.zip;*.gen;*.md\0", LastGenesisROM,
                  sizeof LastGenesisROM, path, size);
}

int RomChooseSmsFile(bool gameGear, char* path, size_t size) {
    if (gameGear)
        return Choose("\xCE\xF2\xEA\xF0\xFB\xF2\xFC ROM GG", "GameGear ROMS (GG,ZIP)\0*.gg;*.zip\0",
                      LastGGROM, sizeof LastGGROM, path, size);
    return Choose("\xCE\xF2\xEA\xF0\xFB\xF2\xFC ROM Master System",
                  "SMS/SG1000/SC3000 (SMS,SG,SC,MV,ZIP)\0*.sms;*.zip;*.sg;*.sc;*.mv\0", LastSMSROM,
                  sizeof LastSMSROM, path, size);
}

int RomChooseCdImage(char* path, size_t size) {
    return Choose(
        "\xCE\xF2\xEA\xF0\xFB\xF2\xFC \xEE\xE1\xF0\xE0\xE7 SegaCD",
        "SegaCD CUE/ISO Files (CUE,ISO)\0*.cue;*.iso\0SegaCD ISO/BIN Files (ISO,BIN)\0*.iso;*.bin\0",
        LastSegaCDImage, sizeof LastSegaCDImage, path, size);
}
