// Cartridge loading: a plain file or a ZIP member into the selected machine's image,
// the interleaved copier format, the header's name, region letters and add-on marks,
// the checksum and the per-game values other parts read.
//
// Call order (dropped files, the command line, the history and the open dialogs; OpenGame
// of play/open_file.h): the file checked; the running game's cheat codes saved;
// RomFilePath := path; SysPowerOff; SysSelectMachine(family); RomLoadGenesis or RomLoadSms;
// on success SysHardReset, the start message, the region marks and the game's cheat codes,
// else "ОШИБКА Загрузки!" and no machine. The Windows side shows the box of
// RomLoadErrorBox (when it names one).
//
// What the bytes say (header, regions, checksum, image formats) is md/cart/cart_header.h;
// the file names are common/rom_names.h. This file opens the files and calls them.
#pragma once
#include "common/types.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"
#include "md/cart/cart_header.h"
#include "common/rom_names.h"

// RomFilePath, RomLoadedPath and RomGameName (the running game's names): session/session.h.
// RomSize, RomCrc32, RomFullImage and the light-gun offsets are the machine's (md/md.h).

// Why the last load failed (RomLoadError), for the box and the tests.
enum RomLoadErrorCode : u8 {
    RomLoadErrorNone = 0,
    RomLoadErrorCannotOpen,   // the file cannot be opened or read in full
    RomLoadErrorEmpty,        // nothing of a cartridge in it
    RomLoadErrorTooLarge,     // above 6 MB (Mega Drive family) or 4 MB (Master System family)
    RomLoadErrorZipNoMember,  // the archive holds no image of the family
    RomLoadErrorZipExtract,   // the member could not be extracted
    RomLoadErrorNotSms,       // Master System family file with another extension
    RomLoadErrorNoMemory,
    RomLoadErrorNoMachine,    // the machine's image was not allocated
    RomLoadErrorUnknownKind,  // no extension or member of a known kind
    RomLoadErrorZipDamaged,   // the archive is cut short or its directory damaged
    RomLoadErrorMissing,      // there is no such file (moved, renamed or deleted)
    RomLoadErrorNoDisc,       // the disc image gives no disc (CdOpenError says why)
    RomLoadErrorNoBios,       // the Mega-CD's BIOS file is missing or short (its own box said so)
};
extern u8 RomLoadError;
// The largest files the loaders take: a Mega Drive family file, a Master System family image
// (which may carry a copier header of RomSmdHeader bytes besides).
enum : u32 { RomGenesisMaxFile = 0x600000, RomSmsMaxImage = 0x400000, RomSmdHeader = 512 };

// Load RomFilePath into the Mega Drive family machine selected beforehand. Returns 1, or 0
// (RomLoadError says why; the image is then not fit to run).
int RomLoadGenesis();
// The same for the Master System family machine (the extension tells the Game Gear).
int RomLoadSms();
// The member of the ZIP at path that the loader of the family takes: the first of
// .smd .bin .gen .md .32x (Mega Drive), the last found of .sms .sg .sc .mv .gg (Master
// System; gameGear, when given, says whether it is a .gg one). False when there is none.
bool RomZipMember(const char* path, bool megaDrive, char* member, size_t size, bool* gameGear);
// The SmsModel a plain Master System family file's extension gives (.sms .sg .sc .mv: the
// Master System, .gg: the Game Gear), or -1 for another extension.
int RomSmsFileModel(const char* path);
// The message box a failure shows (text and caption in Windows-1251), or 0 when that
// failure shows none. family: 0 Mega Drive, 1 Master System.
int RomLoadErrorBox(u8 error, int family, const char** text, const char** caption);

// Converts an interleaved copier image (512-byte header, then 16 KB blocks of odd bytes
// followed by even bytes) into MdRomImage, or RomFullImage above 4 MB, and sets RomSize.
// Returns 0 when the large image cannot be allocated or nothing is left.
int RomDeinterleaveSmd(const u8* bytes, u32 size);
// Bytes of RomGameName below 0x20 or above 0x7F become blanks.
void RomSanitizeGameName();
// Once the running game has been left (its codes, battery RAM and states saved): the running
// game's names and CRC and the battery-RAM file name are cleared, so that a run without a
// game of its own (the Master System over an empty cartridge space, the Mega-CD's BIOS alone)
// writes nothing under the name of the game before it. Not called while a game is being
// opened: RomFilePath names the new game by then.
void RomForgetGame();

// Before an open dialog: name := the remembered path's name and extension, and folder :=
// its drive and folder (empty when it has none; false when either does not fit). The running
// game's RomFilePath is not the dialog's: a cancelled or refused choice leaves it.
bool RomDialogStart(const char* remembered, char* name, size_t nameSize, char* folder, size_t folderSize);
// The open-file dialogs that start from it: shell/winmain.h.
