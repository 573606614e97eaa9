// Without a window there is no dialog: the recorders start only through their file entries.
#include "media/recorder_dialog.h"

bool RecorderSaveDialog(const RecorderDialog&, const char*, char* path, size_t size) {
    if (size) path[0] = 0;
    return false;
}
