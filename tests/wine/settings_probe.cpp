// Drives the settings sheet of the running program through its control identifiers.
// Built with the Windows cross compiler by settings.sh and settings_windows.sh.
//   settings_probe run     prints one line per step; exits non-zero at the first failure
//   settings_probe exit    closes the main window
// With several windows, each named by its handle (hexadecimal):
//   settings_probe windows                       the main windows' handles, one a line
//   settings_probe edit WINDOW PAGE ID TEXT      types TEXT into edit ID of the sheet's PAGE, OK
//   settings_probe click WINDOW PAGE ID          clicks check box ID of the sheet's PAGE, OK
//   settings_probe command WINDOW ID             the menu command ID, once it has run
//   settings_probe close WINDOW                  the File menu's exit
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

static HWND FindTop(const wchar_t* caption, int tenths = 100) {
    for (int i = 0; i < tenths; i++) {
        HWND w = caption ? FindWindowW(nullptr, caption) : FindWindowA("QuorClass", nullptr);
        if (w && IsWindowVisible(w)) return w;
        Sleep(100);
    }
    return nullptr;
}

static int Fail(const char* what) {
    printf("FAIL %s\n", what);
    fflush(stdout);
    return 1;
}

// A modal sheet ends when its loop reads the next message: one is posted each wait.
static bool WaitGone(HWND w) {
    for (int i = 0; i < 100 && IsWindow(w); i++) {
        PostMessageW(w, WM_NULL, 0, 0);
        Sleep(100);
    }
    return !IsWindow(w);
}

static HWND Page(HWND sheet) { return (HWND)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0); }

static HWND ShowPage(HWND sheet, int index) {
    SendMessageW(sheet, PSM_SETCURSEL, index, 0);
    Sleep(300);
    return Page(sheet);
}

static void Click(HWND page, int id) { SendMessageW(GetDlgItem(page, id), BM_CLICK, 0, 0); }

static void Select(HWND page, int id, int position) {
    HWND list = GetDlgItem(page, id);
    SendMessageW(list, CB_SETCURSEL, position, 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)list);
}

static int Selected(HWND page, int id) { return (int)SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0); }

static bool HintIsF12(HWND page) {
    wchar_t text[128] = {};
    SendDlgItemMessageW(page, 1109, WM_GETTEXT, 128, (LPARAM)text);
    return wcsstr(text, L"F12") != nullptr;
}

// Presses and releases a key by its scan code.
static void SendKey(WORD scan, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wScan = scan;
    in.ki.dwFlags = KEYEVENTF_SCANCODE | (up ? KEYEVENTF_KEYUP : 0);
    SendInput(1, &in, sizeof(INPUT));
}

// Holds the key until the hint stops containing `before` (at most 5 s): the dialog samples
// the keyboard's state, and a loaded machine may not look within a short press.
static void KeyUntil(HWND page, WORD scan, const wchar_t* before, wchar_t* hint) {
    SendKey(scan, false);
    for (int i = 0; i < 50; i++) {
        Sleep(100);
        SendDlgItemMessageW(page, 1109, WM_GETTEXT, 128, (LPARAM)hint);
        if (!wcsstr(hint, before)) break;
    }
    SendKey(scan, true);
    Sleep(150);
}

static HWND OpenSheet(HWND main) {
    PostMessageW(main, WM_COMMAND, 40033, 0);
    return FindTop(L"Настройки программы");
}

static int Run() {
    HWND main = FindTop(nullptr);
    if (!main) return Fail("no main window");
    HWND sheet = OpenSheet(main);
    if (!sheet) return Fail("the sheet did not open");
    HWND page = Page(sheet);
    if (!page || !GetDlgItem(page, 1092)) return Fail("the sheet did not start on SMS/GG");
    puts("sheet open on SMS/GG");

    page = ShowPage(sheet, 1);
    if (!GetDlgItem(page, 1024) || !GetDlgItem(page, 1130)) return Fail("no Genesis page");
    SetDlgItemTextA(page, 1024, "C:\\srmtest");
    char tooLong[400];
    memset(tooLong, 'x', sizeof tooLong - 1);
    tooLong[sizeof tooLong - 1] = 0;
    SetDlgItemTextA(page, 1027, tooLong);  // longer than the setting holds: not stored
    Click(page, 1130);
    puts("Genesis page filled");

    page = ShowPage(sheet, 4);
    if (!GetDlgItem(page, 1028)) return Fail("no joystick page");
    if (SendDlgItemMessageW(page, 1028, CB_GETCOUNT, 0, 0) != 6) return Fail("port 1 lists six device types");
    if (SendDlgItemMessageW(page, 1033, CB_GETCOUNT, 0, 0) != 3)
        return Fail("port 1b lists three device types");
    if (IsWindowEnabled(GetDlgItem(page, 1033))) return Fail("row 1b enabled without an adaptor");
    // The mouse as a 3-button pad's source falls back to the keyboard.
    Select(page, 1028, 1);
    Select(page, 1030, 1);
    if (Selected(page, 1030) != 0) return Fail("the mouse stayed the source of a pad");
    if (HintIsF12(page)) return Fail("the F12 hint without a mouse");
    // A Menacer keeps it and the hint is shown.
    Select(page, 1028, 4);
    Select(page, 1030, 1);
    if (Selected(page, 1030) != 1) return Fail("the Menacer lost the mouse");
    if (!HintIsF12(page)) return Fail("no F12 hint with the mouse");
    Click(page, 1107);  // TeamPlayer on port 1
    if (!IsWindowEnabled(GetDlgItem(page, 1033))) return Fail("TeamPlayer did not enable row 1b");
    Click(page, 1108);  // 4-Way-Play
    if (IsWindowEnabled(GetDlgItem(page, 1045))) return Fail("4-Way-Play left port 2 enabled");
    if (IsDlgButtonChecked(page, 1107)) return Fail("4-Way-Play left TeamPlayer checked");
    puts("joystick page rules hold");

    // Port 1 from the keyboard: the first function takes Q, Escape keeps the rest.
    Select(page, 1028, 1);
    Select(page, 1030, 0);
    PostMessageW(page, WM_COMMAND, MAKEWPARAM(1031, BN_CLICKED), (LPARAM)GetDlgItem(page, 1031));
    wchar_t hint[128] = {};
    for (int i = 0; i < 50 && !wcsstr(hint, L"Вверх"); i++) {
        Sleep(100);
        SendDlgItemMessageW(page, 1109, WM_GETTEXT, 128, (LPARAM)hint);
    }
    if (wcscmp(hint, L"Назначьте клавишу для: Вверх")) return Fail("no prompt for Up");
    KeyUntil(page, 0x10, L"Вверх", hint);
    if (wcscmp(hint, L"Назначьте клавишу для: Вниз")) return Fail("Q did not take Up");
    KeyUntil(page, 0x01, L"Вниз", hint);
    for (int i = 0; i < 50 && hint[0]; i++) {
        Sleep(100);
        SendDlgItemMessageW(page, 1109, WM_GETTEXT, 128, (LPARAM)hint);
    }
    if (hint[0]) return Fail("Escape did not end the assignment");
    puts("Up assigned to Q");

    page = ShowPage(sheet, 5);
    if (!GetDlgItem(page, 1131)) return Fail("no screenshot page");
    Click(page, 1135);  // BMP
    SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    if (!WaitGone(sheet)) return Fail("the sheet did not close on OK");
    puts("applied");

    sheet = OpenSheet(main);
    if (!sheet) return Fail("the sheet did not open again");
    page = Page(sheet);
    if (!page || !GetDlgItem(page, 1131)) return Fail("the sheet did not reopen on the last page");
    page = ShowPage(sheet, 1);
    char text[300] = {};
    GetDlgItemTextA(page, 1024, text, sizeof text);
    if (strcmp(text, "C:\\srmtest")) return Fail("the SRM folder was not kept");
    SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    if (!WaitGone(sheet)) return Fail("the sheet did not close on Cancel");
    puts("reopened on the last page");
    puts("ok");
    return 0;
}

static BOOL CALLBACK ListMain(HWND w, LPARAM) {
    char name[32];
    if (IsWindowVisible(w) && GetClassNameA(w, name, sizeof name) && !strcmp(name, "QuorClass"))
        printf("%lx\n", (unsigned long)(ULONG_PTR)w);
    return TRUE;
}

// The sheet of the given window, the page shown, the control changed, then OK: the sheet is
// gone once the changes are applied.
static int ChangeOnSheet(HWND main, int index, int id, const char* text) {
    if (!IsWindow(main)) return Fail("no such window");
    HWND sheet = OpenSheet(main);
    if (!sheet) return Fail("the sheet did not open");
    DWORD mainPid = 0, sheetPid = 0;
    GetWindowThreadProcessId(main, &mainPid);
    GetWindowThreadProcessId(sheet, &sheetPid);
    if (mainPid != sheetPid) return Fail("the sheet of another window opened");
    HWND page = ShowPage(sheet, index);
    if (!page || !GetDlgItem(page, id)) return Fail("no such control on the page");
    if (text)
        SetDlgItemTextA(page, id, text);
    else
        Click(page, id);
    SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    if (!WaitGone(sheet)) return Fail("the sheet did not close on OK");
    puts("applied");
    return 0;
}

static HWND Handle(const char* text) { return (HWND)(ULONG_PTR)strtoul(text, nullptr, 16); }

int main(int argc, char** argv) {
    if (argc > 1 && !strcmp(argv[1], "run")) return Run();
    if (argc > 1 && !strcmp(argv[1], "windows")) return EnumWindows(ListMain, 0) ? 0 : 1;
    if (argc > 5 && !strcmp(argv[1], "edit"))
        return ChangeOnSheet(Handle(argv[2]), atoi(argv[3]), atoi(argv[4]), argv[5]);
    if (argc > 4 && !strcmp(argv[1], "click"))
        return ChangeOnSheet(Handle(argv[2]), atoi(argv[3]), atoi(argv[4]), nullptr);
    if (argc > 3 && !strcmp(argv[1], "command")) {
        DWORD_PTR r;
        // The send returns once the window procedure has run the command.
        if (!SendMessageTimeoutW(Handle(argv[2]), WM_COMMAND, atoi(argv[3]), 0, SMTO_NORMAL, 60000, &r))
            return Fail("the command was not answered");
        puts("done");
        return 0;
    }
    if (argc > 2 && !strcmp(argv[1], "close")) {
        if (!IsWindow(Handle(argv[2]))) return Fail("no such window");
        PostMessageW(Handle(argv[2]), WM_COMMAND, 40005, 0);
        return 0;
    }
    if (argc > 1 && !strcmp(argv[1], "exit")) {
        HWND main = FindTop(nullptr);
        if (!main) return Fail("no main window");
        PostMessageW(main, WM_CLOSE, 0, 0);
        return 0;
    }
    return Fail("usage: settings_probe run|exit|windows|edit|click|command|close");
}
