// Every way of opening a game ends here: the open dialogs with their family's kind, the file
// history, the command line and dropped files (kind 0: decided from the file), and the disc
// in the drive. The order of the steps is OpenGame's; this adds what the window shows.
#include "play/cart_load.h"
#include "play/open_file.h"
#include "shell/commands.h"
#include "shell/history.h"
#include "shell/winmain.h"

int WinOpenFile(const char* path, u8 kind) {
    u8 opened = OpenGame(path, kind);
    const char* text;
    const char* caption;
    bool box = opened ? opened == OpenKindDrive && !OpenDriveChosen()
                      : OpenRefusalBox(RomLoadError, OpenDecidedKind, path, &text, &caption);
    if (box && opened) OpenNoDriveBox(&text, &caption);
    if (box && WinBeginModal()) {
        WinMessageBox(text, caption);
        WinEndModal();
    }
    if (OpenJoinsHistory(opened)) WinAddHistory(path);
    return opened;
}
