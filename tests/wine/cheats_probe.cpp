// Drives the code list and the code search of the running program through their control
// identifiers. Built with the Windows cross compiler by cheats.sh.
//   cheats_probe run     prints one line per step; exits non-zero at the first failure
//   cheats_probe list    prints the code list's lines (UTF-8) and closes it unchanged
//   cheats_probe add CODE DESCRIPTION    adds a code and confirms the list, then prints it
//   cheats_probe delete  prints the code list's lines, selects them all, deletes them with
//                        "Стереть" and confirms the emptied list
//   cheats_probe command ID...  runs the menu commands in turn, each to its end
//   cheats_probe refused prints the text of the box the code list's command shows instead of
//                        the list, and closes it; fails when the list opens
//   cheats_probe exit    closes the main window
#include <windows.h>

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

static void Click(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

static void SetText(HWND dialog, int id, const char* text) {
    SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, (LPARAM)text);
}

static void GetText(HWND dialog, int id, char* text, int size) {
    text[0] = 0;
    SendMessageA(GetDlgItem(dialog, id), WM_GETTEXT, size, (LPARAM)text);
}

static LRESULT ListCount(HWND dialog) { return SendMessageA(GetDlgItem(dialog, 1080), LB_GETCOUNT, 0, 0); }

static bool WaitGone(HWND w) {
    for (int i = 0; i < 100 && IsWindow(w); i++) Sleep(100);
    return !IsWindow(w);
}

static int Run() {
    HWND main = FindTop(nullptr);
    if (!main) return Fail("no main window");
    PostMessageW(main, WM_COMMAND, 40065, 0);
    HWND list = FindTop(L"Game Genie / PAR");
    if (!list) return Fail("the code list did not open");
    puts("code list open");

    // A code too short, with more digits than its form holds (cut, it would be another code)
    // or with a half left without a digit gets the bad code's box, and nothing is listed.
    const char* const bad[] = {"ABCD-EFG",        "FF0000:12345", "FFFF0000:0063",
                               "FF0000:006FF003", ":0063",        "FF000C:"};
    for (const char* code : bad) {
        SetText(list, 1085, code);
        Click(list, 1081);
        HWND box = FindTop(L"Ошибка:");
        char what[64];
        snprintf(what, sizeof what, "the bad code %s showed no box", code);
        if (!box) return Fail(what);
        PostMessageW(box, WM_CLOSE, 0, 0);
        if (!WaitGone(box)) return Fail("the box did not close");
        if (ListCount(list) != 0) return Fail("a bad code was listed");
        printf("bad code %s refused\n", code);
    }

    SetText(list, 1085, "ff8000:1234");
    SetText(list, 1003, "lives");
    Click(list, 1081);
    for (int i = 0; i < 50 && ListCount(list) != 1; i++) Sleep(100);
    if (ListCount(list) != 1) return Fail("the code was not listed");
    wchar_t line[128] = {};
    SendMessageW(GetDlgItem(list, 1080), LB_GETTEXT, 0, (LPARAM)line);
    if (wcscmp(line, L"FF8000:1234\tlives")) return Fail("the listed line differs");
    SendMessageA(GetDlgItem(list, 1080), LB_SETSEL, TRUE, 0);
    puts("code added");

    Click(list, 1086);
    HWND start = FindTop(L"Кодокопалка");
    if (!start) return Fail("the search did not open");
    Click(start, 1111);
    HWND value = FindTop(L"Кодокопалка: ищем по числу");
    if (!value) return Fail("the value search did not open");
    SetText(value, 1086, "0");
    Click(value, 1115);
    char message[128] = {};
    for (int i = 0; i < 50 && !message[0]; i++) {
        Sleep(100);
        GetText(value, 1121, message, sizeof message);
    }
    if (strncmp(message, "Possible codes found: ", 22)) return Fail("no search message");
    printf("search: %s\n", message);
    Click(value, 1116);
    if (!WaitGone(value)) return Fail("the value search did not close");

    Click(list, 1084);
    if (!WaitGone(list)) return Fail("the code list did not close");
    puts("ok");
    return 0;
}

static void PrintLines(HWND list) {
    for (LRESULT i = 0; i < ListCount(list); i++) {
        wchar_t line[128] = {};
        SendMessageW(GetDlgItem(list, 1080), LB_GETTEXT, (WPARAM)i, (LPARAM)line);
        char utf8[512];
        int n = WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8, sizeof utf8, nullptr, nullptr);
        puts(n > 0 ? utf8 : "");
    }
    fflush(stdout);
}

// The running game's codes as the list shows them; with a code, that code added first and
// the list confirmed (which switches the codes on).
static int List(const char* code, const char* description) {
    HWND main = FindTop(nullptr);
    if (!main) return Fail("no main window");
    PostMessageW(main, WM_COMMAND, 40065, 0);
    HWND list = FindTop(L"Game Genie / PAR");
    if (!list) return Fail("the code list did not open");
    if (code) {
        LRESULT before = ListCount(list);
        SetText(list, 1085, code);
        SetText(list, 1003, description);
        Click(list, 1081);
        for (int i = 0; i < 50 && ListCount(list) == before; i++) Sleep(100);
        if (ListCount(list) == before) return Fail("the code was not listed");
    }
    PrintLines(list);
    Click(list, code ? 1084 : IDCANCEL);
    if (!WaitGone(list)) return Fail("the code list did not close");
    return 0;
}

// As a player empties the list: every line selected, "Стереть", OK.
static int DeleteAll() {
    HWND main = FindTop(nullptr);
    if (!main) return Fail("no main window");
    PostMessageW(main, WM_COMMAND, 40065, 0);
    HWND list = FindTop(L"Game Genie / PAR");
    if (!list) return Fail("the code list did not open");
    PrintLines(list);
    if (ListCount(list) == 0) return Fail("the list holds no code to delete");
    SendMessageA(GetDlgItem(list, 1080), LB_SETSEL, TRUE, -1);
    Click(list, 1082);
    for (int i = 0; i < 50 && ListCount(list) != 0; i++) Sleep(100);
    if (ListCount(list) != 0) return Fail("the codes were not deleted");
    Click(list, 1084);
    if (!WaitGone(list)) return Fail("the code list did not close");
    puts("deleted");
    return 0;
}

// As the menu runs them: each command returns before the next is sent.
static int Commands(int count, char** ids) {
    HWND main = FindTop(nullptr);
    if (!main) return Fail("no main window");
    for (int i = 0; i < count; i++) {
        DWORD_PTR result;
        if (!SendMessageTimeoutW(main, WM_COMMAND, (WPARAM)atoi(ids[i]), 0, SMTO_NORMAL, 60000, &result))
            return Fail("a command was not answered");
    }
    return 0;
}

// The code list's command where no game's codes can be listed: a box, whose text is printed.
static int Refused() {
    HWND main = FindTop(nullptr);
    if (!main) return Fail("no main window");
    PostMessageW(main, WM_COMMAND, 40065, 0);
    HWND box = nullptr, list = nullptr;
    for (int i = 0; i < 300 && !box && !list; i++) {
        box = FindTop(L"Game Genie", 1);
        list = FindTop(L"Game Genie / PAR", 1);
    }
    if (list) {
        Click(list, IDCANCEL);
        WaitGone(list);
        return Fail("the code list opened");
    }
    if (!box) return Fail("no box");
    wchar_t text[256] = {};
    GetWindowTextW(GetDlgItem(box, 0xFFFF), text, 256);  // the box's text control
    char utf8[1024];
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    puts(n > 0 ? utf8 : "");
    fflush(stdout);
    PostMessageW(box, WM_CLOSE, 0, 0);
    if (!WaitGone(box)) return Fail("the box did not close");
    return 0;
}

int main(int argc, char** argv) {
    if (argc > 1 && !strcmp(argv[1], "run")) return Run();
    if (argc == 2 && !strcmp(argv[1], "list")) return List(nullptr, nullptr);
    if (argc == 4 && !strcmp(argv[1], "add")) return List(argv[2], argv[3]);
    if (argc == 2 && !strcmp(argv[1], "delete")) return DeleteAll();
    if (argc > 2 && !strcmp(argv[1], "command")) return Commands(argc - 2, argv + 2);
    if (argc == 2 && !strcmp(argv[1], "refused")) return Refused();
    if (argc > 1 && !strcmp(argv[1], "exit")) {
        HWND main = FindTop(nullptr);
        if (!main) return Fail("no main window");
        PostMessageW(main, WM_CLOSE, 0, 0);
        return 0;
    }
    return Fail("usage: cheats_probe run|list|add CODE DESCRIPTION|delete|command ID...|refused|exit");
}
