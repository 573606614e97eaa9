// Around the displays: the display-mode lists from DirectDraw, the desktop window manager
// loaded at run time, and the clock and window the expert modes use.
#include "video/ddraw_win32.h"

#include "session/session.h"
#include "video/d3d.h"

// ---- Display modes

static HRESULT WINAPI VidEnumModeCallback(LPDDSURFACEDESC2 desc, LPVOID) {
    // The pixel format flags tell whether the mode carries plain colour values; that answer
    // travels with the depth, so the list gets both.
    bool rgb = (desc->ddpfPixelFormat.dwFlags & DDPF_RGB) != 0;
    // A false answer from the list ends the enumeration early, and the modes taken so far stay in
    // it.
    return VidModeListAdd(desc->dwWidth, desc->dwHeight, desc->ddpfPixelFormat.dwRGBBitCount, rgb)
               ? DDENUMRET_OK
               : DDENUMRET_CANCEL;
}

// Rebuilds the shared mode list. Clearing first keeps a second call from adding the same modes
// again, and the sort can follow directly because DirectDraw runs the callback before
// EnumDisplayModes returns. Without a DirectDraw object no modes are added.
void VidEnumDisplayModes() {
    VidModeListClear();
    if (DdrawObject) DdrawObject->EnumDisplayModes(0, nullptr, nullptr, VidEnumModeCallback);
    VidModeListSort();
}

namespace {

// Travels through the enumeration's context pointer: the caller's buffer, its capacity and the
// entries written so far.
struct ModeScan {
    VidDisplayMode* out;
    int max, count;
};

HRESULT WINAPI VidScanModeCallback(LPDDSURFACEDESC2 desc, LPVOID context) {
    ModeScan* scan = (ModeScan*)context;
    // Sizes are stored in 16 bits, so a larger mode is passed over without using up an entry.
    if (desc->dwWidth <= 0xFFFF && desc->dwHeight <= 0xFFFF) {
        bool rgb = (desc->ddpfPixelFormat.dwFlags & DDPF_RGB) != 0;
        u32 bpp = desc->ddpfPixelFormat.dwRGBBitCount;
        // A depth of 0 marks a mode that is not RGB or whose bit count does not fit in a byte.
        scan->out[scan->count++] =
            VidDisplayMode{(u16)desc->dwWidth, (u16)desc->dwHeight, (u8)(rgb && bpp <= 0xFF ? bpp : 0)};
    }
    // The test comes after the store, so the callback needs room for one entry when it is entered.
    // With max 256, the 256th store makes count 256 and cancels the enumeration.
    return scan->count < scan->max ? DDENUMRET_OK : DDENUMRET_CANCEL;
}

}  // namespace

// Fills the caller's buffer in the order DirectDraw reports, unsorted, and returns the number
// written. The check for max > 0 guarantees the free entry that the callback relies on; otherwise
// the result is 0.
int VidEnumAllDisplayModes(VidDisplayMode* out, int max) {
    ModeScan scan = {out, max, 0};
    if (DdrawObject && max > 0) DdrawObject->EnumDisplayModes(0, nullptr, &scan, VidScanModeCallback);
    return scan.count;
}

// ---- Desktop composition

namespace {

// The window manager's present parameters, laid out as it reads them (40 bytes).
#pragma pack(push, 1)
struct DwmPresentParameters {
    u32 cbSize;
    BOOL fQueue;
    u64 cRefreshStart;
    u32 cBuffer;
    BOOL fUseSourceRate;
    u32 rateNumerator, rateDenominator;
    u32 cRefreshesPerFrame;
    u32 eSampling;
};
#pragma pack(pop)
// Packing leaves no gaps: two 4-byte fields, one of 8, then six of 4 make 8 + 8 + 24 = 40.
static_assert(sizeof(DwmPresentParameters) == 40, "DWM_PRESENT_PARAMETERS is 40 bytes");

typedef HRESULT(WINAPI* DwmEnableMMCSSFn)(BOOL);
typedef HRESULT(WINAPI* DwmIsCompositionEnabledFn)(BOOL*);
typedef HRESULT(WINAPI* DwmSetPresentParametersFn)(HWND, DwmPresentParameters*);

// The module and the three entry points are set and cleared together; between calls either all
// four are valid or all are null.
HMODULE dwm_module = nullptr;
DwmEnableMMCSSFn dwm_enable_mmcss = nullptr;
DwmIsCompositionEnabledFn dwm_is_composition_enabled = nullptr;
DwmSetPresentParametersFn dwm_set_present_parameters = nullptr;

// Clears the entry points along with the module, since they would point into unloaded code. It may
// be called when nothing is loaded.
void DwmForget() {
    if (dwm_module) FreeLibrary(dwm_module);
    dwm_module = nullptr;
    dwm_enable_mmcss = nullptr;
    dwm_is_composition_enabled = nullptr;
    dwm_set_present_parameters = nullptr;
}

int DwmOpen() {
    DwmForget();
    dwm_module = LoadLibraryA("dwmapi.dll");
    if (!dwm_module) return 0;
    dwm_enable_mmcss = (DwmEnableMMCSSFn)(void*)GetProcAddress(dwm_module, "DwmEnableMMCSS");
    dwm_is_composition_enabled =
        (DwmIsCompositionEnabledFn)(void*)GetProcAddress(dwm_module, "DwmIsCompositionEnabled");
    dwm_set_present_parameters =
        (DwmSetPresentParametersFn)(void*)GetProcAddress(dwm_module, "DwmSetPresentParameters");
    // A library lacking one of the functions counts as absent, so the other calls need to test
    // just their own pointer.
    if (!dwm_enable_mmcss || !dwm_is_composition_enabled || !dwm_set_present_parameters) {
        DwmForget();
        return 0;
    }
    dwm_enable_mmcss(TRUE);
    return 1;
}

// The scheduling request is withdrawn while the library is still loaded; after DwmForget there
// would be no function left to call.
void DwmClose() {
    if (dwm_enable_mmcss) dwm_enable_mmcss(FALSE);
    DwmForget();
}

// The return value says whether the question could be answered; on is written only when it is 1.
int DwmCompositionEnabled(int* on) {
    BOOL enabled = FALSE;
    if (!dwm_is_composition_enabled || FAILED(dwm_is_composition_enabled(&enabled))) return 0;
    *on = enabled ? 1 : 0;
    return 1;
}

// The rate is whole frames per second, passed as a fraction over 1: 60 becomes 60/1.
int DwmSetPresentRate(u32 rate) {
    if (!dwm_set_present_parameters) return 0;
    DwmPresentParameters p = {};
    p.cbSize = sizeof p;
    p.fQueue = TRUE;
    p.cRefreshStart = 0;
    p.cBuffer = 2;
    p.fUseSourceRate = TRUE;
    p.rateNumerator = rate;
    p.rateDenominator = 1;
    p.cRefreshesPerFrame = 1;
    p.eSampling = 0;  // point sampling of source frames
    return SUCCEEDED(dwm_set_present_parameters((HWND)WinMainWindow, &p)) ? 1 : 0;
}

}  // namespace

// ---- The clock and the window the expert modes use

namespace {

// Raw ticks; a difference divided by PerformanceFrequency gives seconds.
u64 PerformanceCounter() {
    LARGE_INTEGER v;
    QueryPerformanceCounter(&v);
    return (u64)v.QuadPart;
}
u64 PerformanceFrequency() {
    LARGE_INTEGER v;
    QueryPerformanceFrequency(&v);
    return (u64)v.QuadPart;
}
// Posting returns without waiting for the window to handle the command, which arrives in wParam as
// a menu choice would.
void PostToMainWindow(u32 command) {
    if (WinMainWindow) PostMessageA((HWND)WinMainWindow, WM_COMMAND, command, 0);
}

}  // namespace

// The Windows program binds them at start-up (shell/links.h).
const VidExpertHooks VidWin32ExpertHooks = {PerformanceCounter, PerformanceFrequency, PostToMainWindow};
const VidDwmHooks VidWin32DwmHooks = {DwmOpen, DwmClose, DwmCompositionEnabled, DwmSetPresentRate};
