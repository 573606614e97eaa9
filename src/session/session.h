// The session: what the machines and every layer above them read of the running program.
// The machine selection and the loaders (play/) and the shell's main loop write it; nothing here
// reaches above this folder.
#pragma once
#include "common/types.h"

// ---- The machine and its add-ons (the machine selection, play/machine.h, sets them)
enum Machine : u8 {
    MachineNone = 0,          // no machine: the noise screen
    MachineMegaDrive = 1,     // Mega Drive / Genesis, with the Pico, the SVP and the 32X
    MachineMegaCd = 2,        // Mega-CD (the 32X possible)
    MachineMasterSystem = 3,  // SG-1000, SC-3000, Master System, Game Gear
};

extern u8 SysMachine;     // one of Machine
extern u32 SysFrameRate;  // 60, or 50 for Europe
extern u8 SysSkipRender;  // bit 0: the frame about to run is emulated without being drawn

// Add-on flags: bit 0 from the cartridge header, bit 1 once the game uses the add-on.
extern u8 SvpPresence;
extern u8 PicoPresence;
// MarsState: bit 0 once the 32X started, bit 1 once the 68000 enabled the adapter.
enum MarsStateValue : u8 {
    MarsStateOff = 0,
    MarsStateStarted = 1,
    MarsStateEnabled = 2,
    MarsStateRunning = 3,  // both: the 32X runs
};
extern u8 MarsState;  // MarsStateValue bits
enum SmsModelValue : u8 { SmsModelMasterSystem = 0, SmsModelGameGear = 1, SmsModelUnset = 0xFF };
extern u8 SmsModel;  // which Z80 console: one of SmsModelValue

extern u32 NetActive;  // a netplay session runs (the resets then start alike on both sides)

// ---- The running game's names (the cartridge loader sets them)
enum { RomPathSize = 260, RomGameNameSize = 48 };
extern char RomFilePath[RomPathSize];      // the file to load; dialogs edit it in place
extern char RomLoadedPath[RomPathSize];    // the running game's file, once a loader opened it
extern char RomGameName[RomGameNameSize];  // space-padded, 0x20..0x7F, no terminator

// ---- The host picture: the 16-bit pixel layout in which every colour converter and the
// machines build their host colours (the display's set-up chooses it).
enum VidPixelFormatValue : u8 {
    VidPixelFormatRgb565 = 0,
    VidPixelFormatRgb555 = 1,
    VidPixelFormatRgb32 = 2,
    VidPixelFormatUnsupported = 0xFF,
};
extern u8 VidPixelFormat;  // VidPixelFormatRgb565 or VidPixelFormatRgb555

// ---- The program
enum { CfgPathSize = 260 };                 // the bytes of a path setting
extern char SysProgramFolder[CfgPathSize];  // the program folder, without trailing separator
// The program's handles (Windows program; null elsewhere and until made), as plain pointers.
extern void* WinMainWindow;  // the main window
extern void* WinInstance;    // the program's module, which holds the dialogs' resources

// Main-loop state read outside the loop.
// WinPauseState: the pause command sets Requested (or Running to resume); each presented
// frame steps Requested to LastFrame and LastFrame to Paused, at which no frame runs.
enum WinPauseStateValue : u8 {
    WinPauseRunning = 0,
    WinPauseRequested = 1,
    WinPauseLastFrame = 2,  // one more frame to run
    WinPausePaused = 3,     // no frames run; the last picture is shown again
};
extern u8 WinPauseState;           // one of WinPauseStateValue
extern u8 WinStepFrame;            // 1: run and draw one frame although paused
extern u8 WinFastForward;          // the fast-forward toggle
extern u8 WinNoFrameSkip;          // bit 0 the user's choice to draw every frame, bit 1 while recording AVI
extern u8 WinFullScreenTemporary;  // at exit put back the start-up FullScreen instead of the current one
