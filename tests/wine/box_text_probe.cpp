// Prints the text of each message box on the screen, one line each in UTF-8, so that a case
// can tell what a box says and not only its caption. Built with the Windows cross compiler
// by play_refused.sh.
//   box_text_probe     exits non-zero when no box shows
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

// The box's text is the static control the system gives this identifier.
static const int BoxTextId = 0xFFFF;
static int boxes = 0;

static BOOL CALLBACK PrintBox(HWND w, LPARAM) {
    wchar_t cls[16];
    if (!IsWindowVisible(w) || !GetClassNameW(w, cls, 16) || lstrcmpW(cls, L"#32770")) return TRUE;
    HWND item = GetDlgItem(w, BoxTextId);
    if (!item) return TRUE;
    wchar_t text[512];
    int n = GetWindowTextW(item, text, 512);
    char utf8[2048];
    int m = WideCharToMultiByte(CP_UTF8, 0, text, n, utf8, sizeof utf8 - 1, nullptr, nullptr);
    fwrite(utf8, 1, (size_t)m, stdout);
    fputc('\n', stdout);
    boxes++;
    return TRUE;
}

int main() {
    _setmode(_fileno(stdout), _O_BINARY);
    EnumWindows(PrintBox, 0);
    fflush(stdout);
    return boxes ? 0 : 1;
}
