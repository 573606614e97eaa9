// The settings property sheet's rules that need no window: the pages, the controller rows
// and their consistency, the adaptor check boxes, the key and button assignment steps,
// and the checks a typed value passes before it is stored. settings_win32.cpp runs the
// sheet over them.
#pragma once
#include <cstddef>

#include "common/types.h"
#include "shell/resources/resource_ids.h"

enum { DlgSettingsPageCount = 6, DlgJoystickRowCount = 10, DlgFileBufferSize = 260 };

struct DlgSettingsPage {
    u16 dialog;
    const char* caption;  // Windows-1251
};
extern const DlgSettingsPage DlgSettingsPages[DlgSettingsPageCount];

// A row of the "Джойстики" page; slot as DlgAssignKeys takes it (0-7 the Mega Drive
// slots 1, 2, 1b, 1c, 1d, 2b, 2c, 2d; 8-9 the Master System ports).
struct DlgJoystickRow {
    u16 typeList, sourceList, assignButton;
    u8* type;
    u8* source;
    u8 slot;
    u8 typeCount;  // entries of its type list
    u8 rowIndex;   // for the enabled rows: 0 port 1, 1 1b, 2 1c, 3 1d, 4 port 2, 5-7 2b-2d, 8-9 SMS
};
extern const DlgJoystickRow DlgJoystickRows[DlgJoystickRowCount];
// Source list: "1. Клавиат.", "2. Мышка", then the usable joysticks.
enum : u8 { DlgSourceKeyboard = 0, DlgSourceMouse = 1 };

// Stores a list position into its variable when it lies within the list (count entries);
// a position outside it (none selected: -1) leaves the variable. True when stored.
bool DlgStoreListPosition(u8* variable, int position, int count);
// Brings every row's source in line with its type: the mouse only for port 1 or 2 with
// type 3, 4 or 5 and for a Master System port with type 2 or 3, never for 1b-2d; an
// offending source becomes the keyboard. Returns true when the F12 hint is due (port 1, 2
// or a Master System port has the mouse as source).
bool DlgEnforceSources();

// The adaptor check boxes of the page (control ids) and what a click makes of MultiTapType.
enum : u16 {
    DlgBoxTeamPlayer1 = 1107,
    DlgBoxFourWayPlay = 1108,
    DlgBoxJCart = 1112,
    DlgBoxTeamPlayer2 = 1114
};
u8 DlgMultiTapAfterBox(u8 multiTap, u16 box, bool checked);
// The rows enabled and the boxes shown checked for a MultiTapType: bit r of *rows for row
// index r (0-7), the checked boxes as bits 0 TeamPlayer 1, 1 TeamPlayer 2, 2 4-Way-Play,
// 3 J-Cart. False for a value the table does not hold (the rows stay as they are).
bool DlgRowsForMultiTap(u8 multiTap, u8* rows, u8* boxes);
// Whether "Назначить" of a row assigns joystick buttons (else keys).
bool DlgAssignUsesButtons(u8 slot, u8 source);

// ---- Assignment

// The functions of a slot, in assignment order, and their names (Windows-1251).
int DlgAssignFunctionCount(u8 slot);
const char* DlgAssignFunctionName(u8 slot, int function);
// The slot's key and button elements (8 or 16 bytes) and its source.
u8* DlgSlotKeys(u8 slot);
u8* DlgSlotButtons(u8 slot);
u8 DlgSlotSource(u8 slot);

enum { DlgJoystickSamples = 16, DlgStuckSamples = 11 };
// A virtual button active in 11 or more of the 16 samples is ignored for the whole loop.
void DlgStuckButtons(const u8 samples[DlgJoystickSamples][64], bool ignored[64]);

struct DlgAssignState {
    u8 slot;
    bool buttons;    // DlgAssignButtons: joystick buttons too
    int function;    // the next function to assign
    u8 heldKey;      // the key taken last (0 once released)
    int lastButton;  // the virtual button taken last, -1 none
    bool ignored[64];
    bool done;  // every function assigned, or Escape
};
void DlgAssignBegin(DlgAssignState* st, u8 slot, bool buttons);
// One read of the keyboard (and, for buttons, the slot's joystick: null when it has none).
// Returns true when a function was assigned by it.
bool DlgAssignStep(DlgAssignState* st, const u8 keys[256], const u8* virtualButtons);

// ---- Typed values and choosers

// Stores text into a setting of `size` bytes only when it fits with its terminator; a
// longer text leaves the setting unchanged (false).
bool DlgStoreText(char* setting, size_t size, const char* text);
// The folder of a path the save dialog returned: the path without its last "\" and what
// follows; a path without "\" gives an empty folder.
void DlgFolderOfPath(const char* path, char* folder, size_t size);
// The radio groups' values.
u8 DlgReadAheadFromRadios(bool x1, bool x2, bool x4);
u8 DlgCdgModeFromRadios(bool off, bool raw);

// Runs the sheet (the Windows program; without a window nothing is shown and 0 returned).
int DlgShowSettings();
// The system's choosers (Windows program only): a file that must exist, or a folder as
// the path of "Dravik.tmp" in it; path buffers of CfgPathSize bytes. Nonzero when chosen.
int DlgChooseFile(void* owner, const char* filterName, const char* filterPattern, const char* title,
                  char* path);
int DlgChooseFolder(void* owner, const char* title, const char* filterName, const char* filterPattern,
                    char* folder);

// After the sheet: a change of BRMPerGame while a Mega-CD disc runs saves the backup RAM
// under the old name, formats it, and loads it under the new one.
void DlgAfterSettings(u8 oldBrmPerGame);
