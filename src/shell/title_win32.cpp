// The window title, the messenger's now-playing status and the process priority.
#include <windows.h>

#include "play/config.h"
#include "play/machine.h"
#include "shell/commands.h"
#include "shell/sys.h"
#include "shell/title.h"

void WinUpdateTitle() {
    HWND hwnd = (HWND)WinMainWindow;
    if (!hwnd || !IsWindow(hwnd)) return;
    char title[TitleSize];
    TitleBuild(title, sizeof title);
    wchar_t wide[TitleSize];
    Widen1251(title, (u16*)wide, TitleSize);
    SetWindowTextW(hwnd, wide);
}

void WinSendMessengerStatus(int kind) {
    char text[MessengerTextMax + 1];
    if (!MessengerPrepare((u8)kind, text, sizeof text)) return;
    wchar_t wide[MessengerTextMax + 1];
    int chars = Widen1251(text, (u16*)wide, MessengerTextMax + 1);
    COPYDATASTRUCT data;
    data.dwData = 0x547;
    data.cbData = (DWORD)(chars + 1) * 2;
    data.lpData = wide;
    // Every messenger window, one after the other; a bounded walk.
    HWND window = nullptr;
    for (int i = 0; i < 64; i++) {
        window = FindWindowExA(nullptr, window, "MsnMsgrUIManager", nullptr);
        if (!window) break;
        // Sent, but a hung messenger must not hang the game.
        SendMessageTimeoutA(window, WM_COPYDATA, 0, (LPARAM)&data, SMTO_ABORTIFHUNG | SMTO_BLOCK, 500,
                            nullptr);
    }
}

void WinApplyPriority() { SetPriorityClass(GetCurrentProcess(), PriorityClassFor(ThreadPriority)); }
