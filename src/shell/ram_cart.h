// The Mega-CD RAM cartridge's files and the menu commands that choose them; the cartridge's
// memory and size are the machine's (mcd/mcd_disc.h), its blank format mcd/mcd_backup_ram.h.
#pragma once
#include "common/types.h"

// The answers of the conversion question for a file that is no plain cartridge.
enum RamCartChoice : int { RamCartBuiltIn = 0, RamCartCartridge = 1, RamCartCancel = 2 };
// Loads a chosen ".crm"/".brm" file as the RAM cartridge: a plain cartridge through SramLoad,
// anything else converted after askConversion (the new "_I.crm"/"_C.crm" file is written by
// the next SramSave; the chosen file is not changed). 1 when a cartridge was loaded.
int RamCartLoadFile(const char* path, int (*askConversion)());

// Shown when the new cartridge's name holds a folder, a FIFO or a device.
extern const char RamCartNoFileText[];

// The size code of the size dialog's radio button id; -1 for any other control.
int RamCartSizeCodeOfButton(int id);
// The menu commands' steps over the platform's dialogs. Load: SramSave, then the chosen file
// (choosePath false: cancelled, 0) through RamCartLoadFile. Create: SramSave, then askSize's
// code (-1: cancelled, 1 with nothing changed) and the new file's path (cancelled, or no
// place for a file: 0, the cartridge keeps its size); the new cartridge is blank and written
// by the next SramSave.
int RamCartLoadWith(bool (*choosePath)(char* path, int size), int (*askConversion)());
int RamCartCreateWith(int (*askSize)(), bool (*choosePath)(char* path, int size));
// The menu commands "Загрузить RAM-карту" and "Создать новую RAM-карту" (the native build
// has no dialogs: nothing is chosen).
int RamCartLoad();
int RamCartCreate();
