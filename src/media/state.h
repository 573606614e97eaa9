// Save states: the Mega Drive family file (".gs0"-".gs9", ".gsx") with its add-on blocks,
// the Master System family file, and the slot names of every machine. Every block is one
// walk of a StateCursor over its fields in the file's layout, little-endian unless the
// layout says otherwise.
#pragma once
#include <cstddef>

#include "common/types.h"
#include "common/state_cursor.h"
#include "shell/core_services.h"

enum : u8 { StateSlotDialog = 255 };
enum : u32 {
    StateMdBaseSize = 0x22478,
    StateMdVersion = 5,
    StateSvpBlockSize = 134252,
    StateMcdBlockSize = 979827,
    State32xBlockSize = 536263,
    State32xOldBlockSize = 534085  // older files end after the register bytes
};
// Extensions of this program in the base part's zero areas, which every reader skips:
// flagged in byte 0x53 beside the bit of the 0xDA field.
enum : u8 { StateExtContext = 0x80, StateExtMachine = 0x40 };

extern u8 StateSlot;  // 0 to 9

// The whole Mega Drive family state to or from a cursor (no names, no messages): saving goes
// to a file, loading comes from the whole file in memory, checked before the machine is
// touched.
bool StateWriteGenesis(StateCursor* file);
// Checks, without touching the machine, everything the load could refuse (magic, the machine
// the blocks need, every block there whole): a file it passes loads. The load checks the same
// first, and walks each block over its own bytes.
bool StateCheckGenesis(const u8* data, size_t size);
bool StateReadGenesis(StateCursor* file);

// The add-on blocks after the base part.
bool StateSaveMcd(StateCursor* file);
bool StateLoadMcd(StateCursor* file);
bool StateSave32x(StateCursor* file);
bool StateLoad32x(StateCursor* file);

// The Master System family file, the same way; its load takes the battery bytes as the
// game's, to be saved at power-off.
bool StateWriteSms(StateCursor* file);
bool StateCheckSms(const u8* data, size_t size);
bool StateReadSms(StateCursor* file);

int StateSaveGenesis(u8 slot);
int StateLoadGenesis(u8 slot);
// Named files (mdrun, tests): 1 on success.
int StateSaveGenesisFile(const char* path);
int StateLoadGenesisFile(const char* path);
int StateSaveSms(u8 slot);
int StateLoadSms(u8 slot);
int StateSaveSmsFile(const char* path);
int StateLoadSmsFile(const char* path);
bool StateSlotUsed(u8 slot);
// The slot file name of the running machine; false for no machine, a slot above 9 or a
// name that does not fit.
bool StateSlotPath(u8 slot, char* dst, size_t size);

// The file dialog (Windows build); false when cancelled.
bool StateChooseFile(bool save, char* path, size_t size);
// What that dialog shows for the running machine: title, filter, extension and folder.
FileDialog StateFileDialog(bool save);
