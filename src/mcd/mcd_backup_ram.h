// The Mega-CD's backup RAM and RAM cartridge: the blank format and the cartridge files.
#pragma once
#include "common/types.h"

// 0: the internal 8 KB backup RAM; 1: the RAM cartridge at its size code (above 4: nothing).
void McdFormatBackupRam(u8 which);

// The answers of the conversion question for a file that is no plain cartridge.
enum RamCartChoice : int { RamCartBuiltIn = 0, RamCartCartridge = 1, RamCartCancel = 2 };
// Loads a chosen ".crm"/".brm" file as the RAM cartridge: a plain cartridge through SramLoad,
// anything else converted after askConversion (the new "_I.crm"/"_C.crm" file is written by
// the next SramSave; the chosen file is not changed). 1 when a cartridge was loaded.
int RamCartLoadFile(const char* path, int (*askConversion)());
// A new blank cartridge of the size code, written to path by the next SramSave.
int RamCartNewFile(const char* path, u8 sizeCode);
