// The window title, the messenger's now-playing status and the process priority.
#include <windows.h>

#include "shell/commands.h"
#include "shell/config.h"
#include "shell/machine.h"
#include "shell/sys.h"
#include "shell/title.h"

void WinApplyPriority() { SetPriorityClass(GetCurrentProcess(), PriorityClassFor(ThreadPriority)); }
