// Drives a netplay session between running programs through the create and join dialogs.
// The server's window stands furthest left, the clients' to its right in their order. Built
// with the Windows cross compiler by netplay.sh.
//   netplay_probe taken          the server's Create, with the port held by another program,
//                                says so and leaves the dialog open; Cancel closes it
//   netplay_probe no-server      a client's Join with an empty or blank server field says at
//                                once that a server is needed and tries nothing; after a join
//                                that failed, Esc closes the dialog
//   netplay_probe esc-loops      Esc, while a client's join says "Соединение..." and while the
//                                server's lobby waits for players, closes the dialog at once
//   netplay_probe lobby-left     a client joins the server's lobby, the server cancels: the
//                                client's join dialog says so and may join again; both close
//   netplay_probe session N      the server and N clients join and start; a line per step,
//                                non-zero at the first failure
//   netplay_probe close-left     closes the window furthest left: the server's while it runs
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

namespace {

// Every wait is for a condition, within a limit generous enough for a busy machine.
enum : DWORD { WaitLimitMs = 120000 };

template <typename Condition>
bool WaitUntil(DWORD limitMs, Condition condition) {
    for (DWORD t0 = GetTickCount();; Sleep(100)) {
        if (condition()) return true;
        if (GetTickCount() - t0 > limitMs) return false;
    }
}

std::vector<HWND> gMains;  // left to right: the server first

BOOL CALLBACK FindMains(HWND w, LPARAM) {
    char cls[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (!strcmp(cls, "QuorClass") && IsWindowVisible(w)) gMains.push_back(w);
    return TRUE;
}

bool FindAll(size_t count) {
    WaitUntil(WaitLimitMs, [&] {
        gMains.clear();
        EnumWindows(FindMains, 0);
        return gMains.size() >= count;
    });
    std::sort(gMains.begin(), gMains.end(), [](HWND a, HWND b) {
        RECT ra, rb;
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    return gMains.size() >= count;
}

int Fail(const char* what) {
    printf("FAIL %s\n", what);
    fflush(stdout);
    return 1;
}

HWND NoWindow(const char* what) {
    Fail(what);
    return nullptr;
}

// The visible dialog with the caption that the main window owns.
struct Search {
    HWND owner;
    const wchar_t* caption;
    HWND found;
};
BOOL CALLBACK FindDialog(HWND w, LPARAM p) {
    Search* s = (Search*)p;
    wchar_t text[128] = {};
    GetWindowTextW(w, text, 128);
    if (IsWindowVisible(w) && GetWindow(w, GW_OWNER) == s->owner && !wcscmp(text, s->caption)) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

HWND WaitDialog(HWND owner, const wchar_t* caption) {
    Search s = {owner, caption, nullptr};
    WaitUntil(WaitLimitMs, [&] {
        EnumWindows(FindDialog, (LPARAM)&s);
        return s.found != nullptr;
    });
    return s.found;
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
    return WaitUntil(WaitLimitMs, [&] { return TextStarts(dialog, id, start); });
}

bool WaitGone(HWND w) {
    return WaitUntil(WaitLimitMs, [&] { return !IsWindow(w); });
}

// A real click: the button takes the focus on the press, as the dialogs' loops expect. On a
// busy machine another window's activation (a program that showed late) can take the focus
// between the press and the release, and the click is lost: the button is pressed again
// until the click shows (`clicked`), ten seconds apart, within the limit.
template <typename Clicked>
bool Click(HWND dialog, int id, Clicked clicked) {
    HWND b = GetDlgItem(dialog, id);
    return WaitUntil(WaitLimitMs, [&] {
        if (!IsWindow(b)) return clicked();
        if (IsWindowEnabled(b)) {
            PostMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
            Sleep(300);
            PostMessageW(b, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        }
        return WaitUntil(10000, clicked);
    });
}

// A button that closes its dialog.
bool ClickClosing(HWND dialog, int id) {
    return Click(dialog, id, [&] { return !IsWindow(dialog); });
}

// A button whose click writes the dialog's status line, empty until then.
bool ClickShowing(HWND dialog, int id) {
    return Click(dialog, id,
                 [&] { return !IsWindow(dialog) || GetWindowTextLengthW(GetDlgItem(dialog, 1152)) > 0; });
}

HWND OpenCreate() {
    PostMessageW(gMains[0], WM_COMMAND, 40259, 0);
    HWND create = WaitDialog(gMains[0], L"Создать игру");
    if (create) SetText(create, 1139, "HOST");
    return create;
}

int Taken() {
    if (!FindAll(1)) return Fail("no main window");
    HWND create = OpenCreate();
    if (!create) return Fail("the create dialog did not open");
    if (!ClickShowing(create, 1146)) return Fail("Create shows nothing");
    if (!WaitText(create, 1152, L"Порт UDP 5394 занят")) return Fail("the taken port was not named");
    if (!IsWindow(create) || !IsWindowEnabled(GetDlgItem(create, 1146)))
        return Fail("the create dialog cannot create again");
    puts("the taken port is named");
    if (!ClickClosing(create, 1143)) return Fail("Cancel did not close the create dialog");
    return 0;
}

// The server's lobby open in its create dialog; null after a failure, which is printed.
HWND OpenLobby() {
    HWND create = OpenCreate();
    if (!create) return NoWindow("the create dialog did not open");
    if (!ClickShowing(create, 1146)) return NoWindow("Create shows nothing");
    if (!WaitText(create, 1152, L"Ожидание игроков...")) return NoWindow("the lobby did not start");
    puts("lobby open");
    return create;
}

// Client c joins the lobby from its join dialog, which then waits for the start; null after a
// failure, which is printed.
HWND JoinLobby(int c, HWND create) {
    static const char* const kNames[] = {"Bob", "Eve", "Ann"};
    PostMessageW(gMains[c], WM_COMMAND, 40258, 0);
    HWND join = WaitDialog(gMains[c], L"Присоединиться к сетевой");
    if (!join) return NoWindow("a join dialog did not open");
    SetText(join, 1139, kNames[c - 1]);
    SetText(join, 1140, "127.0.0.1");
    if (!ClickShowing(join, 1142)) return NoWindow("Join shows nothing");
    if (!WaitText(join, 1152, L"Соединено. Ждем начала игры.")) return NoWindow("a client did not join");
    wchar_t line[32];
    swprintf(line, 32, L"%d. %hs (", c + 1, kNames[c - 1]);
    if (!WaitText(create, 1153 + c, line)) return NoWindow("the lobby does not list a client");
    if (!WaitText(join, 1153, L"1. HOST (")) return NoWindow("a client does not list the server");
    printf("%s joined\n", kNames[c - 1]);
    return join;
}

// A key pressed as the keyboard gives it, held down a fifth of a second as a person holds it:
// it goes to the focus of the foreground window, or to that window as a system key when it has
// no focus. Pressed only with the dialog in front (false, nothing pressed, while another
// window is).
bool HoldKeyIn(HWND dialog, WORD vk) {
    if (GetForegroundWindow() != dialog) SetForegroundWindow(dialog);
    if (GetForegroundWindow() != dialog) return false;
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    SendInput(1, &in, sizeof(INPUT));
    Sleep(200);
    in.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof(INPUT));
    return true;
}

// A key that closes its dialog, pressed again ten seconds apart until it has, within the
// limit (a busy machine may bring another window to the front meanwhile).
bool KeyClosing(HWND dialog, WORD vk) {
    return WaitUntil(WaitLimitMs, [&] {
        if (!IsWindow(dialog)) return true;
        if (!HoldKeyIn(dialog, vk)) return false;
        return WaitUntil(10000, [&] { return !IsWindow(dialog); });
    });
}

// Whether a datagram waits at the socket; each one waiting is taken.
bool Heard(SOCKET s) {
    bool any = false;
    char d[512];
    for (;;) {
        fd_set r;
        FD_ZERO(&r);
        FD_SET(s, &r);
        timeval none = {0, 0};
        if (select(0, &r, nullptr, nullptr, &none) != 1 || recv(s, d, sizeof d, 0) < 0) return any;
        any = true;
    }
}

// The program's port held by the probe, which answers nothing there; INVALID_SOCKET when it
// cannot be held.
SOCKET HoldProgramPort() {
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa)) return INVALID_SOCKET;
    SOCKET port = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(5394);
    if (port != INVALID_SOCKET && bind(port, (sockaddr*)&a, sizeof a)) {
        closesocket(port);
        return INVALID_SOCKET;
    }
    return port;
}

// A client's join with no server named: the status line says so at once (it never shows the
// try's "Соединение...") and nothing is sent to the program's port, which the probe holds.
// Then a join to that port, which never answers, fails, and Esc still closes the dialog.
int NoServer() {
    if (!FindAll(2)) return Fail("the main windows not found");
    SOCKET port = HoldProgramPort();
    if (port == INVALID_SOCKET) return Fail("port 5394 not held");
    PostMessageW(gMains[1], WM_COMMAND, 40258, 0);
    HWND join = WaitDialog(gMains[1], L"Присоединиться к сетевой");
    if (!join) return Fail("the join dialog did not open");
    for (const char* field : {"", "  \t "}) {
        SetText(join, 1140, field);
        SetText(join, 1152, "");
        if (!ClickShowing(join, 1142)) return Fail("Join shows nothing");
        if (!TextStarts(join, 1152, L"Укажите сервер.")) return Fail("a field without a server was tried");
        if (!IsWindowEnabled(GetDlgItem(join, 1142))) return Fail("Join is not there for another try");
        if (Heard(port)) return Fail("a field without a server sent a datagram");
    }
    puts("a server is asked for");
    SetText(join, 1140, "127.0.0.1");
    SetText(join, 1152, "");
    if (!ClickShowing(join, 1142)) return Fail("Join shows nothing");
    if (!WaitText(join, 1152, L"Не соединяется.")) return Fail("the join to a silent port did not fail");
    if (!WaitUntil(WaitLimitMs, [&] { return IsWindowEnabled(GetDlgItem(join, 1142)) != FALSE; }))
        return Fail("the client cannot join again");
    // The try reached the port: a try for an empty field would have been heard too.
    if (!Heard(port)) return Fail("the join sent nothing to the server's port");
    closesocket(port);
    puts("the join failed");
    if (!KeyClosing(join, VK_ESCAPE)) return Fail("Esc did not close the join dialog after a failed join");
    puts("Esc closes the dialog");
    return 0;
}

// Esc in the dialogs' network loops. A client's join to a port that never answers says
// "Соединение..." for the seconds of its tries: Esc then closes the dialog at once, the join
// left untold. A try whose key came only once the join had failed (a busy machine: the status
// said "Не соединяется." first) tells nothing and is made again. Then the server's lobby,
// waiting for players, closes on Esc too.
int EscLoops() {
    if (!FindAll(2)) return Fail("the main windows not found");
    SOCKET port = HoldProgramPort();
    if (port == INVALID_SOCKET) return Fail("port 5394 not held");
    HWND join = nullptr;
    bool closed = false;
    for (int tries = 0; tries < 8 && !closed; tries++) {
        if (!join || !IsWindow(join)) {
            PostMessageW(gMains[1], WM_COMMAND, 40258, 0);
            join = WaitDialog(gMains[1], L"Присоединиться к сетевой");
            if (!join) return Fail("the join dialog did not open");
        }
        if (!WaitUntil(WaitLimitMs, [&] { return IsWindowEnabled(GetDlgItem(join, 1142)) != FALSE; }))
            return Fail("the client cannot join");
        SetText(join, 1140, "127.0.0.1");
        SetText(join, 1152, "");
        if (!ClickShowing(join, 1142)) return Fail("Join shows nothing");
        if (!TextStarts(join, 1152, L"Соединение...")) continue;
        if (!HoldKeyIn(join, VK_ESCAPE)) continue;
        bool failedFirst = false;
        WaitUntil(WaitLimitMs, [&] {
            if (!IsWindow(join)) return true;
            failedFirst = failedFirst || TextStarts(join, 1152, L"Не соединяется.");
            return failedFirst;
        });
        closed = !IsWindow(join) && !failedFirst;
        printf("try %d: %s\n", tries + 1,
               closed        ? "closed while connecting"
               : failedFirst ? "the join failed first"
                             : "the dialog stayed");
    }
    closesocket(port);
    if (!closed) return Fail("Esc did not close the join dialog while it said \"Соединение...\"");
    puts("Esc closes the join dialog while it connects");

    HWND create = OpenLobby();
    if (!create) return 1;
    if (!KeyClosing(create, VK_ESCAPE)) return Fail("Esc did not close the create dialog's lobby");
    puts("Esc closes the lobby");
    return 0;
}

// The server cancels its lobby: the client waiting in its join dialog is told the session is
// gone and may join again; then it cancels too.
int LobbyLeft() {
    if (!FindAll(2)) return Fail("the main windows not found");
    HWND create = OpenLobby();
    if (!create) return 1;
    HWND join = JoinLobby(1, create);
    if (!join) return 1;
    if (!ClickClosing(create, 1143)) return Fail("Cancel did not close the create dialog");
    if (!WaitText(join, 1152, L"Не соединяется.")) return Fail("the waiting client was not told");
    if (!WaitUntil(WaitLimitMs, [&] { return IsWindowEnabled(GetDlgItem(join, 1142)) != FALSE; }))
        return Fail("the client cannot join again");
    puts("the waiting client is told");
    if (!ClickClosing(join, 1143)) return Fail("Cancel did not close the join dialog");
    return 0;
}

int Session(int clients) {
    if (clients < 1 || clients > 3) return Fail("1 to 3 clients");
    if (!FindAll((size_t)clients + 1)) return Fail("the main windows not found");
    HWND create = OpenLobby();
    if (!create) return 1;
    std::vector<HWND> joins;
    for (int c = 1; c <= clients; c++) {
        HWND join = JoinLobby(c, create);
        if (!join) return 1;
        joins.push_back(join);
    }

    if (!ClickClosing(create, 1151)) return Fail("the create dialog did not close at the start");
    for (HWND join : joins)
        if (!WaitGone(join)) return Fail("a join dialog did not close at the start");
    puts("ok");
    return 0;
}

// Closes the window furthest left, as its close box would.
int CloseLeft() {
    if (!FindAll(1)) return Fail("no main window");
    PostMessageW(gMains[0], WM_CLOSE, 0, 0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && !strcmp(argv[1], "taken")) return Taken();
    if (argc > 1 && !strcmp(argv[1], "no-server")) return NoServer();
    if (argc > 1 && !strcmp(argv[1], "esc-loops")) return EscLoops();
    if (argc > 1 && !strcmp(argv[1], "lobby-left")) return LobbyLeft();
    if (argc > 2 && !strcmp(argv[1], "session")) return Session(atoi(argv[2]));
    if (argc > 1 && !strcmp(argv[1], "close-left")) return CloseLeft();
    return Fail("usage: netplay_probe taken|no-server|esc-loops|lobby-left|session N|close-left");
}
