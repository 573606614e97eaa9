// The save dialog's starting folder.
#include "media/recorder_dialog.h"

#include <cstring>

// Scans the path once, keeping the spot after the latest separator, so C:\a\b.wav gives C:\a\.
bool RecorderDialogFolder(const char* remembered, char* folder, size_t size) {
    if (!size) return false;
    folder[0] = 0;
    const char* end = nullptr;
    for (const char* p = remembered; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':') end = p + 1;
    if (!end) return true;
    const size_t n = (size_t)(end - remembered);
    // An n equal to size fails too: the closing zero needs a byte.
    if (n >= size) return false;
    memcpy(folder, remembered, n);
    folder[n] = 0;
    return true;
}
