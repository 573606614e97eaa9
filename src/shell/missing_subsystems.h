// Entry points of subsystems the program does not have yet: save states, recording,
// netplay, the Mega-CD's drive and RAM cartridge. The commands call them as they will be;
// the stand-ins in missing_subsystems.cpp answer as a failed or cancelled operation does
// (nothing saved, nothing started, no dialog), so every command stays safe. Each block
// goes away when its subsystem lands with the same names.
#pragma once
#include "common/types.h"

// ---- Save states: slot 0..9, 255 asks for a file name
extern u8 StateSlot;
int StateSaveGenesis(u8 slot);
int StateLoadGenesis(u8 slot);
int StateSaveSms(u8 slot);
int StateLoadSms(u8 slot);
// The state file of the slot exists for the running game.
bool StateSlotUsed(u8 slot);

// ---- Recording: handles are null while not recording
extern void* WavFile;
extern void* AviFile;
int WavStart();  // asks for the file; 0 when nothing started
void WavStop();
int AviStart();
void AviClose();
int VgmStart();
void VgmStop();

// ---- Netplay
void NetClientClose();
void NetServerClose();
int NetCreateShow();
int NetJoinShow();
void NetChatKey(u32 character);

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
// Formats the internal backup RAM (0) or the RAM cartridge (1).
void McdFormatBackupRam(int which);

// ---- Master System: converts the Game Gear border picture for the pixel format
void SmsLoadGgArt();
// The Master System VDP's mode: 4 in Mode 4, else a TMS9918 mode (SG-1000, SC-3000).
u8 SmsVdpMode();
