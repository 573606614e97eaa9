// Entry points of subsystems the program does not have yet: save states of the Master System,
// the Mega-CD's drive and RAM cartridge. The commands call them as they will be; the
// stand-ins in missing_subsystems.cpp answer as a failed or cancelled operation does
// (nothing saved, nothing started, no dialog), so every command stays safe. Each block
// goes away when its subsystem lands with the same names.
#pragma once
#include "common/types.h"
#include "mcd/disc/cd_scsi.h"  // the drive list
#include "mcd/disc/cd_disc.h"

// ---- Save states of every machine
#include "media/state.h"

int RamCartLoad();
int RamCartCreate();
// Formats the internal backup RAM (0) or the RAM cartridge (1).
void McdFormatBackupRam(int which);
