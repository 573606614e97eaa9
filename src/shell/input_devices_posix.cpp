// No input devices without a window: the mouse cannot be captured.
#include "shell/input_devices.h"

bool InpDeviceAcquireMouse(bool acquire) { return !acquire; }
