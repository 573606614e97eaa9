// Cheat codes: Game Genie and address:value codes for the Mega Drive and the Master System
// families, patched into the cartridge once (ROM codes) or into work RAM a few codes per
// frame (RAM codes), and kept per game in a ".pat" text file.
#pragma once
#include "common/types.h"
#include "sms/sms.h"  // CheatSms

struct CheatRecord {
    s32 address;    // MD: 68000 address; SMS: Z80 address, compare byte in bits 16-23; -1 ends the list
    u16 value;      // MD: a word, or a byte below 256; SMS: the low byte
    u16 savedWord;  // MD ROM codes: the cartridge word when the code was added
    u16 enabled;
    char description[66];
};

enum { CheatMaxCodes = 256, CheatCodeTextMax = 14, CheatDescriptionMax = 65, CheatRamPassRecords = 8 };

extern CheatRecord* CheatList;  // CheatMaxCodes + 1 records once CheatInit has run
extern u8 CheatListReady;
extern u8 CheatRomApplied;  // 1 while the codes are switched on
extern CheatRecord* CheatRamCursor;
extern s32 CheatDecodedAddress;
extern u16 CheatDecodedValue;

// What the codes see of the Master System family, CheatSms: sms/sms.h (its machine hands it
// over).

void CheatInit();
// 0 valid, 1 empty or not a code, 2 bad hexadecimal character.
int CheatDecodeGenesis(const char* text);
int CheatDecodeSms(const char* text);
// The new record (switched off), or null when the text does not decode, the running
// machine has no cheats or the list is full.
CheatRecord* CheatAdd(const char* code, const char* description);
void CheatDelete(CheatRecord* record);
void CheatClear();
int CheatCount();
void CheatApplyRom();
void CheatRemoveRom();
void CheatApplySmsRom();
void CheatApplyRamFrame();
// The game's code file: loaded with the game, saved before another opens. The other family's
// lines (a same-named game's) are no codes of this game and are kept as they stand. A list
// the player emptied (CheatDelete) removes the file when nothing else is kept in it; a list
// that was never filled leaves it as it is.
void CheatLoadPatFile();
void CheatSavePatFile();
// Before the running game makes way for another (or the program closes): its codes are
// written to its own code file and the list is emptied. Only the two families with codes.
void CheatLeaveGame();
// One list or file line of a code ("%6.6X:%4.4X\t%s" or the Master System form).
void CheatFormatLine(const CheatRecord* r, char* dst, size_t size, bool withDescription);

// ---- The code search: compares RAM with a snapshot over several rounds.
enum CheatSearchStep : u8 {
    CheatSearchChoose = 0,
    CheatSearchByValue = 1,
    CheatSearchByPercent = 2,
    CheatSearchStateStart = 3,
    CheatSearchByState = 4,
    CheatSearchDiffStart = 5,
    CheatSearchByDiff = 6,
};
enum CheatStateStart : u8 { CheatStateActive, CheatStateInactive, CheatStateAnyChange };
enum { CheatSearchListMax = 128 };

extern u8 CheatSearchState;  // CheatSearchStep; survives the dialogs
extern u32 CheatSearchSize;  // RAM bytes the buffer covers

// A fresh snapshot of the running family's work RAM, every byte untested; false when no
// family with cheats runs or the buffer cannot be had.
bool CheatSearchStart();
void CheatSearchFree();
// The buffer exists and was taken under the running family (a search never carries over).
bool CheatSearchMatchesMachine();
void CheatSearchValueRound(const char* text);
void CheatSearchPercentRound(u32 percent);
void CheatSearchStateBegin(CheatStateStart kind);
void CheatSearchStateRound(bool changed);
void CheatSearchDiffRound(const char* text, bool greater);
int CheatSearchCount();
// The round's message; with at most CheatSearchListMax candidates, `line` gets each one in
// address order as a RAM code.
int CheatSearchReport(char* message, size_t size, void (*line)(const char* text, void* ctx), void* ctx);
// The code list's dialogs: shell/cheat_dialog.h.
