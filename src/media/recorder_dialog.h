// The save dialog of the sound recorders (Windows program only; elsewhere it answers as
// a cancelled dialog).
#pragma once
#include <cstddef>
#include "common/types.h"

struct RecorderDialog {
    const char* title;
    const char* filter;     // pairs of zero-terminated strings, ended by an empty one
    const char* extension;  // proposed when the name has none
};

// Asks for a new file, starting in the drive and folder of the remembered path with an
// empty name; the chosen path goes into path. False on cancel.
bool RecorderSaveDialog(const RecorderDialog& dialog, const char* remembered, char* path, size_t size);
// The drive and folder of a path (up to its last separator), empty when it has none;
// false when it does not fit.
bool RecorderDialogFolder(const char* remembered, char* folder, size_t size);
