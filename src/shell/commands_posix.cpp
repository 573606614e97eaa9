// Without a window: no menus, boxes or display to refresh. The modal bracket answers
// WinNativeModalAllowed and a box is remembered, so the commands' paths can be followed.
#include "shell/commands.h"
#include "shell/pad_map.h"

int WinNativeModalAllowed = 1;
const char* WinNativeLastBox = nullptr;

void WinCheckSlotMenu() {}
void WinCheckRegionMenu() {}
void WinCheckDisplayMenu() {}
void WinCheckSoundMenu() {}
void WinCheckDriveMenu() {}
void WinRebuildHistoryMenu() {}
void WinApplyPriority() {}
int WinBeginModal() { return WinNativeModalAllowed; }
void WinEndModal() { InpRequireRelease(); }
void WinMessageBox(const char* text, const char*) { WinNativeLastBox = text; }
void WinClearAndPresent() {}
