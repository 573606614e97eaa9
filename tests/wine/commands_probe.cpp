// Drives the running program from outside: reads its menus back through the menu API and
// posts menu commands to its window, answering any box or dialog a command opens.
// Built with the Windows cross compiler by commands_menus.sh.
//   commands_probe menu [PROGRAM]       the main menu's items, one "id<TAB>text" a line (UTF-8)
//   commands_probe post FIRST LAST      every identifier from FIRST to LAST but 40005
//   commands_probe send ID...           the given identifiers, in order, each settled
//   commands_probe client               the main window's client size: "WIDTH HEIGHT"
//   commands_probe menumode             1 while the main window's thread tracks a menu, else 0
//   commands_probe endsession           the session-end messages
//   commands_probe messenger            two messenger windows; the status toggled on and off
//   commands_probe record ID PATH       the recording command ID, its save dialog given PATH
//   commands_probe exit                 the exit command
//   commands_probe sound                1 when DirectSound finds a device here, else 0
//   commands_probe hold VK COUNT STOP   watches a key held: "ready" once it watches, "held N"
//                                       once the system has taken COUNT presses of the key (its
//                                       first and the keyboard's repeats), "window 0|1" at the
//                                       start and whenever the main window leaves or takes the
//                                       whole screen; ends with "downs N" once the file STOP is
//                                       there
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

static HWND FindMain() {
    for (int i = 0; i < 100; i++) {
        HWND w = FindWindowA("QuorClass", nullptr);
        if (w) return w;
        Sleep(100);
    }
    return nullptr;
}

static void PrintUtf8(const wchar_t* text) {
    char out[1024];
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, nullptr, nullptr);
    if (n <= 0) out[0] = 0;
    fputs(out, stdout);
}

static void Walk(HMENU menu, int depth) {
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count && i < 128; i++) {
        wchar_t text[256];
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 255;
        text[0] = 0;
        if (!GetMenuItemInfoW(menu, i, TRUE, &info)) continue;
        if (info.fType & MFT_SEPARATOR) continue;
        printf("%d\t%u\t", depth, info.hSubMenu ? 0u : info.wID);
        PrintUtf8(text);
        putchar('\n');
        if (info.hSubMenu && depth < 4) Walk(info.hSubMenu, depth + 1);
    }
}

struct Boxes {
    DWORD pid;
    HWND main;
    int closed;
    wchar_t title[128];
};

static BOOL CALLBACK CloseBox(HWND w, LPARAM param) {
    Boxes* b = (Boxes*)param;
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != b->pid || w == b->main || !IsWindowVisible(w)) return TRUE;
    GetWindowTextW(w, b->title, 128);
    // The about box answers its OK button (1077); boxes and file dialogs IDOK or IDCANCEL.
    PostMessageA(w, WM_COMMAND, 1077, 0);
    PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
    PostMessageA(w, WM_COMMAND, IDOK, 0);
    b->closed++;
    return TRUE;
}

// Under load wine can take many seconds to open or close a dialog, and the program as long to
// restore its display after one: the probe waits for what it checks, up to these limits.
const ULONGLONG kSettleLimitMs = 300000;
const ULONGLONG kDialogLimitMs = 120000;

// Whether the window procedure answers within a second; a busy one is given the whole
// second, not taken for hung.
static bool Answers(HWND main) {
    DWORD_PTR r;
    return SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &r) != 0;
}

// A command sent from a thread of its own: the send returns once the command has run, boxes
// and all, while the probe answers the boxes it opens.
struct Sent {
    HWND main;
    UINT id;
};

static DWORD WINAPI SendCommand(void* param) {
    Sent* s = (Sent*)param;
    DWORD_PTR r;
    SendMessageTimeoutA(s->main, WM_COMMAND, s->id, 0, SMTO_NORMAL, (UINT)kSettleLimitMs, &r);
    return 0;
}

// Runs the command and waits until it has returned and the window procedure is free again
// with no box of the program open, answering whatever it opened; -1 when it stays busy
// past the limit. (A box's own loop answers for the window while it is open, so an
// answer alone does not tell that the command is over.)
static int Settle(HWND main, DWORD pid, UINT id, wchar_t* title, size_t titleSize) {
    int closed = 0;
    title[0] = 0;
    title[titleSize - 1] = 0;
    // Left to the thread while it runs: freed once it has returned.
    Sent* sent = new Sent{main, id};
    HANDLE thread = CreateThread(nullptr, 0, SendCommand, sent, 0, nullptr);
    if (!thread) return -1;
    int result = -1;
    for (const ULONGLONG end = GetTickCount64() + kSettleLimitMs; GetTickCount64() < end;) {
        // A quick command has returned at once; a slow one is looked at every tenth of a second.
        const bool returned = WaitForSingleObject(thread, 100) == WAIT_OBJECT_0;
        const bool answered = returned && Answers(main);
        Boxes b = {pid, main, 0, {0}};
        EnumWindows(CloseBox, (LPARAM)&b);
        if (answered && !b.closed) {
            result = closed;
            break;
        }
        closed += b.closed;
        if (b.closed) wcsncpy(title, b.title, titleSize - 1);
        if (b.closed || returned) Sleep(200);
    }
    // A command still running keeps its thread and record, which the probe's end takes with it.
    if (WaitForSingleObject(thread, 0) == WAIT_OBJECT_0) delete sent;
    CloseHandle(thread);
    return result;
}

struct Dialog {
    DWORD pid;
    HWND main;
    HWND found;
};

static BOOL CALLBACK FindDialog(HWND w, LPARAM param) {
    Dialog* d = (Dialog*)param;
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != d->pid || w == d->main || !IsWindowVisible(w)) return TRUE;
    d->found = w;
    return FALSE;
}

// Posts a recording command and answers its save dialog with a file name: 0 when the
// dialog took the name and closed.
static int Record(HWND main, unsigned id, const char* path) {
    DWORD pid = 0;
    GetWindowThreadProcessId(main, &pid);
    PostMessageA(main, WM_COMMAND, id, 0);
    Dialog d = {pid, main, nullptr};
    for (const ULONGLONG end = GetTickCount64() + kDialogLimitMs; !d.found && GetTickCount64() < end;) {
        Sleep(100);
        EnumWindows(FindDialog, (LPARAM)&d);
    }
    if (!d.found) {
        printf("no dialog\n");
        return 1;
    }
    wchar_t title[128];
    GetWindowTextW(d.found, title, 128);
    fputs("dialog: ", stdout);
    PrintUtf8(title);
    putchar('\n');
    // The file name box: the edit control, or the combo box that holds it.
    SetDlgItemTextA(d.found, 1152, path);
    HWND combo = GetDlgItem(d.found, 1148);
    if (combo) {
        SetWindowTextA(combo, path);
        HWND edit = FindWindowExA(combo, nullptr, "Edit", nullptr);
        if (edit) SetWindowTextA(edit, path);
    }
    PostMessageA(d.found, WM_COMMAND, IDOK, 0);
    for (const ULONGLONG end = GetTickCount64() + kDialogLimitMs; GetTickCount64() < end;) {
        Sleep(100);
        if (!IsWindow(d.found) || !IsWindowVisible(d.found)) {
            // The command ends once the window procedure answers again.
            for (const ULONGLONG busy = GetTickCount64() + kSettleLimitMs; GetTickCount64() < busy;) {
                if (Answers(main)) return 0;
                Sleep(100);
            }
            printf("the window procedure does not answer\n");
            return 1;
        }
    }
    printf("the dialog stayed open\n");
    PostMessageA(d.found, WM_COMMAND, IDCANCEL, 0);
    return 1;
}

// Messenger stand-ins: each prints the status text it receives.
static LRESULT CALLBACK MessengerProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) {
        const COPYDATASTRUCT* data = (const COPYDATASTRUCT*)lParam;
        const wchar_t* text = (const wchar_t*)data->lpData;
        size_t chars = data->cbData / 2;
        bool terminated = chars > 0 && text[chars - 1] == 0;
        printf("messenger %p\t%lu\t", (void*)w, (unsigned long)data->dwData);
        if (terminated)
            PrintUtf8(text);
        else
            fputs("(not terminated)", stdout);
        putchar('\n');
        fflush(stdout);
        return 1;
    }
    return DefWindowProcW(w, msg, wParam, lParam);
}

static int Messenger(HWND main) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = MessengerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MsnMsgrUIManager";
    if (!RegisterClassW(&wc)) return 1;
    for (int i = 0; i < 2; i++)
        if (!CreateWindowW(L"MsnMsgrUIManager", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                           wc.hInstance, nullptr))
            return 1;
    // While the probe waits for its sent command, the program's status messages arrive.
    for (int round = 0; round < 2; round++) {
        DWORD_PTR r;
        printf("toggle %d\n", round);
        fflush(stdout);
        SendMessageTimeoutA(main, WM_COMMAND, 40382, 0, SMTO_NORMAL, 5000, &r);
        MSG msg;
        for (int i = 0; i < 20; i++) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            Sleep(10);
        }
    }
    return 0;
}

// The key's presses as the system takes them from the keyboard, before any program's queue:
// every repeat of a held key is one more.
static DWORD HoldKey = 0;
static unsigned HoldDowns = 0;

static LRESULT CALLBACK HoldHook(int code, WPARAM message, LPARAM param) {
    const KBDLLHOOKSTRUCT* k = (const KBDLLHOOKSTRUCT*)param;
    if (code == HC_ACTION && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && k->vkCode == HoldKey)
        HoldDowns++;
    return CallNextHookEx(nullptr, code, message, param);
}

static int Hold(HWND main, DWORD key, unsigned count, const char* stop) {
    HoldKey = key;
    HHOOK hook = SetWindowsHookExA(WH_KEYBOARD_LL, HoldHook, GetModuleHandleA(nullptr), 0);
    if (!hook) {
        puts("no keyboard hook");
        return 1;
    }
    puts("ready");
    fflush(stdout);
    // The hook runs in this thread's message loop; the window is looked at between messages.
    SetTimer(nullptr, 0, 10, nullptr);
    int full = -1;
    bool held = false;
    for (const ULONGLONG end = GetTickCount64() + kSettleLimitMs; GetTickCount64() < end;) {
        MSG msg;
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) break;
        DispatchMessageA(&msg);
        RECT r;
        if (!IsWindow(main) || !GetWindowRect(main, &r)) {
            puts("the window is gone");
            break;
        }
        const int covers = r.left <= 0 && r.top <= 0 && r.right >= GetSystemMetrics(SM_CXSCREEN) &&
                           r.bottom >= GetSystemMetrics(SM_CYSCREEN);
        if (covers != full) printf("window %d\n", full = covers);
        if (!held && HoldDowns >= count) {
            printf("held %u\n", HoldDowns);
            held = true;
        }
        fflush(stdout);
        if (GetFileAttributesA(stop) != INVALID_FILE_ATTRIBUTES) {
            printf("downs %u\n", HoldDowns);
            UnhookWindowsHookEx(hook);
            return 0;
        }
    }
    UnhookWindowsHookEx(hook);
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    HWND main = FindMain();
    if (!main) {
        puts("no window of class QuorClass");
        return 1;
    }
    if (!strcmp(argv[1], "menu")) {
        // Wine keeps a menu inside its process: when the window's menu cannot be read from
        // here, the same menu is loaded from the program file and read through the same calls.
        HMENU menu = GetMenu(main);
        if (!menu || GetMenuItemCount(menu) <= 0) {
            HMODULE program =
                argc >= 3 ? LoadLibraryExA(argv[2], nullptr, LOAD_LIBRARY_AS_DATAFILE) : nullptr;
            menu = program ? LoadMenuW(program, MAKEINTRESOURCEW(101)) : nullptr;
            fprintf(stderr, "menu read from %s\n", menu ? "the program file" : "nowhere");
        }
        if (!menu) {
            puts("no menu");
            return 1;
        }
        Walk(menu, 0);
        return 0;
    }
    if (!strcmp(argv[1], "post") && argc >= 4) {
        DWORD pid = 0;
        GetWindowThreadProcessId(main, &pid);
        unsigned first = (unsigned)atoi(argv[2]), last = (unsigned)atoi(argv[3]);
        for (unsigned id = first; id <= last; id++) {
            if (id == 40005) continue;
            wchar_t title[128];
            int closed = Settle(main, pid, id, title, 128);
            if (!IsWindow(main)) {
                printf("%u\tthe window is gone\n", id);
                return 1;
            }
            if (closed < 0) {
                printf("%u\tthe window procedure does not answer\n", id);
                return 1;
            }
            printf("%u\tok", id);
            if (closed) {
                fputs("\tbox: ", stdout);
                PrintUtf8(title);
            }
            putchar('\n');
            fflush(stdout);
        }
        return 0;
    }
    if (!strcmp(argv[1], "record") && argc >= 4) return Record(main, (unsigned)atoi(argv[2]), argv[3]);
    if (!strcmp(argv[1], "send") && argc >= 3) {
        DWORD pid = 0;
        GetWindowThreadProcessId(main, &pid);
        for (int i = 2; i < argc; i++) {
            wchar_t title[128];
            if (Settle(main, pid, (UINT)atoi(argv[i]), title, 128) < 0 || !IsWindow(main)) {
                printf("%s\tno answer\n", argv[i]);
                return 1;
            }
        }
        return 0;
    }
    if (!strcmp(argv[1], "client")) {
        RECT r;
        if (!GetClientRect(main, &r)) return 1;
        printf("%ld %ld\n", r.right - r.left, r.bottom - r.top);
        return 0;
    }
    if (!strcmp(argv[1], "menumode")) {
        // The menus themselves stay inside wine's process; the thread's menu state does not.
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info)) return 1;
        printf("%d\n", (info.flags & GUI_INMENUMODE) ? 1 : 0);
        return 0;
    }
    if (!strcmp(argv[1], "messenger")) return Messenger(main);
    if (!strcmp(argv[1], "endsession")) {
        // As Windows tells a program that the session ends (logging off or shutting down).
        DWORD_PTR r;
        SendMessageTimeoutA(main, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 5000, &r);
        return SendMessageTimeoutA(main, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 10000, &r) ? 0 : 1;
    }
    if (!strcmp(argv[1], "exit")) {
        PostMessageA(main, WM_COMMAND, 40005, 0);
        return 0;
    }
    if (!strcmp(argv[1], "hold") && argc >= 5)
        return Hold(main, (DWORD)strtoul(argv[2], nullptr, 0), (unsigned)atoi(argv[3]), argv[4]);
    if (!strcmp(argv[1], "sound")) {
        // As the program's sound ring asks for the default device; loaded by name, so the
        // probe links no DirectSound of its own.
        typedef HRESULT(WINAPI * Create)(const GUID*, IUnknown**, IUnknown*);
        HMODULE dsound = LoadLibraryA("dsound.dll");
        Create create = dsound ? (Create)(void*)GetProcAddress(dsound, "DirectSoundCreate") : nullptr;
        IUnknown* device = nullptr;
        const bool found = create && SUCCEEDED(create(nullptr, &device, nullptr)) && device;
        if (device) device->Release();
        printf("%d\n", found ? 1 : 0);
        return 0;
    }
    return 2;
}
