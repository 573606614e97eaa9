// Drives the running program's commands that ask for a file from outside: posts the command,
// waits for its dialog by caption, answers it with the given file and confirms it.
// Built with the Windows cross compiler by record_avi.sh and file_dialogs.sh.
//   record_probe dialog NAME WINDOWS_PATH   (avi wav vgm save-state load-state)
//   record_probe post NAME                  the command alone (ends a recording)
#include <windows.h>

#include <cstdio>
#include <cstring>

struct Command {
    const char* name;
    WPARAM id;
    const wchar_t* caption;
};
static const Command kCommands[] = {
    {"avi", 40278, L"Запись AVI"},        {"wav", 40067, L"Запись WAV"},      {"vgm", 40095, L"Запись VGM"},
    {"save-state", 40003, L"Сохранение"}, {"load-state", 40002, L"Загрузка"},
};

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
    const Command* command = nullptr;
    if (argc >= 3)
        for (const Command& c : kCommands)
            if (!strcmp(argv[2], c.name)) command = &c;
    bool post = argc == 3 && !strcmp(argv[1], "post");
    if (!command || !(post || (argc == 4 && !strcmp(argv[1], "dialog")))) {
        fprintf(stderr, "usage: record_probe dialog NAME PATH | post NAME\n");
        return 2;
    }
    HWND main = FindMain();
    if (!main) {
        fprintf(stderr, "no main window\n");
        return 1;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(main, &pid);
    PostMessageA(main, WM_COMMAND, command->id, 0);
    if (post) return 0;
    HWND dlg = WaitDialog(main, pid, 300);
    if (!dlg) {
        fprintf(stderr, "no dialog\n");
        return 1;
    }
    wchar_t title[128] = L"";
    for (int i = 0; i < 50 && wcscmp(title, command->caption); i++) {
        GetWindowTextW(dlg, title, 128);
        if (wcscmp(title, command->caption)) Sleep(100);
    }
    if (wcscmp(title, command->caption)) {
        fprintf(stderr, "the dialog's caption is not the %s command's\n", command->name);
        return 1;
    }
    // The file name field: the dialog's first visible edit control.
    HWND edit = nullptr;
    for (int i = 0; i < 50 && !edit; i++) {
        EnumChildWindows(dlg, FindEdit, (LPARAM)&edit);
        if (!edit) Sleep(100);
    }
    if (!edit) {
        fprintf(stderr, "no file name field in the %s dialog\n", command->name);
        return 1;
    }
    SendMessageA(edit, WM_SETTEXT, 0, (LPARAM)argv[3]);
    PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    // Hidden first, destroyed once the command has the file.
    for (int i = 0; i < 100; i++) {
        if (!IsWindow(dlg)) {
            printf("%s: answered\n", command->name);
            return 0;
        }
        Sleep(100);
    }
    fprintf(stderr, "the %s dialog stayed open\n", command->name);
    return 1;
}
