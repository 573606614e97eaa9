// The five operations through which the program reaches the emulated machines.
#pragma once
#include "common/types.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"

// Switches to a machine and runs its initialisation (country 0 USA, 1 Japan, 2 Europe;
// wave-format index 0..2). A different machine powers the old one off first and always
// resets the new one. Returns the initialisation's result (0 on failure: the shell then
// falls back to the no-machine screen, since a machine without its buffers must not run).
int SysSelectMachine(u8 machine, u8 country, u8 waveFormat, int force);
// Stops the running machine, saves its battery RAM, frees every machine buffer and selects
// MachineNone without initialising it.
void SysPowerOff();
void SysHardReset();
void SysSoftReset();
// Runs one video frame of the selected machine.
void SysRunFrame();

// The window's refreshes that the machine operations, the cartridge loaders and the disc
// insertion ask for: the Windows program's WinUpdateTitle, WinCheckMiscMenu,
// WinSendMessengerStatus and WinCheckRegionMenu, bound by the shell at start-up, and the
// pad mapping's InpRequireRelease when a machine is switched on (a key the player holds as
// the game starts, the Enter that chose it, is no press of the game's). The defaults do
// nothing (a runner without a window).
struct SysHostLinks {
    void (*updateTitle)();
    void (*checkMiscMenu)();
    void (*sendMessengerStatus)(int kind);
    void (*checkRegionMenu)();
    void (*switchedOn)();
};
extern SysHostLinks SysHost;
