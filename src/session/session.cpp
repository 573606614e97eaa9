/*
 * Gives the session state its storage and start-up values: no machine, 60 frames per second,
 * unpaused, RGB565, with the path and name buffers zeroed until they are filled.
 */
#include "session/session.h"

u8 SysMachine = MachineNone;
u32 SysFrameRate = 60;
u8 SysSkipRender = 0;

u8 SvpPresence = 0;
u8 PicoPresence = 0;
u8 MarsState = MarsStateOff;
u8 SmsModel = SmsModelUnset;

u32 NetActive = 0;

char RomFilePath[RomPathSize];
char RomLoadedPath[RomPathSize];
char RomGameName[RomGameNameSize];

u8 VidPixelFormat = VidPixelFormatRgb565;

char SysProgramFolder[CfgPathSize];
void* WinMainWindow = nullptr;
void* WinInstance = nullptr;

u8 WinPauseState = 0;
u8 WinStepFrame = 0;
u8 WinFastForward = 0;
u8 WinNoFrameSkip = 0;
u8 WinFullScreenTemporary = 0;
