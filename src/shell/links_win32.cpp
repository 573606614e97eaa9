/*
 * Points the video and screenshot hooks at their Windows implementations, after ShellBindLinks has
 * run, so an assignment here replaces whatever a hook held before.
 */
#include "shell/links.h"

#include "media/screenshot.h"
#include "shell/commands.h"
#include "video/d3d.h"
#include "video/ddraw_win32.h"
#include "video/video.h"

void WinBindLinks() {
    ShellBindLinks();
    D3dBackend = D3dWin32Backend;
    VidExpertModeHooks = VidWin32ExpertHooks;
    VidDwmApi = VidWin32DwmHooks;
    ShotCaptureDisplay = ShotWin32CaptureDisplay;
    VidHost = {ShotPrepare, ShotTake};
    DdrawWindow = WinDisplayWindowLinks;
    D3dPresentHook.checkDisplayMenu = WinCheckDisplayMenu;
}
