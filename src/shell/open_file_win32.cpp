// Opening a game file in the Windows program.
#include <windows.h>

#include "common/strfmt.h"
#include "shell/cart_load.h"
#include "shell/commands.h"
#include "shell/history.h"
#include "media/cheat.h"
#include "shell/missing_subsystems.h"
#include "shell/open_file.h"
#include "shell/sound_ring.h"
#include "shell/sys.h"
#include "shell/winmain.h"

int WinOpenFile(const char* path, u8 kind) {
    // A path that does not fit would name another file: it opens nothing.
    if (!path || !StrCopy(RomFilePath, sizeof RomFilePath, path)) {
        RomFilePath[0] = 0;
        return 0;
    }
    // Even a file that cannot be opened enters the history.
    WinAddHistory(RomFilePath);
    if (!kind) kind = OpenDecideKind(RomFilePath);
    if (!kind) return 0;
    bool cartridge = kind != OpenKindDisc;
    if (cartridge) {
        CheatSavePatFile();
        CheatClear();
    }
    u8 opened = OpenStartGame(kind);
    const char* text;
    const char* caption;
    if (!opened && RomLoadErrorBox(RomLoadError, kind == OpenKindMegaDrive ? 0 : 1, &text, &caption) &&
        WinBeginModal()) {
        WinMessageBox(text, caption);
        WinEndModal();
    }
    if (opened && cartridge) {
        WinCheckRegionMenu();
        CheatLoadPatFile();
    }
    return opened;
}
