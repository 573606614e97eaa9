// Starts and stops an AVI recording of the running program from outside: posts the
// recording command, answers the save dialog with the given file and confirms it.
// Built with the Windows cross compiler by record_avi.sh.
//   record_probe start WINDOWS_PATH
//   record_probe stop
#include <windows.h>

#include <cstdio>
#include <cstring>

static const WPARAM kAviCommand = 40278;

static HWND FindMain() {
    for (int i = 0; i < 100; i++) {
        HWND w = FindWindowA("QuorClass", nullptr);
        if (w) return w;
        Sleep(100);
    }
    return nullptr;
}

struct Search {
    DWORD pid;
    HWND main, found;
};

static BOOL CALLBACK FindDialog(HWND w, LPARAM param) {
    Search* s = (Search*)param;
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != s->pid || w == s->main || !IsWindowVisible(w)) return TRUE;
    s->found = w;
    return FALSE;
}

static HWND WaitDialog(HWND main, DWORD pid, int tenths) {
    for (int i = 0; i < tenths; i++) {
        Search s = {pid, main, nullptr};
        EnumWindows(FindDialog, (LPARAM)&s);
        if (s.found) return s.found;
        Sleep(100);
    }
    return nullptr;
}

static BOOL CALLBACK FindEdit(HWND w, LPARAM param) {
    char cls[32];
    GetClassNameA(w, cls, sizeof cls);
    if (!strcmp(cls, "Edit") && IsWindowVisible(w)) {
        *(HWND*)param = w;
        return FALSE;
    }
    return TRUE;
}

int main(int argc, char** argv) {
    HWND main = FindMain();
    if (!main) {
        fprintf(stderr, "no main window\n");
        return 1;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(main, &pid);
    if (argc == 2 && !strcmp(argv[1], "stop")) {
        PostMessageA(main, WM_COMMAND, kAviCommand, 0);
        return 0;
    }
    if (argc != 3 || strcmp(argv[1], "start")) {
        fprintf(stderr, "usage: record_probe start PATH | stop\n");
        return 2;
    }
    PostMessageA(main, WM_COMMAND, kAviCommand, 0);
    HWND dlg = WaitDialog(main, pid, 300);
    if (!dlg) {
        fprintf(stderr, "no save dialog\n");
        return 1;
    }
    char title[128] = "";
    GetWindowTextA(dlg, title, sizeof title);
    // The file name field: the dialog's first visible edit control.
    HWND edit = nullptr;
    for (int i = 0; i < 50 && !edit; i++) {
        EnumChildWindows(dlg, FindEdit, (LPARAM)&edit);
        if (!edit) Sleep(100);
    }
    if (!edit) {
        fprintf(stderr, "no file name field in \"%s\"\n", title);
        return 1;
    }
    SendMessageA(edit, WM_SETTEXT, 0, (LPARAM)argv[2]);
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 100; i++) {
        if (!IsWindow(dlg) || !IsWindowVisible(dlg)) {
            printf("started\n");
            return 0;
        }
        Sleep(100);
    }
    fprintf(stderr, "the save dialog stayed open\n");
    return 1;
}
