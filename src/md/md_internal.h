// Shared inside the Mega Drive machine.
#pragma once
#include "common/types.h"
#include "md/io/md_io_internal.h"

// Budgets can run hundreds of cycles past a slice after a charge inside an
// instruction: every table index taken from one is clamped where it is used.
inline s32 MdClampLineCycles(s32 left) { return left < 0 ? 0 : left > 486 ? 486 : left; }
inline s32 MdClampZ80LineCycles(s32 left) { return left < 0 ? 0 : left > 227 ? 227 : left; }

// Installs the Mega Drive handlers as 68000 map 0.
void MdInstallBusMap();
// Tells the VDP where the machine's line counter, skip flag and memories are.
void MdInstallVdpLinks();
// The Pico's scan lines and frame end: MdRunFrame's structure with the Pico's differences.
void MdRunPicoLines();
