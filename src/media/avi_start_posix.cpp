// Without a window there is no save dialog: the name set beforehand is its answer.
#include "common/strfmt.h"
#include "media/avi.h"
#include "session/messages.h"
#include "media/media_settings.h"

const char* AviNativeChosenPath = nullptr;

bool AviStart() {
    if (!AviNativeChosenPath) return false;
    if (!StrCopy(AVIFilesPath, sizeof AVIFilesPath, AviNativeChosenPath)) return false;
    return AviOpen();
}
