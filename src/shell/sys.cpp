#include "shell/sys.h"

u8 SysMachine = MachineNone;
u32 SysFrameRate = 60;
u8 SysSkipRender = 0;

u8 SvpPresence = 0;
u8 PicoPresence = 0;
u8 MarsState = MarsStateOff;
u8 SmsModel = SmsModelUnset;

u8 WinPauseState = 0;
u8 WinStepFrame = 0;
u8 WinFastForward = 0;
u8 WinAhead = 0;
u8 WinNoFrameSkip = 0;
u32 WinBlocked = 0;
void* WinMainWindow = nullptr;
u8 WinFullScreenTemporary = 0;
u8 WinCmdLineFullScreen = 0;
u8 WinStartFullScreen = 0;

u32 NetActive = 0;
