// Names of the game files: the base name the saves and the title take, and the extension
// tests by which the loaders and the open-file steps tell the kinds apart.
#pragma once
#include <cstddef>

// The part of a path after its last folder (\ / :).
const char* RomNameStart(const char* path);
// The base name of a path (without folder and extension) into dst; false when it is cut.
bool RomBaseName(const char* path, char* dst, size_t size);
// True when the path's extension equals ext (with its dot), without case.
bool RomHasExtension(const char* path, const char* ext);
