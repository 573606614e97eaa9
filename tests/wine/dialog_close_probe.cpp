// Opens a dialog and closes it once it is on the screen, as the program's boxes and dialogs
// are, and says how long the close took ("closed in N ms"). Wine logs among its event messages
// (fixme+event) a close that waited for a window manager.
// Built with the Windows cross compiler by run_sh_xvfb.sh.
#include <windows.h>

#include <cstdio>

static LARGE_INTEGER end_asked;

static INT_PTR CALLBACK DialogProc(HWND dialog, UINT msg, WPARAM, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: return TRUE;
        case WM_PAINT: {
            // Painted: the dialog is shown, so its window is on the display.
            PAINTSTRUCT ps;
            BeginPaint(dialog, &ps);
            EndPaint(dialog, &ps);
            PostMessageA(dialog, WM_APP, 0, 0);
            return TRUE;
        }
        case WM_APP:
            QueryPerformanceCounter(&end_asked);
            EndDialog(dialog, 1);
            return TRUE;
    }
    return FALSE;
}

int main() {
    // A template of a dialog with a caption and no controls.
    alignas(4) WORD templ[64] = {};
    DLGTEMPLATE* head = reinterpret_cast<DLGTEMPLATE*>(templ);
    head->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    head->cx = 120;
    head->cy = 40;
    WORD* rest = reinterpret_cast<WORD*>(head + 1);
    *rest++ = 0;  // no menu
    *rest++ = 0;  // the dialog class
    for (const char* c = "Probe"; *c; c++) *rest++ = static_cast<WORD>(*c);
    *rest++ = 0;

    INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), head, nullptr, DialogProc, 0);
    LARGE_INTEGER returned, frequency;
    QueryPerformanceCounter(&returned);
    QueryPerformanceFrequency(&frequency);
    if (result != 1) {
        printf("the dialog did not open (%ld)\n", static_cast<long>(GetLastError()));
        return 1;
    }
    printf("closed in %ld ms\n",
           static_cast<long>((returned.QuadPart - end_asked.QuadPart) * 1000 / frequency.QuadPart));
    return 0;
}
