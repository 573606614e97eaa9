// The system's library loader and file search for the render plug-in host, and the
// plug-in menu.
#include <windows.h>

#include "video/plugin.h"

namespace {

void* Load(const char* path) { return reinterpret_cast<void*>(LoadLibraryA(path)); }

void* Symbol(void* module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void Unload(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }

void ListFiles(const char* folder, bool (*visit)(const char*, void*), void* context) {
    char pattern[MAX_PATH + 8];
    // The search suffix takes 6 characters and the terminator 1; a folder path that leaves no room
    // for them is not searched.
    if (lstrlenA(folder) + 7 >= (int)sizeof pattern) return;
    lstrcpyA(pattern, folder);
    lstrcatA(pattern, "\\*.rpi");
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(pattern, &found);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        // continue jumps to the loop condition, so the next file is still fetched.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (!visit(found.cFileName, context)) break;
    } while (FindNextFileA(h, &found));
    FindClose(h);
}

}  // namespace

void PluginBindSystemLoader() { PluginLoader = {Load, Symbol, Unload, ListFiles}; }

void PluginBuildMenu(void* menu, u32 firstId) {
    HMENU m = static_cast<HMENU>(menu);
    if (!m) return;
    // Position 0 each time, for the items behind a deleted one move up. Once the menu is empty the
    // remaining calls just fail.
    for (int i = 0; i < PluginSlotCount; i++) DeleteMenu(m, 0, MF_BYPOSITION);
    for (int s = 0; s < PluginSlotCount; s++) {
        const PluginSlot& slot = PluginTable[s];
        if (!slot.module) continue;
        char name[PluginNameSize];
        lstrcpynA(name, slot.name, sizeof name);
        // The command follows the slot and not the menu position: slot 5 is firstId + 5 wherever
        // it stands.
        InsertMenuA(m, s, MF_BYPOSITION | MF_STRING, firstId + s, name);
    }
}
