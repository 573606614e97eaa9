// The settings sheet's portable rules (see settings.h). Texts are Windows-1251.
#include "shell/settings.h"

#include <cstring>

#include "mcd/mcd_backup_ram.h"
#include "md/md.h"
#include "play/cart_load.h"
#include "play/config.h"
#include "play/sram_files.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"
#include "shell/missing_subsystems.h"
#include "shell/resources/resource_ids.h"

// The position here is the page index used by the whole sheet: kPages, JoystickPage and
// DlgSettingsStartPage in settings_win32.cpp count the same way, so moving an entry means moving
// theirs too.
const DlgSettingsPage DlgSettingsPages[DlgSettingsPageCount] = {
    {ResDialogSettingsSms, "SMS/GG"},
    {ResDialogSettingsGenesis, "Genesis"},
    {ResDialogSettingsSegaCd, "Sega CD"},
    {ResDialogSettings32x, "32X"},
    {ResDialogSettingsJoysticks, "\xc4\xe6\xee\xe9\xf1\xf2\xe8\xea\xe8"},  // Джойстики
    {ResDialogSettingsShots, "\xd1\xea\xf0\xe8\xed\xf8\xee\xf2\xfb"},      // Скриншоты
};

// The last three numbers are slot, typeCount and rowIndex. Slot and row differ: port 2 is slot 1
// but row 4, because the slots put both main ports first while the rows keep each port's pads
// together.
const DlgJoystickRow DlgJoystickRows[DlgJoystickRowCount] = {
    {ResJoy1Type, ResJoy1Source, ResJoy1Assign, &Joystick1Type, &Joystick1Using, 0, 6, 0},
    {ResJoy1bType, ResJoy1bSource, ResJoy1bAssign, &Joystick1bType, &Joystick1bUsing, 2, 3, 1},
    {ResJoy1cType, ResJoy1cSource, ResJoy1cAssign, &Joystick1cType, &Joystick1cUsing, 3, 3, 2},
    {ResJoy1dType, ResJoy1dSource, ResJoy1dAssign, &Joystick1dType, &Joystick1dUsing, 4, 3, 3},
    {ResJoy2Type, ResJoy2Source, ResJoy2Assign, &Joystick2Type, &Joystick2Using, 1, 6, 4},
    {ResJoy2bType, ResJoy2bSource, ResJoy2bAssign, &Joystick2bType, &Joystick2bUsing, 5, 3, 5},
    {ResJoy2cType, ResJoy2cSource, ResJoy2cAssign, &Joystick2cType, &Joystick2cUsing, 6, 3, 6},
    {ResJoy2dType, ResJoy2dSource, ResJoy2dAssign, &Joystick2dType, &Joystick2dUsing, 7, 3, 7},
    {ResJoySms1Type, ResJoySms1Source, ResJoySms1Assign, &Joystick1MSType, &Joystick1MSUsing, 8, 4, 8},
    {ResJoySms2Type, ResJoySms2Source, ResJoySms2Assign, &Joystick2MSType, &Joystick2MSUsing, 9, 4, 9},
};

bool DlgStoreListPosition(u8* variable, int position, int count) {
    // A position over 255 is refused too, since the cast would wrap it: 256 would be stored as 0.
    if (position < 0 || position >= count || position > 0xFF) return false;
    *variable = static_cast<u8>(position);
    return true;
}

bool DlgEnforceSources() {
    bool hint = false;
    for (const DlgJoystickRow& r : DlgJoystickRows) {
        if (*r.source != DlgSourceMouse) continue;
        const u8 t = *r.type;
        bool allowed;
        // Slots 0 and 1 are the two main ports, 8 and 9 the Master System ones. Type 2 with the
        // mouse on slot 0 falls back to the keyboard, while type 2 on slot 8 keeps the mouse.
        if (r.slot <= 1)
            allowed = t >= 3 && t <= 5;
        else if (r.slot >= 8)
            allowed = t == 2 || t == 3;
        else
            allowed = false;
        if (allowed)
            hint = true;
        else
            *r.source = DlgSourceKeyboard;
    }
    return hint;
}

// TeamPlayer 1 and 2 combine as 1 + 2 = 3, while 4 and 8 stand alone. With tap 1, ticking
// TeamPlayer 2 gives 3, and then clearing TeamPlayer 1 leaves 2. From 4 or 8, ticking a TeamPlayer
// box replaces the adaptor.
u8 DlgMultiTapAfterBox(u8 tap, u16 box, bool checked) {
    switch (box) {
        case DlgBoxTeamPlayer1: return checked ? (tap == 2 ? 3 : 1) : (tap == 3 ? 2 : 0);
        case DlgBoxTeamPlayer2: return checked ? (tap == 1 ? 3 : 2) : (tap == 3 ? 1 : 0);
        case DlgBoxFourWayPlay: return checked ? 4 : 0;
        case DlgBoxJCart: return checked ? 8 : 0;
        default: return tap;
    }
}

bool DlgRowsForMultiTap(u8 tap, u8* rows, u8* boxes) {
    // Rows: bit 0 port 1, 1-3 1b-1d, 4 port 2, 5-7 2b-2d.
    switch (tap) {
        case 0: *rows = 0x11, *boxes = 0; return true;
        case 1: *rows = 0x1F, *boxes = 1; return true;
        case 2: *rows = 0xF1, *boxes = 2; return true;
        case 3: *rows = 0xFF, *boxes = 3; return true;
        // 0x0F is rows 0-3 only: this is the one setting that turns the port 2 row off.
        case 4: *rows = 0x0F, *boxes = 4; return true;
        // 0x17 is bits 0, 1, 2 and 4: port 1, 1b, 1c and port 2.
        case 8: *rows = 0x17, *boxes = 8; return true;
        default: return false;
    }
}

bool DlgAssignUsesButtons(u8 slot, u8 source) {
    // Source 1 is the mouse, which these slots may have, so buttons start at source 2. On the
    // other slots DlgEnforceSources turns a mouse into the keyboard, so there a nonzero source
    // means a joystick.
    if (slot <= 1 || slot >= 8) return source >= 2;
    return source != 0;
}

// ---- Assignment

namespace {

// The index is also the element DlgAssignStep writes in the slot's key and button arrays, so
// reordering the names would change what existing assignments mean.
const char* const kMdFunctions[12] = {
    "\xc2\xe2\xe5\xf0\xf5",            // Вверх
    "\xc2\xed\xe8\xe7",                // Вниз
    "\xc2\xeb\xe5\xe2\xee",            // Влево
    "\xc2\xef\xf0\xe0\xe2\xee",        // Вправо
    "\xca\xed\xee\xef\xea\xe8 A",      // Кнопки A
    "\xca\xed\xee\xef\xea\xe8 B",      // Кнопки B
    "\xca\xed\xee\xef\xea\xe8 C",      // Кнопки C
    "\xca\xed\xee\xef\xea\xe8 Start",  // Кнопки Start
    "\xca\xed\xee\xef\xea\xe8 X",      // Кнопки X
    "\xca\xed\xee\xef\xea\xe8 Y",      // Кнопки Y
    "\xca\xed\xee\xef\xea\xe8 Z",      // Кнопки Z
    "\xca\xed\xee\xef\xea\xe8 MODE",   // Кнопки MODE
};
const char* const kSmsFunctions[7] = {
    kMdFunctions[0],
    kMdFunctions[1],
    kMdFunctions[2],
    kMdFunctions[3],
    "\xca\xed\xee\xef\xea\xe8 1",  // Кнопки 1
    "\xca\xed\xee\xef\xea\xe8 2",  // Кнопки 2
    "PAUSE/START",
};

// These three tables are indexed by slot and must keep one common order, which is not that of
// DlgJoystickRows.
u8* const kKeys[10] = {Player1Keys,  Player2Keys,  Player1bKeys, Player1cKeys,  Player1dKeys,
                       Player2bKeys, Player2cKeys, Player2dKeys, Player1MSKeys, Player2MSKeys};
u8* const kButtons[10] = {Player1Buttons,   Player2Buttons,  Player1bButtons, Player1cButtons,
                          Player1dButtons,  Player2bButtons, Player2cButtons, Player2dButtons,
                          Player1MSButtons, Player2MSButtons};
u8* const kSources[10] = {&Joystick1Using,   &Joystick2Using,  &Joystick1bUsing, &Joystick1cUsing,
                          &Joystick1dUsing,  &Joystick2bUsing, &Joystick2cUsing, &Joystick2dUsing,
                          &Joystick1MSUsing, &Joystick2MSUsing};

}  // namespace

int DlgAssignFunctionCount(u8 slot) { return slot >= 8 ? 7 : 12; }
const char* DlgAssignFunctionName(u8 slot, int f) {
    if (f < 0 || f >= DlgAssignFunctionCount(slot)) return "";
    return slot >= 8 ? kSmsFunctions[f] : kMdFunctions[f];
}
u8* DlgSlotKeys(u8 slot) { return slot < 10 ? kKeys[slot] : nullptr; }
u8* DlgSlotButtons(u8 slot) { return slot < 10 ? kButtons[slot] : nullptr; }
u8 DlgSlotSource(u8 slot) { return slot < 10 ? *kSources[slot] : 0; }

void DlgStuckButtons(const u8 samples[DlgJoystickSamples][64], bool ignored[64]) {
    for (int b = 0; b < 64; b++) {
        int active = 0;
        for (int s = 0; s < DlgJoystickSamples; s++) active += samples[s][b] != 0;
        // 10 active samples of 16 still leave the button usable; 11 rule it out.
        ignored[b] = active >= DlgStuckSamples;
    }
}

void DlgAssignBegin(DlgAssignState* st, u8 slot, bool buttons) {
    st->slot = slot;
    st->buttons = buttons;
    st->function = 0;
    st->heldKey = 0;
    st->lastButton = -1;
    memset(st->ignored, 0, sizeof st->ignored);
    // A slot outside the tables finishes at once, so DlgAssignStep returns before it indexes them.
    st->done = slot >= 10;
}

bool DlgAssignStep(DlgAssignState* st, const u8 keys[256], const u8* virtualButtons) {
    if (st->done) return false;
    int key = 0;
    // The lowest pressed code wins and 0 stands for no key, so of two keys held together only the
    // lower one is seen.
    for (int k = 1; k < 256 && !key; k++)
        if (keys[k]) key = k;
    const int f = st->function;
    u8* keyElements = kKeys[st->slot];
    u8* buttonElements = kButtons[st->slot];
    bool taken = false;
    if (key == 1) {  // Escape keeps the functions not yet assigned
        st->done = true;
        return false;
    }
    if (!key) {
        st->heldKey = 0;
    } else if (key != st->heldKey) {
        // A key must be released before it can be taken again.
        st->heldKey = static_cast<u8>(key);
        keyElements[f] = static_cast<u8>(key);
        // 128 lies outside the virtual buttons 0-63 and replaces whatever button the function had.
        // In a keys-only run the button element is left alone.
        if (st->buttons) buttonElements[f] = 128;
        taken = true;
    }
    if (!taken && st->buttons && virtualButtons) {
        for (int b = 0; b < 64; b++) {
            if (!virtualButtons[b] || st->ignored[b]) continue;
            // The lowest active button; the one just taken cannot serve the next function.
            if (b != st->lastButton) {
                // lastButton is not cleared on release, so a button can come back only after
                // another one was taken: 5, 7, 5 works, 5, 5 does not.
                st->lastButton = b;
                buttonElements[f] = static_cast<u8>(b);
                keyElements[f] = 0;
                taken = true;
            }
            // The scan stops at the lowest usable button even when it was refused, so a higher one
            // pressed with it has to wait for its release.
            break;
        }
    }
    if (taken && ++st->function >= DlgAssignFunctionCount(st->slot)) st->done = true;
    return taken;
}

// ---- Typed values

bool DlgStoreText(char* setting, size_t size, const char* text) {
    const size_t n = strlen(text);
    if (n >= size) return false;
    memcpy(setting, text, n + 1);
    return true;
}

void DlgFolderOfPath(const char* path, char* folder, size_t size) {
    if (!size) return;
    const char* cut = strrchr(path, '\\');
    // For C:\Saves\Dravik.tmp the last backslash is at index 8, so the 8 characters C:\Saves are
    // copied.
    size_t n = cut ? static_cast<size_t>(cut - path) : 0;
    if (n >= size) n = size - 1;
    memcpy(folder, path, n);
    folder[n] = 0;
}

// The last radio needs no argument: with none of the others set the result is 8.
u8 DlgReadAheadFromRadios(bool x1, bool x2, bool x4) { return x1 ? 1 : x2 ? 2 : x4 ? 4 : 8; }
u8 DlgCdgModeFromRadios(bool off, bool raw) { return off ? 0 : raw ? 1 : 2; }

void DlgAfterSettings(u8 oldBrmPerGame) {
    if (BRMPerGame == oldBrmPerGame || SramKind != SramKindMegaCd) return;
    // Saved under the old name, then formatted and read under the new one.
    SramSave();
    // Formatting between the save and the load keeps the old name's contents from passing into the
    // new one; done before SramSave it would destroy them.
    McdFormatBackupRam(0);
    SramPrepareBrm(RomGameName, sizeof RomGameName);
    SramLoad();
}
