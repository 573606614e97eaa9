// The code list dialog and the code search dialogs. The work is in media/cheat_codes.cpp and
// media/cheat_search.cpp; these procedures only move texts between the controls and them.
#include <windows.h>

#include "media/cheat.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"
#include "shell/cheat_dialog.h"
#include "shell/title.h"

// Runs the cheat code list as a modal dialog and, from its search button, a chain of smaller modal
// dialogs that narrow down candidates round by round. CheatShowDialog opens the list; its search
// button reaches CheatSearchRun, which picks the next dialog from CheatSearchState. That variable
// outlives the dialogs, so closing one in mid-search and pressing search again returns to the same
// kind of round. The round procedures pass the player's choice to the search functions and then
// call ShowRound, while ResetSearch takes the state back to the choice of a kind.
INT_PTR CALLBACK CheatDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CheatSearchStartDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CheatSearchValueDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CheatSearchPercentDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CheatSearchStateBeginDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CheatSearchStateDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CheatSearchDiffBeginDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CheatSearchDiffDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
void CheatSearchOpen(HWND owner);
void CheatSearchRun(HWND owner);

namespace {

// Control ids need to be unique only within one dialog, so 1086 can be the search button in the
// code list and the edit box in the search dialogs.
enum : int {
    IdCode = 1085,
    IdDescription = 1003,
    IdList = 1080,
    IdAdd = 1081,
    IdDelete = 1082,
    IdDeselect = 1083,
    IdOk = 1084,
    IdSearch = 1086,
    IdReset = 1114,
    IdNumber = 1086,  // the search dialogs' edit box
};

// Russian texts stand in Windows-1251 here; the boxes take them as wide strings.
void ShowError(HWND owner, const char* text, const char* caption) {
    // The sizes passed to Widen1251 count wide characters, not bytes; they must follow these
    // arrays if the arrays change.
    wchar_t wideText[128], wideCaption[32];
    Widen1251(text, (u16*)wideText, 128);
    Widen1251(caption, (u16*)wideCaption, 32);
    MessageBoxW(owner, wideText, wideCaption, MB_OK);
}

void AddLine(HWND dialog, const char* text) {
    SendDlgItemMessageA(dialog, IdList, LB_ADDSTRING, 0, (LPARAM)text);
}

// Adapter for CheatSearchReport's callback: ctx is the dialog handle that ShowRound passes as the
// last argument.
void AddReportLine(const char* text, void* ctx) { AddLine((HWND)ctx, text); }

// Every round ends with its count in the message field and, when short, the candidates.
void ShowRound(HWND dialog, int messageField) {
    char message[80];
    CheatSearchReport(message, sizeof message, AddReportLine, dialog);
    SetDlgItemTextA(dialog, messageField, message);
}

// Ends the dialog without opening another. CheatSearchRun returns after the round dialogs, so the
// choice of a search kind appears only at the next press of the search button.
void ResetSearch(HWND dialog) {
    CheatSearchState = CheatSearchChoose;
    CheatSearchFree();
    EndDialog(dialog, IdReset);
}

void FocusNumber(HWND dialog) { SetFocus(GetDlgItem(dialog, IdNumber)); }

void ReadNumberText(HWND dialog, char* text, int size) {
    // Leaves an empty string for the round functions if the control cannot be read.
    text[0] = 0;
    GetDlgItemTextA(dialog, IdNumber, text, size);
}

// Blocks until the procedure calls EndDialog and returns the value given there, or -1 when the
// dialog could not be created.
INT_PTR Show(int resource, HWND owner, DLGPROC proc) {
    return DialogBoxParamA((HINSTANCE)WinInstance, MAKEINTRESOURCEA(resource), owner, proc, 0);
}

}  // namespace

int CheatShowDialog() {
    if (!CheatListReady) return 0;
    // Leaving by OK or by cancel both count as shown; only a failed creation gives 0.
    return Show(112, (HWND)WinMainWindow, CheatDlgProc) != -1;
}

INT_PTR CALLBACK CheatDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        // The limits leave room for the terminating zero in the buffers of IdAdd: 15 characters
        // for code[16], 63 for description[64].
        SendDlgItemMessageA(dialog, IdCode, EM_LIMITTEXT, 15, 0);
        SendDlgItemMessageA(dialog, IdDescription, EM_LIMITTEXT, 63, 0);
        int n = CheatCount();
        // Line i of the list box stands for CheatList[i], and selection stands for enabled. Delete
        // and OK go by this index, so the box must keep its lines in the order they were added.
        for (int i = 0; i < n; i++) {
            char line[96];
            CheatFormatLine(&CheatList[i], line, sizeof line, true);
            AddLine(dialog, line);
            if (CheatList[i].enabled) SendDlgItemMessageA(dialog, IdList, LB_SETSEL, TRUE, i);
        }
        // While the list is open the ROM patches are off and the RAM pass idles.
        CheatRemoveRom();
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case IdAdd: {
            char code[16] = {}, description[64] = {};
            GetDlgItemTextA(dialog, IdCode, code, sizeof code);
            GetDlgItemTextA(dialog, IdDescription, description, sizeof description);
            if (CheatRecord* r = CheatAdd(code, description)) {
                char line[96];
                CheatFormatLine(r, line, sizeof line, true);
                // The new line goes in unselected, so the player has to select it for OK to enable
                // the code.
                AddLine(dialog, line);
            } else {
                ShowError(dialog,
                          "\xCD\xE5\xE2\xE5\xF0\xED\xFB\xE9 \xEA\xEE\xE4, \xE8\xEB\xE8 \xE8\xF5 "
                          "\xEC\xED\xEE\xE3\xEE",
                          "\xCE\xF8\xE8\xE1\xEA\xE0:");
            }
            return TRUE;
        }
        case IdDelete: {
            int i = 0;
            while (i < (int)SendDlgItemMessageA(dialog, IdList, LB_GETCOUNT, 0, 0)) {
                if (SendDlgItemMessageA(dialog, IdList, LB_GETSEL, i, 0) > 0) {
                    SendDlgItemMessageA(dialog, IdList, LB_DELETESTRING, i, 0);
                    CheatDelete(&CheatList[i]);
                } else {
                    i++;
                }
            }
            return TRUE;
        }
        // For LB_SETSEL an index of -1 means every line.
        case IdDeselect: SendDlgItemMessageA(dialog, IdList, LB_SETSEL, FALSE, -1); return TRUE;
        case IdOk: {
            int n = CheatCount();
            for (int i = 0; i < n; i++)
                CheatList[i].enabled = SendDlgItemMessageA(dialog, IdList, LB_GETSEL, i, 0) > 0;
            // Must follow the loop above, so that the patches go by the new enabled flags.
            CheatApplyRom();
            EndDialog(dialog, IdOk);
            return TRUE;
        }
        case IdSearch: CheatSearchOpen(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    }
    return FALSE;
}

// On other machines the search button does nothing.
void CheatSearchOpen(HWND owner) {
    if (SysMachine == MachineMegaDrive || SysMachine == MachineMasterSystem) CheatSearchRun(owner);
}

// A small state machine: "continue" goes round the outer loop to act on a state just set, while
// "return" goes back to the code list after one dialog.
void CheatSearchRun(HWND owner) {
    // A search taken under the other family starts afresh: its buffer does not fit.
    if (CheatSearchState != CheatSearchChoose && !CheatSearchMatchesMachine())
        CheatSearchState = CheatSearchChoose;
    for (;;) {
        switch (CheatSearchState) {
            case CheatSearchChoose: {
                // The search is prepared before its kind is asked, so the way out without a choice
                // below has to free it.
                if (!CheatSearchStart()) return;
                INT_PTR kind = Show(125, owner, CheatSearchStartDlgProc);
                switch (kind) {
                    case 1111: CheatSearchState = CheatSearchByValue; continue;
                    case 1112: CheatSearchState = CheatSearchByPercent; continue;
                    case 1113: CheatSearchState = CheatSearchStateStart; continue;
                    case 1115: CheatSearchState = CheatSearchDiffStart; continue;
                }
                // Reached by the 1114 button, by cancel and when the dialog could not be created.
                // The state is still CheatSearchChoose, so the next press asks again.
                CheatSearchFree();
                return;
            }
            case CheatSearchByValue: Show(123, owner, CheatSearchValueDlgProc); return;
            case CheatSearchByPercent: Show(124, owner, CheatSearchPercentDlgProc); return;
            case CheatSearchByState: Show(126, owner, CheatSearchStateDlgProc); return;
            case CheatSearchByDiff: Show(128, owner, CheatSearchDiffDlgProc); return;
            case CheatSearchStateStart:
                // Set before the dialog opens, because its reset button puts the state back to
                // CheatSearchChoose; setting it afterwards would undo that reset.
                CheatSearchState = CheatSearchByState;
                Show(127, owner, CheatSearchStateBeginDlgProc);
                return;
            case CheatSearchDiffStart:
                // Moved on ahead of the dialog for the same reason as in the state search.
                CheatSearchState = CheatSearchByDiff;
                Show(129, owner, CheatSearchDiffBeginDlgProc);
                return;
            default: CheatSearchState = CheatSearchChoose; continue;
        }
    }
}

INT_PTR CALLBACK CheatSearchStartDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case 1111:
        case 1112:
        case 1113:
        case 1115:
        case 1114: EndDialog(dialog, LOWORD(wParam)); return TRUE;
        // Cancel is turned into 1114, which is none of the kinds CheatSearchRun knows, so the
        // search is freed.
        case IDCANCEL: EndDialog(dialog, 1114); return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK CheatSearchValueDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        FocusNumber(dialog);
        // FALSE tells Windows that the focus has been set here; TRUE would let it move the focus
        // to the default control.
        return FALSE;
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case 1115: {
            char text[32];
            ReadNumberText(dialog, text, sizeof text);
            CheatSearchValueRound(text);
            ShowRound(dialog, 1121);
            return TRUE;
        }
        case IdReset: ResetSearch(dialog); return TRUE;
        case 1116:
        // Closing keeps CheatSearchState and the search data, so the next press of the search
        // button carries on with another round.
        case IDCANCEL: EndDialog(dialog, 1116); return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK CheatSearchPercentDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg != WM_COMMAND) return FALSE;
    // Indexed by button id from 1116, so the order must match the buttons: 1118 gives index 2,
    // which is 50.
    static const u32 kPercent[] = {100, 75, 50, 25};
    int id = LOWORD(wParam);
    if (id >= 1116 && id <= 1119) {
        CheatSearchPercentRound(kPercent[id - 1116]);
        ShowRound(dialog, 1122);
        return TRUE;
    }
    if (id == IdReset) {
        ResetSearch(dialog);
        return TRUE;
    }
    if (id == 1120 || id == IDCANCEL) {
        EndDialog(dialog, 1120);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK CheatSearchStateBeginDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case 1126: CheatSearchStateBegin(CheatStateActive); break;
        case 1124: CheatSearchStateBegin(CheatStateInactive); break;
        case 1125:
        // Cancel begins the search too, as any change: CheatSearchRun has already moved the state
        // on, and the next press opens the round dialog.
        case IDCANCEL: CheatSearchStateBegin(CheatStateAnyChange); break;
        // Returns at once because ResetSearch has already ended the dialog; the shared EndDialog
        // below is for the three beginnings.
        case IdReset: ResetSearch(dialog); return TRUE;
        default: return FALSE;
    }
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
}

INT_PTR CALLBACK CheatSearchStateDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case 1115:
        case 1116:
            // One handler serves both buttons: 1116 passes true, 1115 false.
            CheatSearchStateRound(LOWORD(wParam) == 1116);
            ShowRound(dialog, 1123);
            return TRUE;
        case IdReset: ResetSearch(dialog); return TRUE;
        case 1117:
        case IDCANCEL: EndDialog(dialog, 1117); return TRUE;
    }
    return FALSE;
}

// Unlike the state search's opening dialog, this one starts nothing; it closes, leaving the state
// at CheatSearchByDiff, or resets.
INT_PTR CALLBACK CheatSearchDiffBeginDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case IdReset: ResetSearch(dialog); return TRUE;
        case 1129:
        case IDCANCEL: EndDialog(dialog, 1129); return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK CheatSearchDiffDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        FocusNumber(dialog);
        return FALSE;
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case 1126:
        case 1127: {
            char text[32];
            ReadNumberText(dialog, text, sizeof text);
            // Both buttons use the number in the edit box; 1126 passes true and 1127 false.
            CheatSearchDiffRound(text, LOWORD(wParam) == 1126);
            ShowRound(dialog, 1123);
            return TRUE;
        }
        case IdReset: ResetSearch(dialog); return TRUE;
        case 1128:
        case IDCANCEL: EndDialog(dialog, 1128); return TRUE;
    }
    return FALSE;
}
