// The RAM-cartridge menu commands over the platform's file dialogs and the conversion and
// size dialogs; the steps are RamCartLoadWith and RamCartCreateWith (ram_cart.cpp).
#include <windows.h>

#include "play/config.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"
#include "shell/core_services.h"
#include "shell/ram_cart.h"
#include "shell/resources/resource_ids.h"

// Runs the two RAM-cartridge menu commands with modal dialogs. Each command hands a path chooser
// and a question callback to the shared steps, which decide the order: loading picks the path
// first and asks only when the file is no plain cartridge, while creating asks the size before the
// path. The dialog procedures end with a number, which Show passes back and the Ask functions
// narrow to the answers those steps accept.
INT_PTR CALLBACK RamCartConvertDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RamCartSizeDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

namespace {

bool ChooseLoadPath(char* path, int size) {
    return FileDialogOpen({"\xC7\xE0\xE3\xF0. RAM Cart",  // "Загр. RAM Cart"
                           "CRM Files\0*.crm\0BRM Files\0*.brm\0", "crm", BRMFiles},
                          path, (size_t)size);
}

bool ChooseNewPath(char* path, int size) {
    return FileDialogSave({"\xCD\xEE\xE2\xFB\xE9 RAM Cart",  // "Новый RAM Cart"
                           "CRM Files (*.CRM)\0*.crm\0", "crm", BRMFiles},
                          path, (size_t)size);
}

// Blocks until the procedure calls EndDialog and returns the value given there, or -1 when the
// dialog could not be created.
INT_PTR Show(int resource, DLGPROC proc) {
    return DialogBoxParamA((HINSTANCE)WinInstance, MAKEINTRESOURCEA(resource), (HWND)WinMainWindow, proc, 0);
}

int AskConversion() {
    INT_PTR r = Show(ResDialogRamCartConvert, RamCartConvertDlgProc);
    // A failed dialog's -1 counts as cancel, so RamCartLoadFile returns 0 and converts nothing.
    return r == RamCartBuiltIn || r == RamCartCartridge ? (int)r : RamCartCancel;
}

int AskSize() {
    INT_PTR r = Show(ResDialogRamCartSize, RamCartSizeDlgProc);
    // Cancel's -2 and a failed dialog's -1 both become -1, on which RamCartCreateWith stops before
    // asking for a path.
    return r >= 0 && r <= 4 ? (int)r : -1;
}

}  // namespace

INT_PTR CALLBACK RamCartConvertDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_CLOSE) {
        EndDialog(dialog, RamCartCancel);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case ResRamCartBuiltIn: EndDialog(dialog, RamCartBuiltIn); return TRUE;
        case ResRamCartCartridge: EndDialog(dialog, RamCartCartridge); return TRUE;
        case ResRamCartCancel:
        case IDCANCEL: EndDialog(dialog, RamCartCancel); return TRUE;
        default: return FALSE;
    }
}

INT_PTR CALLBACK RamCartSizeDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    static const int buttons[] = {ResRamCartSize8, ResRamCartSize16, ResRamCartSize32, ResRamCartSize64,
                                  ResRamCartSize128};
    if (msg == WM_INITDIALOG) {
        CheckRadioButton(dialog, ResRamCartSize8, ResRamCartSize64, ResRamCartSize8);
        // CheckRadioButton clears only the ids 1071 to 1074; this button is 1077, beyond the OK
        // button's 1076, so it is cleared separately.
        CheckDlgButton(dialog, ResRamCartSize128, BST_UNCHECKED);
        return TRUE;
    }
    if (msg == WM_CLOSE) {
        EndDialog(dialog, -2);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case ResRamCartSizeOk:
        case IDOK:
            for (int id : buttons)
                if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) {
                    // The dialog's result is the size code, not the control id: 1073 ends it with
                    // 2, 1077 with 4.
                    EndDialog(dialog, RamCartSizeCodeOfButton(id));
                    return TRUE;
                }
            // With no button checked the result is code 0, the same as the first button.
            EndDialog(dialog, 0);
            return TRUE;
        case ResRamCartCancel:
        case IDCANCEL: EndDialog(dialog, -2); return TRUE;
        default: return FALSE;
    }
}

int RamCartLoad() { return RamCartLoadWith(ChooseLoadPath, AskConversion); }

int RamCartCreate() { return RamCartCreateWith(AskSize, ChooseNewPath); }
