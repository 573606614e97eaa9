// Without a window there is no title, menu or messenger status to refresh.
#include "shell/commands.h"

void WinUpdateTitle() {}
void WinCheckMiscMenu() {}
void WinSendMessengerStatus(int) {}
