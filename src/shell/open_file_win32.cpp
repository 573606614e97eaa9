// Opening a game file in the Windows program.
#include <windows.h>

#include "common/strfmt.h"
#include "media/cheat.h"
#include "play/cart_load.h"
#include "play/open_file.h"
#include "shell/commands.h"
#include "shell/history.h"
#include "shell/missing_subsystems.h"
#include "shell/sound_ring.h"
#include "shell/sys.h"
#include "shell/winmain.h"

int WinOpenFile(const char* path, u8 kind) {
    // A path that does not fit would name another file: it opens nothing.
    if (!path || !StrCopy(RomFilePath, sizeof RomFilePath, path)) {
        RomFilePath[0] = 0;
        return 0;
    }
    char opening[RomPathSize];
    StrCopy(opening, sizeof opening, RomFilePath);
    if (!kind) kind = OpenDecideKind(RomFilePath);
    const char* text;
    const char* caption;
    if (!kind) {
        // Refused, but never in silence: a ZIP without a cartridge, a damaged one, bytes named .zip.
        OpenRefuseUnknown(RomFilePath);
        if (OpenRefusalBox(RomLoadError, OpenKindMegaDrive, &text, &caption) && WinBeginModal()) {
            WinMessageBox(text, caption);
            WinEndModal();
        }
        return 0;
    }
    bool cartridge = kind != OpenKindDisc;
    if (cartridge) {
        CheatSavePatFile();
        CheatClear();
    }
    u8 opened = OpenStartGame(kind);
    if (!opened && OpenRefusalBox(RomLoadError, kind, &text, &caption) && WinBeginModal()) {
        WinMessageBox(text, caption);
        WinEndModal();
    }
    if (opened && cartridge) {
        WinCheckRegionMenu();
        CheatLoadPatFile();
    }
    if (OpenJoinsHistory(opened)) WinAddHistory(opening);
    return opened;
}
