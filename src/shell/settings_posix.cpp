// Without a window the settings sheet shows nothing and changes nothing.
#include "shell/settings.h"

int DlgShowSettings() { return 0; }
