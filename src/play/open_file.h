// Opening a game: the kind of file from its extension, the members of a ZIP archive or the
// first bytes of a ".bin", and the one order in which every way of opening starts it (the
// open dialogs, the file history, the command line, a dropped file, the disc in the drive):
//   OpenGame(path, kind):
//     the file is checked first (a disc image read beside the running disc, and the BIOS the
//     Mega-CD would start it with): refused, nothing of the running game changes;
//     CheatLeaveGame()        -- the running game's codes, under its own name
//     RomFilePath := path; the kind's machine starts   -- the power-off writes the battery RAM
//     cartridges: the region marks, CheatLoadPatFile()   -- the new game's own codes
// The Windows WinOpenFile (winmain.h; shell/commands_open.cpp) is the glue over OpenGame:
// the refusal's box (OpenRefusalBox) and the file history (OpenJoinsHistory).
#pragma once
#include "common/types.h"

enum OpenKind : u8 {
    OpenKindNone = 0,          // decide from the file (argument); nothing opened (result)
    OpenKindMegaDrive = 1,     // Genesis, 32X, Pico, SVP cartridges
    OpenKindMasterSystem = 2,  // Master System, SG-1000, SC-3000
    OpenKindGameGear = 3,
    OpenKindDisc = 4,   // Mega-CD CUE sheet, ISO or BIN image
    OpenKindDrive = 5,  // the Mega-CD with the disc in the chosen drive (no file; never a file's kind)
};

// The kind of the file at path, 0 for an empty path, an unreadable file or an unknown
// extension. A ZIP opens as the last family found in the order .bin .smd .32x .gen .md,
// then .sms .sg .sc .mv, and any .gg member wins.
u8 OpenDecideKind(const char* path);

// Whether the file at path can start as the kind (1..4) before anything is touched: it is
// there and opens, a ZIP holds a member of the family, the size is one the loader takes.
// Sets RomLoadError when it cannot. A disc image's contents are checked by its reader, and
// the BIOS by the Mega-CD, when OpenGame or OpenStartGame goes on.
bool OpenCheckFile(const char* path, u8 kind);

// Starts RomFilePath as the given kind (1..4): power off, select the family's machine,
// load, reset and announce. Returns the kind, or 0 when nothing could be started: then
// "ОШИБКА Загрузки!" is shown and RomLoadError says why. A file refused by OpenCheckFile
// (or a disc image its reader, or the BIOS, refuses) leaves the running game as it was;
// one that fails later leaves no machine running (the noise screen runs).
u8 OpenStartGame(u8 kind);

// Opens the file at path as the kind (0: decided from the file), or with OpenKindDrive the
// disc in the chosen drive (path unused), in the order above. Returns the kind opened, or 0:
// then RomLoadError says why, and a refused file (too long a path, no such file, no known
// kind, one its loader would refuse) has changed nothing of the running game.
u8 OpenGame(const char* path, u8 kind);
// The kind the last OpenGame took its file for (decided from the file when 0 was given; 0
// when no kind was found), which names the family of a refusal's box.
extern u8 OpenDecidedKind;

// A file of no known kind (OpenDecideKind gave 0): RomLoadError says why (no such file:
// RomLoadErrorMissing; a ZIP without a cartridge: RomLoadErrorZipNoMember; a cut or damaged
// ZIP, or bytes named .zip: RomLoadErrorZipDamaged; another extension:
// RomLoadErrorUnknownKind) and "ОШИБКА Загрузки!" is shown. The running game is not touched.
void OpenRefuseUnknown(const char* path);

// Whether what OpenGame gave joins the file history: a game that started, a disc image that
// went into the drive. A refused file does not, nor the disc in a drive.
bool OpenJoinsHistory(u8 opened);

// The box a refusal of the kind shows (texts in Windows-1251), or 0 for none: the loader's
// boxes, a missing file (its path named), a disc image that gives no disc (the reader's
// words); a missing BIOS has had the Mega-CD's own box. The texts stay valid until the next
// call.
int OpenRefusalBox(u8 error, u8 kind, const char* path, const char** text, const char** caption);

// The Mega-CD powered off and on again with its disc source as set, in the region its disc
// asks for, then "Запуск SEGACD" (USA) or "Запуск MEGACD"; false, with RomLoadError, when it
// could not start. A BIOS file that would not start it leaves what runs as it was (its box
// says why).
extern const char OpenTextStartSegaCd[];
extern const char OpenTextStartMegaCd[];
bool OpenPowerCycleMegaCd();

// Whether a CD drive is chosen (Опции > CD-дисковод). Without one the disc from the drive
// starts the Mega-CD with an empty drive, and the player is told so by this box, which says
// where to choose one.
bool OpenDriveChosen();
void OpenNoDriveBox(const char** text, const char** caption);
