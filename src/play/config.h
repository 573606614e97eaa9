// The settings: one static variable per key of Dravik.ini, read directly by every
// subsystem, plus the table that describes them, the defaults, the reader and the writer.
#pragma once
#include "common/types.h"
#include "media/media_settings.h"
#include "net/net_settings.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"
#include "video/display_settings.h"

// One row of the key table. A section title has type CfgTypeSection and no variable.
// Types: 1..192 that many u8 values, 193..256 (type - 192) u16 values, above 256 a
// string field of (type - 256) bytes.
struct CfgKeyEntry {
    const char* name;  // as written in the file (Windows-1251 bytes)
    void* variable;
    u32 type;
};
enum : u32 { CfgTypeSection = 0xFFFFFFFFu, CfgTypeU16Base = 192, CfgTypeStringBase = 256 };
enum { CfgKeyRowCount = 170 };

// The bytes of a row's variable; a section title has none.
constexpr u32 CfgRowBytes(u32 type) {
    return type == CfgTypeSection     ? 0
           : type > CfgTypeStringBase ? type - CfgTypeStringBase
           : type > CfgTypeU16Base    ? 2 * (type - CfgTypeU16Base)
                                      : type;
}
// Every row's bytes together, in table order (the table is checked against it).
enum { CfgValueBytes = 11945 };

extern const CfgKeyEntry CfgKeyTable[CfgKeyRowCount];

// The configuration file in the program folder (SysProgramFolder: session/session.h).
extern char CfgFilePath[CfgPathSize];

// Sets SysProgramFolder from the executable's full path (its folder, without the last
// separator) and CfgFilePath beside it. Returns false, leaving both unchanged, when the
// path does not fit. The Windows shell calls it with the module path before CfgSetDefaults.
bool CfgSetExecutablePath(const char* exePath);
// The same from a folder directly (tests, tools).
bool CfgSetProgramFolder(const char* folder);

// Gives every key its default (folder defaults from SysProgramFolder at this moment).
void CfgSetDefaults();
// Reads CfgFilePath into the variables, then clamps them, and remembers the values it leaves
// for CfgSave. Returns 0 when the file could not be opened (every default stays).
int CfgLoad();
// After a CfgLoad that found no file: makes Dravik.ini from the variables (the defaults),
// unless another window of the program made it meanwhile, whose file is then read. True when
// this window is to ask the first-start question: it made the file, or none can be made or
// read. So of several windows started together without a file, one asks.
bool CfgClaimFirstStart();
// Writes every row to CfgFilePath through a temporary file that replaces the old one only
// when complete. Returns false when nothing was replaced (the old file stays).
// Other windows of the program share the file: of the values CfgLoad left, only those changed
// since are written from the variables; the other rows keep what the file holds now, where
// it names them. With no file, or before any CfgLoad, every row comes from the variables.
bool CfgSave();
// Once the CD drive list exists: keeps DefaultDrive only if it names one of the drives
// (entry 0 is the "X:X:X None" entry) and normalises CDReadAhead to 1, 2, 4 or 8.
void CfgCheckDefaultDrive(const char (*driveNames)[48], int driveCount);
// The row of a key (compared without case), or null; section titles are never found.
const CfgKeyEntry* CfgFindKey(const char* name);

// The first-run box shown when Dravik.ini is missing (Windows-1251 bytes).
extern const char CfgFirstRunCaption[];
extern const char CfgFirstRunText[];

// Not keys, but reset by CfgSetDefaults: the settings sheet's first page and the switch
// that makes the cartridge save-RAM handlers ignore save RAM (CartSramDisabled).
extern u32 DlgSettingsStartPage;

// The settings the layers below the shell read (the machines' and chips', the recorders',
// the display's and netplay's) are declared in session/settings.h, media/media_settings.h,
// video/display_settings.h and net/net_settings.h; these are the loaders' and the shell's own.
// ---- Sound compatibility
extern u8 ForceSWBuffer;
// ---- SG-1000 / SC-3000 / Master System / Game Gear
extern char LastSMSROM[260];
extern char LastGGROM[260];
extern char SxMFiles[260];
// ---- Mega Drive / Genesis
extern char LastGenesisROM[260];
extern char SRMFiles[260];
extern u8 AutoChecksums;
// ---- Mega-CD / Sega CD
extern char LastSegaCDImage[260];
extern u8 ForceASPI;
extern char BRMFiles[260];
extern u8 BRMPerGame;
// ---- File history, newest first (keys FileHistory0 .. FileHistoryF)
extern char FileHistory[16][260];
extern u8 ShortenHistoryNames;
// ---- General
extern u8 CountryAutoDetect;
extern u8 CountryOrder;
extern u8 SoundDisabled;
extern u8 DWindowXPos[4];  // signed 32-bit, least significant byte first; -1: system places
extern u8 DWindowYPos[4];
// Keyboard keys per Mega Drive pad slot: Up, Down, Left, Right, A, B, C, Start, X, Y, Z, Mode, 4 spare
extern u8 Player1Keys[16];
extern u8 Player1bKeys[16];
extern u8 Player1cKeys[16];
extern u8 Player1dKeys[16];
extern u8 Player2Keys[16];
extern u8 Player2bKeys[16];
extern u8 Player2cKeys[16];
extern u8 Player2dKeys[16];
// Joystick virtual buttons (0..63, 128 none) of the same elements
extern u8 Player1Buttons[16];
extern u8 Player1bButtons[16];
extern u8 Player1cButtons[16];
extern u8 Player1dButtons[16];
extern u8 Player2Buttons[16];
extern u8 Player2bButtons[16];
extern u8 Player2cButtons[16];
extern u8 Player2dButtons[16];
// 0 keyboard, 1 mouse, n >= 2 joystick n - 2
extern u8 Joystick1Using;
extern u8 Joystick1bUsing;
extern u8 Joystick1cUsing;
extern u8 Joystick1dUsing;
extern u8 Joystick2Using;
extern u8 Joystick2bUsing;
extern u8 Joystick2cUsing;
extern u8 Joystick2dUsing;
// Master System pads: Up, Down, Left, Right, button 1, button 2, Pause/Start, spare
extern u8 Player1MSKeys[8];
extern u8 Player2MSKeys[8];
extern u8 Player1MSButtons[8];
extern u8 Player2MSButtons[8];
extern u8 Joystick1MSUsing;
extern u8 Joystick2MSUsing;
extern u8 AlternateTiming;
extern u8 DisableShortcuts;
extern u8 ThreadPriority;
extern u8 CartBootEnabled;
extern u8 MSNStatusEnabled;
