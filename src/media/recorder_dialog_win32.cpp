// The system's save dialog for the WAV and VGM recorders.
#include <windows.h>
#include <commdlg.h>

#include "media/recorder_dialog.h"
#include "shell/sound_ring.h"
#include "shell/sys.h"

bool RecorderSaveDialog(const RecorderDialog& dialog, const char* remembered, char* path, size_t size) {
    if (!size) return false;
    char folder[MAX_PATH];
    if (!RecorderDialogFolder(remembered, folder, sizeof folder)) folder[0] = 0;
    path[0] = 0;
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = (HWND)WinMainWindow;
    ofn.lpstrFilter = dialog.filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = (DWORD)size;
    ofn.lpstrInitialDir = folder[0] ? folder : nullptr;
    ofn.lpstrTitle = dialog.title;
    ofn.lpstrDefExt = dialog.extension;
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    SndSilence();
    return GetSaveFileNameA(&ofn) != 0;
}
