// Machine selection, frame dispatch and the session state that the whole program reads.
// These globals are owned by the shell; the machines, the video output and the sound
// chips read them directly.
#pragma once
#include "common/types.h"
#include "shell/core_services.h"  // the machine, frame and add-on state the core reads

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
extern u8 WinAhead;                // this pass runs one extra fast-forward frame, neither heard nor drawn
extern u8 WinNoFrameSkip;          // bit 0 the user's choice to draw every frame, bit 1 while recording AVI
extern u32 WinBlocked;             // 1 while minimised or after exclusive full screen was lost
extern void* WinMainWindow;        // the main window (a window handle; null until created)
extern u8 WinFullScreenTemporary;  // at exit put back the start-up FullScreen instead of the current one
extern u8 WinCmdLineFullScreen;    // the command line switched to full screen
extern u8 WinStartFullScreen;      // FullScreen as the configuration file had it

// Netplay session flags (the session code sets them; the loop and the resets read them).
extern u8 NetIsServer;
extern u8 NetIsClient;
extern u8 NetGameRunning;
