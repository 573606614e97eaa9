// The entry points the commands reach in the save states of every machine and the Mega-CD's
// drive list, gathered for the shell's files.
#pragma once
#include "common/types.h"
#include "mcd/disc/cd_scsi.h"  // the drive list
#include "mcd/disc/cd_disc.h"

// ---- Save states of every machine
#include "media/state.h"
