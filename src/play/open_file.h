// Opening a game file without a dialog: the kind of file from its extension, the members
// of a ZIP archive or the first bytes of a ".bin", and the machine steps that start it.
// The Windows WinOpenFile (winmain.h; open_file_win32.cpp) for dropped files, the history
// and the command line is thin glue over these:
//   StrCopy(RomFilePath, path);
//   if (!kind) kind = OpenDecideKind(RomFilePath);
//   none: OpenRefuseUnknown(RomFilePath); the box below for OpenKindMegaDrive; return 0;
//   kinds 1-3: CheatSavePatFile(); CheatClear();
//   opened = OpenStartGame(kind);
//   failed: if (OpenRefusalBox(RomLoadError, kind, &text, &caption))
//             the modal box (WinBeginModal/WinEndModal);
//   kinds 1-3 opened: WinCheckRegionMenu(); CheatLoadPatFile();
//   if (OpenJoinsHistory(opened)) WinAddHistory(path);     -- only a file that opened
//   return opened;
#pragma once
#include "common/types.h"

enum OpenKind : u8 {
    OpenKindNone = 0,          // decide from the file (argument); nothing opened (result)
    OpenKindMegaDrive = 1,     // Genesis, 32X, Pico, SVP cartridges
    OpenKindMasterSystem = 2,  // Master System, SG-1000, SC-3000
    OpenKindGameGear = 3,
    OpenKindDisc = 4,  // Mega-CD CUE sheet, ISO or BIN image
};

// The kind of the file at path, 0 for an empty path, an unreadable file or an unknown
// extension. A ZIP opens as the last family found in the order .bin .smd .32x .gen .md,
// then .sms .sg .sc .mv, and any .gg member wins.
u8 OpenDecideKind(const char* path);

// Whether RomFilePath can start as the kind (1..3) before anything is touched: it opens,
// a ZIP holds a member of the family, the size is one the loader takes. Sets RomLoadError
// when it cannot. A disc image (4) is checked by its reader.
bool OpenCheckFile(u8 kind);

// Starts RomFilePath as the given kind (1..4): power off, select the family's machine,
// load, reset and announce. Returns the kind, or 0 when nothing could be started: then
// "ОШИБКА Загрузки!" is shown and RomLoadError says why. A file refused by OpenCheckFile
// leaves the running game as it was; one that fails later leaves no machine running (the
// noise screen runs).
u8 OpenStartGame(u8 kind);

// A file of no known kind (OpenDecideKind gave 0): RomLoadError says why (a ZIP without a
// cartridge: RomLoadErrorZipNoMember; a cut or damaged ZIP, or bytes named .zip:
// RomLoadErrorZipDamaged; another extension: RomLoadErrorUnknownKind) and "ОШИБКА Загрузки!"
// is shown. The running game is not touched.
void OpenRefuseUnknown(const char* path);

// Whether what OpenStartGame gave (or the disc dialog opened) joins the file history: a game
// that started, a disc image that opened. A refused file does not.
bool OpenJoinsHistory(u8 opened);

// The box a refused file of the kind shows (texts in Windows-1251), or 0 for none: the
// loader's boxes.
int OpenRefusalBox(u8 error, u8 kind, const char** text, const char** caption);
