// The save dialog that starts an AVI recording.
#include <windows.h>
#include <commdlg.h>

#include "common/strfmt.h"
#include "media/avi.h"
#include "shell/config.h"
#include "shell/sys.h"

bool AviStart() {
    char folder[sizeof AVIFilesPath];
    AviDialogFolder(AVIFilesPath, folder, sizeof folder);
    char path[sizeof AVIFilesPath] = "";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = (HWND)WinMainWindow;
    ofn.lpstrFilter = "AVI Files (*.AVI)\0*.avi\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrInitialDir = folder[0] ? folder : nullptr;
    ofn.lpstrTitle = "\xC7\xE0\xEF\xE8\xF1\xFC WAV";  // "Запись WAV"
    ofn.lpstrDefExt = "avi";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    if (!GetSaveFileNameA(&ofn)) return false;
    if (!StrCopy(AVIFilesPath, sizeof AVIFilesPath, path)) return false;
    return AviOpen();
}
