// The save dialog that starts an AVI recording.
#include "common/strfmt.h"
#include "media/avi.h"
#include "shell/core_services.h"
#include "session/messages.h"
#include "media/media_settings.h"

// Asks for a file name, starting in the folder of the current AVIFilesPath, and opens the
// recording under it.
bool AviStart() {
    char folder[sizeof AVIFilesPath];
    AviDialogFolder(AVIFilesPath, folder, sizeof folder);
    char path[sizeof AVIFilesPath] = "";
    const FileDialog dialog = {"\xC7\xE0\xEF\xE8\xF1\xFC AVI",  // "Запись AVI"
                               "AVI Files (*.AVI)\0*.avi\0", "avi", folder[0] ? folder : nullptr};
    // The answer goes to a local buffer, so cancelling leaves AVIFilesPath unchanged.
    if (!FileDialogSave(dialog, path, sizeof path)) return false;
    if (!StrCopy(AVIFilesPath, sizeof AVIFilesPath, path)) return false;
    return AviOpen();
}
