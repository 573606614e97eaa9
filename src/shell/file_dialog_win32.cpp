// The program's open and save dialogs, filled out in one place.
#include <windows.h>

#include <commdlg.h>

#include "shell/core_services.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"
#include "shell/sys.h"

namespace {

// The path buffer works both ways: the dialog shows its text as the initial name and writes the
// choice back, so it must hold a terminated string on entry. The result only borrows the pointers
// of dialog and path.
OPENFILENAMEA Fill(const FileDialog& dialog, char* path, size_t size, DWORD flags) {
    OPENFILENAMEA o = {};
    o.lStructSize = sizeof o;
    o.hwndOwner = (HWND)WinMainWindow;
    o.lpstrFilter = dialog.filter;
    // Filter pairs count from 1, so this selects the first.
    o.nFilterIndex = 1;
    o.lpstrFile = path;
    o.nMaxFile = (DWORD)size;
    o.lpstrInitialDir = dialog.folder;
    o.lpstrTitle = dialog.title;
    o.lpstrDefExt = dialog.extension;
    o.Flags = flags | OFN_HIDEREADONLY;
    return o;
}

}  // namespace

bool FileDialogSave(const FileDialog& dialog, char* path, size_t size) {
    OPENFILENAMEA o = Fill(dialog, path, size, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);
    // Zero covers a cancelled dialog as well as an error.
    return GetSaveFileNameA(&o) != 0;
}

bool FileDialogOpen(const FileDialog& dialog, char* path, size_t size) {
    OPENFILENAMEA o = Fill(dialog, path, size, OFN_FILEMUSTEXIST);
    return GetOpenFileNameA(&o) != 0;
}
