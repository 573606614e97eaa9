// Drives the RAM-cartridge commands of the running program through their control
// identifiers. Built with the Windows cross compiler by ram_cart.sh.
//   ram_cart_probe create NEW.crm   a new 32 KB cartridge saved as NEW.crm
//   ram_cart_probe load FILE        FILE loaded with its cartridge part converted
//   ram_cart_probe exit             closes the main window
// Each prints one line per step and exits non-zero at the first failure.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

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

static bool WaitGone(HWND w) {
    for (int i = 0; i < 100 && IsWindow(w); i++) Sleep(100);
    return !IsWindow(w);
}

// Types the path into a file dialog's name field and confirms it.
static bool ChooseFile(HWND box, const char* path) {
    bool set = false;
    for (int id : {1148, 1152}) {  // the name combo box of the explorer style, the plain name field
        HWND field = GetDlgItem(box, id);
        if (field && SendMessageA(field, WM_SETTEXT, 0, (LPARAM)path)) set = true;
    }
    if (!set) return false;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(box, IDOK));
    return WaitGone(box);
}

static int Create(const char* path) {
    HWND main = FindTop(nullptr);
    if (!main) return Fail("no main window");
    PostMessageW(main, WM_COMMAND, 40036, 0);
    HWND size = FindTop(L"Выбор размера RAM Cart");
    if (!size) return Fail("the size dialog did not open");
    if (IsDlgButtonChecked(size, 1071) != BST_CHECKED) return Fail("8 KB is not chosen at the start");
    for (int id : {1072, 1073, 1074, 1077})
        if (IsDlgButtonChecked(size, id) != BST_UNCHECKED)
            return Fail("a second size is chosen at the start");
    PostMessageW(GetDlgItem(size, 1073), BM_CLICK, 0, 0);
    for (int i = 0; i < 50 && IsDlgButtonChecked(size, 1073) != BST_CHECKED; i++) Sleep(100);
    if (IsDlgButtonChecked(size, 1071) != BST_UNCHECKED) return Fail("32 KB did not replace 8 KB");
    puts("32 KB chosen");
    Click(size, 1076);
    if (!WaitGone(size)) return Fail("the size dialog did not close");
    HWND box = FindTop(L"Новый RAM Cart");
    if (!box) return Fail("the save dialog did not open");
    if (!ChooseFile(box, path)) return Fail("the save dialog took no name");
    puts("new cartridge chosen");
    return 0;
}

static int Load(const char* path) {
    HWND main = FindTop(nullptr);
    if (!main) return Fail("no main window");
    PostMessageW(main, WM_COMMAND, 40035, 0);
    HWND box = FindTop(L"Загр. RAM Cart");
    if (!box) return Fail("the open dialog did not open");
    if (!ChooseFile(box, path)) return Fail("the open dialog took no name");
    HWND ask = FindTop(L"Предупреждение: автоматическая конвертация файла");
    if (!ask) return Fail("the conversion question was not asked");
    for (int id : {1136, 1077, 1075})
        if (!GetDlgItem(ask, id)) return Fail("a button of the conversion question is missing");
    Click(ask, 1077);
    if (!WaitGone(ask)) return Fail("the conversion question did not close");
    puts("cartridge part converted");
    return 0;
}

int main(int argc, char** argv) {
    if (argc > 2 && !strcmp(argv[1], "create")) return Create(argv[2]);
    if (argc > 2 && !strcmp(argv[1], "load")) return Load(argv[2]);
    if (argc > 1 && !strcmp(argv[1], "exit")) {
        HWND main = FindTop(nullptr);
        if (!main) return Fail("no main window");
        PostMessageW(main, WM_CLOSE, 0, 0);
        return 0;
    }
    return Fail("usage: ram_cart_probe create|load PATH, or exit");
}
