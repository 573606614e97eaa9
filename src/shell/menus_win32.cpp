// The menus: check marks from the portable tables, the Direct3D graphics menu and its
// generated submenus, the plug-in list, the file history, the full-screen context menu;
// and the modal bracket, the boxes and the about dialog.
#include <windows.h>
#include <ddraw.h>

#include <cstdio>
#include <cstring>

#include "play/config.h"
#include "play/machine.h"
#include "shell/commands.h"
#include "shell/history.h"
#include "shell/menu_checks.h"
#include "shell/missing_subsystems.h"
#include "shell/modal.h"
#include "shell/pad_map.h"
#include "shell/resources/resource_ids.h"
#include "shell/sound_ring.h"
#include "shell/sys.h"
#include "shell/title.h"
#include "shell/window_geometry.h"
#include "shell/winmain.h"
#include "video/d3d.h"
#include "video/ddraw_win32.h"
#include "video/display.h"
#include "video/plugin.h"
#include "video/video.h"

static int historyItemCount = CmdHistoryCount;  // the placeholders of the resource

enum {
    FilePopup = 0,
    GraphicsPopup = 1,
    HistoryPosition = 27,
    DdrawPluginPosition = 4,
    D3dPluginPosition = 15
};

// Applies the marks in order, so the last one for an item is what shows. An identifier that is not
// in the menu is simply not found, which lets the lists name items the current menu lacks.
static void ApplyMarks(const MenuMark* marks, int count) {
    HMENU menu = (HMENU)WinMenu;
    if (!menu) return;
    for (int i = 0; i < count; i++) {
        CheckMenuItem(menu, marks[i].id, MF_BYCOMMAND | (marks[i].checked ? MF_CHECKED : MF_UNCHECKED));
        if (marks[i].grayed != 2)
            EnableMenuItem(menu, marks[i].id, MF_BYCOMMAND | (marks[i].grayed ? MF_GRAYED : MF_ENABLED));
    }
}

void WinCheckSlotMenu() {
    MenuMark m[MenuMarksMax];
    // The inner call fills m while the arguments are evaluated, so the list is complete before
    // ApplyMarks reads it.
    ApplyMarks(m, MenuMarksSlot(m));
}
void WinCheckRegionMenu() {
    MenuMark m[MenuMarksMax];
    ApplyMarks(m, MenuMarksRegion(m));
}
void WinCheckSoundMenu() {
    MenuMark m[MenuMarksMax];
    ApplyMarks(m, MenuMarksSound(m));
}
void WinCheckMiscMenu() {
    MenuMark m[MenuMarksMax];
    ApplyMarks(m, MenuMarksMisc(m));
}
void WinCheckDisplayMenu() {
    MenuMark m[MenuMarksMax];
    ApplyMarks(m, MenuMarksDisplay(m));
}
void WinCheckDriveMenu() {
    MenuMark m[MenuMarksMax];
    ApplyMarks(m, MenuMarksDrive(m, CdDriveList, CdDriveCount));
    // This goes beyond marking: each call, including the one through WinCheckAllMenus, also runs
    // the drive selection.
    AspiSelectDrive();
}

void WinCheckAllMenus() {
    WinCheckSlotMenu();
    WinCheckRegionMenu();
    WinCheckDisplayMenu();
    WinCheckSoundMenu();
    WinCheckDriveMenu();
    WinCheckMiscMenu();
}

static HMENU Submenu(HMENU menu, int position) { return menu ? GetSubMenu(menu, position) : nullptr; }

// Deletes from the top, since the items below move up to position 0 each time. An invalid menu has
// a count of -1, which ends the loop at once.
static void DeleteItems(HMENU menu, int count) {
    for (int i = 0; i < count && GetMenuItemCount(menu) > 0; i++) DeleteMenu(menu, 0, MF_BYPOSITION);
}

// The submenu that holds the no-drive item, wherever the resource puts it.
static HMENU FindDriveMenu(HMENU menu) {
    if (!menu) return nullptr;
    // Searches depth first. A plain item has no submenu, so the recursive call gets null and
    // returns at once.
    for (int i = 0, n = GetMenuItemCount(menu); i < n; i++) {
        if (GetMenuItemID(menu, i) == (UINT)CmdDriveFirst) return menu;
        if (HMENU found = FindDriveMenu(GetSubMenu(menu, i))) return found;
    }
    return nullptr;
}

void WinBuildDriveMenu() {
    HMENU menu = FindDriveMenu((HMENU)WinMenu);
    if (!menu) return;
    // The no-drive item, CmdDriveFirst, stays: FindDriveMenu needs it to find this menu again at
    // the next rebuild.
    for (int id = CmdDriveFirst + 1; id < (int)CmdDriveFirst + (int)CmdDriveCount; id++)
        DeleteMenu(menu, id, MF_BYCOMMAND);
    // Entry 0 is the no-drive item already in place. New items start unchecked, so
    // WinCheckDriveMenu has to run afterwards to mark the drive in use.
    for (int k = 1; k < CdDriveCount && k < CmdDriveCount; k++) {
        char name[CdDriveNameSize];
        memcpy(name, CdDriveList[k], sizeof name - 1);
        name[sizeof name - 1] = 0;
        AppendMenuA(menu, MF_STRING, CmdDriveFirst + k, name);
    }
}

void WinRebuildHistoryMenu() {
    HMENU menu = Submenu(Submenu((HMENU)WinMenu, FilePopup), HistoryPosition);
    if (!menu) return;
    // Removes just the entries put in last time, and leaves what stands below them. After three
    // insertions, position 0 is deleted three times.
    for (int i = 0; i < historyItemCount; i++) DeleteMenu(menu, 0, MF_BYPOSITION);
    int n = 0;
    // The first empty entry ends the list, so used entries must be kept together at the front.
    for (int i = 0; i < HistoryEntries && FileHistory[i][0]; i++) {
        char text[HistoryMenuTextMax + 1];
        HistoryMenuText(i, text, sizeof text);
        // Paths are in the system's code page, as the file calls gave them.
        if (InsertMenuA(menu, i, MF_BYPOSITION | MF_STRING, CmdHistoryFirst + i, text)) n++;
    }
    historyItemCount = n;
}

// Copies every item of the resource's Direct3D popup into the main menu's graphics popup
// (identifier, submenu and text; not the states).
static void ReplaceGraphicsMenu(HMENU from, HMENU to) {
    // Submenus go over by handle, not as copies, so both menus share them afterwards. Deleting
    // such an item from either menu destroys the submenu for both.
    DeleteItems(to, GetMenuItemCount(to));
    int count = GetMenuItemCount(from);
    for (int i = 0; i < count; i++) {
        wchar_t text[64];
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 63;
        text[0] = 0;
        if (!GetMenuItemInfoW(from, i, TRUE, &info)) continue;
        // A separator has no text, so the string flag is left out for it and its type alone makes
        // the item.
        info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE | (info.fType & MFT_SEPARATOR ? 0 : MIIM_STRING);
        info.dwTypeData = text;
        InsertMenuItemW(to, i, TRUE, &info);
    }
}

// Fills in the parts of the menus known only at run time. With Direct3D the graphics popup is
// replaced first, because the positions used after that are those of the new popup. Check marks
// are not carried over, so WinCheckDisplayMenu must follow.
void WinCompleteMenus(void* d3dGraphicsMenu, s32 desktopWidth, s32 desktopHeight) {
    HMENU graphics = Submenu((HMENU)WinMenu, GraphicsPopup);
    if (!graphics) return;
    if (!D3dActive || !d3dGraphicsMenu) {
        PluginBuildMenu(Submenu(graphics, DdrawPluginPosition), CmdPluginFirst);
        WinRebuildHistoryMenu();
        return;
    }
    ReplaceGraphicsMenu((HMENU)d3dGraphicsMenu, graphics);
    char text[32];
    HMENU resolutions = Submenu(graphics, 1);
    if (resolutions) {
        DeleteItems(resolutions, CmdResolutionCount);
        for (int k = 0; k < VidModeCount && k < CmdResolutionCount; k++) {
            snprintf(text, sizeof text, "%dx%d", VidModeList[k].width, VidModeList[k].height);
            AppendMenuA(resolutions, MF_STRING, CmdResolutionFirst + k, text);
        }
    }
    HMENU sizes = Submenu(graphics, 0);
    if (sizes) {
        DeleteItems(sizes, CmdWindowSizeCount);
        // The list is built before the loop reads it; MenuMarksDisplay later uses the same indexes
        // to mark the current size.
        WinBuildSizeList(desktopWidth, desktopHeight);
        for (int k = 0; k < WinSizeCount; k++) {
            snprintf(text, sizeof text, "%dx%d", WinSizeList[k].width, WinSizeList[k].height);
            AppendMenuA(sizes, MF_STRING, CmdWindowSizeFirst + k, text);
        }
    }
    if (!(UseExpertModes & 1)) {
        // Position 26 goes before 25: the other way round, the item at 26 would move up to 25 and
        // the wrong one would be deleted. The plug-in submenu at 15 lies above both and keeps its
        // place.
        DeleteMenu(graphics, 26, MF_BYPOSITION);
        DeleteMenu(graphics, 25, MF_BYPOSITION);
    }
    PluginBuildMenu(Submenu(graphics, D3dPluginPosition), CmdPluginFirst);
    WinRebuildHistoryMenu();
}

// Builds the context menu from the main menu's own submenus, shared by handle. Marks set through
// WinMenu therefore show here too, and destroying this popup would destroy the main menu's
// submenus. Top-level items without a submenu are left out.
void WinBuildPopupMenu() {
    HMENU popup = CreatePopupMenu();
    WinPopupMenu = popup;
    if (!popup) return;
    HBITMAP picture = LoadBitmapA((HINSTANCE)WinInstance, MAKEINTRESOURCEA(ResBitmapAbout));
    if (picture) AppendMenuA(popup, MF_BITMAP, 0, (LPCSTR)picture);
    HMENU menu = (HMENU)WinMenu;
    int count = menu ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; i++) {
        wchar_t text[64];
        if (!GetMenuStringW(menu, i, text, 64, MF_BYPOSITION)) text[0] = 0;
        HMENU sub = GetSubMenu(menu, i);
        if (sub) AppendMenuW(popup, MF_POPUP | MF_STRING, (UINT_PTR)sub, text);
    }
}

// ---- Modal bracket and boxes

int WinBeginModal() {
    SndSilence();
    DdrawFinishPresents();
    if (FullScreen != 1) return 1;
    if (!ModalAllowed(FullScreen, D3dActive, D3dDisplayWidth, D3dDisplayHeight, CurrentRenderMode)) return 0;
    // Windows draws dialogs on the GDI surface, so that surface has to be the visible one, or the
    // box would open unseen.
    if (DdrawObject) DdrawObject->FlipToGDISurface();
    // ShowCursor keeps a counter and the pointer shows from 0 up: starting at -2, two calls reach
    // 0. The limit of 64 stops the loop if the count never gets there.
    for (int i = 0; i < 64 && ShowCursor(TRUE) < 0; i++) {}
    return 1;
}

void WinEndModal() {
    // The key that answered the dialog may be down still: it is no press of the game's.
    InpRequireRelease();
    if (FullScreen != 1) return;
    // Flipping the lowest bit gives a value that always differs from the current mode: 2 gives 3,
    // and 3 gives 2.
    VidClearMode = CurrentRenderMode ^ 1;
    VidClearCount = 0;
    // Counts down until the pointer is hidden, which is at -1: from 0, one call is enough.
    for (int i = 0; i < 64 && ShowCursor(FALSE) >= 0; i++) {}
}

// Converts from code page 1251 so that the text reads the same under any system code page. The
// sizes count characters, not bytes. It opens no modal bracket itself: callers put WinBeginModal
// and WinEndModal around it.
void WinMessageBox(const char* text, const char* caption) {
    wchar_t wideText[512], wideCaption[128];
    Widen1251(text, (u16*)wideText, 512);
    Widen1251(caption, (u16*)wideCaption, 128);
    MessageBoxW((HWND)WinMainWindow, wideText, wideCaption, MB_OK);
}

void WinClearAndPresent() {
    WinClearScreen();
    DdrawPresent();
}

// OK ends the box; so do ESC and the close box, which would otherwise leave it unclosable.
INT_PTR CALLBACK WinAboutDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_COMMAND && (LOWORD(wParam) == ResAboutOk || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, 0);
        return 1;
    }
    return 0;
}
