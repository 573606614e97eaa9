// Chooses the first render plug-in slot in the running program, as its menu item does.
// (Wine keeps a window's menu inside its process, so the item's text cannot be read from
// here.) Built with the Windows cross compiler by plugins.sh.
#include <windows.h>

#include <cstdio>

int main() {
    HWND main = nullptr;
    for (int i = 0; i < 100 && !main; i++) {
        main = FindWindowA("QuorClass", nullptr);
        if (!main) Sleep(100);
    }
    if (!main) {
        puts("FAIL no main window");
        return 1;
    }
    PostMessageA(main, WM_COMMAND, 40329, 0);
    puts("first plug-in slot chosen");
    return 0;
}
