// Entry points of subsystems the program does not have yet: save states, recording,
// the Mega-CD's drive and RAM cartridge, the settings sheet and the render
// plug-ins. The commands call them as they will be; the stand-ins in
// missing_subsystems.cpp answer as a failed or cancelled operation does (nothing saved,
// nothing started, no dialog), so every command stays safe. Each block goes away when
// its subsystem lands with the same names.
#pragma once
#include "common/types.h"

// ---- Save states of every machine
#include "media/state.h"

// ---- Recording: handles are null while not recording
extern void* WavFile;
int WavStart();  // asks for the file; 0 when nothing started
void WavStop();
int VgmStart();
void VgmStop();


// ---- Mega-CD disc source, drive list and RAM cartridge
enum : u8 { CdSourceTrackList = 0, CdSourceDrive = 1 };
extern u8 CdSource;
void CdCloseImage();
enum { CdDriveListMax = 16, CdDriveNameSize = 48 };
// Entry 0 is the no-drive entry "X:X:X None"; CdDriveCount counts it.
extern char CdDriveList[CdDriveListMax][CdDriveNameSize];
extern u8 CdDriveCount;
// Takes the chosen drive's address from DefaultDrive.
void AspiSelectDrive();
int RamCartLoad();
int RamCartCreate();

// ---- Settings property sheet
int DlgShowSettings();

// ---- Render plug-ins: 48 slots; bit s of the mask while slot s is loaded
enum { PluginSlotCount = 48 };
extern u64 PluginLoadedMask;
// The loaded plug-in's name, or null.
const char* PluginName(int slot);
