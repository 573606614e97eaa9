// Opening a game file in the Windows program.
#include <windows.h>

#include "common/strfmt.h"
#include "shell/cart_load.h"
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
    if (!kind) kind = OpenDecideKind(RomFilePath);
    if (!kind) return 0;
    u8 opened = OpenStartGame(kind);
    const char* text;
    const char* caption;
    if (!opened && RomLoadErrorBox(RomLoadError, kind == OpenKindMegaDrive ? 0 : 1, &text, &caption)) {
        SndSilence();
        MessageBoxA((HWND)WinMainWindow, text, caption, MB_OK);
    }
    return opened;
}
