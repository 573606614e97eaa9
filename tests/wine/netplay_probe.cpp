// Drives a netplay session between two running programs through the create and join
// dialogs. The server's window stands left of the client's. Built with the Windows cross
// compiler by netplay.sh.
//   netplay_probe session        prints a line per step; exits non-zero at the first failure
//   netplay_probe close-server   closes the server's window
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

HWND gServer, gClient;

// The server's window is the one further left.
BOOL CALLBACK FindMains(HWND w, LPARAM) {
    char cls[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (strcmp(cls, "QuorClass") || !IsWindowVisible(w)) return TRUE;
    if (!gServer) {
        gServer = w;
        return TRUE;
    }
    RECT a, b;
    GetWindowRect(gServer, &a);
    GetWindowRect(w, &b);
    if (b.left < a.left) {
        gClient = gServer;
        gServer = w;
    } else {
        gClient = w;
    }
    return TRUE;
}

int Fail(const char* what) {
    printf("FAIL %s\n", what);
    fflush(stdout);
    return 1;
}

HWND WaitTop(const wchar_t* caption) {
    for (int i = 0; i < 200; i++) {
        HWND w = FindWindowW(nullptr, caption);
        if (w && IsWindowVisible(w)) return w;
        Sleep(100);
    }
    return nullptr;
}

// A real click: the button takes the focus on the press, as the dialogs' loops expect.
void Click(HWND dialog, int id) {
    HWND b = GetDlgItem(dialog, id);
    PostMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    Sleep(300);
    PostMessageW(b, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
}

void SetText(HWND dialog, int id, const char* text) {
    SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, (LPARAM)text);
}

bool TextStarts(HWND dialog, int id, const wchar_t* start) {
    wchar_t text[128] = {};
    SendMessageW(GetDlgItem(dialog, id), WM_GETTEXT, 128, (LPARAM)text);
    return wcsncmp(text, start, wcslen(start)) == 0;
}

bool WaitText(HWND dialog, int id, const wchar_t* start) {
    for (int i = 0; i < 200; i++) {
        if (TextStarts(dialog, id, start)) return true;
        Sleep(100);
    }
    return false;
}

bool WaitGone(HWND w) {
    for (int i = 0; i < 200 && IsWindow(w); i++) Sleep(100);
    return !IsWindow(w);
}

int Session() {
    for (int i = 0; i < 100 && !(gServer && gClient); i++) {
        gServer = gClient = nullptr;
        EnumWindows(FindMains, 0);
        if (!(gServer && gClient)) Sleep(100);
    }
    if (!gServer || !gClient) return Fail("two main windows not found");
    PostMessageW(gServer, WM_COMMAND, 40259, 0);
    HWND create = WaitTop(L"Создать игру");
    if (!create) return Fail("the create dialog did not open");
    SetText(create, 1139, "HOST");
    Click(create, 1146);
    if (!WaitText(create, 1152, L"Ожидание игроков...")) return Fail("the lobby did not start");
    puts("lobby open");

    PostMessageW(gClient, WM_COMMAND, 40258, 0);
    HWND join = WaitTop(L"Присоединиться к сетевой");
    if (!join) return Fail("the join dialog did not open");
    SetText(join, 1139, "Bob");
    SetText(join, 1140, "127.0.0.1");
    Click(join, 1142);
    if (!WaitText(join, 1152, L"Соединено. Ждем начала игры.")) return Fail("the client did not join");
    if (!WaitText(create, 1154, L"2. Bob (")) return Fail("the lobby does not list the client");
    if (!WaitText(join, 1153, L"1. HOST (")) return Fail("the client does not list the server");
    puts("joined");

    Click(create, 1151);
    if (!WaitGone(create)) return Fail("the create dialog did not close at the start");
    if (!WaitGone(join)) return Fail("the join dialog did not close at the start");
    puts("ok");
    return 0;
}

// Closes the server's window, as its close box would.
int CloseServer() {
    gServer = gClient = nullptr;
    EnumWindows(FindMains, 0);
    if (!gServer) return Fail("no server window");
    PostMessageW(gServer, WM_CLOSE, 0, 0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && !strcmp(argv[1], "session")) return Session();
    if (argc > 1 && !strcmp(argv[1], "close-server")) return CloseServer();
    return Fail("usage: netplay_probe session|close-server");
}
