// Battery-RAM files: the name of the running game's save, loading it with the game and
// writing it back at power-off and exit (through a temporary file that replaces the old
// one only when complete), the Gens combined backup-RAM conversion, and the serial-EEPROM
// set-up of known cartridges. SramBuffer, SramKind and the used range are the machine's
// (md/md.h).
//
// Where the calls go: SramPrepare + SramLoad from the cartridge loaders; SramSave from
// SysPowerOff (every game change and the program's exit), the settings sheet and the
// RAM-cartridge commands.
#pragma once
#include "common/types.h"
#include "mcd/mcd_disc.h"  // McdBackupRamSize, RamCartBuffer, RamCartSizeCode

// A ".brm" file holds the Mega-CD's backup RAM.
enum { SramFileNameSize = 510, SramCartSize = 0x10000, SramBrmSize = McdBackupRamSize };

extern char SramFileName[SramFileNameSize];  // empty: nothing to load or save

// Mega-CD RAM cartridge: the ".crm" path (empty when none); its size code and its bytes,
// kept after the 8 KB of backup RAM in SramBuffer, are the machine's (mcd/mcd_disc.h).
extern char RamCartPath[SramFileNameSize];
// Set by the disc insertion when it asks for the backup-RAM load; cleared by the load.
extern u8 SramBrmLoadRequest;

// One row of the EEPROM table.
struct SramEepromGame {
    u32 crc;
    u8 lines;       // which data-bus bits carry clock, data in, data out (0..4)
    u8 addressing;  // 0 address in the first byte, 1 device select with block bits, 2 without
    u8 pageSize;
    u8 mapping;  // where the memory map places the EEPROM (0..2)
    u32 size;    // bytes
};
enum { SramEepromGameCount = 106 };
extern const SramEepromGame SramEepromGameTable[SramEepromGameCount];
const SramEepromGame* SramFindEepromGame(u32 crc);

// After a Mega Drive family cartridge is in memory: kind 1, the ".srm" name in SRMFiles
// from the loaded file's base name, RomCrc32 over the whole image, the EEPROM set-up.
void SramPrepare(const char* path);
// Master System family: kind 3, the ".ssm" (smsModel 0) or ".sgm" (1) name in SxMFiles.
void SramPrepareSms(const char* path, u8 smsModel);
// Mega-CD backup RAM: kind 2, per game (BRMPerGame) from the header name without its
// trailing blanks (a name that would leave the folder is made safe; no name gives
// "Dravik_Unknown"), else "internal_u/j/e" by CurrentCountry.
void SramPrepareBrm(const char* headerName, size_t nameSize);
// The game has been left: no file is named until the next Prepare, so SramLoad reads and
// SramSave writes nothing.
void SramForget();

// The cartridge kinds fill the buffer with 0xFF first: what the file does not hold is blank.
// So is the rest of a RAM-cartridge file shorter than its size, which the player is told.
void SramLoad();
// Returns false only when a write failed ("ERROR: Disk Full?" is shown; the old file stays).
// A ".brm" loaded longer than the backup RAM (and no combined file) is copied to ".bak"
// before the first save writes its 8 KB over it.
bool SramSave();
