// The system's save dialog for the WAV and VGM recorders.
#include <windows.h>

#include "media/recorder_dialog.h"
#include "shell/core_services.h"
#include "session/messages.h"
#include "sound/mixer.h"

// Takes the starting folder from the remembered path, silences the sound output, then opens the
// system's save dialog.
bool RecorderSaveDialog(const RecorderDialog& dialog, const char* remembered, char* path, size_t size) {
    if (!size) return false;
    char folder[MAX_PATH];
    // A folder that does not fit counts as none: the dialog gets null.
    if (!RecorderDialogFolder(remembered, folder, sizeof folder)) folder[0] = 0;
    path[0] = 0;
    SndOutputHost.silence();
    return FileDialogSave({dialog.title, dialog.filter, dialog.extension, folder[0] ? folder : nullptr}, path,
                          size);
}
