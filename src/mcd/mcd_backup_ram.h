// The Mega-CD's backup RAM and RAM cartridge: the blank format (their files: play/sram_files.h
// and shell/ram_cart.h).
#pragma once
#include "common/types.h"

// 0: the internal 8 KB backup RAM; 1: the RAM cartridge at its size code (above 4: nothing).
void McdFormatBackupRam(u8 which);
